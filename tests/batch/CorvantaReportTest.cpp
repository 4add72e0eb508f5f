#include "ReadBack.h"
#include "hostdb/DemoData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

struct Saida {
    int status;
    QString erro;
};

class CorvantaReport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pasta = new QTemporaryDir;
        hostdb::DemoOptions opcoes;
        opcoes.titles = 120;
        opcoes.anchor = QDate(2026, 6, 30);
        opcoes.password = QStringLiteral("senha-do-lote");
        hostdb::createDemoDatabase(pasta->filePath(QStringLiteral("demo.db")), opcoes);
    }
    static void TearDownTestSuite() {
        delete pasta;
        pasta = nullptr;
    }

    static QString arquivo(const char* nome) { return pasta->filePath(QString::fromLatin1(nome)); }

    static Saida roda(QStringList argumentos) {
        QProcess processo;
        return roda(processo, std::move(argumentos));
    }

    static Saida roda(QProcess& processo, QStringList argumentos) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("CORVANTA_DB_PASSWORD"), QStringLiteral("senha-do-lote"));
        processo.setProcessEnvironment(ambiente);
        argumentos.prepend(arquivo("demo.db"));
        argumentos.prepend(QStringLiteral("--db"));
        processo.start(QStringLiteral(CORVANTA_REPORT), argumentos);
        processo.waitForFinished(120000);
        return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardError())};
    }

    // A run whose stderr is a terminal (the far side of a pseudo-terminal kept open here), and
    // what the terminal received.
    static Saida rodaNoTerminal(QStringList argumentos) {
        int mestre = -1;
        int escravo = -1;
        char nome[256] = {};
        if (openpty(&mestre, &escravo, nome, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return {-1, {}};
        }
        QProcess processo;
        processo.setStandardErrorFile(QString::fromLocal8Bit(nome));
        Saida saida = roda(processo, std::move(argumentos));
        fcntl(mestre, F_SETFL, fcntl(mestre, F_GETFL) | O_NONBLOCK);
        QByteArray recebido;
        char bloco[4096];
        for (ssize_t n; (n = read(mestre, bloco, sizeof bloco)) > 0;)
            recebido.append(bloco, n);
        close(escravo);
        close(mestre);
        saida.erro = QString::fromUtf8(recebido);
        return saida;
    }

    static QTemporaryDir* pasta;
};

QTemporaryDir* CorvantaReport::pasta = nullptr;

const QString kPeriodo = QStringLiteral("01/01/2025:31/12/2027");

TEST_F(CorvantaReport, WritesTheSpreadsheetsAndThePdfWithTheSameTotal) {
    const Saida saida = roda({QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--situacao"),
                              QStringLiteral("todos"), QStringLiteral("--xlsx"), arquivo("r.xlsx"),
                              QStringLiteral("--csv"), arquivo("r.csv"), QStringLiteral("--pdf"),
                              arquivo("r.pdf")});
    ASSERT_EQ(saida.status, 0) << saida.erro.toStdString();
    EXPECT_TRUE(QFile::exists(arquivo("r.pdf")));

    const QJsonArray livro = readback::xlsx(arquivo("r.xlsx"));
    ASSERT_EQ(livro.size(), 3);
    const QJsonArray linhas = livro[0]["rows"].toArray();
    const QJsonArray registros = readback::csv(arquivo("r.csv"));
    ASSERT_GT(linhas.size(), 1);
    ASSERT_EQ(registros.size(), linhas.size());
    int valor = -1;
    for (int c = 0; c < linhas[0].toArray().size(); ++c) {
        if (linhas[0][c]["value"].toString() == QStringLiteral("Valor"))
            valor = c;
        EXPECT_EQ(registros[0][c].toString(), linhas[0][c]["value"].toString());
    }
    ASSERT_GE(valor, 0);
    double planilha = 0;
    double csv = 0;
    for (qsizetype r = 1; r < linhas.size(); ++r) {
        planilha += linhas[r][valor]["value"].toDouble();
        csv += registros[r][valor].toString().replace(u',', u'.').toDouble();
    }
    EXPECT_NEAR(planilha, csv, 0.005);
    EXPECT_GT(planilha, 0);
}

TEST_F(CorvantaReport, RefusedValuesAndEmptyResults) {
    struct Caso {
        const char* nome;
        QStringList argumentos;
        int status;
        QString mensagem;
    };
    const Caso casos[] = {
        {"sem periodo",
         {},
         2,
         QStringLiteral("A data inicial e a final não pode estar em branco!")},
        {"data mal escrita",
         {QStringLiteral("--periodo"), QStringLiteral("1/2/2026:31/12/2026")},
         2,
         QStringLiteral("--periodo: Data inválida: 1/2/2026. Informe uma data existente no "
                        "formato dd/mm/aaaa.")},
        {"data que não existe, em espanhol",
         {QStringLiteral("--language"), QStringLiteral("es"), QStringLiteral("--periodo"), kPeriodo,
          QStringLiteral("--data-base"), QStringLiteral("31/02/2026")},
         2,
         QStringLiteral("--data-base: Fecha inválida: 31/02/2026. Informe una fecha existente en "
                        "el formato dd/mm/aaaa.")},
        {"lingua desconhecida",
         {QStringLiteral("--language"), QStringLiteral("fr"), QStringLiteral("--periodo"),
          kPeriodo},
         2,
         QStringLiteral("--language: \"fr\"")},
        {"codigo que nao e inteiro",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--banco"), QStringLiteral("3.5")},
         2,
         QStringLiteral("--banco: \"3.5\" não é um código")},
        {"agente que nao existe",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--agente"), QStringLiteral("99")},
         2,
         QStringLiteral("corvanta-report: Agente inexistente !\n")},
        {"tipo de baixa com pendentes",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--tipo-baixa"),
          QStringLiteral("2")},
         2,
         QStringLiteral("--tipo-baixa: vale só com --situacao liquidados ou todos.")},
        {"empresa local que o usuario nao ve",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--empresa-local"),
          QStringLiteral("99")},
         2,
         QStringLiteral("--empresa-local: 99 não é uma empresa que o usuário pode ver.")},
        {"item desconhecido",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--situacao"),
          QStringLiteral("abertos")},
         2,
         QStringLiteral("--situacao")},
        {"nada a imprimir",
         {QStringLiteral("--periodo"), QStringLiteral("01/01/1990:31/01/1990")},
         3,
         QStringLiteral("ATENÇÃO: Não há dados a serem impressos.")},
    };
    for (const Caso& caso : casos) {
        QStringList argumentos = caso.argumentos;
        argumentos << QStringLiteral("--xlsx") << arquivo("recusado.xlsx");
        const Saida saida = roda(argumentos);
        EXPECT_EQ(saida.status, caso.status) << caso.nome;
        EXPECT_TRUE(saida.erro.contains(caso.mensagem))
            << caso.nome << ": " << saida.erro.toStdString();
        EXPECT_FALSE(QFile::exists(arquivo("recusado.xlsx"))) << caso.nome;
    }
}

TEST_F(CorvantaReport, AProgressLineOnATerminalOnly) {
    const QStringList argumentos = {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--pdf"),
                                    arquivo("progresso.pdf")};
    const Saida terminal = rodaNoTerminal(argumentos);
    ASSERT_EQ(terminal.status, 0) << terminal.erro.toStdString();
    EXPECT_TRUE(terminal.erro.contains(QStringLiteral("] Consultando títulos…")))
        << terminal.erro.toStdString();
    EXPECT_TRUE(terminal.erro.contains(QStringLiteral("] Gerando páginas… ")))
        << terminal.erro.toStdString();
    // The line is cleared when the run ends.
    EXPECT_TRUE(terminal.erro.endsWith(QStringLiteral("\r\033[K"))) << terminal.erro.toStdString();

    const Saida emIngles = rodaNoTerminal(QStringList(argumentos)
                                          << QStringLiteral("--language") << QStringLiteral("en"));
    EXPECT_TRUE(emIngles.erro.contains(QStringLiteral("] Generating pages… ")))
        << emIngles.erro.toStdString();

    const Saida tubo = roda(argumentos);
    ASSERT_EQ(tubo.status, 0) << tubo.erro.toStdString();
    EXPECT_FALSE(tubo.erro.contains(u'\r')) << tubo.erro.toStdString();
    EXPECT_FALSE(tubo.erro.contains(QStringLiteral("títulos…"))) << tubo.erro.toStdString();
}

TEST_F(CorvantaReport, APathThatCannotBeWrittenLeavesNoFile) {
    // A missing folder fails before anything is written; a folder in the way of the PDF fails at
    // the rename, after the pages were written to the temporary file, which must go too.
    ASSERT_TRUE(QDir(pasta->path()).mkdir(QStringLiteral("ocupado.pdf")));
    for (const QString& caminho : {arquivo("nao-existe/r.pdf"), arquivo("ocupado.pdf")}) {
        const Saida saida =
            roda({QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--pdf"), caminho});
        EXPECT_EQ(saida.status, 1) << caminho.toStdString();
        EXPECT_TRUE(saida.erro.contains(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(caminho)))
            << saida.erro.toStdString();
    }
    EXPECT_EQ(QDir(pasta->path()).entryList(QDir::Files | QDir::Hidden).filter(u"ocupado"),
              QStringList());
    EXPECT_FALSE(QFileInfo::exists(arquivo("nao-existe")));
}

} // namespace
