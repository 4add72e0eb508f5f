-- The engine support schema of a host database on PostgreSQL: the server clock, the database user,
-- the session's own objects and the NLS conversion the suite's server does on assignment.
--
-- Runs as the superuser that creates the database, after CREATE EXTENSION orafce and before the
-- translated schema. Names are unquoted, so they fold to lower case.

CREATE SCHEMA corvanta;

-- The key-list table receives dates and numbers as texts in the session's NLS ("15/03/2024",
-- "1234,5") and converts them, failing with Oracle's errors. PostgreSQL converts a value to the
-- column's type before any trigger sees it, so the two columns are of types that take any text
-- (stored as text, like orafce's varchar2) and turn into numbers and dates wherever they are
-- compared or computed with (implicit casts). The session's trigger converts what arrives into
-- the canonical text those casts read.
CREATE TYPE corvanta.numero_nls;
CREATE FUNCTION corvanta.numero_nls_in(cstring) RETURNS corvanta.numero_nls
    AS 'textin' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION corvanta.numero_nls_out(corvanta.numero_nls) RETURNS cstring
    AS 'textout' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION corvanta.numero_nls_recv(internal) RETURNS corvanta.numero_nls
    AS 'textrecv' LANGUAGE internal STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION corvanta.numero_nls_send(corvanta.numero_nls) RETURNS bytea
    AS 'textsend' LANGUAGE internal STABLE STRICT PARALLEL SAFE;
CREATE TYPE corvanta.numero_nls (
    INPUT = corvanta.numero_nls_in, OUTPUT = corvanta.numero_nls_out,
    RECEIVE = corvanta.numero_nls_recv, SEND = corvanta.numero_nls_send,
    LIKE = text, CATEGORY = 'N', COLLATABLE = true);

CREATE TYPE corvanta.data_nls;
CREATE FUNCTION corvanta.data_nls_in(cstring) RETURNS corvanta.data_nls
    AS 'textin' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION corvanta.data_nls_out(corvanta.data_nls) RETURNS cstring
    AS 'textout' LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION corvanta.data_nls_recv(internal) RETURNS corvanta.data_nls
    AS 'textrecv' LANGUAGE internal STABLE STRICT PARALLEL SAFE;
CREATE FUNCTION corvanta.data_nls_send(corvanta.data_nls) RETURNS bytea
    AS 'textsend' LANGUAGE internal STABLE STRICT PARALLEL SAFE;
CREATE TYPE corvanta.data_nls (
    INPUT = corvanta.data_nls_in, OUTPUT = corvanta.data_nls_out,
    RECEIVE = corvanta.data_nls_recv, SEND = corvanta.data_nls_send,
    LIKE = text, CATEGORY = 'D', COLLATABLE = true);

-- The session's decimal separator (see abre_sessao); the suite's "," before the session opens.
CREATE FUNCTION corvanta.separador_decimal() RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF to_regclass('pg_temp.corvanta_sessao') IS NULL THEN
        RETURN ',';
    END IF;
    RETURN (SELECT separador_decimal FROM pg_temp.corvanta_sessao);
END $$;

-- A date text as the suite's NLS reads it: dd/mm/yyyy, optionally " hh:mi" or " hh:mi:ss".
CREATE FUNCTION corvanta.nls_data(texto text) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    t text := btrim(texto);
    m text[];
    dia int; mes int; ano int; hora int := 0; minuto int := 0; segundo int := 0;
BEGIN
    m := regexp_match(t, '^([0-9]{1,2})/([0-9]{1,2})/([0-9]{1,4})(.*)$');
    IF m IS NULL THEN
        RAISE EXCEPTION '%', 'ORA-01858: a non-numeric character was found where a numeric was expected';
    END IF;
    dia := m[1]::int; mes := m[2]::int; ano := m[3]::int;
    IF m[4] <> '' THEN
        IF left(m[4], 1) <> ' ' THEN
            RAISE EXCEPTION '%', 'ORA-01830: date format picture ends before converting entire input string';
        END IF;
        m := regexp_match(substr(m[4], 2), '^([0-9]{1,2}):([0-9]{1,2})(:([0-9]{0,2}))?(.*)$');
        IF m IS NULL OR (m[3] IS NOT NULL AND m[4] = '') THEN
            RAISE EXCEPTION '%', 'ORA-01858: a non-numeric character was found where a numeric was expected';
        END IF;
        IF m[5] <> '' THEN
            RAISE EXCEPTION '%', 'ORA-01830: date format picture ends before converting entire input string';
        END IF;
        hora := m[1]::int; minuto := m[2]::int; segundo := coalesce(m[4]::int, 0);
    END IF;
    IF mes < 1 OR mes > 12 THEN
        RAISE EXCEPTION '%', 'ORA-01843: not a valid month';
    END IF;
    IF ano < 1 THEN
        RAISE EXCEPTION '%', 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    END IF;
    IF dia < 1 OR dia > extract(day FROM make_date(ano, mes, 1) + interval '1 month' - interval '1 day') THEN
        RAISE EXCEPTION '%', 'ORA-01847: day of month must be between 1 and last day of month';
    END IF;
    IF hora > 23 THEN
        RAISE EXCEPTION '%', 'ORA-01850: hour must be between 0 and 23';
    END IF;
    IF minuto > 59 THEN
        RAISE EXCEPTION '%', 'ORA-01851: minutes must be between 0 and 59';
    END IF;
    IF segundo > 59 THEN
        RAISE EXCEPTION '%', 'ORA-01852: seconds must be between 0 and 59';
    END IF;
    RETURN make_timestamp(ano, mes, dia, hora, minuto, segundo);
END $$;

-- A number text with the given decimal separator: digits, an optional leading sign, at most one
-- separator, no group separators.
CREATE FUNCTION corvanta.nls_numero(texto text, separador text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    t text := btrim(texto);
BEGIN
    IF t !~ ('^[-+]?[0-9]*(' || regexp_replace(separador, '([^0-9A-Za-z])', '\\\1', 'g')
             || '[0-9]*)?$') OR t !~ '[0-9]' THEN
        RAISE EXCEPTION '%', 'ORA-01722: invalid number';
    END IF;
    RETURN pg_catalog.replace(t, separador, '.')::numeric;
END $$;

-- Reading the key-list columns: they hold the canonical text the session's trigger wrote.
CREATE FUNCTION corvanta.numero_nls_numeric(corvanta.numero_nls) RETURNS numeric
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT $1::text::numeric $$;
CREATE FUNCTION corvanta.numero_nls_float8(corvanta.numero_nls) RETURNS double precision
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT $1::text::double precision $$;
CREATE FUNCTION corvanta.data_nls_timestamp(corvanta.data_nls) RETURNS timestamp
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT $1::text::timestamp $$;
CREATE CAST (corvanta.numero_nls AS numeric)
    WITH FUNCTION corvanta.numero_nls_numeric(corvanta.numero_nls) AS IMPLICIT;
CREATE CAST (corvanta.numero_nls AS double precision)
    WITH FUNCTION corvanta.numero_nls_float8(corvanta.numero_nls) AS IMPLICIT;
CREATE CAST (corvanta.data_nls AS timestamp)
    WITH FUNCTION corvanta.data_nls_timestamp(corvanta.data_nls) AS IMPLICIT;
CREATE CAST (corvanta.numero_nls AS text) WITHOUT FUNCTION;
CREATE CAST (corvanta.data_nls AS text) WITHOUT FUNCTION;

-- Writing typed values into the key-list columns: they arrive as the session's NLS texts, as a
-- client's would, so that the trigger has one form to read.
CREATE FUNCTION corvanta.numero_nls_de(numeric) RETURNS corvanta.numero_nls
    LANGUAGE sql STABLE STRICT AS $$
    SELECT pg_catalog.replace($1::text, '.', corvanta.separador_decimal())::corvanta.numero_nls $$;
CREATE FUNCTION corvanta.data_nls_de(timestamp) RETURNS corvanta.data_nls
    LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT to_char($1, 'DD/MM/YYYY HH24:MI:SS')::corvanta.data_nls $$;
CREATE FUNCTION corvanta.numero_nls_de(bigint) RETURNS corvanta.numero_nls
    LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1::text::corvanta.numero_nls $$;
CREATE FUNCTION corvanta.numero_nls_de(integer) RETURNS corvanta.numero_nls
    LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1::text::corvanta.numero_nls $$;
CREATE FUNCTION corvanta.numero_nls_de(double precision) RETURNS corvanta.numero_nls
    LANGUAGE sql STABLE STRICT AS $$ SELECT corvanta.numero_nls_de($1::numeric) $$;
CREATE CAST (numeric AS corvanta.numero_nls)
    WITH FUNCTION corvanta.numero_nls_de(numeric) AS ASSIGNMENT;
CREATE CAST (bigint AS corvanta.numero_nls)
    WITH FUNCTION corvanta.numero_nls_de(bigint) AS ASSIGNMENT;
CREATE CAST (integer AS corvanta.numero_nls)
    WITH FUNCTION corvanta.numero_nls_de(integer) AS ASSIGNMENT;
CREATE CAST (double precision AS corvanta.numero_nls)
    WITH FUNCTION corvanta.numero_nls_de(double precision) AS ASSIGNMENT;
CREATE CAST (timestamp AS corvanta.data_nls)
    WITH FUNCTION corvanta.data_nls_de(timestamp) AS ASSIGNMENT;

-- The conversion of the key-list table, on insert and on update of DATA or NUMERO.
CREATE FUNCTION corvanta.clausula_in_nls() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' OR NEW.data::text IS DISTINCT FROM OLD.data::text THEN
        NEW.data := to_char(corvanta.nls_data(NEW.data::text), 'YYYY-MM-DD HH24:MI:SS');
    END IF;
    IF TG_OP = 'INSERT' OR NEW.numero::text IS DISTINCT FROM OLD.numero::text THEN
        NEW.numero := corvanta.nls_numero(NEW.numero::text, corvanta.separador_decimal())::text;
    END IF;
    RETURN NEW;
END $$;

-- Opens this session's objects when they are missing: the host's parameter rows, the key lists,
-- the accounting inconsistency list and the session's state (current company 0, the suite's NLS).
-- Each session has its own, in its temporary schema; a second call does nothing.
CREATE FUNCTION corvanta.abre_sessao() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass('pg_temp.corvanta_sessao') IS NOT NULL THEN
        RETURN;
    END IF;
    CREATE TEMP TABLE zenta__zenta_session (
        name varchar(100),
        c_value varchar(4000),
        n_value numeric);
    CREATE TEMP TABLE zenta__clausula_in (
        chave bigint,
        numero corvanta.numero_nls,
        data corvanta.data_nls,
        caracter varchar(4000));
    CREATE INDEX zenta__clausula_in_chave ON pg_temp.zenta__clausula_in (chave);
    CREATE TRIGGER zenta__clausula_in_nls BEFORE INSERT OR UPDATE OF data, numero
        ON pg_temp.zenta__clausula_in FOR EACH ROW EXECUTE FUNCTION corvanta.clausula_in_nls();
    CREATE TEMP TABLE zenta_fis__inconsistencia_contabilizacao (
        codigo_empresa numeric,
        data oracle.date,
        chave numeric,
        especie varchar(60),
        documento varchar(60),
        descricao_erro varchar(4000));
    CREATE TEMP TABLE corvanta_sessao (
        empresa bigint NOT NULL,
        separador_decimal text NOT NULL,
        separador_grupo text NOT NULL);
    INSERT INTO pg_temp.corvanta_sessao VALUES (0, ',', '.');
    -- Records of a failed accounting left by an earlier session of this server process.
    PERFORM dbms_pipe.purge(p.name)
       FROM dbms_pipe.db_pipes p
      WHERE p.name LIKE 'corvanta$contabilizacao$' || pg_backend_pid() || '$%'
        AND p.name <> corvanta.canal_contabilizacao();
END $$;

-- The server clock: ZENTA.RELOGIO_SERVIDOR's fixed moment when set, else the server's clock
-- moved by the offset, to the second. Constant within a statement, as Oracle's SYSDATE.
CREATE FUNCTION corvanta.sysdate() RETURNS oracle.date LANGUAGE sql STABLE AS $$
    SELECT coalesce(r.data_fixa,
                    date_trunc('second', statement_timestamp()::timestamp
                                         + r.deslocamento_segundos * interval '1 second'))::oracle.date
      FROM (SELECT 1) AS um
      LEFT JOIN zenta.relogio_servidor r ON r.id = 1 $$;

-- Oracle's TRUNC of a date is a date, so that two truncated dates differ by a number of days;
-- orafce's gives a timestamp, and two timestamps differ by an interval. Taking timestamps covers
-- the dates too, and the dates that a UNION or a CASE with NULL turned into timestamps.
CREATE FUNCTION corvanta.trunc(valor timestamp) RETURNS oracle.date
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT oracle.trunc(valor)::oracle.date $$;
CREATE FUNCTION corvanta.trunc(valor timestamp, formato text) RETURNS oracle.date
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT oracle.trunc(valor, corvanta.unidade_data(formato))::oracle.date $$;
CREATE FUNCTION corvanta.round(valor timestamp, formato text) RETURNS oracle.date
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT oracle.round(valor, corvanta.unidade_data(formato))::oracle.date $$;
-- The format of a TRUNC or ROUND of a date, refused with Oracle's words when it names no unit
-- (orafce has words of its own): a date element that is no unit (SS, AM) is a bad precision
-- specifier, anything else too many.
CREATE FUNCTION corvanta.unidade_data(formato text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF upper(formato) IN ('CC', 'SCC', 'SYYYY', 'YYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y', 'IYYY',
                          'IYY', 'IY', 'I', 'Q', 'MONTH', 'MON', 'MM', 'RM', 'WW', 'IW', 'W', 'DAY',
                          'DY', 'D', 'DDD', 'DD', 'J', 'HH', 'HH12', 'HH24', 'MI') THEN
        RETURN formato;
    END IF;
    IF upper(formato) IN ('SS', 'SSSSS', 'AM', 'PM', 'A.M.', 'P.M.', 'AD', 'BC', 'A.D.', 'B.C.',
                          'FF', 'TZH', 'TZM', 'TZR', 'TZD', 'DS', 'DL', 'TS') THEN
        RAISE EXCEPTION 'ORA-01899: bad precision specifier';
    END IF;
    RAISE EXCEPTION 'ORA-01898: too many precision specifiers';
END $$;

-- Oracle's REPLACE: without a search it gives the text back, without a replacement it removes
-- what it finds, and an empty result is NULL. PostgreSQL's gives NULL for any NULL argument (and
-- '' is NULL in Oracle's texts).
CREATE FUNCTION corvanta.replace(texto text, busca text, troca text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(CASE WHEN coalesce(busca, '') = '' THEN texto
                       ELSE pg_catalog.replace(texto, busca, coalesce(troca, '')) END, '') $$;

-- TO_DATE with Oracle's RR year, which orafce reads as a year of the first century: a year written
-- with two digits goes into the century that puts it nearest the server's current year (00-49
-- into this century and 50-99 into the last while the current year ends in 00-49; 00-49 into the
-- next and 50-99 into this one otherwise). A year written in full stays as written.
CREATE FUNCTION corvanta.to_date(texto text, formato text) RETURNS oracle.date
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    escrita oracle.date;
    lida oracle.date;
    atual integer;
    seculo integer;
    ano integer;
BEGIN
    IF upper(formato) !~ 'RR' THEN
        RETURN oracle.to_date(texto, formato);
    END IF;
    -- Read as written, a year under 100 had two digits.
    escrita := oracle.to_date(texto, regexp_replace(formato, 'r{2,4}', 'YYYY', 'gi'));
    IF escrita IS NULL OR escrita >= '0100-01-01'::timestamp THEN
        RETURN escrita;
    END IF;
    lida := oracle.to_date(texto, regexp_replace(formato, 'r{2,4}', 'YY', 'gi'));
    atual := extract(year FROM corvanta.sysdate())::integer;
    seculo := atual / 100 * 100;
    ano := extract(year FROM lida)::integer % 100;
    IF ano < 50 THEN
        ano := ano + CASE WHEN atual % 100 < 50 THEN seculo ELSE seculo + 100 END;
    ELSE
        ano := ano + CASE WHEN atual % 100 < 50 THEN seculo - 100 ELSE seculo END;
    END IF;
    RETURN (lida + make_interval(years => ano - extract(year FROM lida)::integer))::oracle.date;
END $$;
-- A text where a date is truncated is read as the session's dates are written, as Oracle converts
-- it; above all a NULL that a UNION of NULLs left as a text.
CREATE FUNCTION corvanta.trunc(valor text) RETURNS oracle.date
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT corvanta.trunc(corvanta.nls_data(valor)) $$;

-- LIKE on a number or a date compares the text Oracle writes for it (the number with the session's
-- decimal separator, the date as dd/mm/yyyy), as the lookup dialog does with any column it searches;
-- PostgreSQL has no LIKE but on texts.
CREATE FUNCTION corvanta.numero_como(numero numeric, padrao text) RETURNS boolean
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT pg_catalog.replace(trim_scale(numero)::text, '.', corvanta.separador_decimal()) LIKE padrao $$;
CREATE FUNCTION corvanta.numero_nao_como(numero numeric, padrao text) RETURNS boolean
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT NOT corvanta.numero_como(numero, padrao) $$;
CREATE FUNCTION corvanta.data_como(data timestamp, padrao text) RETURNS boolean
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT pg_catalog.to_char(data, 'DD/MM/YYYY') LIKE padrao $$;
CREATE FUNCTION corvanta.data_nao_como(data timestamp, padrao text) RETURNS boolean
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT NOT corvanta.data_como(data, padrao) $$;
CREATE OPERATOR corvanta.~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = corvanta.numero_como);
CREATE OPERATOR corvanta.!~~ (LEFTARG = numeric, RIGHTARG = text,
                              FUNCTION = corvanta.numero_nao_como);
CREATE OPERATOR corvanta.~~ (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = corvanta.data_como);
CREATE OPERATOR corvanta.!~~ (LEFTARG = timestamp, RIGHTARG = text,
                              FUNCTION = corvanta.data_nao_como);

-- The database user, as Oracle names it: the login role, upper case.
CREATE FUNCTION corvanta.usuario() RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT upper(session_user::text) $$;

-- The session's channel for the records of a failed online accounting (see
-- zenta_fis.pkg_contabilizacao__contabiliza): orafce's pipes live in shared memory, outside any
-- transaction, so a rollback does not take the records away. Named by the server process and the
-- moment it started, so that a later session of the same process number never reads what a
-- vanished one left, and empties it (abre_sessao).
CREATE FUNCTION corvanta.canal_contabilizacao() RETURNS text LANGUAGE sql STABLE AS $$
    SELECT 'corvanta$contabilizacao$' || pg_backend_pid() || '$'
           || (SELECT (extract(epoch FROM backend_start) * 1000000)::bigint
                 FROM pg_stat_activity WHERE pid = pg_backend_pid()) $$;

-- Lets a login role read what the library reads and run the routines, and nothing more: no
-- table is written but the session's own, and the users table stays the owner's.
CREATE FUNCTION corvanta.concede_acesso(papel text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    esquema text;
BEGIN
    EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', current_database(), papel);
    FOR esquema IN SELECT nspname FROM pg_namespace
                    WHERE nspname = 'corvanta' OR nspname LIKE 'zenta%' LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', esquema, papel);
        IF esquema <> 'corvanta' THEN
            EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO %I', esquema, papel);
        END IF;
    END LOOP;
    EXECUTE format('REVOKE ALL ON zenta.usuario FROM %I', papel);
END $$;

-- A database user: a login role with the password (roles belong to the whole server, so an
-- existing one gets the new password), its row in ZENTA.USUARIO (upper case, as USER names it;
-- the server keeps the password, so the row's hash columns stay empty) and its access.
CREATE FUNCTION corvanta.cria_usuario(usuario text, senha text, nome text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    papel text := lower(btrim(usuario));
BEGIN
    IF papel = '' OR senha IS NULL OR senha = '' THEN
        RAISE EXCEPTION 'a database user needs a name and a password';
    END IF;
    -- Roles belong to the whole server: two databases being made at once would otherwise change
    -- the same role together and one of them fail with "tuple concurrently updated".
    LOCK TABLE pg_catalog.pg_authid IN SHARE ROW EXCLUSIVE MODE;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = papel AND (rolsuper OR NOT rolcanlogin)) THEN
        RAISE EXCEPTION 'the role % exists and is not a login role the host database may manage', papel;
    END IF;
    BEGIN
        EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', papel, senha);
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
        EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L', papel, senha);
    END;
    PERFORM corvanta.concede_acesso(papel);
    INSERT INTO zenta.usuario AS u (username, nome, salt, senha_hash)
    VALUES (upper(papel), nome, '', '')
    ON CONFLICT (username) DO UPDATE SET nome = coalesce(excluded.nome, u.nome);
END $$;

REVOKE EXECUTE ON FUNCTION corvanta.concede_acesso(text) FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION corvanta.cria_usuario(text, text, text) FROM PUBLIC;
