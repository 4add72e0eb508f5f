-- Q_Abatimento: the abatement instructions of one title, for the abatement lines under the title
-- report. Full abatements first, then partial ones, each by date. The same
-- conditions as the abatement sub-select of the titles query, one row per instruction with its
-- signed amount (negative for an abatement withdrawn, TIPO_MODIFICACAO "S"). TIPO_BAIXA and
-- COD_TIPO_BAIXA stay without value, which restricts nothing; section BAIXA_PERDA is switched
-- before each open.
SELECT 'INST' TIPO_DOC,
       'L' TIPO,
       'INST' TIPO_LIQUIDACAO,
       A.SEQUENCIAL_TITULO_RECEBER,
       A.ABATIMENTO,
       A.OBSERVACAO
  FROM (
--#include linha_abatimento PARTE=1 INTEGRAL
        UNION ALL
--#include linha_abatimento PARTE=2
       ) A
 ORDER BY A.PARTE, A.DATA, A.SEQUENCIAL_INSTRUCAO_TITULO
