--#comment The abatement of every title: the signed sum of its abatement instructions.
  LEFT OUTER JOIN (
        SELECT AI.SEQUENCIAL_TITULO_RECEBER,
               SUM(AI.ABATIMENTO) ABATIMENTO
          FROM (
                SELECT I.SEQUENCIAL_TITULO_RECEBER,
                       DECODE(NVL(IC.TIPO_MODIFICACAO,'A'),'S',-1,1)*NVL(TO_NUMBER(I.COMPLEMENTO),0) ABATIMENTO
--#include instrucoes_abatimento INTEGRAL
                UNION ALL
                SELECT I.SEQUENCIAL_TITULO_RECEBER,
                       DECODE(NVL(IC.TIPO_MODIFICACAO,'A'),'S',-1,1)*NVL(TO_NUMBER(I.COMPLEMENTO),0) ABATIMENTO
--#include instrucoes_abatimento
               ) AI
         GROUP BY AI.SEQUENCIAL_TITULO_RECEBER
       ) AB ON AB.SEQUENCIAL_TITULO_RECEBER = U.CHAVE AND U.TIPO_DOC = 'TIT'
 ORDER BY U.CHAVE
