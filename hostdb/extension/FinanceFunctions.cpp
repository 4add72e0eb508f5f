// The finance packages: values of titles and pre-dated cheques at a date, the credit limit and the
// negotiation text of a bordereau. The rules are written down in hostdb/README.md.
#include "Functions.h"
#include "StatementMemo.h"
#include "session/db/DayNumber.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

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

// A pre-dated cheque as the cheque package reads it; settledOn is NaN while not written off.
struct ChequeFacts {
    double value = 0;
    double settledOn = 0;
};

struct TitleAtDate {
    double key;
    double date;
    bool operator==(const TitleAtDate&) const = default;
};

struct TitleAtDateHash {
    size_t operator()(const TitleAtDate& t) const {
        const size_t h = std::hash<double>()(t.key);
        return h ^ (std::hash<double>()(t.date) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

// What one title had received (gross, on the three receipt tables) and had abated (instructions
// that change its value) up to a date.
struct TitleSums {
    double received = 0;
    double abatement = 0;
};

struct KeyedSums {
    double key;
    TitleSums sums;
};

// The sums of the titles at one date that a statement has asked about. Once it has read enough of
// them one by one, the sums of every title are read in one pass and kept here, in the order of
// the titles' keys (a million titles take a sorted array of 24 MB, half what a hash table would).
struct SumsAtDate {
    size_t readOneByOne = 0;
    bool readAll = false;
    std::vector<KeyedSums> byTitle;
};

// What the finance routines have read during one statement (see StatementMemo.h); an empty
// optional is a document that does not exist.
struct FinanceMemo {
    std::unordered_map<TitleAtDate, std::optional<TitleValues>, TitleAtDateHash> titles;
    std::unordered_map<double, SumsAtDate> sumsByDate;
    std::optional<size_t> titleCount;
    std::unordered_map<double, std::optional<ChequeFacts>> cheques;
    std::unordered_map<double, std::optional<double>> creditLimits;
};

constexpr int kFinanceMemoSlot = -0x46494E; // "FIN"

// A statement over more documents than this starts its memo over rather than grow without bound.
constexpr size_t kMemoLimit = 1 << 20;

// A statement that has read the sums of this many titles at one date one by one, and of at least
// a sixteenth of all titles, reads every title's sums at that date in one pass: a report over
// most of the titles pays one scan of the receipt and instruction tables instead of four index
// searches a title, while one over a few titles never pays the scan.
constexpr size_t kOneByOneFloor = 64;
constexpr size_t kShareOfTitles = 16;

// The memoized value of key, or compute's. compute returns false on a failure (error set) or
// leaves value empty for a document that does not exist; failures are not kept.
template <typename Map, typename Key, typename Compute>
bool memoized(Map* memo, const Key& key, typename Map::mapped_type* value, Compute compute) {
    if (memo != nullptr) {
        const auto found = memo->find(key);
        if (found != memo->end()) {
            *value = found->second;
            return true;
        }
    }
    if (!compute(value)) {
        return false;
    }
    if (memo != nullptr) {
        if (memo->size() >= kMemoLimit) {
            memo->clear();
        }
        memo->emplace(key, *value);
    }
    return true;
}

constexpr const char* kTitleFacts =
    "SELECT T.VALOR, T.DATA_VENCIMENTO, T.DATA_BAIXA, "
    "       COALESCE(T.PERCENTUAL_MULTA, P.PERCENTUAL_MULTA, 0), "
    "       COALESCE(T.PERCENTUAL_MORA_DIA, P.PERCENTUAL_MORA_DIA, 0), "
    "       COALESCE(T.PERCENTUAL_DESCONTO, 0), T.DATA_LIMITE_DESCONTO "
    "  FROM ZENTA_FIN__TITULO_RECEBER T "
    "  LEFT JOIN ZENTA_FIN__PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
    " WHERE T.SEQUENCIAL_TITULO_RECEBER = ?1";

constexpr const char* kTitleSums =
    "SELECT (SELECT TOTAL(R.VALOR_BRUTO) FROM ZENTA_FIN__RECEBIMENTO_TITULO R "
    "         WHERE R.SEQUENCIAL_TITULO_RECEBER = ?1 AND R.DATA <= ?2) "
    "     + (SELECT TOTAL(R.VALOR_BRUTO) FROM ZENTA_FIN__RECEBIMENTO_TITULO_CHEQUE R "
    "         WHERE R.SEQUENCIAL_TITULO_RECEBER = ?1 AND R.DATA <= ?2) "
    "     + (SELECT TOTAL(R.VALOR_BRUTO) FROM ZENTA_FIN__RECEBIMENTO_FATURA R "
    "         WHERE R.SEQUENCIAL_TITULO_RECEBER = ?1 AND R.DATA <= ?2), "
    "       (SELECT TOTAL(CASE WHEN IC.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END "
    "                     * CAST(REPLACE(TRIM(I.COMPLEMENTO), ',', '.') AS REAL)) "
    "          FROM ZENTA_FIN__INSTRUCAO_TITULO I "
    "          JOIN ZENTA_FIN__INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO "
    "         WHERE I.SEQUENCIAL_TITULO_RECEBER = ?1 "
    "           AND I.DATA <= ?2 AND IC.CAMPO_MODIFICACAO = 'A' AND IC.ATUALIZA_TITULO = 1)";

// The same sums for every title that has any at a date: a row per title and source, in the order
// of the titles, and for each title the receipt tables (0 to 2) in the order kTitleSums adds
// them, then the abatements (3).
constexpr const char* kAllTitleSums =
    "SELECT 0, SEQUENCIAL_TITULO_RECEBER, TOTAL(VALOR_BRUTO) "
    "  FROM ZENTA_FIN__RECEBIMENTO_TITULO WHERE DATA <= ?1 GROUP BY SEQUENCIAL_TITULO_RECEBER "
    "UNION ALL "
    "SELECT 1, SEQUENCIAL_TITULO_RECEBER, TOTAL(VALOR_BRUTO) "
    "  FROM ZENTA_FIN__RECEBIMENTO_TITULO_CHEQUE WHERE DATA <= ?1 "
    " GROUP BY SEQUENCIAL_TITULO_RECEBER "
    "UNION ALL "
    "SELECT 2, SEQUENCIAL_TITULO_RECEBER, TOTAL(VALOR_BRUTO) "
    "  FROM ZENTA_FIN__RECEBIMENTO_FATURA WHERE DATA <= ?1 GROUP BY SEQUENCIAL_TITULO_RECEBER "
    "UNION ALL "
    "SELECT 3, I.SEQUENCIAL_TITULO_RECEBER, "
    "       TOTAL(CASE WHEN IC.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END "
    "             * CAST(REPLACE(TRIM(I.COMPLEMENTO), ',', '.') AS REAL)) "
    "  FROM ZENTA_FIN__INSTRUCAO_TITULO I "
    "  JOIN ZENTA_FIN__INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO "
    " WHERE I.DATA <= ?1 AND IC.CAMPO_MODIFICACAO = 'A' AND IC.ATUALIZA_TITULO = 1 "
    " GROUP BY I.SEQUENCIAL_TITULO_RECEBER "
    "ORDER BY 2, 1";

bool stepFailed(Session& session, int rc, QString* error) {
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        return false;
    }
    *error = QString::fromUtf8(sqlite3_errmsg(session.db()));
    return true;
}

bool readOneTitleSums(Session& session, double key, double date, TitleSums* sums, QString* error) {
    auto stmt = session.statement(kTitleSums, error);
    if (!stmt) {
        return false;
    }
    sqlite3_stmt* s = stmt.get();
    sqlite3_bind_double(s, 1, key);
    sqlite3_bind_double(s, 2, date);
    if (stepFailed(session, sqlite3_step(s), error)) {
        return false;
    }
    sums->received = sqlite3_column_double(s, 0);
    sums->abatement = sqlite3_column_double(s, 1);
    return true;
}

bool readAllTitleSums(Session& session, double date, SumsAtDate* atDate, QString* error) {
    auto stmt = session.statement(kAllTitleSums, error);
    if (!stmt) {
        return false;
    }
    sqlite3_stmt* s = stmt.get();
    sqlite3_bind_double(s, 1, date);
    std::vector<KeyedSums> byTitle;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const double key = sqlite3_column_double(s, 1);
        if (byTitle.empty() || byTitle.back().key != key) {
            byTitle.push_back({key, {}});
        }
        TitleSums& sums = byTitle.back().sums;
        (sqlite3_column_int(s, 0) < 3 ? sums.received : sums.abatement) +=
            sqlite3_column_double(s, 2);
    }
    if (stepFailed(session, rc, error)) {
        return false;
    }
    byTitle.shrink_to_fit();
    atDate->byTitle = std::move(byTitle);
    atDate->readAll = true;
    return true;
}

bool readTitleCount(Session& session, size_t* count, QString* error) {
    auto stmt = session.statement("SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER", error);
    if (!stmt) {
        return false;
    }
    if (stepFailed(session, sqlite3_step(stmt.get()), error)) {
        return false;
    }
    *count = static_cast<size_t>(sqlite3_column_int64(stmt.get(), 0));
    return true;
}

// The title's sums at date: from the statement's pass over every title once it has asked about
// enough titles at that date, else read for this title alone.
bool titleSums(Session& session, FinanceMemo* memo, double key, double date, TitleSums* sums,
               QString* error) {
    if (memo == nullptr) {
        return readOneTitleSums(session, key, date, sums, error);
    }
    SumsAtDate& atDate = memo->sumsByDate[date];
    if (!atDate.readAll && atDate.readOneByOne >= kOneByOneFloor) {
        if (!memo->titleCount) {
            size_t count = 0;
            if (!readTitleCount(session, &count, error)) {
                return false;
            }
            memo->titleCount = count;
        }
        if (atDate.readOneByOne >= *memo->titleCount / kShareOfTitles &&
            !readAllTitleSums(session, date, &atDate, error)) {
            return false;
        }
    }
    if (atDate.readAll) {
        const auto found =
            std::lower_bound(atDate.byTitle.begin(), atDate.byTitle.end(), key,
                             [](const KeyedSums& k, double wanted) { return k.key < wanted; });
        *sums = found != atDate.byTitle.end() && found->key == key ? found->sums : TitleSums{};
        return true;
    }
    ++atDate.readOneByOne;
    return readOneTitleSums(session, key, date, sums, error);
}

// Reads the title's values at date into values, left empty when there is no such title. False
// on a failure, with error set.
bool readTitleValues(Session& session, FinanceMemo* memo, double key, double date,
                     std::optional<TitleValues>* values, QString* error) {
    auto stmt = session.statement(kTitleFacts, error);
    if (!stmt) {
        return false;
    }
    sqlite3_stmt* s = stmt.get();
    sqlite3_bind_double(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        if (stepFailed(session, rc, error)) {
            return false;
        }
        values->reset();
        return true;
    }
    TitleSums sums;
    if (!titleSums(session, memo, key, date, &sums, error)) {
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

    TitleValues& v = values->emplace();
    v.received = round2(sums.received);
    v.open = writtenOff ? 0.0 : std::max(0.0, round2(faceValue - sums.received - sums.abatement));
    if (v.open > 0 && day > dueDay) {
        const double daysLate = day - dueDay;
        v.fine = round2(v.open * finePercent / 100.0);
        v.interest = round2(v.open * interestPercentPerDay / 100.0 * daysLate);
    }
    if (v.open > 0 && hasDiscountLimit && day <= discountLimit) {
        v.discount = round2(v.open * discountPercent / 100.0);
    }
    return true;
}

// The title's values at date, read once per statement. False with error empty: no such title.
bool titleValues(sqlite3_context* context, Session& session, double key, double date,
                 TitleValues* values, QString* error) {
    auto* memo = statementMemo<FinanceMemo>(context, kFinanceMemoSlot);
    std::optional<TitleValues> found;
    if (!memoized(memo != nullptr ? &memo->titles : nullptr, TitleAtDate{key, date}, &found,
                  [&](std::optional<TitleValues>* v) {
                      return readTitleValues(session, memo, key, date, v, error);
                  })) {
        return false;
    }
    if (!found) {
        return false;
    }
    *values = *found;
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
    keyDateFunction(
        context, argv,
        [context](Session& session, double key, double date, double* result, QString* error) {
            TitleValues values;
            if (!titleValues(context, session, key, date, &values, error)) {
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

// Reads the cheque into facts, left empty when there is no such cheque. False on a failure, with
// error set.
bool readCheque(Session& session, double key, std::optional<ChequeFacts>* facts, QString* error) {
    auto stmt = session.statement(
        "SELECT VALOR, DATA_BAIXA FROM ZENTA_FIN__CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = ?1",
        error);
    if (!stmt) {
        return false;
    }
    sqlite3_stmt* s = stmt.get();
    sqlite3_bind_double(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(session.db()));
            return false;
        }
        facts->reset();
        return true;
    }
    facts->emplace(ChequeFacts{
        round2(sqlite3_column_double(s, 0)),
        sqlite3_column_type(s, 1) == SQLITE_NULL ? std::nan("") : sqlite3_column_double(s, 1)});
    return true;
}

enum class ChequeValue { Open, Received, Updated };

template <ChequeValue Which>
void chequeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    keyDateFunction(
        context, argv,
        [context](Session& session, double key, double date, double* result, QString* error) {
            auto* memo = statementMemo<FinanceMemo>(context, kFinanceMemoSlot);
            std::optional<ChequeFacts> cheque;
            if (!memoized(memo != nullptr ? &memo->cheques : nullptr, key, &cheque,
                          [&](std::optional<ChequeFacts>* facts) {
                              return readCheque(session, key, facts, error);
                          }) ||
                !cheque) {
                return false;
            }
            // A NaN settlement day compares false: not written off.
            const double open = cheque->settledOn <= date ? 0.0 : cheque->value;
            *result = Which == ChequeValue::Received ? cheque->value - open : open;
            return true;
        });
}

// Reads the client's credit limit into limit, left empty when there is no such client. False on
// a failure, with error set.
bool readCreditLimit(Session& session, double client, std::optional<double>* limit,
                     QString* error) {
    auto stmt = session.statement(
        "SELECT COALESCE(LIMITE_CREDITO, 0) FROM ZENTA_FIN__CLIENTE WHERE CODIGO_CLIENTE = ?1",
        error);
    if (!stmt) {
        return false;
    }
    sqlite3_bind_double(stmt.get(), 1, client);
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        *limit = sqlite3_column_double(stmt.get(), 0);
        return true;
    }
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(session.db()));
        return false;
    }
    limit->reset();
    return true;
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
        auto* memo = statementMemo<FinanceMemo>(context, kFinanceMemoSlot);
        std::optional<double> limit;
        if (!memoized(memo != nullptr ? &memo->creditLimits : nullptr, *client, &limit,
                      [&](std::optional<double>* l) {
                          return readCreditLimit(session, *client, l, &error);
                      })) {
            resultError(context, error);
        } else if (limit) {
            sqlite3_result_double(context, *limit);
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

int registerFinanceFunctions(Registrations& registrations, const SessionRef& session) {
    return addFunctions(
        registrations, session,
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
