--#comment The union of the branches. The two cut ranges overlap on the UNION ALL line that joins the
--#comment pending branches to the settled ones, so that cutting either leaves a valid union.
/*PENDENTES(I)*/
--#include ramo_pendente
--#if CHEQUE
UNION ALL
--#include ramo_cheque
--#endif
/*LIQUIDADOS(I)*/
UNION ALL
/*PENDENTES(F)*/
-- Branch RT, receipts of titles
--#include ramo_recebimento RT TABELA=RECEBIMENTO_TITULO SIGLA=RT LIQUIDO=NVL(R.VALOR_LIQUIDO,0)
--#if !RESUMO
UNION ALL
--#include ramo_instrucao
--#endif
UNION ALL
-- Branch RC, receipts by cheque
--#include ramo_recebimento TABELA=RECEBIMENTO_TITULO_CHEQUE SIGLA=RC LIQUIDO=NVL(R.VALOR_LIQUIDO,0)
UNION ALL
-- Branch RF, receipts by invoice
--#include ramo_recebimento RF TABELA=RECEBIMENTO_FATURA SIGLA=RF LIQUIDO=R.VALOR_LIQUIDO
/*LIQUIDADOS(F)*/
