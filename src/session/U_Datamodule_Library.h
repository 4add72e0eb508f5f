#pragma once

#include "LibrarySettings.h"
#include "db/Connection.h"
#include "i18n/LangDispatcher.h"

#include <QObject>

// The library's one shared data module: the connection "Data_Base" that every query of the
// library addresses, and the language dispatcher of the translated windows. Created when the
// library is attached, freed by LibExit.
//
// Database1 speaks the driver the settings name (the engine of the host's handle as well);
// it carries design parameters; they only matter when the connection opens by itself
// (a query before DBSync): then the after-connect statements enable the configured role, set the
// session's formats and make "DEFAULT COMPANY" current. DBSync replaces the whole list by the
// host's parameters and works on the host's own connection.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr,
                                 LibrarySettings settings = LibrarySettings::load());
    ~TDataModule_Library() override;

    db::Connection Database1;
    i18n::LangDispatcher siLangDispatcher_Main;

    // DBSync's steps on the data module, in their order: close the datasets and the connection,
    // adopt the handle, read (and consume) the host's session rows, let go, replace the parameter
    // list, adopt the handle again, and set the language from "LANGUAGE" (1 when missing or not a
    // number).
    void Sincroniza(void* handle);

    void DataModuleCreate();
    void Database1AfterConnect(db::Connection& connection);

    // The design-time parameter list (without secrets other than the configured password).
    static QStringList parametrosDeProjeto(const LibrarySettings& settings);

private:
    LibrarySettings settings_;
};
