/*
 * Owns the connection and the language dispatcher and takes them through their life: design
 * parameters at construction, the host's handle and parameters in Sincroniza, release at
 * destruction. If a query needs the connection before Sincroniza, it opens from the design
 * parameters and the after-connect hook prepares the session. An adopted handle does not trigger
 * that hook, so the host's session keeps its own role and formats.
 */
#include "U_Datamodule_Library.h"

#include "SessaoBanco.h"

// Database1 is declared before settings_, so it takes the driver name before the settings are
// moved; the body must then read settings_, not the parameter.
TDataModule_Library::TDataModule_Library(QObject* parent, LibrarySettings settings)
    : QObject(parent)
    , Database1(QStringLiteral("Data_Base"), settings.driverName)
    , settings_(std::move(settings)) {
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main.setObjectName(QStringLiteral("siLangDispatcher_Main"));
    siLangDispatcher_Main.setActiveLanguage(i18n::Portuguese);
    i18n::setMainDispatcher(&siLangDispatcher_Main);
    Database1.setParams(parametrosDeProjeto(settings_));
    Database1.afterConnect = [this](db::Connection& connection) {
        Database1AfterConnect(connection);
    };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    // Closing lets go of an adopted handle: the host's connection stays open.
    Database1.close();
    // The registered pointer refers to a member, so it is withdrawn before that member is
    // destroyed.
    i18n::setMainDispatcher(nullptr);
}

QStringList TDataModule_Library::parametrosDeProjeto(const LibrarySettings& settings) {
    QStringList params{
        QStringLiteral("SERVER NAME=") + settings.designServerName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + settings.designUserName,
        QStringLiteral("PASSWORD=") + settings.designPassword,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
    if (!settings.designExtension.isEmpty()) {
        params << QStringLiteral("EXTENSION=") + settings.designExtension;
    }
    return params;
}

void TDataModule_Library::DataModuleCreate() {
    // The library's own controls need no translation file of a control pack: their texts come
    // from the translation tables of the language dispatcher.
}

void TDataModule_Library::Database1AfterConnect(db::Connection& connection) {
    ExecutaComandosAposConexao(settings_.databaseRole, settings_.databaseRolePassword,
                               connection.paramValue(QStringLiteral("DEFAULT COMPANY")));
}

void TDataModule_Library::Sincroniza(void* handle) {
    Database1.closeDatasets();
    Database1.close();
    // This first adoption only lets the query in LeParametrosSessao run on the host's session. A
    // null handle throws here, with the previous connection already closed.
    Database1.adoptHandle(handle);
    const QString parametros = LeParametrosSessao();
    // setParams throws while connected, hence the close before it and the second adoption after
    // it. Because the rows were consumed, another call without new rows installs an empty list and
    // the language falls back to Portuguese.
    Database1.close();
    Database1.setParams(parametros);
    Database1.adoptHandle(handle);
    bool ok = false;
    const int language = Database1.paramValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    siLangDispatcher_Main.setActiveLanguage(ok ? language : i18n::Portuguese);
}
