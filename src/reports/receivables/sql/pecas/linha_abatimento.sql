--#comment One part of the abatement lines of a title (PARTE 1 full abatements, 2 partial ones).
        SELECT ${PARTE} PARTE,
               I.DATA,
               I.SEQUENCIAL_INSTRUCAO_TITULO,
               I.SEQUENCIAL_TITULO_RECEBER,
               DECODE(NVL(IC.TIPO_MODIFICACAO,'A'),'S',-1,1)*NVL(TO_NUMBER(I.COMPLEMENTO),0) ABATIMENTO,
               SUBSTR(I.OBSERVACAO,1,250) OBSERVACAO
--#include instrucoes_abatimento UM_TITULO
