#pragma once

#include <QString>
#include <QStringList>

namespace hostdb::pg {

// The embedded database's schema and reference rows, written for PostgreSQL: flattened names
// become schema-qualified ones, the SQLite types their PostgreSQL meaning (DATE orafce's
// oracle.date, NUMBER numeric, INTEGER bigint, VARCHAR2 varchar, BLOB bytea), an INTEGER PRIMARY
// KEY an identity column (SQLite numbers rows the same way), USER() the support schema's
// function. Translated from the one schema text, so the two engines cannot drift apart.
struct TranslatedSchema {
    QStringList schemas;     // CREATE SCHEMA, one per schema the tables use
    QStringList tables;      // CREATE TABLE and CREATE INDEX, in the embedded order
    QStringList views;       // CREATE VIEW, after every table
    QStringList foreignKeys; // ALTER TABLE ... ADD FOREIGN KEY: added after the data
};

TranslatedSchema translateSchema(const QString& sqliteSchema);

// The reference rows' INSERTs with their names and functions translated.
QString translateReferenceRows(const QString& sqliteRows);

// A flattened name ("ZENTA_FIN__TITULO_RECEBER") as PostgreSQL names it
// ("ZENTA_FIN.TITULO_RECEBER"); other names unchanged (PostgreSQL folds unquoted names to lower
// case).
QString qualifiedName(const QString& flattened);

} // namespace hostdb::pg
