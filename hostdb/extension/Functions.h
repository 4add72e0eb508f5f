#pragma once

#include "Session.h"

#include <QString>
#include <exception>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace hostdb::ext {

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

// The functions one initialisation has registered on its connection, so that a failed
// initialisation takes them back: SQLite unloads an extension whose initialisation fails, and a
// function left behind would point into code that is no longer there.
class Registrations {
public:
    explicit Registrations(sqlite3* db)
        : db_(db) {}

    sqlite3* db() const { return db_; }

    // Registers one SQL function whose user data is the session (shared by every function of the
    // connection and freed with the last of them when the connection closes).
    int add(const SessionRef& session, const char* name, int argCount, int flags,
            SqlFunction function);

    // Deletes every function registered through add.
    void withdraw();

private:
    sqlite3* db_;
    std::vector<std::pair<const char*, int>> added_;
};

struct FunctionSpec {
    const char* name;
    int args;
    int flags;
    SqlFunction function;
};

// Registers every function of the list; stops at the first failure and returns its code.
int addFunctions(Registrations& registrations, const SessionRef& session,
                 std::initializer_list<FunctionSpec> list);

int registerSessionFunctions(Registrations& registrations, const SessionRef& session);
int registerFinanceFunctions(Registrations& registrations, const SessionRef& session);
int registerAccountingFunctions(Registrations& registrations, const SessionRef& session);

inline Session& sessionOf(sqlite3_context* context) {
    return **static_cast<SessionRef*>(sqlite3_user_data(context));
}

inline void resultError(sqlite3_context* context, const QString& message) {
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), static_cast<int>(utf8.size()));
}

inline void resultText(sqlite3_context* context, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

inline QString valueText(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

inline QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

inline void bindText(sqlite3_stmt* stmt, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()),
                      SQLITE_TRANSIENT);
}

// A date argument: a day number, or a text the session's NLS reads as a date. Empty when NULL;
// sets error when a text does not convert.
std::optional<double> dateArgument(sqlite3_value* value, QString* error);

// A numeric argument; empty when NULL. Texts convert with the session's decimal separator.
std::optional<double> numberArgument(const Session& session, sqlite3_value* value, QString* error);

// Runs body, turning any C++ exception into an SQL error: nothing may unwind into SQLite.
template <typename Body> void guarded(sqlite3_context* context, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        resultError(context, QStringLiteral("ORA-06512: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        resultError(context, QStringLiteral("ORA-06512: internal error in a server routine"));
    }
}

} // namespace hostdb::ext
