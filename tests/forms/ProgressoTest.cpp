/*
 * Generates an eight-page report through the progress dialog and checks when the dialog appears,
 * what its label says and how a cancel ends the run. A test builds the dialog with cria() and then
 * calls Gera, or Fase and Passo by hand. While events are let through, the fixture's timer records
 * the label of a visible dialog in rotulos and calls aoVer, through which a test can act in the
 * middle of a run. The last suite repeats a full run in each of three languages.
 */
#include "forms/U_Progresso.h"

#include "QtPrinters.h"
#include "i18n/LangDispatcher.h"
#include "i18n/Translations.h"
#include "report/DisplayList.h"
#include "report/MemoryDataSource.h"
#include "report/Report.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The language table below spells out the final 8 in its page texts, so the two change together.
constexpr int kPaginasRelatorio = 8;

// A report of one page per row, generated through the dialog without a database: only the
// engine's page callback drives it. A zero-interval timer plays the user; it fires whenever the
// dialog lets events through.
class Progresso : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= kPaginasRelatorio; ++i)
            source.addRow({QStringLiteral("Página %1").arg(i)});
        report.setDataSource(&source);
        // Two bands of this height do not share a page, which is what turns each row into a page.
        report.detail().setHeight(250);
        report.detail().add<report::DataText>(QRectF(0, 0, 50, 5), QStringLiteral("NOME"));
        dono.show();
        QObject::connect(&usuario, &QTimer::timeout, [this] {
            // The timer starts before cria() has made a dialog, and a dialog still within its
            // delay is hidden; both kinds of tick are skipped.
            if (progresso && progresso->isVisible()) {
                rotulos << progresso->labelText();
                if (aoVer)
                    aoVer(*progresso);
            }
        });
        usuario.start(0);
    }

    // The first setting is the delay in milliseconds before the dialog may appear: 0 lets it show
    // from page 1, an hour keeps it hidden for a whole test.
    void cria(TF_Progresso::Ajustes ajustes) {
        progresso = std::make_unique<TF_Progresso>(&dono, nullptr, ajustes, &idioma);
    }

    report::MemoryDataSource source{{QStringLiteral("NOME")}};
    report::Report report;
    // This widget and the dispatcher are handed to the dialog by address, so they are declared
    // before it and outlive it.
    QWidget dono;
    i18n::LangDispatcher idioma;
    std::unique_ptr<TF_Progresso> progresso;
    QTimer usuario;
    QStringList rotulos;
    std::function<void(TF_Progresso&)> aoVer;
};

TEST_F(Progresso, ShowsThePagesMadeAndCancelStopsTheGeneration) {
    cria({0, 1, 0});
    aoVer = [](TF_Progresso& dialogo) {
        // Acts from inside Gera, while page 3 is announced, as a user's click would.
        if (dialogo.labelText() == QStringLiteral("Gerando páginas… 3")) {
            EXPECT_TRUE(dialogo.isModal());
            QTest::mouseClick(dialogo.B_Cancelar, Qt::LeftButton);
            // A second press, once the dialog is gone, changes nothing.
            dialogo.cancel();
        }
    };
    const report::GenerationResult resultado = progresso->Gera(report);
    EXPECT_TRUE(resultado.cancelled);
    // A cancelled run gives no partial document, though two pages or more had been started.
    EXPECT_EQ(resultado.document, nullptr);
    EXPECT_EQ(rotulos.first(), QStringLiteral("Gerando páginas… 1"));
    // No later label was seen, so the generation stopped at the page where the button was pressed.
    EXPECT_EQ(rotulos.last(), QStringLiteral("Gerando páginas… 3"));
    EXPECT_FALSE(progresso->isVisible());
    EXPECT_TRUE(progresso->Cancelado());
    // The cancel outlasts the hidden dialog: a further step still answers false, which tells its
    // caller to stop.
    EXPECT_FALSE(progresso->Passo());
}

TEST_F(Progresso, ARunShorterThanTheDelayShowsNothing) {
    cria({60 * 60 * 1000, 1, 0});
    const report::GenerationResult resultado = progresso->Gera(report);
    ASSERT_NE(resultado.document, nullptr);
    EXPECT_EQ(resultado.document->pageCount(), kPaginasRelatorio);
    // The timer notes every visible moment it meets, so an empty list shows more than the hidden
    // state at the end does.
    EXPECT_TRUE(rotulos.isEmpty());
    EXPECT_FALSE(progresso->isVisible());
}

TEST_F(Progresso, OnlyTheRunsTicksShowIt) {
    // Past its delay, but no tick came: an event loop that runs meanwhile (the preview's, say)
    // must not bring it up.
    cria({1, 1, 0});
    progresso->Fase(QStringLiteral("Consultando títulos…"));
    // Waits well past the 1 ms delay with events running, so only the missing tick can be what
    // keeps the dialog hidden.
    QTest::qWait(30);
    EXPECT_FALSE(progresso->isVisible());
    EXPECT_TRUE(progresso->Passo());
    EXPECT_TRUE(progresso->isVisible());
    // A single entry: the dialog became visible in Passo, and no events run after it.
    EXPECT_EQ(rotulos, QStringList{"Consultando títulos…"});
}

TEST_F(Progresso, AFinishedGenerationHidesTheDialogAndACancelAfterItHarmsNothing) {
    cria({0, 1, 0});
    const report::GenerationResult resultado = progresso->Gera(report);
    ASSERT_NE(resultado.document, nullptr);
    EXPECT_EQ(rotulos.last(), QStringLiteral("Gerando páginas… %1").arg(kPaginasRelatorio));
    EXPECT_FALSE(progresso->isVisible());
    // The run is over, so this late cancel must neither bring the dialog back nor touch the
    // document already handed out.
    progresso->cancel();
    EXPECT_FALSE(progresso->isVisible());
    EXPECT_EQ(resultado.document->pageCount(), kPaginasRelatorio);
}

// Texts expected for one language, kept as UTF-8 and converted with fromUtf8 because of their
// accents and ellipses.
struct Textos {
    int lingua;
    const char* titulo;
    const char* botao;
    const char* consulta;
    const char* paginas;
};

class ProgressoNaLingua : public Progresso, public ::testing::WithParamInterface<Textos> {};

TEST_P(ProgressoNaLingua, SpeaksTheLanguageOfItsDispatcher) {
    // Set before the dialog is built, since its title and button are compared before any run has
    // started.
    idioma.setActiveLanguage(GetParam().lingua);
    cria({0, 1, 0});
    EXPECT_EQ(progresso->windowTitle(), QString::fromUtf8(GetParam().titulo));
    EXPECT_EQ(progresso->B_Cancelar->text(), QString::fromUtf8(GetParam().botao));
    // This run makes no query, so the query text is looked up directly, with the language the
    // dialog reports.
    EXPECT_EQ(i18n::progressText(i18n::ProgressText::QueryingTitles, progresso->Lingua()),
              QString::fromUtf8(GetParam().consulta));
    progresso->Gera(report);
    EXPECT_EQ(rotulos.last(), QString::fromUtf8(GetParam().paginas));
}

// The closing lambda names each case by its language number, which must be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Linguas, ProgressoNaLingua,
                         ::testing::Values(Textos{i18n::Portuguese, "Aguarde", "&Cancelar",
                                                  "Consultando títulos…", "Gerando páginas… 8"},
                                           Textos{i18n::Spanish, "Espere", "&Cancelar",
                                                  "Consultando títulos…", "Generando páginas… 8"},
                                           Textos{i18n::English, "Please wait", "&Cancel",
                                                  "Querying titles…", "Generating pages… 8"}),
                         [](const auto& info) { return std::to_string(info.param.lingua); });

} // namespace
