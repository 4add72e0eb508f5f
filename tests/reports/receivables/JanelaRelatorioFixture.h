#pragma once

// The report window driven as a user drives it, over a host database of the test's choosing:
// warning boxes are recorded and closed with OK, failures that would reach the error window are
// recorded, and each run's layout is generated at a fixed moment and kept, in place of the
// preview or the printer, so that a test can read its pages.

#include "QtPrinters.h"

#include "RelatorioFixture.h"
#include "errors/ExceptionHandling.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "report/DisplayList.h"
#include "report/Generator.h"
#include "report/PageDump.h"
#include "reports/receivables/U_RTituloReceberAberto.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

// A text of a generated page with its place (millimetres on the page) and font size.
struct TextoPagina {
    QString texto;
    double x = 0;
    double y = 0;
    double largura = 0;
    double pontos = 0;
    bool negrito = false;
    bool italico = false;
    int pagina = 0; // 1-based

    double direita() const { return x + largura; }
};

inline std::vector<TextoPagina> textosDe(const report::Document& documento) {
    std::vector<TextoPagina> textos;
    for (int p = 0; p < documento.pageCount(); ++p) {
        const report::Page& pagina = documento.page(p);
        for (const report::Primitive& primitiva : pagina.primitives()) {
            if (primitiva.kind != report::PrimitiveKind::Text)
                continue;
            const report::FontSpec& f = documento.font(primitiva.style).spec;
            textos.push_back({pagina.text(primitiva).toString(), primitiva.x, primitiva.y,
                              primitiva.w, f.pointSize, f.bold, f.italic, p + 1});
        }
    }
    return textos;
}

// Every page of a document as the engine's page dump, each page under a "== page N of M ==" line.
inline QString despejo(const report::Document& documento) {
    QString texto;
    for (int p = 0; p < documento.pageCount(); ++p) {
        texto += QStringLiteral("== page %1 of %2 ==\n").arg(p + 1).arg(documento.pageCount());
        texto += report::dumpPage(documento, p);
    }
    return texto;
}

class JanelaRelatorio {
public:
    struct Saida {
        QString destino; // "tela" or "impressora"
        QString layout;
        std::shared_ptr<const report::Document> documento;
    };

    // The moment a run's pages say they were generated.
    QDateTime geradoEm{QDate(2024, 6, 28), QTime(17, 45)};

    QStringList avisos;
    QStringList falhas;
    std::vector<Saida> saidas;
    // The button a message box is answered with, when it has one; else OK.
    QMessageBox::StandardButton resposta = QMessageBox::Ok;
    // Runs for every modal window that is neither a message box nor the lookup dialog.
    std::function<void(QWidget*)> outroModal;

    std::unique_ptr<TF_PesquisaGlobal5> dialogo;
    std::unique_ptr<TF_RTituloReceberAberto> janela;

    // Creates and shows the window on the library's connection (already logged in), with the
    // period and base date set; `substituiSaidas` false keeps the real preview and printer.
    void abre(QDate inicio, QDate fim, QDate base, bool substituiSaidas = true) {
        dialogo = std::make_unique<TF_PesquisaGlobal5>();
        janela = std::make_unique<TF_RTituloReceberAberto>(nullptr, dialogo.get());
        if (substituiSaidas) {
            janela->setVisualizacao(registra(QStringLiteral("tela")));
            janela->setImpressao(registra(QStringLiteral("impressora")));
        }
        setFailureHandler([this](const QString& mensagem) { falhas << mensagem; });
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { atende(); });
        timer_.start();
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        janela->AdrockDateTimeEdit1->setDate(inicio);
        janela->AdrockDateTimeEdit2->setDate(fim);
        janela->AdrockDateTimeEdit3->setDate(base);
    }

    void fecha() {
        timer_.stop();
        janela.reset();
        dialogo.reset();
        setFailureHandler({});
    }

    ~JanelaRelatorio() { fecha(); }

    void visualiza() { QTest::mouseClick(janela->B_Visualiza, Qt::LeftButton); }
    void imprime() { QTest::mouseClick(janela->B_Imprime, Qt::LeftButton); }

    // The only output of the runs so far; fails the test when there is not exactly one.
    const Saida* unica() const {
        EXPECT_EQ(saidas.size(), 1u) << "failures: " << falhas.join(QStringLiteral("; "))
                                     << " warnings: " << avisos.join(QStringLiteral("; "));
        return saidas.size() == 1 ? &saidas.front() : nullptr;
    }

    // Gives the window the activation back after a modal box took it (the offscreen platform
    // has no window manager to do it).
    void reativa() {
        janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }

private:
    TF_RTituloReceberAberto::Saida registra(const QString& destino) {
        return [this, destino](report::Report& layout, QWidget*) {
            report::GenerateOptions opcoes;
            opcoes.now = geradoEm;
            saidas.push_back({destino, layout.name(), report::generate(layout, opcoes).document});
        };
    }

    void atende() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            avisos << box->text();
            if (QAbstractButton* botao = box->button(resposta))
                botao->click();
            else
                box->done(QMessageBox::Ok);
        } else if (modal != dialogo.get() && outroModal) {
            outroModal(modal);
        }
    }

    QTimer timer_;
};
