// The online accounting and its inconsistency package. CONTABILIZA checks what it would post,
// records every problem in the session and fails with a CTB_ONLINE message; the records live in
// the session, not in a table, so the failing statement's rollback cannot take them away.
// GRAVA_INCONSISTENCIA then writes them into the session's list, ZERA_INCONSISTENCIA drops them.
#include "Functions.h"
#include "session/db/DayNumber.h"

#include <cmath>

namespace hostdb::ext {

namespace {

constexpr const char* kFindInconsistencies =
    "SELECT T.CODIGO_EMPRESA, T.DATA_EMISSAO, T.SEQUENCIAL_TITULO_RECEBER, "
    "       E.CODIGO_ESPECIE || ' - ' || E.DESCRICAO, T.NUMERO_TITULO, "
    "       'Espécie de título ' || E.CODIGO_ESPECIE || ' sem conta contábil: o título não pode "
    "ser contabilizado.' "
    "  FROM ZENTA_FIN__TITULO_RECEBER T "
    "  JOIN ZENTA_FIN__ESPECIE_TITULO E "
    "    ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
    " WHERE (?1 = 0 OR T.CODIGO_EMPRESA = ?1) AND T.DATA_EMISSAO >= ?2 AND T.DATA_EMISSAO < ?3 "
    "   AND E.CONTA_CONTABIL IS NULL "
    "UNION ALL "
    "SELECT T.CODIGO_EMPRESA, R.DATA, T.SEQUENCIAL_TITULO_RECEBER, "
    "       'RECEBIMENTO - ' || B.DESCRICAO, T.NUMERO_TITULO, "
    "       'Tipo de baixa ' || B.CODIGO_TIPO_BAIXA || ' sem conta contábil: o recebimento não "
    "pode ser contabilizado.' "
    "  FROM (SELECT SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA "
    "          FROM ZENTA_FIN__RECEBIMENTO_TITULO "
    "        UNION ALL SELECT SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA "
    "          FROM ZENTA_FIN__RECEBIMENTO_TITULO_CHEQUE "
    "        UNION ALL SELECT SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA "
    "          FROM ZENTA_FIN__RECEBIMENTO_FATURA) R "
    "  JOIN ZENTA_FIN__TITULO_RECEBER T "
    "    ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
    "  JOIN ZENTA_FIN__TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA "
    " WHERE (?1 = 0 OR T.CODIGO_EMPRESA = ?1) AND R.DATA >= ?2 AND R.DATA < ?3 "
    "   AND B.CONTA_CONTABIL IS NULL "
    " ORDER BY 2, 4, 3";

void contabiliza(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        QString error;
        const auto company = numberArgument(session, argv[0], &error);
        const auto date = error.isEmpty() ? dateArgument(argv[1], &error) : std::nullopt;
        if (!error.isEmpty()) {
            resultError(context, error);
            return;
        }
        if (!date) {
            resultError(context, QStringLiteral("ORA-20050: Data da contabilização não "
                                                "informada."));
            return;
        }
        const double day = std::floor(*date);
        auto stmt = session.statement(kFindInconsistencies, &error);
        if (!stmt) {
            resultError(context, error);
            return;
        }
        sqlite3_stmt* s = stmt.get();
        sqlite3_bind_int64(s, 1, company ? std::llround(*company) : 0);
        sqlite3_bind_double(s, 2, day);
        sqlite3_bind_double(s, 3, day + 1);
        std::vector<Inconsistency> found;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            found.push_back({sqlite3_column_int64(s, 0), sqlite3_column_double(s, 1),
                             sqlite3_column_int64(s, 2), columnText(s, 3), columnText(s, 4),
                             columnText(s, 5)});
        }
        if (rc != SQLITE_DONE) {
            resultError(context, QString::fromUtf8(sqlite3_errmsg(session.db())));
            return;
        }
        if (found.empty()) {
            sqlite3_result_null(context);
            return;
        }
        session.inconsistencies.insert(session.inconsistencies.end(), found.begin(), found.end());
        resultError(context,
                    QStringLiteral("ORA-20900: CTB_ONLINE - Contabilização on-line rejeitada em "
                                   "%1: %2 inconsistência(s) encontrada(s).")
                        .arg(db::dateOfDayNumber(day).toString(u"dd/MM/yyyy"))
                        .arg(found.size()));
    });
}

void gravaInconsistencia(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        QString error;
        auto stmt =
            session.statement("INSERT INTO temp.ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO "
                              "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                              &error);
        if (!stmt) {
            resultError(context, error);
            return;
        }
        sqlite3_stmt* s = stmt.get();
        for (const Inconsistency& item : session.inconsistencies) {
            sqlite3_bind_int64(s, 1, item.company);
            sqlite3_bind_double(s, 2, item.date);
            sqlite3_bind_int64(s, 3, item.key);
            bindText(s, 4, item.kind);
            bindText(s, 5, item.document);
            bindText(s, 6, item.description);
            if (sqlite3_step(s) != SQLITE_DONE) {
                resultError(context, QString::fromUtf8(sqlite3_errmsg(session.db())));
                return;
            }
            sqlite3_reset(s);
        }
        sqlite3_result_null(context);
    });
}

void zeraInconsistencia(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] {
        sessionOf(context).inconsistencies.clear();
        sqlite3_result_null(context);
    });
}

} // namespace

int registerAccountingFunctions(Registrations& registrations, const SessionRef& session) {
    return addFunctions(registrations, session,
                        {
                            {"ZENTA_FIS__PKG_CONTABILIZACAO__CONTABILIZA", 2, 0, contabiliza},
                            {"ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA", 0, 0,
                             gravaInconsistencia},
                            {"ZENTA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA", 0, 0,
                             zeraInconsistencia},
                        });
}

} // namespace hostdb::ext
