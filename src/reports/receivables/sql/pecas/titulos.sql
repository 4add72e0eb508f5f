--#comment The titles query: the branch union (PE pending titles, CHE pending pre-dated cheques; RT
--#comment title receipts, IW write-offs by instruction, RC receipts by cheque, RF receipts by invoice),
--#comment joined to the abatement of each title (layer 2); the entity of the client, the amounts at the
--#comment base date and the running position of a row within its title (layer 3); situation, days late,
--#comment running total and the number of indexes (layer 4). Rows of one document are ordered pending
--#comment row first, then settlements by date.
--#comment PRIMEIRA_FORMA: the per-row open value gives VALOR_PENDENTE, TIPO_SIT and ATRASO, and
--#comment ABATIMENTO is on every row. SEGUNDA_FORMA: VALOR_ABERTO, VALOR_ATUALIZADO and ABATIMENTO on
--#comment the first row of a document only.
-- Result: running total within the group, in the order the layouts print
SELECT W.TIPO_DOC,
       W.TIPO,
       W.TIPO_LIQUIDACAO,
       W.ESPECIE,
       W.SEQUENCIAL_TITULO_RECEBER,
       W.NUMERO_TITULO,
       W.CODIGO_EMPRESA,
       W.DATA_EMISSAO,
       W.DATA_VENCIMENTO,
       W.DATA_VENCIMENTO_ORIGINAL,
       W.CHAVE,
       W.CODIGO_BANCO,
       W.CODIGO_CLIENTE,
       W.ID_ENTIDADE,
       W.SACADO,
       W.CLIENTE,
       W.FONE,
       W.VALOR_TITULO,
       W.TIPO_BAIXA,
       W.DATA_LIQUIDACAO,
       W.VALOR_BRUTO,
       W.ACRESCIMO,
       W.DESCONTO,
       W.TIPO_AGRUPAMENTO,
       W.VALOR_LIQUIDO,
       W.NEGOCIADO_BORDERO,
       W.ID_ESPECIE_COBRANCA,
       W.ESPECIE_COBRANCA,
       W.DESC_ESPECIE_COBRANCA,
       W.CODIGO_REPRESENTANTE,
       W.REPRESENTANTE,
       W.VALOR_RECEBIDO,
       W.VALOR_ATUALIZADO,
       W.COD_OBJ_CUSTO,
       W.DESC_OBJ_CUSTO,
       W.P_OBJETO_CUSTO,
       W.CODIGO_INDICE,
       W.LIMITE_CREDITO,
       W.ABATIMENTO,
       W.VALOR_ACRESCIMOS,
       W.VALOR_DESCONTOS,
       W.CONTATO_FINANCEIRO,
       W.NEGOCIADO,
       W.VALOR_LIQUIDADO,
--#if PRIMEIRA_FORMA
       W.VALOR_ABERTO_DOCUMENTO VALOR_ABERTO,
--#else
       W.VALOR_ABERTO,
--#endif
       W.VALOR_PENDENTE,
       W.TIPO_SIT,
       W.ATRASO,
       CASE WHEN W.ATRASO < 0 THEN NULL ELSE W.ATRASO END DIAS_ATRASO,
       W.QTD_TITULO,
       W.VALOR,
       SUM(CASE WHEN :PENDENTES <> 'S' AND :LIQUIDADOS = 'S' THEN W.VALOR_LIQUIDADO
                WHEN :PENDENTES = 'S' AND :LIQUIDADOS <> 'S' THEN W.VALOR_PENDENTE
                ELSE DECODE(W.VALOR_LIQUIDADO,0,W.VALOR_PENDENTE,W.VALOR_LIQUIDADO) END)
         OVER (PARTITION BY %QUEBRA%, CASE WHEN :PENDENTES = 'S' AND :LIQUIDADOS = 'S' THEN W.TIPO_SIT ELSE 0 END
               ORDER BY W.DESC_OBJ_CUSTO, %QUEBRA%, W.DATA_VENCIMENTO, W.ESPECIE, W.NUMERO_TITULO, W.QTD_TITULO,
                        W.TIPO_SIT, W.CHAVE
               ROWS UNBOUNDED PRECEDING) ACUMULADO,
       W.QTD_INDICES,
       :DATA_INICIAL P_DATA_INICIAL,
       :DATA_FINAL P_DATA_FINAL,
       :SEQUENCIAL_BORDERO SEQUENCIAL_BORDERO
  FROM (
-- Layer 4: situation, pending value, days late, number of indexes
SELECT Z.*,
--#if PRIMEIRA_FORMA
       ZENTA_FIN.PKG_CLIENTE.LIMITE_CREDITO(Z.CODIGO_CLIENTE) LIMITE_CREDITO,
       DECODE(ROW_NUMBER() OVER (PARTITION BY Z.CHAVE, Z.TIPO_DOC ORDER BY Z.QTD_TITULO, Z.TIPO, Z.DATA_LIQUIDACAO, Z.TIPO_LIQUIDACAO, Z.VALOR_LIQUIDO),1,Z.VALOR_ABERTO,0) VALOR_ABERTO_DOCUMENTO,
--#endif
       Z.VALOR_ABERTO VALOR_PENDENTE,
       CASE WHEN Z.VALOR_ABERTO <> 0 THEN 1 ELSE 2 END TIPO_SIT,
       CASE WHEN Z.VALOR_ABERTO = 0 THEN TRUNC(Z.DATA_LIQUIDACAO) - TRUNC(Z.DATA_VENCIMENTO)
            ELSE TRUNC(:DATA_BASE) - TRUNC(Z.DATA_VENCIMENTO) END ATRASO,
       DECODE(Z.QTD_TITULO,1,Z.VALOR_TITULO,0) VALOR,
       MAX(Z.ORDEM_INDICE) OVER () QTD_INDICES
  FROM (
-- Layer 3: amounts at the base date, position of the row within its title
SELECT Y.*,
--#if PRIMEIRA_FORMA
       ZENTA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(Y.SEQUENCIAL_TITULO_RECEBER,:DATA_BASE) VALOR_ABERTO,
--#endif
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
       COUNT(*) OVER (PARTITION BY Y.COD_OBJ_CUSTO, %QUEBRA%, Y.DATA_VENCIMENTO, Y.ESPECIE, Y.NUMERO_TITULO
                       ORDER BY Y.COD_OBJ_CUSTO, Y.CODIGO_CLIENTE, Y.DATA_VENCIMENTO, Y.ESPECIE, Y.NUMERO_TITULO,
                                Y.CHAVE, Y.TIPO, Y.DATA_LIQUIDACAO, Y.TIPO_LIQUIDACAO, Y.VALOR_LIQUIDO
                       ROWS UNBOUNDED PRECEDING) QTD_TITULO,
       DENSE_RANK() OVER (ORDER BY Y.CODIGO_INDICE) ORDEM_INDICE
  FROM (
-- The entity of the client
SELECT X.*,
       EN.CONTATO CONTATO_FINANCEIRO
  FROM (
-- Layer 2: the union with the abatement of each title
--#include camada_uniao
       ) X
  LEFT OUTER JOIN ZENTA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = X.ID_ENTIDADE
       ) Y
 WHERE NVL(Y.CODIGO_INDICE,0) = DECODE(:Indice,0,NVL(Y.CODIGO_INDICE,0),:Indice)
--#if PRIMEIRA_FORMA
   AND (:LIQUIDADOS = 'S' OR (:LIQUIDADOS = 'N' AND Y.VALOR_LIQUIDO > 0))
--#else
   AND Y.VALOR_LIQUIDO > 0
--#endif
       ) Z
       ) W
 ORDER BY W.DESC_OBJ_CUSTO,
          -- Grouped by collection type, the rows without one (cheques) come last, as the suite
          -- database sorts an empty text after every other; the other groupings do not change.
          CASE WHEN W.DESC_ESPECIE_COBRANCA IS NULL AND '%QUEBRA%' = 'DESC_ESPECIE_COBRANCA,SACADO' THEN 1 ELSE 0 END,
          %QUEBRA%, W.DATA_VENCIMENTO, W.ESPECIE, W.NUMERO_TITULO, W.QTD_TITULO, W.TIPO_SIT, W.CHAVE
