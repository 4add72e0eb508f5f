#include "SqliteRowSink.h"

#include <hostdb/HostDb.h>

#include <QVariant>

namespace hostdb {

namespace {

class SqliteInsert : public RowSink::Insert {
public:
    SqliteInsert(sqlite3* db, const char* sql)
        : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw HostDbError(QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
    ~SqliteInsert() override { sqlite3_finalize(stmt_); }
    SqliteInsert(const SqliteInsert&) = delete;
    SqliteInsert& operator=(const SqliteInsert&) = delete;

    void row(const QVariantList& values) override {
        int index = 0;
        for (const QVariant& value : values) {
            ++index;
            switch (value.typeId()) {
            case QMetaType::UnknownType:
                sqlite3_bind_null(stmt_, index);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                sqlite3_bind_int64(stmt_, index, value.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(stmt_, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                sqlite3_bind_blob(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()),
                                  SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray utf8 = value.toString().toUtf8();
                sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                                  SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (sqlite3_step(stmt_) != SQLITE_DONE) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_reset(stmt_);
            throw HostDbError(message);
        }
        sqlite3_reset(stmt_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

std::unique_ptr<RowSink::Insert> SqliteRowSink::prepare(const char* sql) {
    return std::make_unique<SqliteInsert>(db_, sql);
}

void SqliteRowSink::addUser(const QString& user, const QString& name, const QString& password) {
    setUserPassword(db_, user, password, name);
}

void SqliteRowSink::grantCompany(const QString& user, qint64 company) {
    hostdb::grantCompany(db_, user, company);
}

} // namespace hostdb
