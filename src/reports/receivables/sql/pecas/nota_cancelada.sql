--#comment The title does not belong to an outgoing invoice that was cancelled or returned.
   AND NOT EXISTS (SELECT 1
                     FROM ZENTA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR
                    INNER JOIN ZENTA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RTR.SEQUENCIAL_NOTA_SAIDA
                    WHERE RTR.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                      AND NS.SITUACAO IN ('C','R'))
