#include "PgCluster.h"
#include "ReadBack.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/PgHostDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

// corvanta-report on a database of the test cluster's PostgreSQL server against the same run on an
// embedded file filled from the same seed and anchor, both server clocks at the same moment.
namespace {

struct Saida {
    int status;
    QString erro;
};

class CorvantaReportServidor : public ::testing::Test {
protected:
    // The demo users' roles belong to the whole server, so every test that makes demo data there
    // gives them this password.
    static QString senha() { return QStringLiteral("senha-demo"); }

    static void SetUpTestSuite() {
        cluster = pgCluster();
        if (!cluster)
            return;
        pasta = new QTemporaryDir;
        hostdb::DemoOptions opcoes;
        opcoes.titles = 200;
        opcoes.seed = 11;
        opcoes.anchor = QDate(2026, 6, 30);
        opcoes.password = senha();
        const QDateTime relogio(opcoes.anchor, QTime(9, 30));
        try {
            hostdb::createDemoDatabase(arquivo("demo.db"), opcoes);
            sqlite3* admin = hostdb::openConnection(arquivo("demo.db"));
            hostdb::setServerClockFixed(admin, relogio);
            hostdb::closeConnection(admin);

            uri = cluster->uriFor(
                QStringLiteral("corvanta_lote_%1").arg(QCoreApplication::applicationPid()));
            hostdb::pg::dropDatabase(uri, cluster->superuserPassword);
            hostdb::pg::createDemoDatabase(uri, cluster->superuserPassword, opcoes);
            PGconn* adminPg =
                hostdb::pg::connect(uri, QStringLiteral("postgres"), cluster->superuserPassword);
            hostdb::pg::setServerClockFixed(adminPg, relogio);
            hostdb::pg::closeConnection(adminPg);
        } catch (const hostdb::HostDbError& e) {
            falha = e.message();
        }
    }

    static void TearDownTestSuite() {
        if (!uri.isEmpty()) {
            try {
                hostdb::pg::dropDatabase(uri, cluster->superuserPassword);
            } catch (const hostdb::HostDbError& e) {
                ADD_FAILURE() << "could not drop the test database: " << e.what();
            }
        }
        delete pasta;
        pasta = nullptr;
    }

    void SetUp() override {
        if (!cluster)
            GTEST_SKIP() << "no PostgreSQL test server (run through CTest)";
        ASSERT_TRUE(falha.isEmpty()) << falha.toStdString();
    }

    static QString arquivo(const QString& nome) { return pasta->filePath(nome); }
    static QString arquivo(const char* nome) { return arquivo(QString::fromLatin1(nome)); }

    static Saida roda(const QString& banco, const QString& senhaUsuario, QStringList argumentos) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("CORVANTA_DB_PASSWORD"), senhaUsuario);
        QProcess processo;
        processo.setProcessEnvironment(ambiente);
        argumentos.prepend(banco);
        argumentos.prepend(QStringLiteral("--db"));
        processo.start(QStringLiteral(CORVANTA_REPORT), argumentos);
        processo.waitForFinished(120000);
        return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardError())};
    }

    static std::optional<PgCluster> cluster;
    static QTemporaryDir* pasta;
    static QString uri;
    static QString falha;
};

std::optional<PgCluster> CorvantaReportServidor::cluster;
QTemporaryDir* CorvantaReportServidor::pasta = nullptr;
QString CorvantaReportServidor::uri;
QString CorvantaReportServidor::falha;

qsizetype paginas(const QString& pdf) {
    QFile arquivo(pdf);
    if (!arquivo.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page\\b"));
    return QString::fromLatin1(arquivo.readAll()).count(pagina);
}

TEST_F(CorvantaReportServidor, GivesTheRowsAndPagesOfTheSameRunOnAFile) {
    const QString periodo = QStringLiteral("01/01/2025:31/12/2027");
    struct Caso {
        const char* nome;
        QStringList argumentos;
    };
    const Caso casos[] = {
        {"pendentes-cliente", {}},
        {"todos-vencimento",
         {QStringLiteral("--situacao"), QStringLiteral("todos"), QStringLiteral("--totaliza-por"),
          QStringLiteral("vencimento"), QStringLiteral("--resumo-indices"), QStringLiteral("sim")}},
        {"liquidados-agente-baixa",
         {QStringLiteral("--situacao"), QStringLiteral("liquidados"),
          QStringLiteral("--relativo-a"), QStringLiteral("baixa"), QStringLiteral("--totaliza-por"),
          QStringLiteral("agente")}},
        {"pendentes-cobranca-data-base",
         {QStringLiteral("--totaliza-por"), QStringLiteral("cobranca"),
          QStringLiteral("--data-base"), QStringLiteral("15/05/2026"),
          QStringLiteral("--cheques-pre-datados"), QStringLiteral("nao"),
          QStringLiteral("--abatimento"), QStringLiteral("sim")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString nome = QString::fromLatin1(caso.nome);
        const auto argumentos = [&](const QString& motor) {
            return QStringList{QStringLiteral("--periodo"), periodo}
                   << caso.argumentos << QStringLiteral("--csv")
                   << arquivo(nome + u'-' + motor + QStringLiteral(".csv"))
                   << QStringLiteral("--pdf")
                   << arquivo(nome + u'-' + motor + QStringLiteral(".pdf"));
        };
        const Saida local =
            roda(arquivo("demo.db"), senha(), argumentos(QStringLiteral("arquivo")));
        EXPECT_EQ(local.status, 0) << local.erro.toStdString();
        // The role's name as the server folds it, whatever the case it is given in.
        const Saida servidor =
            roda(uri, senha(),
                 argumentos(QStringLiteral("servidor"))
                     << QStringLiteral("--usuario") << QStringLiteral("Gerente"));
        EXPECT_EQ(servidor.status, 0) << servidor.erro.toStdString();
        if (local.status != 0 || servidor.status != 0)
            continue;

        const QJsonArray esperadas = readback::csv(arquivo(nome + QStringLiteral("-arquivo.csv")));
        const QJsonArray linhas = readback::csv(arquivo(nome + QStringLiteral("-servidor.csv")));
        EXPECT_GT(esperadas.size(), 2);
        EXPECT_EQ(linhas.size(), esperadas.size());
        for (qsizetype i = 0; i < std::min(linhas.size(), esperadas.size()); ++i) {
            EXPECT_EQ(linhas[i].toArray(), esperadas[i].toArray())
                << "row " << i << "\n  server: "
                << QJsonDocument(linhas[i].toArray()).toJson(QJsonDocument::Compact).toStdString()
                << "\n  file:   "
                << QJsonDocument(esperadas[i].toArray())
                       .toJson(QJsonDocument::Compact)
                       .toStdString();
        }
        const qsizetype paginasLocal = paginas(arquivo(nome + QStringLiteral("-arquivo.pdf")));
        EXPECT_GT(paginasLocal, 0);
        EXPECT_EQ(paginas(arquivo(nome + QStringLiteral("-servidor.pdf"))), paginasLocal);
    }
}

TEST_F(CorvantaReportServidor, ARefusedLoginPrintsNoPassword) {
    // A password written into the URI is not the user's password either, and is not shown; nor
    // when libpq cannot read the URI, whose text it would quote.
    QUrl comSenha(uri);
    comSenha.setUserName(QStringLiteral("gerente"));
    comSenha.setPassword(QStringLiteral("senha-na-uri"));
    const QString ilegivel = QStringLiteral("postgresql://gerente:senha-na-uri@[::1/demo");
    struct Caso {
        QString banco;
        QString mensagem;
    } const casos[] = {
        {comSenha.toString(),
         QStringLiteral("password authentication failed for user \"gerente\"")},
        {ilegivel,
         QStringLiteral("postgresql://gerente:***@[::1/demo is not a valid connection address")},
    };
    for (const Caso& caso : casos) {
        const Saida saida =
            roda(caso.banco, QStringLiteral("senha-errada-do-ambiente"),
                 {QStringLiteral("--periodo"), QStringLiteral("01/01/2025:31/12/2027"),
                  QStringLiteral("--csv"), arquivo("recusado.csv")});
        EXPECT_EQ(saida.status, 1) << caso.mensagem.toStdString();
        EXPECT_TRUE(saida.erro.contains(caso.mensagem)) << saida.erro.toStdString();
        EXPECT_FALSE(saida.erro.contains(QStringLiteral("senha-errada-do-ambiente")))
            << saida.erro.toStdString();
        EXPECT_FALSE(saida.erro.contains(QStringLiteral("senha-na-uri")))
            << saida.erro.toStdString();
        EXPECT_FALSE(QFile::exists(arquivo("recusado.csv")));
    }
}

TEST_F(CorvantaReportServidor, AStatementThatNeverEndsStopsAtTheTimeLimit) {
    // Another session holds the titles' table: the report's query waits for it until the limit.
    PGconn* outra =
        hostdb::pg::connect(uri, QStringLiteral("postgres"), cluster->superuserPassword);
    hostdb::pg::exec(outra, QStringLiteral("BEGIN; LOCK TABLE zenta_fin.titulo_receber IN ACCESS "
                                           "EXCLUSIVE MODE"));
    const Saida saida = roda(uri, senha(),
                             {QStringLiteral("--periodo"), QStringLiteral("01/01/2025:31/12/2027"),
                              QStringLiteral("--tempo-limite"), QStringLiteral("2"),
                              QStringLiteral("--csv"), arquivo("bloqueado.csv")});
    hostdb::pg::exec(outra, QStringLiteral("ROLLBACK"));
    hostdb::pg::closeConnection(outra);
    EXPECT_EQ(saida.status, 1) << saida.erro.toStdString();
    EXPECT_TRUE(saida.erro.contains(QStringLiteral("o tempo limite de 2 s (--tempo-limite) se "
                                                   "esgotou; nenhum arquivo foi gravado.")))
        << saida.erro.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo("bloqueado.csv")));
}

} // namespace
