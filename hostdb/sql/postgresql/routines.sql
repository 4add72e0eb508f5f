-- The server routines of a host database on PostgreSQL: the same rules as the embedded database's
-- extension (hostdb/README.md), as SQL and PL/pgSQL functions in the suite's schemas. A package
-- member is a function named package__member inside the package's schema; procedures return void.
-- Errors are raised with Oracle's texts.

------------------------------------------------------------------------------------------------
-- ZENTA: current company, NLS, permissions, message catalogue
------------------------------------------------------------------------------------------------

-- The session's current company; 0 until one is set. Stable, so that a query comparing with it
-- asks once and can use an index.
CREATE FUNCTION zenta.pkg_zenta__get_empresa() RETURNS bigint LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF to_regclass('pg_temp.corvanta_sessao') IS NULL THEN
        RETURN 0;
    END IF;
    RETURN (SELECT empresa FROM pg_temp.corvanta_sessao);
END $$;

CREATE FUNCTION zenta.permissao_empresa(empresa numeric) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM zenta.usuario_empresa u
                              WHERE u.usuario = corvanta.usuario()
                                AND u.codigo_empresa = round(empresa))
                THEN 1 ELSE 0 END $$;

-- NULL or 0 clears the current company; another must exist (ORA-20001) and be permitted to the
-- user (ORA-20002).
CREATE FUNCTION zenta.pkg_zenta__set_empresa(empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    codigo bigint;
BEGIN
    PERFORM corvanta.abre_sessao();
    IF empresa IS NOT NULL AND abs(empresa) >= 9.2e18 THEN
        RAISE EXCEPTION '%', 'ORA-01426: numeric overflow';
    END IF;
    codigo := coalesce(round(empresa), 0);
    IF codigo <> 0 THEN
        IF NOT EXISTS (SELECT 1 FROM zenta_fis.empresa WHERE codigo_empresa = codigo) THEN
            RAISE EXCEPTION '%', format('ORA-20001: Empresa %s não cadastrada.', codigo);
        END IF;
        IF zenta.permissao_empresa(codigo) = 0 THEN
            RAISE EXCEPTION '%', format('ORA-20002: Usuário %s sem permissão de acesso à empresa %s.',
                                        corvanta.usuario(), codigo);
        END IF;
    END IF;
    UPDATE pg_temp.corvanta_sessao SET empresa = codigo;
END $$;

-- The suite's NLS: dates DD/MM/YYYY and numeric characters ",." unless others are given.
CREATE FUNCTION zenta.set_nls_parameters(caracteres text DEFAULT ',.') RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM corvanta.abre_sessao();
    IF caracteres IS NULL OR length(caracteres) <> 2 OR substr(caracteres, 1, 1) = substr(caracteres, 2, 1)
       OR caracteres ~ '[0-9]' THEN
        RAISE EXCEPTION '%', 'ORA-12705: Cannot access NLS data files or invalid environment specified';
    END IF;
    UPDATE pg_temp.corvanta_sessao
       SET separador_decimal = substr(caracteres, 1, 1), separador_grupo = substr(caracteres, 2, 1);
END $$;

-- The first catalogue text whose pattern matches (GLOB: '*' any text, '?' one character, [...] a
-- class; case-sensitive), else the message itself; NULL for NULL.
CREATE FUNCTION corvanta.glob_regex(padrao text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT '^' || string_agg(CASE WHEN p[1] = '*' THEN '.*'
                                  WHEN p[1] = '?' THEN '.'
                                  WHEN left(p[1], 1) = '[' THEN p[1]
                                  ELSE regexp_replace(p[1], '([^0-9A-Za-z_ ])', '\\\1', 'g') END,
                             '' ORDER BY n) || '$'
      FROM regexp_matches(padrao, '(\*|\?|\[[^]]*\]|[^*?[]+)', 'g') WITH ORDINALITY AS m(p, n) $$;

CREATE FUNCTION zenta.pkg_erro__mensagem_erro(texto text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT m.mensagem FROM zenta.mensagem_erro m
                      WHERE texto ~ corvanta.glob_regex(m.padrao)
                      ORDER BY m.ordem LIMIT 1),
                    texto) $$;

------------------------------------------------------------------------------------------------
-- ZENTA_FIN: the title, cheque and customer packages, the bordereau text
------------------------------------------------------------------------------------------------

-- An instruction amount as stored: a text with either decimal separator; what does not read as a
-- number counts as its leading number, or 0.
CREATE FUNCTION corvanta.valor_complemento(texto text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT coalesce(substring(pg_catalog.replace(btrim(texto), ',', '.')
                              FROM '^[-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?')::numeric,
                    0) $$;

-- A key that arrives as a number, as the key columns' type: a bigint column compared with a
-- numeric is read whole instead of through its index. NULL, which finds nothing, for a number that
-- is no bigint (NULL included). Not STRICT, so that the planner inlines it: called as a function
-- it costs more than the whole lookup it serves.
CREATE FUNCTION corvanta.chave(numero numeric) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN numero = trunc(numero) AND abs(numero) <= 9223372036854775807
                THEN numero::bigint END $$;

-- The finance routines run once per row of the receivables report, several per row, so each is one
-- plain SQL query planned once per calling statement. The pieces below are set-returning SQL
-- functions that the planner inlines into those queries: they share the rules without a call of
-- their own. Days are pg_catalog.date, whole days whatever the time of the date asked about.

-- What settled part of a title up to a date: its receipts (the principal they settle) and its
-- abatements (instructions that change the value; 'S' withdraws), read in one pass.
CREATE FUNCTION corvanta.liquidacao_titulo(titulo bigint, em timestamp)
RETURNS TABLE (recebido numeric, abatimento numeric)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(sum(l.valor) FILTER (WHERE l.recebimento), 0),
           coalesce(sum(l.valor) FILTER (WHERE NOT l.recebimento), 0)
      FROM (SELECT true AS recebimento, r.valor_bruto AS valor FROM zenta_fin.recebimento_titulo r
             WHERE r.sequencial_titulo_receber = titulo AND r.data <= em
            UNION ALL
            SELECT true, r.valor_bruto FROM zenta_fin.recebimento_titulo_cheque r
             WHERE r.sequencial_titulo_receber = titulo AND r.data <= em
            UNION ALL
            SELECT true, r.valor_bruto FROM zenta_fin.recebimento_fatura r
             WHERE r.sequencial_titulo_receber = titulo AND r.data <= em
            UNION ALL
            SELECT false, CASE WHEN ic.tipo_modificacao = 'S' THEN -1 ELSE 1 END
                          * corvanta.valor_complemento(i.complemento)
              FROM zenta_fin.instrucao_titulo i
              JOIN zenta_fin.instrucao_cobranca ic ON ic.codigo_instrucao = i.codigo_instrucao
             WHERE i.sequencial_titulo_receber = titulo AND i.data <= em
               AND ic.campo_modificacao = 'A' AND ic.atualiza_titulo = 1) l $$;

-- A title at a date (hostdb/README.md, finance rules): its open and received values, the days it
-- is late and the rates that apply. No row for an unknown title.
CREATE FUNCTION corvanta.titulo_em(titulo numeric, em timestamp)
RETURNS TABLE (aberto numeric, recebido numeric, atraso integer, multa numeric, mora numeric,
               desconto numeric, dias_desconto integer)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN t.data_baixa <= em THEN 0
                ELSE greatest(0, round(t.valor - l.recebido - l.abatimento, 2)) END,
           round(l.recebido, 2),
           em::pg_catalog.date - t.data_vencimento::pg_catalog.date,
           coalesce(t.percentual_multa,
                    (SELECT p.percentual_multa FROM zenta_fin.parametros p
                      WHERE p.codigo_empresa = t.codigo_empresa), 0),
           coalesce(t.percentual_mora_dia,
                    (SELECT p.percentual_mora_dia FROM zenta_fin.parametros p
                      WHERE p.codigo_empresa = t.codigo_empresa), 0),
           coalesce(t.percentual_desconto, 0),
           t.data_limite_desconto::pg_catalog.date - em::pg_catalog.date
      FROM zenta_fin.titulo_receber t
     CROSS JOIN LATERAL corvanta.liquidacao_titulo(t.sequencial_titulo_receber, em) l
     WHERE t.sequencial_titulo_receber = corvanta.chave(titulo) $$;

-- The surcharges and the discount of a title's open value (every amount to 2 decimals).
CREATE FUNCTION corvanta.multa(aberto numeric, atraso integer, percentual numeric)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN aberto > 0 AND atraso > 0 THEN round(aberto * percentual / 100, 2) ELSE 0 END $$;
CREATE FUNCTION corvanta.mora(aberto numeric, atraso integer, percentual_dia numeric)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN aberto > 0 AND atraso > 0 THEN round(aberto * percentual_dia / 100 * atraso, 2)
                ELSE 0 END $$;
CREATE FUNCTION corvanta.desconto(aberto numeric, dias_desconto integer, percentual numeric)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN aberto > 0 AND dias_desconto >= 0 THEN round(aberto * percentual / 100, 2)
                ELSE 0 END $$;

CREATE FUNCTION zenta_fin.pkg_titulo_receber__valor_aberto(titulo numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT t.aberto FROM corvanta.titulo_em(titulo, em) t $$;
-- The received value needs neither the title's dates nor its rates: the title's key and its
-- receipts.
CREATE FUNCTION zenta_fin.pkg_titulo_receber__valor_recebido(titulo numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT round(l.recebido, 2)
      FROM zenta_fin.titulo_receber t
     CROSS JOIN LATERAL corvanta.liquidacao_titulo(t.sequencial_titulo_receber, em) l
     WHERE t.sequencial_titulo_receber = corvanta.chave(titulo) $$;
CREATE FUNCTION zenta_fin.pkg_titulo_receber__valor_multa(titulo numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT corvanta.multa(t.aberto, t.atraso, t.multa) FROM corvanta.titulo_em(titulo, em) t $$;
CREATE FUNCTION zenta_fin.pkg_titulo_receber__valor_mora(titulo numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT corvanta.mora(t.aberto, t.atraso, t.mora) FROM corvanta.titulo_em(titulo, em) t $$;
CREATE FUNCTION zenta_fin.pkg_titulo_receber__valor_desconto(titulo numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT corvanta.desconto(t.aberto, t.dias_desconto, t.desconto)
      FROM corvanta.titulo_em(titulo, em) t $$;
CREATE FUNCTION zenta_fin.pkg_titulo_receber__valor_atualizado(titulo numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT round(t.aberto + corvanta.multa(t.aberto, t.atraso, t.multa)
                 + corvanta.mora(t.aberto, t.atraso, t.mora)
                 - corvanta.desconto(t.aberto, t.dias_desconto, t.desconto), 2)
      FROM corvanta.titulo_em(titulo, em) t $$;

-- A pre-dated cheque is open, for its whole value, until it is written off; it carries no
-- surcharges. NULL for an unknown cheque.
CREATE FUNCTION zenta_fin.pkg_cheque_pre__valor_aberto(cheque numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN c.data_baixa <= em THEN 0 ELSE round(c.valor, 2) END
      FROM zenta_fin.cheque_pre c WHERE c.sequencial_cheque_pre = corvanta.chave(cheque) $$;
CREATE FUNCTION zenta_fin.pkg_cheque_pre__valor_recebido(cheque numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN c.data_baixa <= em THEN round(c.valor, 2) ELSE 0 END
      FROM zenta_fin.cheque_pre c WHERE c.sequencial_cheque_pre = corvanta.chave(cheque) $$;
CREATE FUNCTION zenta_fin.pkg_cheque_pre__valor_atualizado(cheque numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN c.data_baixa <= em THEN 0 ELSE round(c.valor, 2) END
      FROM zenta_fin.cheque_pre c WHERE c.sequencial_cheque_pre = corvanta.chave(cheque) $$;

CREATE FUNCTION zenta_fin.pkg_cliente__limite_credito(cliente numeric)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT coalesce(c.limite_credito, 0) FROM zenta_fin.cliente c WHERE c.codigo_cliente = corvanta.chave(cliente) $$;

-- "BORDERÔ 1 - BANCO 341 ITAÚ UNIBANCO S.A. - CARTEIRA 109 - 01/05/2024", or
-- "BORDERÔ 2 - FACTORING ALFA ... - TAXA 3,20% - 16/05/2024"; NULL for an unknown key.
CREATE FUNCTION zenta_fin.negociado_bordero(bordero numeric)
RETURNS text LANGUAGE sql STABLE STRICT AS $$
    SELECT 'BORDERÔ ' || b.sequencial_bordero
        || CASE WHEN b.codigo_factoring IS NOT NULL
                THEN ' - FACTORING ' || coalesce(f.nome, '')
                  || coalesce(' - TAXA ' || pg_catalog.replace(round(b.taxa, 2)::text, '.',
                                                               corvanta.separador_decimal()) || '%', '')
                ELSE ' - BANCO ' || coalesce(b.codigo_banco::text, '') || ' ' || coalesce(ba.nome, '')
                  || coalesce(' - CARTEIRA ' || b.codigo_carteira, '') END
        || ' - ' || to_char(b.data, 'DD/MM/YYYY')
      FROM zenta_fin.bordero b
      LEFT JOIN zenta_fin.factoring f ON f.codigo_factoring = b.codigo_factoring
      LEFT JOIN zenta_fin.banco ba ON ba.codigo_banco = b.codigo_banco
     WHERE b.sequencial_bordero = corvanta.chave(bordero) $$;

------------------------------------------------------------------------------------------------
-- ZENTA_FIS: the online accounting and its inconsistency package
------------------------------------------------------------------------------------------------

-- What the accounting of a day would reject for a company (0: every company): titles issued that
-- day whose species has no ledger account, receipts of that day whose write-off type has none.
CREATE FUNCTION corvanta.inconsistencias_contabeis(empresa bigint, dia date)
RETURNS TABLE (codigo_empresa bigint, data timestamp, chave bigint, especie text,
               documento text, descricao_erro text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM (
        SELECT t.codigo_empresa, t.data_emissao::timestamp, t.sequencial_titulo_receber,
               e.codigo_especie || ' - ' || e.descricao, t.numero_titulo::text,
               'Espécie de título ' || e.codigo_especie
                   || ' sem conta contábil: o título não pode ser contabilizado.'
          FROM zenta_fin.titulo_receber t
          JOIN zenta_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
         WHERE (empresa = 0 OR t.codigo_empresa = empresa)
           AND t.data_emissao >= dia AND t.data_emissao < dia + 1
           AND e.conta_contabil IS NULL
        UNION ALL
        SELECT t.codigo_empresa, r.data::timestamp, t.sequencial_titulo_receber,
               'RECEBIMENTO - ' || b.descricao, t.numero_titulo::text,
               'Tipo de baixa ' || b.codigo_tipo_baixa
                   || ' sem conta contábil: o recebimento não pode ser contabilizado.'
          FROM (SELECT sequencial_titulo_receber, data, codigo_tipo_baixa
                  FROM zenta_fin.recebimento_titulo
                UNION ALL SELECT sequencial_titulo_receber, data, codigo_tipo_baixa
                  FROM zenta_fin.recebimento_titulo_cheque
                UNION ALL SELECT sequencial_titulo_receber, data, codigo_tipo_baixa
                  FROM zenta_fin.recebimento_fatura) r
          JOIN zenta_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
          JOIN zenta_fin.tipo_baixa b ON b.codigo_tipo_baixa = r.codigo_tipo_baixa
         WHERE (empresa = 0 OR t.codigo_empresa = empresa)
           AND r.data >= dia AND r.data < dia + 1
           AND b.conta_contabil IS NULL) achados
     ORDER BY 2, 4, 3 $$;

-- Checks what the day would post; with something wrong, records the failure for the session and
-- fails with CTB_ONLINE. The record is the company and the day, sent down the session's pipe
-- (corvanta.canal_contabilizacao), which no rollback reaches; GRAVA_INCONSISTENCIA lists what
-- each recorded failure found.
CREATE FUNCTION zenta_fis.pkg_contabilizacao__contabiliza(empresa numeric, em timestamp)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    codigo bigint := coalesce(round(empresa), 0);
    achados bigint;
BEGIN
    IF em IS NULL THEN
        RAISE EXCEPTION '%', 'ORA-20050: Data da contabilização não informada.';
    END IF;
    SELECT count(*) INTO achados FROM corvanta.inconsistencias_contabeis(codigo, em::date);
    IF achados = 0 THEN
        RETURN;
    END IF;
    PERFORM corvanta.abre_sessao();
    PERFORM dbms_pipe.pack_message(codigo || ' ' || to_char(em::date, 'YYYY-MM-DD'));
    IF dbms_pipe.send_message(corvanta.canal_contabilizacao(), 0) <> 0 THEN
        RAISE EXCEPTION '%', 'ORA-20901: CTB_ONLINE - as inconsistências não puderam ser registradas.';
    END IF;
    RAISE EXCEPTION '%', format('ORA-20900: CTB_ONLINE - Contabilização on-line rejeitada em %s: '
                                '%s inconsistência(s) encontrada(s).',
                                to_char(em, 'DD/MM/YYYY'), achados);
END $$;

-- The failures the session recorded, in order, left recorded.
CREATE FUNCTION corvanta.falhas_contabilizacao() RETURNS TABLE (ordem integer, empresa bigint, dia date)
LANGUAGE plpgsql AS $$
DECLARE
    canal text := corvanta.canal_contabilizacao();
    lidas text[] := '{}';
    item text;
BEGIN
    WHILE dbms_pipe.receive_message(canal, 0) = 0 LOOP
        lidas := lidas || dbms_pipe.unpack_message_text();
    END LOOP;
    FOREACH item IN ARRAY lidas LOOP
        PERFORM dbms_pipe.pack_message(item);
        PERFORM dbms_pipe.send_message(canal, 0);
    END LOOP;
    RETURN QUERY SELECT n::integer, split_part(l, ' ', 1)::bigint, split_part(l, ' ', 2)::date
                   FROM unnest(lidas) WITH ORDINALITY AS x(l, n);
END $$;

CREATE FUNCTION zenta_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM corvanta.abre_sessao();
    INSERT INTO pg_temp.zenta_fis__inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT i.codigo_empresa, i.data, i.chave, i.especie, i.documento, i.descricao_erro
      FROM corvanta.falhas_contabilizacao() f
     CROSS JOIN LATERAL corvanta.inconsistencias_contabeis(f.empresa, f.dia) WITH ORDINALITY AS i
     ORDER BY f.ordem, i.ordinality;
END $$;

CREATE FUNCTION zenta_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM dbms_pipe.purge(corvanta.canal_contabilizacao());
END $$;
