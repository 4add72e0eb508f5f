/*
 * Runs the receivables report through its real window and checks the progress dialog over a whole
 * run: its labels, cancelling, a database failure, clicks while it shows and a run too short to
 * show it. A click on a report button returns only when the run has ended, so a timer does the
 * user's part from inside the run's own event loops. On each tick it notes what is on screen, lets
 * the test act on the dialog and closes other windows. The tests then compare those notes and
 * check that the window is ready for another run.
 */
#include "QtPrinters.h"

#include "RelatorioFixture.h"
#include "errors/ExceptionHandling.h"
#include "forms/U_Preview.h"
#include "forms/U_Progresso.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "report/DisplayList.h"
#include "report/ReportViewer.h"
#include "reports/receivables/U_RTituloReceberAberto.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

// Runs through the real window, preview and progress dialog, with the dialog's delay at zero and
// a database tick every few engine steps, so that every phase shows it. A zero-interval timer
// plays the user: it fires whenever the run lets events through (the dialog's ticks) and in the
// preview's own loop, where it notes the pages shown and closes the preview.
class ProgressoExecucao : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        titulo(1, "T-1", "10/06/2024", 1000);
        titulo(2, "T-2", "20/06/2024", 500, QStringLiteral("CODIGO_CLIENTE = 200"));
        titulo(3, "T-3", "25/06/2024", 250, QStringLiteral("CODIGO_INDICE = 2"));
        consultas("ANA");
        dialogo = std::make_unique<TF_PesquisaGlobal5>();
        janela = std::make_unique<TF_RTituloReceberAberto>(nullptr, dialogo.get());
        // The first value is the delay before the dialog shows and the second the number of
        // database engine steps between ticks.
        janela->setAjustesProgresso({0, 50, 0});
        // Failure texts are collected here, so a failed run shows up in the test's notes. The
        // handler holds this object, so TearDown has to replace it.
        setFailureHandler([this](const QString& mensagem) { falhas << mensagem; });
        QObject::connect(&usuario, &QTimer::timeout, [this] { olha(); });
        usuario.start(0);
        janela->show();
        // The clicks are real mouse events, so the window has to be up and active before a test
        // sends one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        // The period covers the due dates of all three titles, so the report has something to
        // print.
        janela->AdrockDateTimeEdit1->setDate(QDate(2024, 6, 1));
        janela->AdrockDateTimeEdit2->setDate(QDate(2024, 6, 30));
        janela->AdrockDateTimeEdit3->setDate(QDate(2024, 6, 28));
    }

    // The order matters: the timer stops first because its slot uses the window, and the window
    // goes before the search dialog, to which it holds a plain pointer.
    void TearDown() override {
        usuario.stop();
        janela.reset();
        dialogo.reset();
        setFailureHandler({});
        RelatorioFixture::TearDown();
    }

    void olha() {
        // Once cancelled, the run lets no more events through: this call comes from the loop of
        // whatever window stayed open.
        const bool depoisDoCancelar = cancelou;
        for (TF_Progresso* progresso : janela->findChildren<TF_Progresso*>()) {
            if (progresso->isVisible()) {
                // A label is noted only when it differs from the last one, so the list holds the
                // sequence of phases and not one entry per tick.
                if (rotulos.isEmpty() || rotulos.last() != progresso->labelText())
                    rotulos << progresso->labelText();
                // Runs after the label is noted, so a test that cancels here still finds the phase
                // in its list. Such a cancel comes after the copy of the flag above, and so counts
                // only from the next tick on.
                if (aoVer)
                    aoVer(*progresso);
            }
        }
        for (QWidget* janelaAberta : QApplication::topLevelWidgets()) {
            if (!janelaAberta->isVisible())
                continue;
            if (auto* previa = qobject_cast<TF_Preview*>(janelaAberta)) {
                // A preview without a document may still be waiting for the run, so it is left
                // alone unless the run was already cancelled.
                if (previa->ppViewer1->document()) {
                    previas << previa->ppViewer1->pageCount();
                    previa->B_Sair->click();
                } else if (depoisDoCancelar) {
                    // Left open with nothing to show.
                    previas << 0;
                    previa->B_Sair->click();
                }
            } else if (auto* caixa = qobject_cast<QMessageBox*>(janelaAberta)) {
                outras << caixa->text();
                // Closing the box lets the run go on; left open, its own loop would keep the click
                // from ever returning.
                caixa->done(QMessageBox::Ok);
            } else if (auto* outra = qobject_cast<QDialog*>(janelaAberta);
                       outra && outra->isModal() && !qobject_cast<TF_Progresso*>(outra)) {
                outras << outra->metaObject()->className();
                outra->reject();
            }
        }
    }

    void clica(QToolButton* botao) { QTest::mouseClick(botao, Qt::LeftButton); }

    // What a run leaves when it ends, however it ends.
    void esperaFimLimpo() {
        // While this is set the window refuses another run, so it must be released on success,
        // cancel and failure alike.
        EXPECT_FALSE(janela->botaoClicado());
        EXPECT_TRUE(janela->findChildren<TF_Progresso*>().isEmpty());
        TConsultasRelatorio& c = janela->Consultas;
        // A query left open would keep its result into the next run.
        for (db::Query* q :
             {&c.Q_Relatorio, &c.Q_ResumoRel, &c.Q_ResmGRel, &c.Q_Abatimento, &c.Q_SubRelatorio})
            EXPECT_FALSE(q->isOpen()) << q->sqlText().left(80).toStdString();
    }

    std::unique_ptr<TF_PesquisaGlobal5> dialogo;
    std::unique_ptr<TF_RTituloReceberAberto> janela;
    QTimer usuario;
    // Called on each tick while the dialog is visible; an empty function means that the test only
    // watches.
    std::function<void(TF_Progresso&)> aoVer;
    bool cancelou = false;
    QStringList rotulos;
    // One page count for each preview closed, or 0 for one left open without a document after a
    // cancel.
    QList<int> previas;
    // Texts of message boxes and class names of other modal dialogs, none of which a normal or
    // cancelled run should bring up.
    QStringList outras;
    QStringList falhas;
};

TEST_F(ProgressoExecucao, ShowsEachPhaseAndThePreviewFollows) {
    clica(janela->B_Visualiza);
    // One entry with the value 1 says two things: a single preview opened, and it had one page.
    EXPECT_EQ(previas, QList<int>{1}) << falhas.join("; ").toStdString();
    ASSERT_GE(rotulos.size(), 2) << rotulos.join("|").toStdString();
    EXPECT_EQ(rotulos.first(), QStringLiteral("Consultando títulos…"));
    EXPECT_TRUE(rotulos.contains(QStringLiteral("Gerando páginas… 0")))
        << rotulos.join("|").toStdString();
    EXPECT_TRUE(falhas.isEmpty() && outras.isEmpty());
    esperaFimLimpo();
}

struct Cancelamento {
    const char* nome;
    // Chooses the print button instead of the preview button.
    bool imprime;
    const char* fase; // the label's start when Cancelar is pressed
};

class CancelaExecucao : public ProgressoExecucao,
                        public ::testing::WithParamInterface<Cancelamento> {};

// Cancels in the given phase, then runs the same window again to show that the cancelled run left
// nothing that stops the next one.
TEST_P(CancelaExecucao, StopsSilentlyLeavesNothingOpenAndTheNextRunWorks) {
    int cancelados = 0;
    aoVer = [&](TF_Progresso& progresso) {
        if (progresso.labelText().startsWith(QString::fromUtf8(GetParam().fase))) {
            ++cancelados;
            cancelou = true;
            QTest::mouseClick(progresso.B_Cancelar, Qt::LeftButton);
            // The second call must have no further effect, since a user can press the button again
            // before the run has stopped.
            progresso.cancel(); // twice
        }
    };
    clica(GetParam().imprime ? janela->B_Imprime : janela->B_Visualiza);
    // Exactly one also shows that the dialog got no further tick in that phase after the cancel.
    EXPECT_EQ(cancelados, 1) << rotulos.join("|").toStdString();
    EXPECT_TRUE(previas.isEmpty());
    EXPECT_TRUE(outras.isEmpty()) << outras.join("; ").toStdString();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join("; ").toStdString();
    esperaFimLimpo();

    // Without this the second run would be cancelled as well. The flag is reset too, or a preview
    // still waiting for its document would be closed as a leftover.
    aoVer = nullptr;
    cancelou = false;
    clica(janela->B_Visualiza);
    EXPECT_EQ(previas, QList<int>{1}) << falhas.join("; ").toStdString();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join("; ").toStdString();
    esperaFimLimpo();
}

// The phases are the first words of the labels, so "Gerando" matches whatever the page count after
// it.
INSTANTIATE_TEST_SUITE_P(
    Fases, CancelaExecucao,
    ::testing::Values(Cancelamento{"VisualizaWhileQuerying", false, "Consultando"},
                      Cancelamento{"VisualizaWhileGenerating", false, "Gerando"},
                      Cancelamento{"ImprimeWhileQuerying", true, "Consultando"},
                      Cancelamento{"ImprimeWhileGenerating", true, "Gerando"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ProgressoExecucao, ADatabaseFailureWhileItShowsGoesToTheErrorWindowAndClosesIt) {
    // The title package fails once the dialog is up.
    static bool dialogoVisto = false;
    // SQLite takes a plain function pointer, so the lambda below cannot capture and the flag has
    // to be static. Its value outlives the test, hence the reset for a repeated run.
    dialogoVisto = false;
    aoVer = [](TF_Progresso&) { dialogoVisto = true; };
    // A tick at every engine step brings the dialog up as early as possible, while the function
    // still has calls to come.
    janela->setAjustesProgresso({0, 1, 0});
    // Takes the place of the package function of that name with two arguments on this session. It
    // returns 0 until the dialog has been seen and fails from then on.
    ASSERT_EQ(sqlite3_create_function(
                  sessao_, "ZENTA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO", 2, SQLITE_UTF8, nullptr,
                  [](sqlite3_context* context, int, sqlite3_value**) {
                      if (dialogoVisto)
                          sqlite3_result_error(context, "ORA-20999: falha de teste", -1);
                      else
                          sqlite3_result_double(context, 0);
                  },
                  nullptr, nullptr),
              SQLITE_OK);
    clica(janela->B_Visualiza);
    ASSERT_TRUE(dialogoVisto);
    // The failure has to be reported once, not again while the run is being closed down.
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_TRUE(falhas.first().contains(QStringLiteral("ORA-20999")))
        << falhas.first().toStdString();
    EXPECT_TRUE(previas.isEmpty());
    esperaFimLimpo();
}

TEST_F(ProgressoExecucao, AClickOnTheWindowWhileItShowsStartsNothing) {
    int vistos = 0;
    aoVer = [&](TF_Progresso&) {
        // Only the first tick clicks; the count goes on so that the test can tell that the dialog
        // was seen.
        if (vistos++ == 0) {
            // Blocked by the dialog; and were it to arrive, the guard refuses it.
            clica(janela->B_Imprime);
            // This call goes straight to the button without a mouse event, so the dialog's
            // blocking does not stop it and only the window's own guard can.
            janela->B_Visualiza->click();
            EXPECT_EQ(janela->findChildren<TF_Progresso*>().size(), 1);
        }
    };
    clica(janela->B_Visualiza);
    EXPECT_GT(vistos, 0);
    EXPECT_EQ(previas, QList<int>{1}) << falhas.join("; ").toStdString();
    EXPECT_TRUE(outras.isEmpty()) << outras.join("; ").toStdString();
    esperaFimLimpo();
}

TEST_F(ProgressoExecucao, ARunShorterThanTheDelayShowsNoDialog) {
    // One hour in milliseconds, far longer than the run, while the tick at every step gives the
    // dialog every chance to appear if the delay were ignored.
    janela->setAjustesProgresso({60 * 60 * 1000, 1, 0});
    clica(janela->B_Visualiza);
    EXPECT_EQ(previas, QList<int>{1}) << falhas.join("; ").toStdString();
    EXPECT_TRUE(rotulos.isEmpty()) << rotulos.join("|").toStdString();
    esperaFimLimpo();
}

} // namespace
