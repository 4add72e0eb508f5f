#pragma once

// The plans of the bench's queries, printed under a title: on the embedded database as SQLite
// would run the statement the driver prepares; on a server as PostgreSQL ran it (EXPLAIN ANALYZE,
// so the statement runs once more with the query's parameters).

#include "session/db/Query.h"

#include <QString>
#include <sqlite3.h>

void imprimePlanoSqlite(sqlite3* sessao, const QString& titulo, const QString& oracle);

// Through the library's connection of `consulta`, with its parameters.
void imprimePlanoServidor(const QString& titulo, const db::Query& consulta);
