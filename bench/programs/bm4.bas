10 REM BM4: arithmetic with constants
20 PRINT "S"
30 K=0
40 K=K+1
50 A=K/2*3+4-5
60 IF K<1000000 THEN 40
70 PRINT "E"
