10 REM BM8: powers, logarithms and sines
20 PRINT "S"
30 K=0
40 K=K+1
50 A=K^2
51 B=LOG(K)
52 C=SIN(K)
60 IF K<200000 THEN 40
70 PRINT "E"
