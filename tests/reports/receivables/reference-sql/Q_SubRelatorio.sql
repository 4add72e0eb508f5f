-- Q_SubRelatorio: the quotations, on the base date, of the indexes recorded under key 1 of the key-
-- list table (the indexes of the printed rows), index 1 (the currency) excepted.
-- Parameter Data: the base date of the run. Ordered by index code, so the list reads the same in every run.
SELECT I.CODIGO_INDICE||' - '||I.DESCRICAO INDICE,
       MI.DATA,
       MI.VALOR
  FROM ZENTA_FIN.INDICE I
 INNER JOIN ZENTA_FIN.MOVIMENTO_INDICE MI ON MI.CODIGO_INDICE = I.CODIGO_INDICE
 WHERE I.CODIGO_INDICE IN (SELECT CI.NUMERO FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
   AND I.CODIGO_INDICE <> 1
   AND MI.DATA = :Data
 ORDER BY I.CODIGO_INDICE
