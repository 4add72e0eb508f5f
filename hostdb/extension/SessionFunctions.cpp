// Session routines: login, database user, current company, NLS, permissions, the server clock and
// the message catalogue.
#include "../common/Credentials.h"
#include "Functions.h"
#include "session/db/DayNumber.h"

#include <QDateTime>
#include <cmath>

namespace hostdb::ext {

int Registrations::add(const SessionRef& session, const char* name, int argCount, int flags,
                       SqlFunction function) {
    auto* data = new SessionRef(session);
    // SQLite calls the destructor also when the registration fails.
    const int rc = sqlite3_create_function_v2(db_, name, argCount, SQLITE_UTF8 | flags, data,
                                              function, nullptr, nullptr,
                                              [](void* p) { delete static_cast<SessionRef*>(p); });
    if (rc == SQLITE_OK) {
        added_.emplace_back(name, argCount);
    }
    return rc;
}

void Registrations::withdraw() {
    // Registering no implementation deletes the function, and SQLite frees its user data now,
    // while this code is still loaded.
    for (const auto& [name, argCount] : added_) {
        sqlite3_create_function_v2(db_, name, argCount, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    added_.clear();
}

int addFunctions(Registrations& registrations, const SessionRef& session,
                 std::initializer_list<FunctionSpec> list) {
    for (const FunctionSpec& f : list) {
        const int rc = registrations.add(session, f.name, f.args, f.flags, f.function);
        if (rc != SQLITE_OK) {
            return rc;
        }
    }
    return SQLITE_OK;
}

std::optional<double> dateArgument(sqlite3_value* value, QString* error) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    default: {
        NlsError nlsError;
        bool ok = false;
        const double day = parseNlsDate(valueText(value), &nlsError, &ok);
        if (!ok) {
            *error = nlsError.message;
            return std::nullopt;
        }
        return day;
    }
    }
}

std::optional<double> numberArgument(const Session& session, sqlite3_value* value, QString* error) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    default: {
        bool ok = false;
        const double number = parseNlsNumber(valueText(value), session.nls, &ok);
        if (!ok) {
            *error = QStringLiteral("ORA-01722: invalid number");
            return std::nullopt;
        }
        return number;
    }
    }
}

namespace {

void requireNoError(const QString& error, sqlite3_context* context, bool* failed) {
    *failed = !error.isEmpty();
    if (*failed) {
        resultError(context, error);
    }
}

// CORVANTA_NLS_DATA(x): x unchanged unless it is a text, which is read as an NLS date.
void nlsDate(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
            sqlite3_result_value(context, argv[0]);
            return;
        }
        QString error;
        const auto day = dateArgument(argv[0], &error);
        bool failed = false;
        requireNoError(error, context, &failed);
        if (!failed) {
            sqlite3_result_double(context, *day);
        }
    });
}

// CORVANTA_NLS_NUMERO(x): x unchanged unless it is a text, which is read with the session's
// decimal separator.
void nlsNumber(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
            sqlite3_result_value(context, argv[0]);
            return;
        }
        QString error;
        const auto number = numberArgument(sessionOf(context), argv[0], &error);
        bool failed = false;
        requireNoError(error, context, &failed);
        if (failed) {
            return;
        }
        if (*number == std::floor(*number) && std::fabs(*number) < 9.0e15) {
            sqlite3_result_int64(context, static_cast<sqlite3_int64>(*number));
        } else {
            sqlite3_result_double(context, *number);
        }
    });
}

bool requireLogin(sqlite3_context* context, const Session& session) {
    if (session.user.isEmpty()) {
        resultError(context, QStringLiteral("ORA-01012: not logged on"));
        return false;
    }
    return true;
}

void sysdate(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        QString error;
        auto stmt = session.statement(
            "SELECT DESLOCAMENTO_SEGUNDOS, DATA_FIXA FROM ZENTA__RELOGIO_SERVIDOR WHERE ID = 1",
            &error);
        if (!stmt) {
            resultError(context, error);
            return;
        }
        qint64 offset = 0;
        if (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt.get(), 1) != SQLITE_NULL) {
                sqlite3_result_double(context, sqlite3_column_double(stmt.get(), 1));
                return;
            }
            offset = std::llround(sqlite3_column_double(stmt.get(), 0));
        }
        // The server clock has whole seconds.
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        sqlite3_result_double(context, db::toDayNumber(now.addSecs(offset)));
    });
}

void user(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] {
        const Session& session = sessionOf(context);
        if (requireLogin(context, session)) {
            resultText(context, session.user);
        }
    });
}

void connectSession(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        const QString denied = QStringLiteral("ORA-01017: invalid username/password; logon denied");
        const QString name = common::canonicalUser(valueText(argv[0]));
        const QString password = valueText(argv[1]);
        QString error;
        auto stmt = session.statement(
            "SELECT SALT, SENHA_HASH FROM ZENTA__USUARIO WHERE USERNAME = ?1", &error);
        if (!stmt) {
            resultError(context, error);
            return;
        }
        bindText(stmt.get(), 1, name);
        if (name.isEmpty() || sqlite3_step(stmt.get()) != SQLITE_ROW ||
            common::passwordHash(columnText(stmt.get(), 0), password) !=
                columnText(stmt.get(), 1)) {
            resultError(context, denied);
            return;
        }
        session.user = name;
        session.company = 0;
        session.nls = NlsSettings();
        session.inconsistencies.clear();
        sqlite3_result_null(context);
    });
}

void getCompany(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] { sqlite3_result_int64(context, sessionOf(context).company); });
}

bool companyPermitted(Session& session, qint64 company, QString* error) {
    auto stmt = session.statement("SELECT 1 FROM ZENTA__USUARIO_EMPRESA "
                                  "WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2",
                                  error);
    if (!stmt) {
        return false;
    }
    bindText(stmt.get(), 1, session.user);
    sqlite3_bind_int64(stmt.get(), 2, company);
    return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

void setCompany(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        if (!requireLogin(context, session)) {
            return;
        }
        QString error;
        const auto number = numberArgument(session, argv[0], &error);
        if (!error.isEmpty()) {
            resultError(context, error);
            return;
        }
        // A company code is an integer: past its range (or infinite) it overflows.
        if (number && !(std::fabs(*number) < 9.2e18)) {
            resultError(context, QStringLiteral("ORA-01426: numeric overflow"));
            return;
        }
        const qint64 company = number ? std::llround(*number) : 0;
        if (company != 0) {
            auto stmt = session.statement(
                "SELECT 1 FROM ZENTA_FIS__EMPRESA WHERE CODIGO_EMPRESA = ?1", &error);
            if (!stmt) {
                resultError(context, error);
                return;
            }
            sqlite3_bind_int64(stmt.get(), 1, company);
            if (sqlite3_step(stmt.get()) != SQLITE_ROW) {
                resultError(context,
                            QStringLiteral("ORA-20001: Empresa %1 não cadastrada.").arg(company));
                return;
            }
            if (!companyPermitted(session, company, &error)) {
                resultError(context,
                            error.isEmpty()
                                ? QStringLiteral("ORA-20002: Usuário %1 sem permissão de acesso à "
                                                 "empresa %2.")
                                      .arg(session.user)
                                      .arg(company)
                                : error);
                return;
            }
        }
        session.company = company;
        sqlite3_result_null(context);
    });
}

void setNlsParameters(sqlite3_context* context, int argc, sqlite3_value** argv) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        NlsSettings nls;
        if (argc == 1) {
            const QString characters = valueText(argv[0]);
            if (characters.size() != 2 || characters.at(0) == characters.at(1) ||
                characters.at(0).isDigit() || characters.at(1).isDigit()) {
                resultError(context, QStringLiteral("ORA-12705: Cannot access NLS data files or "
                                                    "invalid environment specified"));
                return;
            }
            nls.decimalSeparator = characters.at(0);
            nls.groupSeparator = characters.at(1);
        }
        session.nls = nls;
        sqlite3_result_null(context);
    });
}

void permissaoEmpresa(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        Session& session = sessionOf(context);
        QString error;
        const auto number = numberArgument(session, argv[0], &error);
        if (!error.isEmpty()) {
            resultError(context, error);
            return;
        }
        if (!number || session.user.isEmpty()) {
            sqlite3_result_int(context, 0);
            return;
        }
        const bool permitted = companyPermitted(session, std::llround(*number), &error);
        if (!error.isEmpty()) {
            resultError(context, error);
            return;
        }
        sqlite3_result_int(context, permitted ? 1 : 0);
    });
}

void mensagemErro(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        Session& session = sessionOf(context);
        QString error;
        auto stmt = session.statement("SELECT MENSAGEM FROM ZENTA__MENSAGEM_ERRO "
                                      "WHERE ?1 GLOB PADRAO ORDER BY ORDEM LIMIT 1",
                                      &error);
        if (!stmt) {
            resultError(context, error);
            return;
        }
        const QString message = valueText(argv[0]);
        bindText(stmt.get(), 1, message);
        if (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            resultText(context, columnText(stmt.get(), 0));
        } else {
            // Not a server failure the catalogue knows: an application's own text ("Índice
            // inválido !") is already meant for the user.
            resultText(context, message);
        }
    });
}

} // namespace

int registerSessionFunctions(Registrations& registrations, const SessionRef& session) {
    // USER and PERMISSAO_EMPRESA serve the view EMPRESAS_PERMITIDAS, hence innocuous; the NLS
    // conversions serve the key-list table's triggers.
    return addFunctions(registrations, session,
                        {
                            {"SYSDATE", 0, 0, sysdate},
                            {"USER", 0, SQLITE_INNOCUOUS, user},
                            {"CONNECT_SESSION", 2, 0, connectSession},
                            {"ZENTA__PKG_ZENTA__GET_EMPRESA", 0, 0, getCompany},
                            {"ZENTA__PKG_ZENTA__SET_EMPRESA", 1, 0, setCompany},
                            {"ZENTA__SET_NLS_PARAMETERS", 0, 0, setNlsParameters},
                            {"ZENTA__SET_NLS_PARAMETERS", 1, 0, setNlsParameters},
                            {"ZENTA__PERMISSAO_EMPRESA", 1, SQLITE_INNOCUOUS, permissaoEmpresa},
                            {"ZENTA__PKG_ERRO__MENSAGEM_ERRO", 1, 0, mensagemErro},
                            {"CORVANTA_NLS_DATA", 1, SQLITE_INNOCUOUS, nlsDate},
                            {"CORVANTA_NLS_NUMERO", 1, SQLITE_INNOCUOUS, nlsNumber},
                        });
}

} // namespace hostdb::ext
