#include "JanelaRelatorioFixture.h"
#include "ReadBack.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>

#include <optional>

namespace {

// Exportar and Envia of the report window on the queries' small fixture, with the real save
// dialog and message boxes answered as a user would, and a stand-in mail program that records
// how it was called.
class ExportaEnvia : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        consultas("ANA");
        programaAntes_ = qgetenv("CORVANTA_MAIL_PROGRAM");
        tela.resposta = QMessageBox::Yes;
        tela.outroModal = [this](QWidget* modal) { respondeArquivo(modal); };
        tela.abre(QDate(2024, 6, 1), QDate(2024, 6, 30), QDate(2024, 6, 28), false);
    }

    void TearDown() override {
        tela.fecha();
        if (programaAntes_.isNull())
            qunsetenv("CORVANTA_MAIL_PROGRAM");
        else
            qputenv("CORVANTA_MAIL_PROGRAM", programaAntes_);
        RelatorioFixture::TearDown();
    }

    // The user's answer to the save dialog: `tipo` chosen, then `escolha` typed (none:
    // cancelled). Message boxes get the window's `resposta`.
    void respondeArquivo(QWidget* modal) {
        auto* arquivo = qobject_cast<QFileDialog*>(modal);
        if (arquivo == nullptr || arquivo == respondido_)
            return;
        respondido_ = arquivo;
        dialogos << Dialogo{arquivo->windowTitle(), arquivo->nameFilters(),
                            arquivo->selectedFiles().value(0)};
        if (tipo) {
            // As the dialog does when the user picks a type from its list.
            const QString filtro = arquivo->nameFilters().value(*tipo);
            arquivo->selectNameFilter(filtro);
            emit arquivo->filterSelected(filtro);
        }
        if (escolha.isEmpty()) {
            arquivo->reject();
        } else {
            // Typed, as a user would (selectFile cannot name a folder that does not exist).
            if (auto* nome = arquivo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nome->setText(escolha);
            else
                arquivo->selectFile(escolha);
            // Outside this timer's slot, so that a box the dialog opens is answered too.
            QTimer::singleShot(0, arquivo, [arquivo] { static_cast<QDialog*>(arquivo)->accept(); });
        }
    }

    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
    QStringList arquivos() const {
        return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    void clica(QToolButton* botao) { QTest::mouseClick(botao, Qt::LeftButton); }

    // A stand-in mail program: writes its arguments, one a line, beside itself, complains on
    // stderr as xdg-email does, and ends with `status`.
    QString programaEmail(int status) {
        const QString script = caminho(QStringLiteral("correio.sh"));
        QFile arquivo(script);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\necho 'xdg-email: no method "
                           "available for opening mailto:?attach=...' >&2\n"
                           "exit %2\n")
                .arg(caminho(QStringLiteral("argumentos")))
                .arg(status)
                .toUtf8());
        arquivo.close();
        arquivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    QStringList argumentosEmail() const {
        QFile arquivo(caminho(QStringLiteral("argumentos")));
        if (!arquivo.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(arquivo.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    static QByteArray inicio(const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
    }

    struct Dialogo {
        QString titulo;
        QStringList filtros;
        QString proposto;
    };

    JanelaRelatorio tela;
    QTemporaryDir pasta;
    std::optional<int> tipo;
    QString escolha;
    QList<Dialogo> dialogos;

private:
    QByteArray programaAntes_;
    QPointer<QFileDialog> respondido_;
};

TEST_F(ExportaEnvia, TheToolBarShowsItsButtonsInOrder) {
    QStringList visiveis;
    for (QAction* acao : tela.janela->ToolBar1->actions()) {
        QWidget* botao = tela.janela->ToolBar1->widgetForAction(acao);
        if (acao->isVisible() && qobject_cast<QToolButton*>(botao) != nullptr &&
            botao->objectName().startsWith(u"B_"))
            visiveis << botao->objectName();
    }
    EXPECT_EQ(visiveis,
              (QStringList{"B_Visualiza", "B_Imprime", "B_Exportar", "B_Envia", "B_Sair"}));
}

struct CasoExportacao {
    const char* nome;
    const char* digitado;
    int tipo; // the dialog's filter chosen: 0 PDF, 1 XLSX, 2 CSV
    const char* gravado;
};

TEST_F(ExportaEnvia, ExportarWritesTheFormatTheFileNameOrTheChosenTypeSays) {
    titulo(1, "T-1", "10/06/2024", 1000);
    titulo(2, "T-2", "20/06/2024", 500);
    const CasoExportacao casos[] = {
        {"pdf by its suffix", "a.pdf", 0, "a.pdf"},
        {"xlsx by the type chosen", "b", 1, "b.xlsx"},
        {"csv by its suffix, whatever the type", "c.csv", 0, "c.csv"},
    };
    for (const CasoExportacao& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogos.clear();
        tipo = caso.tipo;
        escolha = caminho(QString::fromUtf8(caso.digitado));
        clica(tela.janela->B_Exportar);
        EXPECT_EQ(tela.falhas, QStringList{});
        ASSERT_EQ(dialogos.size(), 1);
        EXPECT_EQ(dialogos[0].titulo, QStringLiteral("Exportar relatório"));
        EXPECT_EQ(dialogos[0].filtros,
                  (QStringList{"Documento PDF (*.pdf)", "Planilha do Excel (*.xlsx)",
                               "Texto separado por ponto e vírgula (*.csv)"}));
        EXPECT_EQ(QFileInfo(dialogos[0].proposto).fileName(),
                  QStringLiteral("Relatório Títulos Receber Geral %1.pdf")
                      .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        ASSERT_TRUE(QFileInfo::exists(caminho(QString::fromUtf8(caso.gravado))))
            << arquivos().join(u' ').toStdString();
    }
    EXPECT_EQ(inicio(caminho("a.pdf")), QByteArray("%PDF-"));

    const QJsonArray livro = readback::xlsx(caminho("b.xlsx"));
    ASSERT_EQ(livro.size(), 3);
    EXPECT_EQ(livro[0]["rows"].toArray().size(), 3); // header and two titles

    const QJsonArray registros = readback::csv(caminho("c.csv"));
    ASSERT_EQ(registros.size(), 3);
    QJsonArray cabecalho; // the sheet's captions, in the same order
    for (const QJsonValue celula : livro[0]["rows"].toArray()[0].toArray())
        cabecalho << celula["value"];
    EXPECT_EQ(registros[0].toArray(), cabecalho);
    EXPECT_TRUE(registros[1].toArray().contains(QStringLiteral("T-1")));

    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {caminho("a.pdf"), QStringLiteral("-")});
        texto.waitForFinished(30000);
        const QString paginas = QString::fromUtf8(texto.readAllStandardOutput());
        EXPECT_TRUE(paginas.contains(QStringLiteral("T-2")) &&
                    paginas.contains(QStringLiteral("1.500,00")))
            << paginas.toStdString();
    }
}

TEST_F(ExportaEnvia, ExportarRefusesAsVisualizaDoesAndWritesNothing) {
    escolha = caminho("nada.xlsx");
    // No title in the period: the report's own warning.
    clica(tela.janela->B_Exportar);
    // A refused filter: the panel's message.
    titulo(1, "T-1", "10/06/2024", 1000);
    tela.janela->AdrockDateTimeEdit2->setDate(QDate());
    clica(tela.janela->B_Exportar);
    EXPECT_EQ(tela.avisos, (QStringList{"ATENÇÃO: Não há dados a serem impressos.",
                                        "A data inicial e a final não pode estar em branco!"}));
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_EQ(arquivos(), QStringList{});
    EXPECT_EQ(tela.falhas, QStringList{});
}

TEST_F(ExportaEnvia, AFileThatCannotBeWrittenSaysSoAndLeavesNothing) {
    titulo(1, "T-1", "10/06/2024", 1000);
    for (const char* nome : {"nao-existe/r.pdf", "nao-existe/r.xlsx", "nao-existe/r.csv"}) {
        escolha = caminho(QString::fromUtf8(nome));
        clica(tela.janela->B_Exportar);
    }
    ASSERT_EQ(tela.falhas.size(), 3);
    for (const QString& falha : tela.falhas) {
        EXPECT_TRUE(falha.startsWith(
            QStringLiteral("O relatório não foi gravado em \"%1/r.").arg(caminho("nao-existe"))))
            << falha.toStdString();
    }
    EXPECT_EQ(arquivos(), QStringList{});
    EXPECT_FALSE(tela.janela->botaoClicado());
}

TEST_F(ExportaEnvia, EnviaHandsThePdfToTheMailProgram) {
    titulo(1, "T-1", "10/06/2024", 1000);
    qputenv("CORVANTA_MAIL_PROGRAM", programaEmail(0).toLocal8Bit());
    clica(tela.janela->B_Envia);
    EXPECT_EQ(tela.falhas, QStringList{});
    EXPECT_EQ(tela.avisos, QStringList{});
    const QStringList argumentos = argumentosEmail();
    ASSERT_EQ(argumentos.size(), 5) << argumentos.join(u' ').toStdString();
    EXPECT_EQ(argumentos.mid(0, 4),
              (QStringList{"--utf8", "--subject", "Relatório Títulos Receber Geral", "--attach"}));
    const QFileInfo anexo(argumentos[4]);
    EXPECT_EQ(anexo.fileName(),
              QStringLiteral("Relatório Títulos Receber Geral %1.pdf")
                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    // The mail program reads the file when the message goes: it stays.
    EXPECT_EQ(inicio(anexo.filePath()), QByteArray("%PDF-"));
    ASSERT_TRUE(anexo.dir().dirName().startsWith(u"corvanta-"));
    anexo.dir().removeRecursively();
}

TEST_F(ExportaEnvia, WithoutAMailProgramEnviaOffersToSaveThePdf) {
    titulo(1, "T-1", "10/06/2024", 1000);
    // A program that fails as xdg-email does without a mail program; the user saves instead.
    qputenv("CORVANTA_MAIL_PROGRAM", programaEmail(3).toLocal8Bit());
    escolha = caminho("salvo.pdf");
    clica(tela.janela->B_Envia);
    ASSERT_EQ(tela.avisos.size(), 1);
    EXPECT_TRUE(tela.avisos[0].startsWith(
        QStringLiteral("Não foi possível abrir o programa de e-mail para enviar o relatório.")));
    EXPECT_TRUE(tela.avisos[0].contains(QStringLiteral("(código 3)")));
    // The program's own complaint is for technicians: it carries the whole encoded mailto address.
    EXPECT_FALSE(tela.avisos[0].contains(QStringLiteral("xdg-email:")));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_EQ(dialogos[0].titulo, QStringLiteral("Gravar relatório em PDF"));
    EXPECT_EQ(dialogos[0].filtros, QStringList{"Documento PDF (*.pdf)"});
    EXPECT_EQ(inicio(caminho("salvo.pdf")), QByteArray("%PDF-"));
    // The attachment nobody took goes.
    const QStringList argumentos = argumentosEmail();
    ASSERT_EQ(argumentos.size(), 5);
    EXPECT_FALSE(QFileInfo::exists(argumentos[4]));

    // A program that is not there; the user declines, and nothing is saved.
    QFile::remove(caminho("salvo.pdf"));
    qputenv("CORVANTA_MAIL_PROGRAM", caminho("nao-existe.sh").toLocal8Bit());
    tela.resposta = QMessageBox::No;
    clica(tela.janela->B_Envia);
    ASSERT_EQ(tela.avisos.size(), 2);
    EXPECT_TRUE(tela.avisos[1].contains(
        QStringLiteral("O programa \"%1\" não foi encontrado.").arg(caminho("nao-existe.sh"))));
    EXPECT_EQ(dialogos.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(caminho("salvo.pdf")));
    EXPECT_EQ(tela.falhas, QStringList{});
}

} // namespace
