10 REM The string collector with 30,000 strings in string space: N live, the rest garbage
20 N=6000
30 DIM A$(N-1)
40 FOR I=0 TO N-1: A$(I)=CHR$(65+I MOD 26): NEXT I
50 FOR I=1 TO 30000-N: B$=CHR$(66): NEXT I
60 PRINT FRE("")
70 FOR K=1 TO 300: X=FRE(""): NEXT K
80 PRINT A$(N-1); X
