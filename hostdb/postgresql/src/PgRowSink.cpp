#include "PgRowSink.h"

#include "PgSupport.h"
#include "SchemaTranslation.h"

#include <hostdb/PgHostDb.h>

namespace hostdb::pg {

namespace {

class PgInsert : public RowSink::Insert {
public:
    PgInsert(PGconn* connection, QByteArray name, const QString& sql, const QSet<Oid>& dateTypes)
        : connection_(connection)
        , name_(std::move(name)) {
        detail::check(connection, PQprepare(connection, name_.constData(), sql.toUtf8().constData(),
                                            0, nullptr));
        const detail::Result description =
            detail::check(connection, PQdescribePrepared(connection, name_.constData()));
        for (int i = 0; i < PQnparams(description.get()); ++i) {
            dates_.push_back(dateTypes.contains(PQparamtype(description.get(), i)));
        }
    }
    ~PgInsert() override {
        const QByteArray deallocate = "DEALLOCATE " + name_;
        PQclear(PQexec(connection_, deallocate.constData()));
    }
    PgInsert(const PgInsert&) = delete;
    PgInsert& operator=(const PgInsert&) = delete;

    void row(const QVariantList& values) override {
        texts_.clear();
        pointers_.clear();
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QVariant& value = values.at(i);
            const bool date =
                static_cast<size_t>(i) < dates_.size() && dates_[static_cast<size_t>(i)];
            if (value.isNull()) {
                texts_.emplace_back();
            } else if (date && value.typeId() != QMetaType::QString) {
                texts_.push_back(detail::timestampText(value.toDouble()));
            } else {
                texts_.push_back(detail::parameterText(value));
            }
        }
        for (qsizetype i = 0; i < values.size(); ++i) {
            pointers_.push_back(values.at(i).isNull() ? nullptr
                                                      : texts_[static_cast<size_t>(i)].constData());
        }
        detail::check(connection_, PQexecPrepared(connection_, name_.constData(),
                                                  static_cast<int>(pointers_.size()),
                                                  pointers_.data(), nullptr, nullptr, 0));
    }

private:
    PGconn* connection_;
    QByteArray name_;
    std::vector<bool> dates_;
    std::vector<QByteArray> texts_;
    std::vector<const char*> pointers_;
};

// The generator's INSERT with PostgreSQL's names and numbered placeholders.
QString translateInsert(const char* sql) {
    QString text = qualifiedName(QString::fromUtf8(sql));
    QString result;
    int number = 0;
    for (const QChar c : text) {
        if (c == u'?') {
            result += u'$' + QString::number(++number);
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

PgRowSink::PgRowSink(PGconn* connection)
    : connection_(connection) {
    // timestamp and the domains over it (orafce's oracle.date).
    const detail::Result types = detail::run(
        connection, QStringLiteral("SELECT oid FROM pg_type WHERE oid = 'timestamp'::regtype "
                                   "OR typbasetype = 'timestamp'::regtype"));
    for (int row = 0; row < PQntuples(types.get()); ++row) {
        dateTypes_.insert(static_cast<Oid>(QByteArray(PQgetvalue(types.get(), row, 0)).toUInt()));
    }
}

std::unique_ptr<RowSink::Insert> PgRowSink::prepare(const char* sql) {
    return std::make_unique<PgInsert>(connection_,
                                      "corvanta_demo_" + QByteArray::number(++statements_),
                                      translateInsert(sql), dateTypes_);
}

void PgRowSink::addUser(const QString& user, const QString& name, const QString& password) {
    createUser(connection_, user, password, name);
}

void PgRowSink::grantCompany(const QString& user, qint64 company) {
    pg::grantCompany(connection_, user, company);
}

} // namespace hostdb::pg
