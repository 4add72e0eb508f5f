--#comment The titles query: the branch union (PE pending titles, CHE pending pre-dated cheques; RT
--#comment title receipts, IW write-offs by instruction, RC receipts by cheque, RF receipts by invoice),
--#comment joined to the abatement of each title (layer 2); the entity of the client, the amounts at the
--#comment base date, situation, days late and the running position of a row within its title (layer 3);
--#comment running total and the number of indexes (the result). Rows of one document are ordered pending
--#comment row first, then settlements by date.
--#comment PRIMEIRA_FORMA: the per-row open value gives VALOR_PENDENTE, TIPO_SIT and ATRASO, and
--#comment ABATIMENTO is on every row. SEGUNDA_FORMA: VALOR_ABERTO, VALOR_ATUALIZADO and ABATIMENTO on
--#comment the first row of a document only.
WITH Z AS (
-- Layer 3: the amounts at the base date, the situation and days late, the position of the row within
-- its title
SELECT Y.*,
       (SELECT EN.CONTATO FROM ZENTA_VEN.ENTIDADE EN WHERE EN.ID_ENTIDADE = Y.ID_ENTIDADE) CONTATO_FINANCEIRO,
       CASE WHEN Y.TIPO = 'A' AND Y.TIPO_DOC = 'TIT' THEN NVL(ZENTA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(Y.SEQUENCIAL_TITULO_RECEBER,:DATA_BASE),0)
                                                 + NVL(ZENTA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(Y.SEQUENCIAL_TITULO_RECEBER,:DATA_BASE),0)
            WHEN Y.TIPO = 'A' THEN 0 END VALOR_ACRESCIMOS,
       CASE WHEN :LIQUIDADOS = 'S' THEN 0
            WHEN Y.TIPO = 'A' AND Y.TIPO_DOC = 'TIT' THEN NVL(ZENTA_FIN.PKG_TITULO_RECEBER.VALOR_DESCONTO(Y.SEQUENCIAL_TITULO_RECEBER,:DATA_BASE),0)
            WHEN Y.TIPO = 'A' THEN 0 END VALOR_DESCONTOS,
       NVL(Y.NEGOCIADO_BORDERO,'EM CARTEIRA') NEGOCIADO,
       CASE WHEN Y.TIPO = 'L' THEN Y.VALOR_LIQUIDO
            WHEN :PENDENTES = 'S' AND :LIQUIDADOS = 'S' THEN Y.VALOR_RECEBIDO
            ELSE 0 END VALOR_LIQUIDADO,
       Y.VALOR_ABERTO VALOR_PENDENTE,
       CASE WHEN Y.VALOR_ABERTO <> 0 THEN 1 ELSE 2 END TIPO_SIT,
       CASE WHEN Y.VALOR_ABERTO = 0 THEN TRUNC(Y.DATA_LIQUIDACAO) - TRUNC(Y.DATA_VENCIMENTO)
            ELSE TRUNC(:DATA_BASE) - TRUNC(Y.DATA_VENCIMENTO) END ATRASO,
       COUNT(*) OVER (PARTITION BY Y.COD_OBJ_CUSTO, %QUEBRA%, Y.DATA_VENCIMENTO, Y.ESPECIE, Y.NUMERO_TITULO
                       ORDER BY Y.COD_OBJ_CUSTO, Y.CODIGO_CLIENTE, Y.DATA_VENCIMENTO, Y.ESPECIE, Y.NUMERO_TITULO,
                                Y.CHAVE, Y.TIPO, Y.DATA_LIQUIDACAO, Y.TIPO_LIQUIDACAO, Y.VALOR_LIQUIDO
                       ROWS UNBOUNDED PRECEDING) QTD_TITULO
  FROM (
-- Layer 2: the union with the abatement of each title
--#include camada_uniao
       ) Y
 WHERE NVL(Y.CODIGO_INDICE,0) = DECODE(:Indice,0,NVL(Y.CODIGO_INDICE,0),:Indice)
--#if PRIMEIRA_FORMA
   AND (:LIQUIDADOS = 'S' OR (:LIQUIDADOS = 'N' AND Y.VALOR_LIQUIDO > 0))
--#else
   AND Y.VALOR_LIQUIDO > 0
--#endif
       )
-- Result: running total within the group, in the order the layouts print
SELECT Z.TIPO_DOC,
       Z.TIPO,
       Z.TIPO_LIQUIDACAO,
       Z.ESPECIE,
       Z.SEQUENCIAL_TITULO_RECEBER,
       Z.NUMERO_TITULO,
       Z.CODIGO_EMPRESA,
       Z.DATA_EMISSAO,
       Z.DATA_VENCIMENTO,
       Z.DATA_VENCIMENTO_ORIGINAL,
       Z.CHAVE,
       Z.CODIGO_BANCO,
       Z.CODIGO_CLIENTE,
       Z.ID_ENTIDADE,
       Z.SACADO,
       Z.CLIENTE,
       Z.FONE,
       Z.VALOR_TITULO,
       Z.TIPO_BAIXA,
       Z.DATA_LIQUIDACAO,
       Z.VALOR_BRUTO,
       Z.ACRESCIMO,
       Z.DESCONTO,
       Z.TIPO_AGRUPAMENTO,
       Z.VALOR_LIQUIDO,
       Z.NEGOCIADO_BORDERO,
       Z.ID_ESPECIE_COBRANCA,
       Z.ESPECIE_COBRANCA,
       Z.DESC_ESPECIE_COBRANCA,
       Z.CODIGO_REPRESENTANTE,
       Z.REPRESENTANTE,
       Z.VALOR_RECEBIDO,
       Z.VALOR_ATUALIZADO,
       Z.COD_OBJ_CUSTO,
       Z.DESC_OBJ_CUSTO,
       Z.P_OBJETO_CUSTO,
       Z.CODIGO_INDICE,
--#if PRIMEIRA_FORMA
       ZENTA_FIN.PKG_CLIENTE.LIMITE_CREDITO(Z.CODIGO_CLIENTE) LIMITE_CREDITO,
--#else
       Z.LIMITE_CREDITO,
--#endif
       Z.ABATIMENTO,
       Z.VALOR_ACRESCIMOS,
       Z.VALOR_DESCONTOS,
       Z.CONTATO_FINANCEIRO,
       Z.NEGOCIADO,
       Z.VALOR_LIQUIDADO,
--#if PRIMEIRA_FORMA
       DECODE(ROW_NUMBER() OVER (PARTITION BY Z.CHAVE, Z.TIPO_DOC ORDER BY Z.QTD_TITULO, Z.TIPO, Z.DATA_LIQUIDACAO, Z.TIPO_LIQUIDACAO, Z.VALOR_LIQUIDO),1,Z.VALOR_ABERTO,0) VALOR_ABERTO,
--#else
       Z.VALOR_ABERTO,
--#endif
       Z.VALOR_PENDENTE,
       Z.TIPO_SIT,
       Z.ATRASO,
       CASE WHEN Z.ATRASO < 0 THEN NULL ELSE Z.ATRASO END DIAS_ATRASO,
       Z.QTD_TITULO,
       DECODE(Z.QTD_TITULO,1,Z.VALOR_TITULO,0) VALOR,
       SUM(CASE WHEN :PENDENTES <> 'S' AND :LIQUIDADOS = 'S' THEN Z.VALOR_LIQUIDADO
                WHEN :PENDENTES = 'S' AND :LIQUIDADOS <> 'S' THEN Z.VALOR_PENDENTE
                ELSE DECODE(Z.VALOR_LIQUIDADO,0,Z.VALOR_PENDENTE,Z.VALOR_LIQUIDADO) END)
         OVER (PARTITION BY %QUEBRA%, CASE WHEN :PENDENTES = 'S' AND :LIQUIDADOS = 'S' THEN Z.TIPO_SIT ELSE 0 END
               ORDER BY Z.DESC_OBJ_CUSTO, %QUEBRA%, Z.DATA_VENCIMENTO, Z.ESPECIE, Z.NUMERO_TITULO, Z.QTD_TITULO,
                        Z.TIPO_SIT, Z.CHAVE
               ROWS UNBOUNDED PRECEDING) ACUMULADO,
       -- The indexes of the whole result, counted once over its distinct values rather than
       -- ranked on every row
       (SELECT COUNT(*) FROM (SELECT DISTINCT ZI.CODIGO_INDICE FROM Z ZI) QI) QTD_INDICES,
       :DATA_INICIAL P_DATA_INICIAL,
       :DATA_FINAL P_DATA_FINAL,
       :SEQUENCIAL_BORDERO SEQUENCIAL_BORDERO
  FROM Z
 ORDER BY Z.DESC_OBJ_CUSTO,
          -- Grouped by collection type, the rows without one (titles without a type, then the
          -- cheques) come last, as the suite database sorts an empty text after every other; the
          -- other groupings do not change.
          CASE WHEN Z.DESC_ESPECIE_COBRANCA IS NULL AND '%QUEBRA%' = 'DESC_ESPECIE_COBRANCA,NVL(ID_ESPECIE_COBRANCA,-1),SACADO' THEN 1 ELSE 0 END,
          %QUEBRA%, Z.DATA_VENCIMENTO, Z.ESPECIE, Z.NUMERO_TITULO, Z.QTD_TITULO, Z.TIPO_SIT, Z.CHAVE
