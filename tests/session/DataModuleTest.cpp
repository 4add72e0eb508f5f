#include "QtPrinters.h"

#include "HostSession.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_RotinasBanco.h"
#include "session/db/DatabaseError.h"

#include <gtest/gtest.h>

namespace {

// The data module on a host database file: its own connection from the design parameters, or
// the host's through Sincroniza. The fixture's session is under another name, so that
// "Data_Base" belongs to the data module.
class DataModule : public testing::Test {
protected:
    DataModule() {
        settings.designServerName = host.path();
        settings.designUserName = QStringLiteral("ana");
        settings.designPassword = HostSession::password();
        settings.designExtension = hostdb::extensionPath();
    }

    HostSession host{QStringLiteral("Fixture")};
    LibrarySettings settings;
};

TEST_F(DataModule, OpensByItselfAndMakesTheDefaultCompanyCurrent) {
    TDataModule_Library module(nullptr, settings);
    EXPECT_FALSE(module.Database1.isConnected());
    EXPECT_EQ(UsuarioBanco(), "ANA"); // the first query opens the connection by itself
    EXPECT_TRUE(module.Database1.isConnected());
    EXPECT_FALSE(module.Database1.isAdopted());
    EXPECT_EQ(EmpresaAtual(), QVariant(1)); // "DEFAULT COMPANY" of the design parameters
}

TEST_F(DataModule, AWrongDesignPasswordFailsTheOpening) {
    settings.designPassword = QStringLiteral("errada");
    TDataModule_Library module(nullptr, settings);
    EXPECT_THROW(UsuarioBanco(), db::DatabaseError);
    EXPECT_FALSE(module.Database1.isConnected());
}

// The settings name the engine; a PostgreSQL server that is not there answers as one.
TEST_F(DataModule, TheSettingsDriverOpensTheConnection) {
    settings.driverName = QStringLiteral("POSTGRESQL");
    settings.designServerName = QStringLiteral("postgresql://127.0.0.1:1/corvanta");
    TDataModule_Library module(nullptr, settings);
    try {
        UsuarioBanco();
        FAIL() << "expected a failure";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("port 1 failed")))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(HostSession::password()));
    }
}

struct LanguageCase {
    const char* name;
    const char* value; // nullptr: no LANGUAGE row
    int expected;
};

class SincronizaLanguage : public DataModule, public testing::WithParamInterface<LanguageCase> {};

TEST_P(SincronizaLanguage, ReplacesTheParametersAndSetsTheLanguage) {
    TDataModule_Library module(nullptr, settings);
    module.siLangDispatcher_Main.setActiveLanguage(2);
    QList<QPair<QString, QString>> rows{{"USER NAME", "ANA"}};
    if (GetParam().value != nullptr) {
        rows.append(qMakePair(QStringLiteral("LANGUAGE"), QString::fromUtf8(GetParam().value)));
    }
    hostdb::writeSessionParameters(host.handle(), rows);

    module.Sincroniza(host.handle());

    EXPECT_TRUE(module.Database1.isAdopted());
    EXPECT_EQ(module.Database1.paramValue("USER NAME"), "ANA");
    EXPECT_TRUE(module.Database1.paramValue("SERVER NAME").isNull()); // design list replaced
    EXPECT_EQ(module.siLangDispatcher_Main.activeLanguage(), GetParam().expected);
    EXPECT_EQ(EmpresaAtual(), QVariant(1)); // the host's session: nothing ran after adopting
}

INSTANTIATE_TEST_SUITE_P(Values, SincronizaLanguage,
                         testing::Values(LanguageCase{"english", "3", 3},
                                         LanguageCase{"missing", nullptr, 1},
                                         LanguageCase{"notANumber", "ingles", 1},
                                         LanguageCase{"outOfRangeKept", "7", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
