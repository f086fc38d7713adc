10 REM BM3: arithmetic on the loop variable
20 PRINT "S"
30 K=0
40 K=K+1
50 A=K/K*K+K-K
60 IF K<1000000 THEN 40
70 PRINT "E"
