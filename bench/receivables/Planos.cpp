/*
 * Prints query plans, each line as it is read. For SQLite the Oracle text is translated first and
 * the tree is rebuilt from row ids; for a server the library's own query runs the EXPLAIN and
 * PostgreSQL's text is printed unchanged.
 */
#include "Planos.h"

#include "session/db/Field.h"
#include "session/db/sqlite/OracleDialect.h"

#include <cstdio>
#include <utility>
#include <vector>

void imprimePlanoSqlite(sqlite3* sessao, const QString& titulo, const QString& oracle) {
    std::printf("\n-- plan: %s\n", qPrintable(titulo));
    // One source text can translate to several statements, and one that cannot be prepared is
    // reported without stopping the others.
    for (const auto& traduzido : db::sqlite::translateOracle(oracle)) {
        const QByteArray sql = ("EXPLAIN QUERY PLAN " + traduzido.sql).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(sessao, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::printf("   (cannot explain: %s)\n", sqlite3_errmsg(sessao));
            continue;
        }
        std::vector<std::pair<int, int>> pilha; // (id, depth)
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int id = sqlite3_column_int(stmt, 0);
            const int pai = sqlite3_column_int(stmt, 1);
            // A parent not seen before, such as 0 for top-level rows, leaves depth 0. Rows (3,0),
            // (5,3), (9,5) get depths 0, 1, 2 and indents of 0, 2, 4 spaces.
            int profundidade = 0;
            for (const auto& [outro, nivel] : pilha) {
                if (outro == pai) {
                    profundidade = nivel + 1;
                }
            }
            pilha.emplace_back(id, profundidade);
            std::printf("   %*s%s\n", profundidade * 2, "",
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
        }
        sqlite3_finalize(stmt);
    }
}

void imprimePlanoServidor(const QString& titulo, const db::Query& consulta) {
    std::printf("\n-- plan: %s\n", qPrintable(titulo));
    db::Query plano(consulta.connectionName());
    plano.setSqlText(QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ") + consulta.sqlText());
    // Copies values by name, skipping parameters the new query does not have.
    for (const db::Param& parametro : consulta.params()) {
        if (db::Param* mesmo = plano.findParam(parametro.name())) {
            mesmo->assign(parametro);
        }
    }
    plano.open();
    for (; !plano.eof(); plano.next()) {
        std::printf("   %s\n", qPrintable(plano.field(0).asString()));
    }
}
