#include "QtPrinters.h"

#include "LibraryBinding.h"
#include "hostdb/HostDb.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

QWidget* topLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name) {
            return w;
        }
    }
    return nullptr;
}

QList<QWidget*> topLevels(const QString& name) {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name) {
            found << w;
        }
    }
    return found;
}

// The built library, loaded by dlopen as a host loads it, on a host session of the user ANA.
class Library : public testing::Test {
protected:
    void SetUp() override {
        const QString path = dir.filePath("host.db");
        hostdb::createDatabase(path);
        sqlite3* admin = hostdb::openConnection(path);
        hostdb::exec(admin, "INSERT INTO ZENTA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                            "VALUES (1, 'Aurora')");
        hostdb::setUserPassword(admin, "ana", "senha-de-teste");
        hostdb::grantCompany(admin, "ana", 1);
        hostdb::closeConnection(admin);
        handle = hostdb::openSession(path, "ana", "senha-de-teste", 1);
        library = std::make_unique<LibraryBinding>(QStringLiteral(TITULOSRECEBER_LIBRARY));
        ASSERT_TRUE(library->isLoaded()) << library->error().toStdString();
    }

    void TearDown() override {
        for (QWidget* w : topLevels("F_RTituloReceberAberto")) {
            w->close();
        }
        if (library) {
            library->libExit();
        }
        library.reset();
        hostdb::closeConnection(handle);
    }

    int sessionRows() {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM ZENTA__ZENTA_SESSION", -1, &s, nullptr);
        sqlite3_step(s);
        const int n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return n;
    }

    // Opens the report modally with the server clock `seconds` apart from the workstation's; says
    // what showed: the report window's name, or the warning's text.
    QString openModalWithServerClock(qint64 seconds) {
        hostdb::setServerClockOffset(handle, seconds);
        QString shown;
        QTimer::singleShot(100, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown = box->text();
                box->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                shown = dialog->objectName() + ": " + dialog->windowTitle();
                dialog->close();
            }
        });
        EXPECT_TRUE(library->openReport(true)) << library->error().toStdString();
        return shown;
    }

    QTemporaryDir dir;
    sqlite3* handle = nullptr;
    std::unique_ptr<LibraryBinding> library;
};

TEST_F(Library, DBSyncConsumesTheSessionRowsAndSetsTheLanguage) {
    hostdb::writeSessionParameters(handle, {{"USER NAME", "ANA"}, {"LANGUAGE", "2"}});
    ASSERT_TRUE(library->dbSync(handle)) << library->error().toStdString();
    EXPECT_EQ(sessionRows(), 0);

    ASSERT_TRUE(library->openReport(false));
    QWidget* report = topLevel("F_RTituloReceberAberto");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Relatório Títulos Receber Geral");
    EXPECT_EQ(report->findChild<QToolButton*>("B_Visualiza")->text(), "&Ver");
    EXPECT_EQ(report->findChild<QToolButton*>("B_Sair")->text(), "&Salir");
}

TEST_F(Library, ASecondDBSyncWithoutRowsFallsBackToPortuguese) {
    hostdb::writeSessionParameters(handle, {{"LANGUAGE", "3"}});
    ASSERT_TRUE(library->dbSync(handle));
    ASSERT_TRUE(library->dbSync(handle)) << library->error().toStdString();
    ASSERT_TRUE(library->openReport(false));
    EXPECT_EQ(topLevel("F_RTituloReceberAberto")->findChild<QToolButton*>("B_Visualiza")->text(),
              "&Visualiza");
}

TEST_F(Library, ModalReportOnlyWhenTheClocksAgreeWithinThreeHours) {
    ASSERT_TRUE(library->dbSync(handle));
    const QString report = "F_RTituloReceberAberto: Relatório Títulos Receber Geral";
    const QString warning = "Data/hora do servidor é muito diferente do computador local.";
    EXPECT_EQ(openModalWithServerClock(2 * 3600 + 59 * 60), report);
    EXPECT_EQ(openModalWithServerClock(-(2 * 3600 + 59 * 60)), report);
    EXPECT_EQ(openModalWithServerClock(-(3 * 3600 + 60)), warning);
    EXPECT_EQ(openModalWithServerClock(3 * 3600 + 60), warning);
    // A modal window is freed when it closes.
    EXPECT_TRUE(topLevels("F_RTituloReceberAberto").isEmpty());
}

TEST_F(Library, NonModalWindowsStayAndOnlyHideWhenClosed) {
    ASSERT_TRUE(library->dbSync(handle));
    hostdb::setServerClockOffset(handle, 24 * 3600); // no clock check without the modal flag
    ASSERT_TRUE(library->openReport(false));
    ASSERT_TRUE(library->openReport(false));
    QList<QWidget*> windows = topLevels("F_RTituloReceberAberto");
    ASSERT_EQ(windows.size(), 2);
    EXPECT_TRUE(windows[0]->isVisible() && windows[1]->isVisible());
    windows[0]->close();
    EXPECT_EQ(topLevels("F_RTituloReceberAberto").size(), 2);
    EXPECT_FALSE(windows[0]->isVisible());
}

TEST_F(Library, LibExitFreesTheSharedObjectsAndLaterCallsFailClearly) {
    ASSERT_NE(topLevel("F_Erro"), nullptr);
    ASSERT_NE(topLevel("F_PesquisaGlobal5"), nullptr);
    ASSERT_TRUE(library->dbSync(handle));
    ASSERT_TRUE(library->libExit());
    EXPECT_EQ(topLevel("F_Erro"), nullptr);
    EXPECT_EQ(topLevel("F_PesquisaGlobal5"), nullptr);
    EXPECT_TRUE(library->libExit()); // a second LibExit does nothing

    EXPECT_FALSE(library->openReport(false));
    EXPECT_EQ(library->error(), "A biblioteca já foi liberada (LibExit).");
    EXPECT_FALSE(library->dbSync(handle));

    // The host's connection is still open and usable.
    EXPECT_EQ(sessionRows(), 0);
}

// The server's online accounting rejects a write of the library (here it runs in a trigger of the
// key-list table, as posting triggers do on the suite's server): the error window lists what the
// server recorded, modally and only when there is something, and the list is empty afterwards.
class OnlineAccounting : public Library {
protected:
    // Makes the next write of a company into the key-list table fail as the online accounting
    // does: through the server's routine over `titulos` titles of a species without a ledger
    // account, or with its message and nothing recorded when `titulos` is 0.
    void rejeitaProximaEscrita(int titulos) {
        hostdb::exec(handle,
                     "INSERT INTO ZENTA_FIN__INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'Real');"
                     "INSERT INTO ZENTA_FIN__ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, "
                     "CODIGO_ESPECIE, DESCRICAO, CONTA_CONTABIL) VALUES (1, 'DM', 'Duplicata', "
                     "NULL)");
        for (int i = 1; i <= titulos; ++i) {
            hostdb::exec(handle,
                         QStringLiteral("INSERT INTO ZENTA_FIN__TITULO_RECEBER "
                                        "(SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                                        "CODIGO_EMPRESA, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, "
                                        "SEQUENCIAL_ESPECIE_TITULO, ORIGEM) "
                                        "VALUES (%1, 'NF%1', 1, 46000, 46030, 100, 1, 'F')")
                             .arg(i));
        }
        const QString falha =
            titulos > 0 ? QStringLiteral("SELECT ZENTA_FIS__PKG_CONTABILIZACAO__CONTABILIZA(1, "
                                         "46000)")
                        : QStringLiteral("SELECT RAISE(ABORT, 'ORA-20900: CTB_ONLINE - "
                                         "Contabilização on-line rejeitada.')");
        hostdb::exec(handle, "CREATE TEMP TRIGGER CONTABILIZACAO_ONLINE BEFORE INSERT ON "
                             "ZENTA__CLAUSULA_IN WHEN NEW.CHAVE = 2 BEGIN " +
                                 falha + "; END");
    }

    // Lists a company in the report window and presses its list button, which writes the list
    // into the key-list table. Says which modal windows showed, with the rows of the list.
    QStringList escreveEmpresa() {
        QWidget* report = topLevel("F_RTituloReceberAberto");
        EXPECT_NE(report, nullptr);
        if (report == nullptr)
            return {};
        report->findChild<QPlainTextEdit*>("MemoEmpresa")->setPlainText("1");
        QStringList shown;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return;
            QString text = modal->objectName();
            if (auto* grid = modal->findChild<QTableView*>("cxGrid1")) {
                QAbstractItemModel* rows = grid->model();
                for (int r = 0; r < rows->rowCount(); ++r)
                    text += " | " + rows->index(r, 3).data().toString() + " " +
                            rows->index(r, 4).data().toString();
            } else if (auto* memo = modal->findChild<QPlainTextEdit*>("Memo1")) {
                text += ": " + memo->toPlainText();
            }
            shown << text;
            modal->close();
        });
        watcher.start(20);
        report->findChild<QToolButton*>("b_filial")->click();
        watcher.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown;
    }

    int listedInconsistencies() {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM ZENTA_FIS__INCONSISTENCIA_CONTABILIZACAO",
                           -1, &s, nullptr);
        sqlite3_step(s);
        const int n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return n;
    }
};

TEST_F(OnlineAccounting, TheErrorWindowListsTheRecordedInconsistencies) {
    ASSERT_TRUE(library->dbSync(handle));
    ASSERT_TRUE(library->openReport(false));
    rejeitaProximaEscrita(2);

    EXPECT_EQ(escreveEmpresa(),
              QStringList{"F_ProcessarContabilizacaoInconsistencia | DM - Duplicata NF1 | "
                          "DM - Duplicata NF2"});
    EXPECT_EQ(listedInconsistencies(), 0);
    EXPECT_EQ(topLevel("F_ProcessarContabilizacaoInconsistencia"), nullptr); // freed
}

TEST_F(OnlineAccounting, NothingRecordedShowsNothing) {
    ASSERT_TRUE(library->dbSync(handle));
    ASSERT_TRUE(library->openReport(false));
    rejeitaProximaEscrita(0);

    EXPECT_EQ(escreveEmpresa(), QStringList{});
    EXPECT_EQ(listedInconsistencies(), 0);
    EXPECT_EQ(topLevel("F_ProcessarContabilizacaoInconsistencia"), nullptr);
}

TEST_F(Library, MisuseFailsWithAClearTextAndNeverCrashes) {
    EXPECT_FALSE(library->openReport(true));
    EXPECT_EQ(library->error(), "Chame DBSync antes de abrir o relatório.");
    EXPECT_FALSE(library->dbSync(nullptr));
    EXPECT_EQ(library->error(), "DBSync recebeu um handle de banco de dados nulo.");

    // A connection to a database that is not the suite's: the session table is missing.
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
    EXPECT_FALSE(library->dbSync(plain));
    EXPECT_TRUE(library->error().contains("ZENTA__ZENTA_SESSION"))
        << library->error().toStdString();
    sqlite3_close(plain);

    ASSERT_TRUE(library->dbSync(handle)) << library->error().toStdString(); // still usable
}

} // namespace
