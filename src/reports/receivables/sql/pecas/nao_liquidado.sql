--#comment The not-settled test: no settling instruction and no receipt within the period, on or
--#comment before the base date; it always passes when settled titles are not asked for.
   AND NOT EXISTS (SELECT 1
                     FROM ZENTA_FIN.INSTRUCAO_TITULO IT
                    INNER JOIN ZENTA_FIN.TITULO_RECEBER TI ON TI.SEQUENCIAL_TITULO_RECEBER = IT.SEQUENCIAL_TITULO_RECEBER
                    INNER JOIN ZENTA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = TI.CODIGO_EMPRESA
                    WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                      AND IT.DATA <= :DATA_BASE
                      AND IT.CODIGO_INSTRUCAO IN (P.CODIGO_INSTRUCAO_PARCIAL, P.INSTRUCAO_PARCIAL_DEPOSITO,
                                                  P.INSTRUCAO_INTEGRAL_DEPOSITO, P.CODIGO_BONIFICACAO,
                                                  P.CLASSIFICACAO_COM_ENVIO, P.CLASSIFICACAO_SEM_ENVIO)
                      AND :LIQUIDADOS = 'S'
                      /*BAIXA(I)*/ AND IT.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL /*BAIXA(F)*/)
--#include recebido_no_periodo TABELA=RECEBIMENTO_TITULO
--#include recebido_no_periodo TABELA=RECEBIMENTO_TITULO_CHEQUE
--#include recebido_no_periodo TABELA=RECEBIMENTO_FATURA
