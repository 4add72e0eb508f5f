// The finance packages: values of titles and pre-dated cheques at a date, the credit limit and the
// negotiation text of a bordereau. The rules are written down in hostdb/README.md.
#include "Functions.h"
#include "session/db/DayNumber.h"

#include <algorithm>
#include <cmath>

namespace hostdb::ext {

namespace {

double round2(double value) {
    // Amounts are kept to the cent; the nudge keeps 0.125 (stored as 0.12499999...) from rounding
    // down.
    const double scaled = value * 100.0;
    return std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7)) / 100.0;
}

// What the title package needs to know of one title at one date.
struct TitleValues {
    double open = 0;
    double received = 0;
    double fine = 0;
    double interest = 0;
    double discount = 0;
    double updated() const { return round2(open + fine + interest - discount); }
};

constexpr const char* kTitleFacts =
    "SELECT T.VALOR, T.DATA_VENCIMENTO, T.DATA_BAIXA, "
    "       COALESCE(T.PERCENTUAL_MULTA, P.PERCENTUAL_MULTA, 0), "
    "       COALESCE(T.PERCENTUAL_MORA_DIA, P.PERCENTUAL_MORA_DIA, 0), "
    "       COALESCE(T.PERCENTUAL_DESCONTO, 0), T.DATA_LIMITE_DESCONTO, "
    "       (SELECT TOTAL(R.VALOR_BRUTO) FROM ZENTA_FIN__RECEBIMENTO_TITULO R "
    "         WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.DATA <= ?2) "
    "     + (SELECT TOTAL(R.VALOR_BRUTO) FROM ZENTA_FIN__RECEBIMENTO_TITULO_CHEQUE R "
    "         WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.DATA <= ?2) "
    "     + (SELECT TOTAL(R.VALOR_BRUTO) FROM ZENTA_FIN__RECEBIMENTO_FATURA R "
    "         WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.DATA <= ?2), "
    "       (SELECT TOTAL(CASE WHEN IC.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END "
    "                     * CAST(REPLACE(TRIM(I.COMPLEMENTO), ',', '.') AS REAL)) "
    "          FROM ZENTA_FIN__INSTRUCAO_TITULO I "
    "          JOIN ZENTA_FIN__INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO "
    "         WHERE I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
    "           AND I.DATA <= ?2 AND IC.CAMPO_MODIFICACAO = 'A' AND IC.ATUALIZA_TITULO = 1) "
    "  FROM ZENTA_FIN__TITULO_RECEBER T "
    "  LEFT JOIN ZENTA_FIN__PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
    " WHERE T.SEQUENCIAL_TITULO_RECEBER = ?1";

// Reads the title's values at date. False with error empty: no such title.
bool titleValues(Session& session, double key, double date, TitleValues* values, QString* error) {
    auto stmt = session.statement(kTitleFacts, error);
    if (!stmt) {
        return false;
    }
    sqlite3_stmt* s = stmt.get();
    sqlite3_bind_double(s, 1, key);
    sqlite3_bind_double(s, 2, date);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(session.db()));
        }
        return false;
    }
    const double faceValue = sqlite3_column_double(s, 0);
    const double day = std::floor(date);
    const double dueDay = std::floor(sqlite3_column_double(s, 1));
    const bool writtenOff =
        sqlite3_column_type(s, 2) != SQLITE_NULL && sqlite3_column_double(s, 2) <= date;
    const double finePercent = sqlite3_column_double(s, 3);
    const double interestPercentPerDay = sqlite3_column_double(s, 4);
    const double discountPercent = sqlite3_column_double(s, 5);
    const bool hasDiscountLimit = sqlite3_column_type(s, 6) != SQLITE_NULL;
    const double discountLimit = std::floor(sqlite3_column_double(s, 6));
    const double received = sqlite3_column_double(s, 7);
    const double abatement = sqlite3_column_double(s, 8);

    values->received = round2(received);
    values->open = writtenOff ? 0.0 : std::max(0.0, round2(faceValue - received - abatement));
    if (values->open > 0 && day > dueDay) {
        const double daysLate = day - dueDay;
        values->fine = round2(values->open * finePercent / 100.0);
        values->interest = round2(values->open * interestPercentPerDay / 100.0 * daysLate);
    }
    if (values->open > 0 && hasDiscountLimit && day <= discountLimit) {
        values->discount = round2(values->open * discountPercent / 100.0);
    }
    return true;
}

// The shared shape of the (key, date) routines: NULL for a NULL argument or an unknown document.
template <typename Compute>
void keyDateFunction(sqlite3_context* context, sqlite3_value** argv, Compute compute) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        QString error;
        const auto key = numberArgument(session, argv[0], &error);
        const auto date = error.isEmpty() ? dateArgument(argv[1], &error) : std::nullopt;
        if (!error.isEmpty()) {
            resultError(context, error);
            return;
        }
        if (!key || !date) {
            sqlite3_result_null(context);
            return;
        }
        double result = 0;
        if (!compute(session, *key, *date, &result, &error)) {
            if (error.isEmpty()) {
                sqlite3_result_null(context);
            } else {
                resultError(context, error);
            }
            return;
        }
        sqlite3_result_double(context, result);
    });
}

template <double (*Pick)(const TitleValues&)>
void titleFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    keyDateFunction(context, argv,
                    [](Session& session, double key, double date, double* result, QString* error) {
                        TitleValues values;
                        if (!titleValues(session, key, date, &values, error)) {
                            return false;
                        }
                        *result = Pick(values);
                        return true;
                    });
}

double pickOpen(const TitleValues& v) {
    return v.open;
}
double pickReceived(const TitleValues& v) {
    return v.received;
}
double pickUpdated(const TitleValues& v) {
    return v.updated();
}
double pickFine(const TitleValues& v) {
    return v.fine;
}
double pickInterest(const TitleValues& v) {
    return v.interest;
}
double pickDiscount(const TitleValues& v) {
    return v.discount;
}

enum class ChequeValue { Open, Received, Updated };

template <ChequeValue Which>
void chequeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    keyDateFunction(context, argv,
                    [](Session& session, double key, double date, double* result, QString* error) {
                        auto stmt =
                            session.statement("SELECT VALOR, DATA_BAIXA FROM ZENTA_FIN__CHEQUE_PRE "
                                              "WHERE SEQUENCIAL_CHEQUE_PRE = ?1",
                                              error);
                        if (!stmt) {
                            return false;
                        }
                        sqlite3_bind_double(stmt.get(), 1, key);
                        if (sqlite3_step(stmt.get()) != SQLITE_ROW) {
                            return false;
                        }
                        const double value = round2(sqlite3_column_double(stmt.get(), 0));
                        const bool settled = sqlite3_column_type(stmt.get(), 1) != SQLITE_NULL &&
                                             sqlite3_column_double(stmt.get(), 1) <= date;
                        const double open = settled ? 0.0 : value;
                        *result = Which == ChequeValue::Received ? value - open : open;
                        return true;
                    });
}

void creditLimit(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        QString error;
        const auto client = numberArgument(session, argv[0], &error);
        if (!error.isEmpty()) {
            resultError(context, error);
            return;
        }
        if (!client) {
            sqlite3_result_null(context);
            return;
        }
        auto stmt = session.statement(
            "SELECT COALESCE(LIMITE_CREDITO, 0) FROM ZENTA_FIN__CLIENTE WHERE CODIGO_CLIENTE = ?1",
            &error);
        if (!stmt) {
            resultError(context, error);
            return;
        }
        sqlite3_bind_double(stmt.get(), 1, *client);
        if (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            sqlite3_result_double(context, sqlite3_column_double(stmt.get(), 0));
        } else {
            sqlite3_result_null(context);
        }
    });
}

void negotiatedBordereau(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        QString error;
        const auto key = numberArgument(session, argv[0], &error);
        if (!error.isEmpty()) {
            resultError(context, error);
            return;
        }
        if (!key) {
            sqlite3_result_null(context);
            return;
        }
        auto stmt = session.statement(
            "SELECT B.SEQUENCIAL_BORDERO, B.DATA, B.CODIGO_FACTORING, F.NOME, B.CODIGO_BANCO, "
            "       BA.NOME, B.CODIGO_CARTEIRA, B.TAXA "
            "  FROM ZENTA_FIN__BORDERO B "
            "  LEFT JOIN ZENTA_FIN__FACTORING F ON F.CODIGO_FACTORING = B.CODIGO_FACTORING "
            "  LEFT JOIN ZENTA_FIN__BANCO BA ON BA.CODIGO_BANCO = B.CODIGO_BANCO "
            " WHERE B.SEQUENCIAL_BORDERO = ?1",
            &error);
        if (!stmt) {
            resultError(context, error);
            return;
        }
        sqlite3_stmt* s = stmt.get();
        sqlite3_bind_double(s, 1, *key);
        if (sqlite3_step(s) != SQLITE_ROW) {
            sqlite3_result_null(context);
            return;
        }
        const QString date =
            db::dateOfDayNumber(sqlite3_column_double(s, 1)).toString(u"dd/MM/yyyy");
        QString text = QStringLiteral("BORDERÔ %1").arg(sqlite3_column_int64(s, 0));
        if (sqlite3_column_type(s, 2) != SQLITE_NULL) {
            text += QStringLiteral(" - FACTORING %1").arg(columnText(s, 3));
            if (sqlite3_column_type(s, 7) != SQLITE_NULL) {
                text += QStringLiteral(" - TAXA %1%")
                            .arg(formatNlsNumber(sqlite3_column_double(s, 7), 2, session.nls));
            }
        } else {
            text += QStringLiteral(" - BANCO %1 %2")
                        .arg(sqlite3_column_int64(s, 4))
                        .arg(columnText(s, 5));
            if (sqlite3_column_type(s, 6) != SQLITE_NULL) {
                text += QStringLiteral(" - CARTEIRA %1").arg(columnText(s, 6));
            }
        }
        text += QStringLiteral(" - %1").arg(date);
        resultText(context, text);
    });
}

} // namespace

int registerFinanceFunctions(sqlite3* db, const SessionRef& session) {
    return addFunctions(
        db, session,
        {
            {"ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO", 2, 0, titleFunction<pickOpen>},
            {"ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_RECEBIDO", 2, 0, titleFunction<pickReceived>},
            {"ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ATUALIZADO", 2, 0, titleFunction<pickUpdated>},
            {"ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_MULTA", 2, 0, titleFunction<pickFine>},
            {"ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_MORA", 2, 0, titleFunction<pickInterest>},
            {"ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_DESCONTO", 2, 0, titleFunction<pickDiscount>},
            {"ZENTA_FIN__PKG_CHEQUE_PRE__VALOR_ABERTO", 2, 0, chequeFunction<ChequeValue::Open>},
            {"ZENTA_FIN__PKG_CHEQUE_PRE__VALOR_RECEBIDO", 2, 0,
             chequeFunction<ChequeValue::Received>},
            {"ZENTA_FIN__PKG_CHEQUE_PRE__VALOR_ATUALIZADO", 2, 0,
             chequeFunction<ChequeValue::Updated>},
            {"ZENTA_FIN__PKG_CLIENTE__LIMITE_CREDITO", 1, 0, creditLimit},
            {"ZENTA_FIN__NEGOCIADO_BORDERO", 1, 0, negotiatedBordereau},
        });
}

} // namespace hostdb::ext
