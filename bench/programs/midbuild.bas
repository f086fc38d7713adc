10 REM String building with MID$, the collector reclaiming the old strings
20 DIM W$(50)
30 FOR N=1 TO 4000
40 S$=""
50 FOR I=1 TO 50
60 S$=S$+CHR$(65+(N+I) MOD 26)
70 W$(I)=MID$(S$,I\2+1,10)
80 NEXT I
90 MID$(S$,5,3)="xyz"
100 NEXT N
110 PRINT LEN(S$); MID$(S$,1,12); W$(50)
