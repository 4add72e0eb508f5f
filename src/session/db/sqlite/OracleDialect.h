#pragma once

#include "../dialect/OracleDialect.h"

namespace db::sqlite {

using dialect::TranslatedStatement;

// The Oracle dialect as SQLite writes it (the rules are dialect::translateOracle's):
// - a suite object is one flat name joined by "__" (ZENTA_FIN__TITULO_RECEBER,
//   ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO), as the embedded host database names them;
// - parameters are ?1, ?2, ...;
// - a || b || c is ORA_CONCAT(a, b, c) (OracleFunctions.h);
// - SYSDATE() and USER() are the server's functions; DUAL is a one-row subquery.
const dialect::Engine& engine();

std::vector<TranslatedStatement> translateOracle(const QString& sql);

} // namespace db::sqlite
