                   AND NOT EXISTS (SELECT 1
                                     FROM ZENTA_FIN.${TABELA} RX
                                    WHERE RX.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER
                                      AND RX.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                      AND NVL(RX.DESCONTO1,0)+NVL(RX.DESCONTO2,0) = NVL(TO_NUMBER(I.COMPLEMENTO),0)
                                      -- Always true (P is joined on it); naming P makes the search
                                      -- wait for the parameters of the company, so that it runs
                                      -- only for full abatements, not for every instruction.
                                      AND P.CODIGO_EMPRESA = T.CODIGO_EMPRESA)
