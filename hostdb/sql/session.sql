-- Per-session objects, created as TEMP tables on every connection when the server extension loads,
-- so that each session sees only its own rows, as on the suite's server.

-- Parameters a host hands to the library: NAME ("*BDE*" + parameter name), C_VALUE (the value as
-- text), N_VALUE (the order).
CREATE TEMP TABLE IF NOT EXISTS ZENTA__ZENTA_SESSION (
    NAME VARCHAR2(100),
    C_VALUE VARCHAR2(4000),
    N_VALUE NUMBER
);

-- Key lists handed to report queries. Each row carries one element in NUMERO, DATA or CARACTER.
CREATE TEMP TABLE IF NOT EXISTS ZENTA__CLAUSULA_IN (
    CHAVE INTEGER,
    NUMERO NUMBER,
    DATA DATE,
    CARACTER VARCHAR2(4000)
);
CREATE INDEX IF NOT EXISTS temp.ZENTA__CLAUSULA_IN_CHAVE ON ZENTA__CLAUSULA_IN (CHAVE);

-- The server's NLS conversion: clients send dates as "dd/mm/yyyy" text and numbers with the
-- session's decimal separator. A text that does not convert raises an ORA- error, which rolls
-- the whole statement back, so nothing half-written stays behind.
CREATE TEMP TRIGGER IF NOT EXISTS ZENTA__CLAUSULA_IN_NLS_INSERT
AFTER INSERT ON ZENTA__CLAUSULA_IN
WHEN typeof(NEW.DATA) = 'text' OR typeof(NEW.NUMERO) = 'text'
BEGIN
    UPDATE ZENTA__CLAUSULA_IN
       SET DATA = CORVANTA_NLS_DATA(DATA), NUMERO = CORVANTA_NLS_NUMERO(NUMERO)
     WHERE rowid = NEW.rowid;
END;

CREATE TEMP TRIGGER IF NOT EXISTS ZENTA__CLAUSULA_IN_NLS_UPDATE
AFTER UPDATE OF DATA, NUMERO ON ZENTA__CLAUSULA_IN
WHEN typeof(NEW.DATA) = 'text' OR typeof(NEW.NUMERO) = 'text'
BEGIN
    UPDATE ZENTA__CLAUSULA_IN
       SET DATA = CORVANTA_NLS_DATA(DATA), NUMERO = CORVANTA_NLS_NUMERO(NUMERO)
     WHERE rowid = NEW.rowid;
END;

-- The inconsistencies of the session's failed online accounting, written by
-- PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA.
CREATE TEMP TABLE IF NOT EXISTS ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO (
    CODIGO_EMPRESA NUMBER,
    DATA DATE,
    CHAVE NUMBER,
    ESPECIE VARCHAR2(60),
    DOCUMENTO VARCHAR2(60),
    DESCRICAO_ERRO VARCHAR2(4000)
);

-- The session's own state (user, current company, NLS), one row. It also lets the extension
-- release its cached statements when the connection closes.
CREATE VIRTUAL TABLE IF NOT EXISTS temp.CORVANTA_SESSAO USING corvanta_sessao;
