#include "ReadBack.h"
#include "hostdb/DemoData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

struct Saida {
    int status;
    QString erro;
    QByteArray saida;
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
        if (!argumentos.contains(QStringLiteral("--db")))
            argumentos = QStringList{QStringLiteral("--db"), arquivo("demo.db")} + argumentos;
        // Relative names land in the test's folder.
        processo.setWorkingDirectory(pasta->path());
        processo.start(QStringLiteral(CORVANTA_REPORT), argumentos);
        processo.waitForFinished(120000);
        const QByteArray saida = processo.readAllStandardOutput();
        return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardError()), saida};
    }

    // A run whose stderr is a terminal (the far side of a pseudo-terminal kept open here), and
    // what the terminal received.
    static Saida rodaNoTerminal(QStringList argumentos) {
        int mestre = -1;
        int escravo = -1;
        char nome[256] = {};
        if (openpty(&mestre, &escravo, nome, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return {-1, {}, {}};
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

    // The folder's entries, hidden ones included: temporaries start with a dot.
    static QStringList entradas(const QString& caminho) {
        return QDir(caminho).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot);
    }

    static void escreve(const QString& caminho, const QByteArray& bytes) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
        f.write(bytes);
    }

    static QByteArray le(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ilegível>");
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
        {"empresa que nao e numero",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--empresas"),
          QStringLiteral("1,2O")},
         2,
         QStringLiteral("--empresas: \"1,2O\"")},
        {"especie que nao e numero",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--especies-desconsideradas"),
          QStringLiteral("3;4")},
         2,
         QStringLiteral("--especies-desconsideradas: \"3;4\"")},
        {"lista com espaco",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--empresas"), QStringLiteral("1,"),
          QStringLiteral("2")},
         2,
         QStringLiteral("--empresas: \"2\" ficou solto")},
        {"opcao no lugar do valor",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--pdf"), QStringLiteral("--csv"),
          QStringLiteral("o.csv")},
         2,
         QStringLiteral("--pdf: falta o valor (\"--csv\" é o nome de uma opção")},
        {"ano negativo",
         {QStringLiteral("--periodo"), QStringLiteral("01/01/-2026:31/12/2026")},
         2,
         QStringLiteral("--periodo: Data inválida: 01/01/-2026.")},
        {"data base no ano zero",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--data-base"),
          QStringLiteral("01/01/0000")},
         2,
         QStringLiteral("--data-base: Data inválida")},
        {"tempo limite que nao e numero",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--tempo-limite"),
          QStringLiteral("0")},
         2,
         QStringLiteral("--tempo-limite: \"0\"")},
        {"faixas fora de ordem",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--faixas-atraso"),
          QStringLiteral("30,90,60")},
         2,
         QStringLiteral("--faixas-atraso: Faixas de atraso: \"30,90,60\" não vale. Informe de 1 a "
                        "8 limites em dias, números inteiros maiores que zero em ordem crescente, "
                        "separados por \",\".")},
        {"faixas demais, em ingles",
         {QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("--periodo"), kPeriodo,
          QStringLiteral("--faixas-atraso"), QStringLiteral("1,2,3,4,5,6,7,8,9")},
         2,
         QStringLiteral("--faixas-atraso: Faixas de atraso: \"1,2,3,4,5,6,7,8,9\"")},
        {"faixa zero",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--faixas-atraso"),
          QStringLiteral("0,30")},
         2,
         QStringLiteral("--faixas-atraso: Faixas de atraso: \"0,30\"")},
        {"resumo de faixas sem pendentes",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--situacao"),
          QStringLiteral("liquidados"), QStringLiteral("--resumo-faixas"), QStringLiteral("sim")},
         2,
         QStringLiteral("--resumo-faixas: vale só com --situacao pendentes ou todos.")},
        {"resumo de faixas nem sim nem nao",
         {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--resumo-faixas"),
          QStringLiteral("talvez")},
         2,
         QStringLiteral("--resumo-faixas: \"talvez\"")},
        {"nada a imprimir",
         {QStringLiteral("--periodo"), QStringLiteral("01/01/1990:31/01/1990")},
         3,
         QStringLiteral("ATENÇÃO: Não há dados a serem impressos.")},
    };
    // Nothing at all is written: neither the asked file nor one named after a misplaced word.
    const QStringList antes = entradas(pasta->path());
    for (const Caso& caso : casos) {
        QStringList argumentos = caso.argumentos;
        argumentos << QStringLiteral("--xlsx") << arquivo("recusado.xlsx");
        const Saida saida = roda(argumentos);
        EXPECT_EQ(saida.status, caso.status) << caso.nome;
        EXPECT_TRUE(saida.erro.contains(caso.mensagem))
            << caso.nome << ": " << saida.erro.toStdString();
        EXPECT_EQ(entradas(pasta->path()), antes) << caso.nome;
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
    // A missing folder and a folder in the way of the PDF both fail before the run starts.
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

TEST_F(CorvantaReport, ATargetThatIsNotAPlainWritableFileIsNeverTouched) {
    // Each kind of target in its own folder, for each format: the link's target, the FIFO and the
    // read-only file stay as they were, and no temporary is left.
    for (const char* formato : {"--pdf", "--xlsx", "--csv"}) {
        QTemporaryDir alvos;
        const QString vitima = alvos.filePath(QStringLiteral("vitima"));
        escreve(vitima, "de outra pessoa");
        const QString link = alvos.filePath(QStringLiteral("link"));
        ASSERT_TRUE(QFile::link(vitima, link));
        const QString fifo = alvos.filePath(QStringLiteral("fifo"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const QString protegido = alvos.filePath(QStringLiteral("protegido"));
        escreve(protegido, "anterior");
        ASSERT_EQ(::chmod(QFile::encodeName(protegido).constData(), 0444), 0);

        const struct {
            QString caminho;
            QString motivo;
        } casos[] = {{link, QStringLiteral("link simbólico")},
                     {fifo, QStringLiteral("não é um arquivo comum")},
                     {protegido, QStringLiteral("somente leitura")}};
        for (const auto& caso : casos) {
            const Saida saida = roda({QStringLiteral("--periodo"), kPeriodo,
                                      QString::fromLatin1(formato), caso.caminho});
            EXPECT_EQ(saida.status, 1) << formato << " " << caso.caminho.toStdString();
            EXPECT_TRUE(saida.erro.contains(caso.motivo)) << saida.erro.toStdString();
        }
        EXPECT_EQ(le(vitima), QByteArray("de outra pessoa")) << formato;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << formato;
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << formato;
        EXPECT_EQ(le(protegido), QByteArray("anterior")) << formato;
        EXPECT_EQ(entradas(alvos.path()).size(), 4)
            << entradas(alvos.path()).join(u' ').toStdString();
    }
}

TEST_F(CorvantaReport, OutputsThatCollideAreRefusedBeforeTheRun) {
    QTemporaryDir outra;
    const QString banco = outra.filePath(QStringLiteral("v.db"));
    ASSERT_TRUE(QFile::copy(arquivo("demo.db"), banco));
    const QByteArray original = le(banco);
    const QString ligado = outra.filePath(QStringLiteral("ligado"));
    ASSERT_EQ(::link(QFile::encodeName(banco).constData(), QFile::encodeName(ligado).constData()),
              0);
    struct Caso {
        QStringList saidas;
        QString mensagem;
    };
    const Caso casos[] = {
        {{QStringLiteral("--pdf"), banco},
         QStringLiteral("--pdf: \"%1\" é o mesmo arquivo de --db")},
        {{QStringLiteral("--csv"), ligado}, QStringLiteral("é o mesmo arquivo de --db")},
        {{QStringLiteral("--pdf"), outra.filePath(QStringLiteral("a.out")), QStringLiteral("--csv"),
          outra.path() + QStringLiteral("/./a.out")},
         QStringLiteral("é o mesmo arquivo de --pdf")},
        {{QStringLiteral("--csv"), QStringLiteral("-"), QStringLiteral("--xlsx"),
          QStringLiteral("-")},
         QStringLiteral("--csv: só uma saída pode ser \"-\"")},
    };
    for (const Caso& caso : casos) {
        const Saida saida =
            roda(QStringList{QStringLiteral("--db"), banco, QStringLiteral("--periodo"), kPeriodo} +
                 caso.saidas);
        EXPECT_EQ(saida.status, 2) << caso.saidas.join(u' ').toStdString();
        EXPECT_TRUE(saida.erro.contains(caso.mensagem.arg(banco))) << saida.erro.toStdString();
        EXPECT_TRUE(saida.saida.isEmpty());
    }
    EXPECT_EQ(le(banco), original);
    EXPECT_EQ(entradas(outra.path()),
              (QStringList{QStringLiteral("ligado"), QStringLiteral("v.db")}));
}

TEST_F(CorvantaReport, DashWritesToStandardOutput) {
    const struct {
        const char* opcao;
        QByteArray inicio;
        const char* outra;
    } casos[] = {{"--csv",
                  "\xEF\xBB\xBF"
                  "Objeto de Custo;",
                  "--pdf"},
                 {"--xlsx", "PK", "--pdf"},
                 {"--pdf", "%PDF-", "--csv"}};
    for (const auto& caso : casos) {
        // Beside a file of another format, written as usual.
        const QString junto = arquivo("junto");
        QFile::remove(junto);
        const Saida saida =
            roda({QStringLiteral("--periodo"), kPeriodo, QString::fromLatin1(caso.opcao),
                  QStringLiteral("-"), QString::fromLatin1(caso.outra), junto});
        ASSERT_EQ(saida.status, 0) << saida.erro.toStdString();
        EXPECT_TRUE(saida.saida.startsWith(caso.inicio)) << caso.opcao;
        EXPECT_GT(le(junto).size(), 1000) << caso.opcao;
        EXPECT_FALSE(QFileInfo::exists(arquivo("-")));
    }
}

TEST_F(CorvantaReport, AFailedOutputKeepsEveryOldFileAndGivesTheSystemsReason) {
    // A file size limit fails the PDF (the largest file) as a full disk would, after the CSV and
    // the XLSX were complete: none of the three replaces its old file.
    QTemporaryDir alvos;
    const QStringList nomes = {QStringLiteral("r.csv"), QStringLiteral("r.xlsx"),
                               QStringLiteral("r.pdf")};
    for (const QString& nome : nomes)
        escreve(alvos.filePath(nome), "anterior");
    QProcess processo;
    processo.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{60000, 60000};
        ::setrlimit(RLIMIT_FSIZE, &limite);
    });
    const Saida saida =
        roda(processo, {QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--situacao"),
                        QStringLiteral("todos"), QStringLiteral("--csv"), alvos.filePath(nomes[0]),
                        QStringLiteral("--xlsx"), alvos.filePath(nomes[1]), QStringLiteral("--pdf"),
                        alvos.filePath(nomes[2])});
    EXPECT_EQ(saida.status, 1);
    EXPECT_TRUE(saida.erro.contains(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
            .arg(alvos.filePath(nomes[2]), QString::fromLocal8Bit(std::strerror(EFBIG)))))
        << saida.erro.toStdString();
    for (const QString& nome : nomes)
        EXPECT_EQ(le(alvos.filePath(nome)), QByteArray("anterior")) << nome.toStdString();
    EXPECT_EQ(entradas(alvos.path()), (QStringList{nomes[0], nomes[2], nomes[1]}));
}

TEST_F(CorvantaReport, ASignalRemovesTheTemporaries) {
    QTemporaryDir alvos;
    hostdb::DemoOptions opcoes;
    opcoes.titles = 4000;
    opcoes.anchor = QDate(2026, 6, 30);
    opcoes.password = QStringLiteral("senha-do-lote");
    const QString banco = alvos.filePath(QStringLiteral("grande.db"));
    hostdb::createDemoDatabase(banco, opcoes);
    const QString alvo = alvos.filePath(QStringLiteral("r.pdf"));
    escreve(alvo, "anterior");
    for (const int sinal : {SIGINT, SIGTERM, SIGHUP}) {
        QProcess processo;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("CORVANTA_DB_PASSWORD"), QStringLiteral("senha-do-lote"));
        processo.setProcessEnvironment(ambiente);
        processo.start(QStringLiteral(CORVANTA_REPORT),
                       {QStringLiteral("--db"), banco, QStringLiteral("--periodo"),
                        QStringLiteral("01/01/2000:31/12/2100"), QStringLiteral("--situacao"),
                        QStringLiteral("todos"), QStringLiteral("--pdf"), alvo});
        ASSERT_TRUE(processo.waitForStarted());
        // The temporary is made before the run starts; the signal comes while the run goes on.
        QElapsedTimer espera;
        espera.start();
        while (entradas(alvos.path()).filter(QStringLiteral(".r.pdf.")).isEmpty() &&
               espera.elapsed() < 30000)
            QThread::msleep(2);
        ASSERT_EQ(entradas(alvos.path()).filter(QStringLiteral(".r.pdf.")).size(), 1) << sinal;
        ::kill(static_cast<pid_t>(processo.processId()), sinal);
        ASSERT_TRUE(processo.waitForFinished(60000));
        EXPECT_EQ(processo.exitStatus(), QProcess::CrashExit) << sinal;
        EXPECT_EQ(entradas(alvos.path()),
                  (QStringList{QStringLiteral("grande.db"), QStringLiteral("r.pdf")}))
            << sinal;
        EXPECT_EQ(le(alvo), QByteArray("anterior")) << sinal;
    }
}

TEST_F(CorvantaReport, ARunPastItsTimeLimitEndsAndWritesNothing) {
    QTemporaryDir alvos;
    hostdb::DemoOptions opcoes;
    opcoes.titles = 60000;
    opcoes.anchor = QDate(2026, 6, 30);
    opcoes.password = QStringLiteral("senha-do-lote");
    const QString banco = alvos.filePath(QStringLiteral("grande.db"));
    hostdb::createDemoDatabase(banco, opcoes);
    const Saida saida =
        roda({QStringLiteral("--db"), banco, QStringLiteral("--periodo"),
              QStringLiteral("01/01/2000:31/12/2100"), QStringLiteral("--situacao"),
              QStringLiteral("todos"), QStringLiteral("--tempo-limite"), QStringLiteral("1"),
              QStringLiteral("--pdf"), alvos.filePath(QStringLiteral("r.pdf")),
              QStringLiteral("--csv"), alvos.filePath(QStringLiteral("r.csv"))});
    EXPECT_EQ(saida.status, 1);
    EXPECT_TRUE(saida.erro.contains(QStringLiteral(
        "corvanta-report: o tempo limite de 1 s (--tempo-limite) se esgotou; nenhum arquivo foi "
        "gravado.")))
        << saida.erro.toStdString();
    EXPECT_EQ(entradas(alvos.path()), QStringList{QStringLiteral("grande.db")});
}

} // namespace

namespace {

// --sql prints the statements of the run as the database receives them, with their parameters, and
// runs nothing.
TEST_F(CorvantaReport, SqlPrintsThePreparedStatementsWithTheirParameters) {
    const QStringList antes = entradas(pasta->path());
    const Saida saida =
        roda({QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--situacao"),
              QStringLiteral("liquidados"), QStringLiteral("--relativo-a"), QStringLiteral("baixa"),
              QStringLiteral("--totaliza-por"), QStringLiteral("agente"), QStringLiteral("--sql")});
    ASSERT_EQ(saida.status, 0) << saida.erro.toStdString();
    const QString texto = QString::fromUtf8(saida.saida);
    const QStringList blocos = texto.split(QStringLiteral("\n/\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(blocos.size(), 4) << texto.toStdString(); // three statements and the last newline
    EXPECT_TRUE(blocos[0].startsWith(QStringLiteral("-- Q_Relatorio\n")));
    EXPECT_TRUE(blocos[1].startsWith(QStringLiteral("\n-- Q_ResmGRel\n")));
    EXPECT_TRUE(blocos[2].startsWith(QStringLiteral("\n-- Q_ResumoQuebras\n")));
    const QString& titulos = blocos[0];
    EXPECT_TRUE(titulos.contains(QStringLiteral("-- :PENDENTES = 'N'\n")));
    EXPECT_TRUE(titulos.contains(QStringLiteral("-- :LIQUIDADOS = 'S'\n")));
    EXPECT_TRUE(
        titulos.contains(QStringLiteral("-- :DATA_INICIAL = TO_DATE('01/01/2025 00:00:00'")));
    EXPECT_TRUE(titulos.contains(QStringLiteral("-- :CLIENTE = NULL\n")));
    // The grouping filled in, the pending branches cut, the settlement period switched on.
    EXPECT_TRUE(titulos.contains(QStringLiteral("REPRESENTANTE,SACADO")));
    EXPECT_FALSE(titulos.contains(QStringLiteral("%QUEBRA%")));
    EXPECT_FALSE(titulos.contains(QStringLiteral("/*PENDENTES(I)*/")));
    EXPECT_TRUE(titulos.contains(QStringLiteral("/*BAIXA(I)*/ AND R.DATA BETWEEN")));
    EXPECT_FALSE(titulos.contains(QStringLiteral("/*VENCIMENTO(I)*/")));
    EXPECT_EQ(entradas(pasta->path()), antes) << "--sql writes nothing";

    const Saida comArquivo = roda({QStringLiteral("--periodo"), kPeriodo, QStringLiteral("--sql"),
                                   QStringLiteral("--csv"), arquivo("sql.csv")});
    EXPECT_EQ(comArquivo.status, 2);
    EXPECT_TRUE(comArquivo.erro.contains(QStringLiteral("--sql"))) << comArquivo.erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(arquivo("sql.csv")));
}

} // namespace
