#pragma once

// The bench's demo databases on a PostgreSQL server: one per size, named titulos_receber_N beside
// the database the server's address names, made once from the same generator, seed and anchor as
// the embedded files and kept for later runs. Administration logs in as the address's user, a
// superuser, with the password given apart. Failures throw hostdb::HostDbError.

#include <hostdb/DemoData.h>

#include <QString>

// The address of the demo database of `titulos` titles on the server `servidor` names.
QString uriDaBaseServidor(const QString& servidor, int titulos);

// Makes the demo database of `opcoes` at `uri`, or keeps the one there that this bench made from
// the same options. One this bench made from other options is made again; a database of that name
// that it did not make is refused. True when it was made now.
bool preparaBaseServidor(const QString& uri, const QString& senhaSuperusuario,
                         const hostdb::DemoOptions& opcoes);

// The bench's own login on the demo database: `usuario` with `senha`, permitted every company of
// the demo data. The login is given up again (no password) when this goes, so that the bench
// leaves no role on the server that a password opens.
class UsuarioServidor {
public:
    UsuarioServidor(const QString& uri, const QString& senhaSuperusuario, const QString& usuario,
                    const QString& senha);
    ~UsuarioServidor();
    UsuarioServidor(const UsuarioServidor&) = delete;
    UsuarioServidor& operator=(const UsuarioServidor&) = delete;

private:
    QString uri_;
    QString senhaSuperusuario_;
    QString usuario_;
};
