--#comment The index of a summary row, and the regions of a restricted user; D is the document alias.
--#if RESUMO
 INNER JOIN ZENTA_FIN.INDICE I ON I.CODIGO_INDICE = ${D}.CODIGO_INDICE
--#endif
--#if PERMISSAO
 INNER JOIN ZENTA_FIN.REGIAO_USUARIO RU ON RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA
--#endif
