/*
 * Creates or reuses a demo database on a PostgreSQL server and manages the bench's login on it.
 * The decision to keep, rebuild or refuse a database rests on a comment stored on the database
 * itself, which records the options it was generated from. preparaBaseServidor must succeed before
 * a UsuarioServidor is built on the same address, since that logs in to the database to create the
 * role.
 */
#include "BaseServidor.h"

#include <hostdb/HostDb.h>
#include <hostdb/PgHostDb.h>

#include <QUrl>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {

// Lets a unique_ptr close the connection on every way out, exceptions included.
struct FechaConexao {
    void operator()(PGconn* conexao) const { hostdb::pg::closeConnection(conexao); }
};
using Conexao = std::unique_ptr<PGconn, FechaConexao>;

// A superuser's connection to the database `uri` names.
Conexao administrador(const QString& uri, const QString& senha) {
    return Conexao(hostdb::pg::connect(uri, QUrl(uri).userName(), senha));
}

// Drops the leading slash of the address's path: /titulos_receber_1000 gives titulos_receber_1000.
QString nomeDaBase(const QString& uri) {
    return QUrl(uri).path().mid(1);
}

// What the bench writes on a database it made, to know it again: the generator's options.
QString marca(const hostdb::DemoOptions& opcoes) {
    // The text is compared whole, and its prefix is tested in preparaBaseServidor. Changing the
    // wording after the prefix makes existing databases be rebuilt; changing the prefix makes them
    // be refused.
    return QStringLiteral("bench_titulos_receber: %1 titles, seed %2, anchor %3")
        .arg(opcoes.titles)
        .arg(opcoes.seed)
        .arg(opcoes.anchor.toString(Qt::ISODate));
}

// The comment on database `nome`: null when there is no such database, empty when it has none.
QString comentarioDaBase(PGconn* servidor, const QString& nome) {
    // Must outlive the query call, because the parameter array points into its buffer.
    const QByteArray texto = nome.toUtf8();
    const char* valores[] = {texto.constData()};
    PGresult* resultado =
        PQexecParams(servidor,
                     "SELECT coalesce(shobj_description(oid, 'pg_database'), '') FROM pg_database "
                     "WHERE datname = $1",
                     1, nullptr, valores, nullptr, nullptr, 0);
    // The message belongs to the result, so it is copied before PQclear.
    if (PQresultStatus(resultado) != PGRES_TUPLES_OK) {
        const QString erro = QString::fromUtf8(PQresultErrorMessage(resultado)).trimmed();
        PQclear(resultado);
        throw hostdb::HostDbError(erro);
    }
    QString comentario;
    // No row leaves the string null, while coalesce turns a missing comment into an empty,
    // non-null one. The caller relies on that difference.
    if (PQntuples(resultado) == 1) {
        comentario = QString::fromUtf8(PQgetvalue(resultado, 0, 0));
    }
    PQclear(resultado);
    return comentario;
}

} // namespace

QString uriDaBaseServidor(const QString& servidor, int titulos) {
    QUrl url(servidor);
    url.setPath(QStringLiteral("/titulos_receber_%1").arg(titulos));
    return url.toString();
}

bool preparaBaseServidor(const QString& uri, const QString& senhaSuperusuario,
                         const hostdb::DemoOptions& opcoes) {
    const QString nome = nomeDaBase(uri);
    QUrl manutencao(uri);
    // Asks through the postgres database, since the target may not exist yet and PostgreSQL cannot
    // drop a database that has sessions on it. The temporary connection closes at the end of the
    // statement that reads the comment.
    manutencao.setPath(QStringLiteral("/postgres"));
    const QString comentario =
        comentarioDaBase(administrador(manutencao.toString(), senhaSuperusuario).get(), nome);
    if (comentario == marca(opcoes)) {
        return false;
    }
    // Not null means the database exists. One without a comment gets here too and is refused, so
    // only a database bearing the prefix is dropped.
    if (!comentario.isNull()) {
        if (!comentario.startsWith(QLatin1String("bench_titulos_receber:"))) {
            throw hostdb::HostDbError(
                QStringLiteral("%1 exists and was not made by this bench; drop it or use another "
                               "server")
                    .arg(hostdb::pg::printableUri(uri)));
        }
        hostdb::pg::dropDatabase(uri, senhaSuperusuario);
    }
    hostdb::pg::createDemoDatabase(uri, senhaSuperusuario, opcoes);
    // The mark goes on last: a database without it was not finished.
    hostdb::pg::exec(administrador(uri, senhaSuperusuario).get(),
                     QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(nome, marca(opcoes)));
    return true;
}

UsuarioServidor::UsuarioServidor(const QString& uri, const QString& senhaSuperusuario,
                                 const QString& usuario, const QString& senha)
    : uri_(uri)
    , senhaSuperusuario_(senhaSuperusuario)
    , usuario_(usuario) {
    const Conexao admin = administrador(uri, senhaSuperusuario);
    hostdb::pg::createUser(admin.get(), usuario, senha);
    // Grants companies 1 to 5 over the same administrative connection.
    for (qint64 empresa = 1; empresa <= 5; ++empresa) {
        hostdb::pg::grantCompany(admin.get(), usuario, empresa);
    }
}

// Logs in again as the superuser, which is why the address and password are kept. The error is
// printed because an exception leaving a destructor would end the program.
UsuarioServidor::~UsuarioServidor() {
    try {
        hostdb::pg::exec(administrador(uri_, senhaSuperusuario_).get(),
                         QStringLiteral("ALTER ROLE %1 PASSWORD NULL").arg(usuario_.toLower()));
    } catch (const hostdb::HostDbError& erro) {
        std::fprintf(stderr, "bench_titulos_receber: the role %s keeps its password: %s\n",
                     qPrintable(usuario_.toLower()), erro.what());
    }
}
