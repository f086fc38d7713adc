10 REM String building and slicing that keeps the garbage collector busy
20 DIM A$(200)
30 FOR I=1 TO 200: A$(I)="": NEXT I
40 FOR N=1 TO 1500
50 FOR I=1 TO 200
60 A$(I)=RIGHT$(A$(I)+CHR$(65+(I+N) MOD 26),20)
70 B$=MID$(A$(I),3,5)+LEFT$(A$(I),2)
80 NEXT I
90 NEXT N
100 PRINT LEN(A$(1)); A$(1); B$
