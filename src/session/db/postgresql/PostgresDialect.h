#pragma once

#include "../dialect/OracleDialect.h"

namespace db::postgresql {

using dialect::TranslatedStatement;

// The Oracle dialect as PostgreSQL writes it (the rules are dialect::translateOracle's). The
// suite's schemas are real schemas on the server and names stay unquoted, so that PostgreSQL
// folds them as Oracle would match them:
// - SCHEMA.OBJECT stays as written; a package member is flattened inside its schema
//   (ZENTA_FIN.PKG_TITULO_RECEBER__VALOR_ABERTO); the session objects (ZENTA.ZENTA_SESSION,
//   ZENTA.CLAUSULA_IN, ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO) are the session's temporary
//   tables (pg_temp.ZENTA__ZENTA_SESSION, ...);
// - parameters are $1, $2, ...;
// - a || b || c is NULLIF(CONCAT(a, b, c), ''): NULL only when every part is NULL or empty;
// - SYSDATE and USER are CORVANTA.SYSDATE() and CORVANTA.USUARIO(), the server's functions;
//   DUAL is orafce's;
// - DECODE is a CASE expression, NVL is COALESCE;
// - a UNION ALL chain whose first branches select bare NULLs is nested to the right, so that
//   those columns take their type from a later branch;
// - a subquery in FROM without a name gets one (CORVANTA_SUBCONSULTA_n);
// - LIKE takes no escape character (ESCAPE ''), as in Oracle.
const dialect::Engine& engine();

std::vector<TranslatedStatement> translateOracle(const QString& sql);

} // namespace db::postgresql
