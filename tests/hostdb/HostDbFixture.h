#pragma once

#include <hostdb/HostDb.h>

#include <QDate>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Lets assertions print texts (QString lives in the global namespace, so this is found).
inline std::ostream& operator<<(std::ostream& os, const QString& text) {
    return os << '"' << text.toStdString() << '"';
}

// What one statement gave: the first column of its first row, or the error text.
struct Outcome {
    QVariant value;
    QString error;
};

// Runs sql with the arguments bound in order and returns the first value of the first row.
inline Outcome run(sqlite3* db, const char* sql, const QVariantList& args = {}) {
    Outcome outcome;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        outcome.error = QString::fromUtf8(sqlite3_errmsg(db));
        return outcome;
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant& arg = args.at(i);
        if (arg.isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else if (arg.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, i + 1, arg.toDouble());
        } else if (arg.typeId() == QMetaType::Int || arg.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, i + 1, arg.toLongLong());
        } else {
            const QByteArray text = arg.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            outcome.value = static_cast<qlonglong>(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_FLOAT:
            outcome.value = sqlite3_column_double(stmt, 0);
            break;
        case SQLITE_TEXT:
            outcome.value =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            break;
        default:
            break;
        }
    } else if (rc != SQLITE_DONE) {
        outcome.error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return outcome;
}

// The value of a statement that must succeed.
inline QVariant value(sqlite3* db, const char* sql, const QVariantList& args = {}) {
    const Outcome outcome = run(db, sql, args);
    EXPECT_EQ(outcome.error, QString()) << sql;
    return outcome.value;
}

inline double day(int year, int month, int dayOfMonth) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(year, month, dayOfMonth)));
}

// A fresh host database per test, with an administrative connection (extension loaded, nobody
// logged in) for writing the test's own rows, and sessions opened through the host library.
class HostDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("host.db"));
        hostdb::createDatabase(path_);
        admin_ = hostdb::openConnection(path_);
    }

    void TearDown() override {
        for (sqlite3* db : sessions_) {
            hostdb::closeConnection(db);
        }
        hostdb::closeConnection(admin_);
    }

    sqlite3* session(const QString& user, const QString& password, qint64 company = 0) {
        sqlite3* db = hostdb::openSession(path_, user, password, company);
        sessions_.push_back(db);
        return db;
    }

    void exec(const QString& sql) { hostdb::exec(admin_, sql); }

    QTemporaryDir dir_;
    QString path_;
    sqlite3* admin_ = nullptr;
    std::vector<sqlite3*> sessions_;
};
