#pragma once

// The same demo data on both engines for the receivables report's queries: one embedded host
// database file and one database on the test cluster's PostgreSQL server, filled by the same
// generator with the same seed and anchor, their server clocks fixed at the same moment. Built
// once per test program (BasesDemo::instancia) and dropped when the program ends; a session of
// either engine is handed to the library's connection "Data_Base" as a host hands its own
// (ConexaoMotor). Outside CTest there is no server, and the cases skip.

#include "PgCluster.h"
#include "QtPrinters.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/PgHostDb.h"
#include "session/db/Connection.h"
#include "session/db/Field.h"
#include "session/db/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QTemporaryDir>
#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

enum class Motor { SQLite, PostgreSQL };

inline const char* nomeMotor(Motor motor) {
    return motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
}

class BasesDemo {
public:
    static constexpr int kTitulos = 10000;
    static constexpr quint64 kSemente = 7;
    // The demo users' password; the roles belong to the whole server, so every test that makes
    // demo data there uses this one.
    static QString senha() { return QStringLiteral("senha-demo"); }
    // The day the data lead up to; the server clocks stand at its noon.
    static QDate ancora() { return QDate(2024, 6, 15); }

    // The databases of this program, made on the first call; null with the reason in `motivo`
    // when there is no server (outside CTest) or they could not be made.
    static BasesDemo* instancia(std::string* motivo) {
        if (!unica() && falha().empty()) {
            const std::optional<PgCluster> cluster = pgCluster();
            if (!cluster) {
                falha() = "no PostgreSQL test server (run through CTest)";
            } else {
                try {
                    unica().reset(new BasesDemo(*cluster));
                } catch (const hostdb::HostDbError& erro) {
                    falha() = std::string("the demo databases could not be made: ") + erro.what();
                }
            }
        }
        *motivo = falha();
        return unica().get();
    }

    // Closes the sessions and drops the server's database; the end of the program does it.
    static void descarta() { unica().reset(); }

    ~BasesDemo() {
        for (sqlite3* sessao : sessoesSqlite_) {
            hostdb::closeConnection(sessao);
        }
        for (PGconn* sessao : sessoesPg_) {
            hostdb::pg::closeConnection(sessao);
        }
        try {
            hostdb::pg::dropDatabase(uriPg_, cluster_.superuserPassword);
        } catch (const hostdb::HostDbError& erro) {
            std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(uriPg_), erro.what());
        }
    }

    BasesDemo(const BasesDemo&) = delete;
    BasesDemo& operator=(const BasesDemo&) = delete;

    const QString& uriPg() const { return uriPg_; }
    const QString& arquivoSqlite() const { return arquivo_; }
    const PgCluster& cluster() const { return cluster_; }

    // The session of a demo user, logged in with company 1 as a host does; kept for the rest of
    // the program, so its key lists stay between cases (every preparation fills its own).
    void* sessao(Motor motor, const QString& usuario) {
        const QString chave = QString::fromLatin1(nomeMotor(motor)) + u'/' + usuario;
        if (!sessoes_.contains(chave)) {
            sessoes_.insert(chave, novaSessao(motor, usuario));
        }
        return sessoes_.value(chave);
    }

    // A new session of the user that the caller closes (hostdb::closeConnection or
    // hostdb::pg::closeConnection).
    void* novaSessao(Motor motor, const QString& usuario) {
        if (motor == Motor::SQLite) {
            sqlite3* sessao = hostdb::openSession(arquivo_, usuario, senha(), 1);
            sessoesSqlite_.push_back(sessao);
            return sessao;
        }
        PGconn* sessao = hostdb::pg::openSession(uriPg_, usuario, senha(), 1);
        sessoesPg_.push_back(sessao);
        return sessao;
    }

    // A superuser's connection to the server's demo database, closed with the fixture.
    PGconn* administradorPg() {
        PGconn* admin =
            hostdb::pg::connect(uriPg_, QStringLiteral("postgres"), cluster_.superuserPassword);
        sessoesPg_.push_back(admin);
        return admin;
    }

private:
    explicit BasesDemo(PgCluster cluster)
        : cluster_(std::move(cluster)) {
        hostdb::DemoOptions opcoes;
        opcoes.titles = kTitulos;
        opcoes.seed = kSemente;
        opcoes.anchor = ancora();
        opcoes.password = senha();
        const QDateTime relogio(ancora(), QTime(12, 0));

        arquivo_ = pasta_.filePath(QStringLiteral("demo.db"));
        hostdb::createDemoDatabase(arquivo_, opcoes);
        sqlite3* admin = hostdb::openConnection(arquivo_);
        hostdb::setServerClockFixed(admin, relogio);
        hostdb::closeConnection(admin);

        uriPg_ = cluster_.uriFor(
            QStringLiteral("corvanta_motores_%1").arg(QCoreApplication::applicationPid()));
        hostdb::pg::dropDatabase(uriPg_, cluster_.superuserPassword);
        hostdb::pg::createDemoDatabase(uriPg_, cluster_.superuserPassword, opcoes);
        PGconn* adminPg = administradorPg();
        hostdb::pg::setServerClockFixed(adminPg, relogio);
    }

    static std::unique_ptr<BasesDemo>& unica() {
        static std::unique_ptr<BasesDemo> bases;
        return bases;
    }
    static std::string& falha() {
        static std::string texto;
        return texto;
    }

    PgCluster cluster_;
    QTemporaryDir pasta_;
    QString arquivo_;
    QString uriPg_;
    QMap<QString, void*> sessoes_;
    std::vector<sqlite3*> sessoesSqlite_;
    std::vector<PGconn*> sessoesPg_;
};

// Drops the demo databases when the program's tests are over, while the application object and the
// connection registry still exist.
class AmbienteBasesDemo : public testing::Environment {
public:
    void TearDown() override { BasesDemo::descarta(); }
};
inline testing::Environment* const kAmbienteBasesDemo =
    testing::AddGlobalTestEnvironment(new AmbienteBasesDemo);

// A test over the demo databases of both engines; it skips when they cannot be had.
template <typename Base = testing::Test> class ComBasesDemo : public Base {
protected:
    void SetUp() override {
        std::string motivo;
        bases_ = BasesDemo::instancia(&motivo);
        if (bases_ == nullptr) {
            GTEST_SKIP() << motivo;
        }
    }

    BasesDemo* bases_ = nullptr;
};

// The library's connection "Data_Base" over a session of one engine, as a host hands its own
// connection (the session stays open when this goes).
class ConexaoMotor {
public:
    ConexaoMotor(Motor motor, void* sessao, const QString& nome = QStringLiteral("Data_Base"))
        : conexao_(nome, motor == Motor::SQLite ? QStringLiteral("ORACLE")
                                                : QStringLiteral("POSTGRESQL")) {
        conexao_.adoptHandle(sessao);
    }
    db::Connection& conexao() { return conexao_; }

private:
    db::Connection conexao_;
};

// The rows of a query as both engines must give them: every value as a typed text, numbers
// rounded to the report's two decimals, dates as date-times, texts exact, NULL apart from an
// empty text.
struct Tabela {
    QStringList colunas;
    std::vector<QStringList> linhas;
    // The values as read, for what a text cannot settle (see mesmasCelulas).
    std::vector<QVariantList> valores;
};

inline QString celula(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) {
        return QStringLiteral("NULL");
    }
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        double x = std::round(valor.toDouble() * 100) / 100;
        if (x == 0) {
            x = 0; // no "-0.00"
        }
        return QStringLiteral("n:") + QString::number(x, 'f', 2);
    }
    case QMetaType::QDateTime:
        return QStringLiteral("d:") +
               valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return QStringLiteral("d:") +
               valor.toDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QStringLiteral("b:") + QString::fromLatin1(valor.toByteArray().toHex());
    default:
        return QStringLiteral("t:") + valor.toString();
    }
}

inline void juntaLinha(Tabela& tabela, const QVariantList& valores) {
    QStringList linha;
    linha.reserve(valores.size());
    for (const QVariant& valor : valores) {
        linha << celula(valor);
    }
    tabela.linhas.push_back(std::move(linha));
    tabela.valores.push_back(valores);
}

// Whether two cells hold the same value. A date that the embedded engine knows only as a number
// (a date parameter given back as a column: SQLite knows dates from declared columns alone) is
// the same as the server's date-time when its day number reads as that date-time.
inline bool mesmasCelulas(const QString& sqlite, const QVariant& valorSqlite, const QString& pg) {
    if (sqlite == pg) {
        return true;
    }
    return sqlite.startsWith(QLatin1String("n:")) && pg.startsWith(QLatin1String("d:")) &&
           celula(db::Field(QString(), valorSqlite).asDateTime()) == pg;
}

// The rows of an open query from its current row on. Column names compare without case: the
// server gives unquoted names upper case, the embedded engine as the text writes them.
inline Tabela leTabela(db::Query& consulta) {
    Tabela tabela;
    for (int i = 0; i < consulta.fieldCount(); ++i) {
        tabela.colunas << consulta.fieldName(i).toUpper();
    }
    for (; !consulta.eof(); consulta.next()) {
        QVariantList valores;
        for (int i = 0; i < consulta.fieldCount(); ++i) {
            valores << consulta.field(i).value();
        }
        juntaLinha(tabela, valores);
    }
    return tabela;
}

// Whether two runs gave the same rows in the same order (the embedded engine's and the server's,
// unless named otherwise); otherwise what differs, briefly: the row counts, and the first rows that
// differ with the columns in which they do.
inline testing::AssertionResult mesmasLinhas(const Tabela& sqlite, const Tabela& pg,
                                             const std::string& nomeA = "SQLite",
                                             const std::string& nomeB = "PostgreSQL") {
    if (sqlite.colunas != pg.colunas) {
        return testing::AssertionFailure()
               << "columns differ\n  " << nomeA << ": " << sqlite.colunas.join(u',').toStdString()
               << "\n  " << nomeB << ": " << pg.colunas.join(u',').toStdString();
    }
    std::string diferencas;
    int contadas = 0;
    int diferentes = 0;
    const size_t n = std::min(sqlite.linhas.size(), pg.linhas.size());
    for (size_t i = 0; i < n; ++i) {
        if (sqlite.linhas[i] == pg.linhas[i]) {
            continue;
        }
        bool iguais = true;
        for (qsizetype c = 0; c < sqlite.colunas.size(); ++c) {
            iguais = iguais && mesmasCelulas(sqlite.linhas[i].at(c), sqlite.valores[i].at(c),
                                             pg.linhas[i].at(c));
        }
        if (iguais) {
            continue;
        }
        ++diferentes;
        if (contadas++ >= 3) {
            continue;
        }
        diferencas += "  row " + std::to_string(i + 1) + ":";
        for (qsizetype c = 0; c < sqlite.colunas.size(); ++c) {
            if (!mesmasCelulas(sqlite.linhas[i].at(c), sqlite.valores[i].at(c),
                               pg.linhas[i].at(c))) {
                diferencas += " " + sqlite.colunas.at(c).toStdString() + " " + nomeA + " " +
                              sqlite.linhas[i].at(c).toStdString() + " / " + nomeB + " " +
                              pg.linhas[i].at(c).toStdString() + ";";
            }
        }
        diferencas += "\n";
    }
    if (diferentes == 0 && sqlite.linhas.size() == pg.linhas.size()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << nomeA << " " << sqlite.linhas.size() << " rows, " << nomeB << " " << pg.linhas.size()
           << " rows; " << diferentes << " of the first " << n << " differ\n"
           << diferencas;
}
