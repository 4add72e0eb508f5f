#pragma once

#include "hostdb/HostDb.h"
#include "session/db/Connection.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

// A small host database with three companies (1 with a logo, 2 without, 3 with bytes that are not a
// picture) and the user ANA, who may see them all, and a session of ANA on it adopted by a
// connection of the library's database layer ("Data_Base" unless another name is given).
class HostSession {
public:
    explicit HostSession(const QString& connectionName = QStringLiteral("Data_Base")) {
        path_ = dir_.filePath(QStringLiteral("host.db"));
        hostdb::createDatabase(path_);
        sqlite3* admin = hostdb::openConnection(path_);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage logo(8, 4, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        logo.save(&buffer, "PNG");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(
            admin,
            "INSERT INTO ZENTA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
            "VALUES (1, 'Comércio Três Ltda', ?1), (2, 'Sem Logo S/A', NULL), "
            "(3, 'Logo Quebrado', x'00010203')",
            -1, &insert, nullptr);
        sqlite3_bind_blob(insert, 1, png.constData(), static_cast<int>(png.size()),
                          SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
        hostdb::setUserPassword(admin, QStringLiteral("ana"), password());
        for (qint64 company : {1, 2, 3}) {
            hostdb::grantCompany(admin, QStringLiteral("ana"), company);
        }
        hostdb::closeConnection(admin);

        handle_ = hostdb::openSession(path_, QStringLiteral("ana"), password(), 1);
        connection_ = std::make_unique<db::Connection>(connectionName);
        connection_->adoptHandle(handle_);
    }

    ~HostSession() {
        connection_.reset();
        hostdb::closeConnection(handle_);
    }

    static QString password() { return QStringLiteral("senha-de-teste"); }
    const QString& path() const { return path_; }
    sqlite3* handle() const { return handle_; }
    db::Connection& connection() { return *connection_; }

private:
    QTemporaryDir dir_;
    QString path_;
    sqlite3* handle_ = nullptr;
    std::unique_ptr<db::Connection> connection_;
};
