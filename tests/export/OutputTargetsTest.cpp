#include "export/CsvExport.h"
#include "export/XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>

// Where the table writers refuse to write, and how they fail when the system refuses them.
namespace {

using namespace tableexport;

Sheet pequena() {
    return {QStringLiteral("Títulos"),
            {{QStringLiteral("Cliente"), ColumnType::Text}},
            {{QStringLiteral("ACME")}}};
}

QByteArray conteudo(const QString& caminho) {
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<ilegível>");
}

QStringList entradas(const QString& pasta) {
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot);
}

TEST(OutputTargets, ALinkAFifoOrAReadOnlyFileIsNeverWrittenNorReplaced) {
    struct Formato {
        const char* nome;
        std::function<void(const QString&)> grava;
    };
    const Formato formatos[] = {
        {"csv", [](const QString& c) { writeCsv(c, pequena()); }},
        {"xlsx", [](const QString& c) { writeXlsx(c, {pequena()}); }},
    };
    for (const Formato& formato : formatos) {
        QTemporaryDir dir;
        const QString vitima = dir.filePath(QStringLiteral("vitima"));
        {
            QFile f(vitima);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("de outra pessoa");
        }
        const QString link = dir.filePath(QStringLiteral("link"));
        ASSERT_TRUE(QFile::link(vitima, link));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const QString protegido = dir.filePath(QStringLiteral("protegido"));
        {
            QFile f(protegido);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        // No write permission for anyone: refused even for root, who may write anywhere.
        ASSERT_EQ(::chmod(QFile::encodeName(protegido).constData(), 0444), 0);

        for (const QString& alvo : {link, fifo, protegido}) {
            try {
                formato.grava(alvo);
                ADD_FAILURE() << formato.nome << ": written to " << alvo.toStdString();
            } catch (const ExportError& e) {
                EXPECT_TRUE(e.message().contains(alvo)) << e.what();
            }
        }
        EXPECT_EQ(conteudo(vitima), QByteArray("de outra pessoa")) << formato.nome;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << formato.nome;
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << formato.nome;
        EXPECT_EQ(conteudo(protegido), QByteArray("anterior")) << formato.nome;
        EXPECT_EQ(entradas(dir.path()).size(), 4) << entradas(dir.path()).join(u' ').toStdString();
    }
}

// Runs `corpo` in a child process and gives its exit status; the child's own limits and signals
// do not touch the test.
int emFilho(const std::function<int()>& corpo) {
    const pid_t filho = ::fork();
    if (filho == 0)
        ::_exit(corpo());
    int status = 0;
    ::waitpid(filho, &status, 0);
    return status;
}

TEST(OutputTargets, AFullDiskGivesTheSystemsReason) {
    // A file size limit fails the writes as a full disk does, with its own reason.
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("grande.csv"));
    const int status = emFilho([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        Sheet sheet = pequena();
        for (int i = 0; i < 2000; ++i)
            sheet.rows.append(QVariantList{QStringLiteral("cliente número %1").arg(i)});
        try {
            writeCsv(caminho, sheet);
        } catch (const ExportError& e) {
            return e.message().contains(QString::fromLocal8Bit(std::strerror(EFBIG))) ? 3 : 4;
        }
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "4: the message does not give the system's reason";
    EXPECT_TRUE(entradas(dir.path()).isEmpty());
}

TEST(OutputTargets, NoMemoryLimitCrashesTheWorkbookOrLeavesAFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#else
    Sheet sheet{QStringLiteral("Títulos"),
                {{QStringLiteral("Cliente"), ColumnType::Text},
                 {QStringLiteral("Valor"), ColumnType::Money}},
                {}};
    for (int i = 0; i < 60000; ++i)
        sheet.rows.append(QVariantList{QStringLiteral("cliente %1 de nome comprido").arg(i), i});

    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("m.xlsx"));
    int recusas = 0;
    int ultimo = -1;
    for (const long mebibytes : {1, 3, 6, 10, 15, 22, 30, 45, 70, 1024}) {
        const int status = emFilho([&] {
            // The limit counts from what the process already holds.
            QFile statm(QStringLiteral("/proc/self/statm"));
            if (!statm.open(QIODevice::ReadOnly))
                return 5;
            const rlim_t atual = statm.readAll().split(' ').value(0).toULongLong() *
                                 static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
            const rlimit limite{atual + (mebibytes << 20), atual + (mebibytes << 20)};
            ::setrlimit(RLIMIT_AS, &limite);
            try {
                writeXlsx(caminho, {sheet});
            } catch (const ExportError&) {
                return 3;
            }
            return 0;
        });
        ASSERT_TRUE(WIFEXITED(status)) << mebibytes << " MiB: killed by signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)
            << mebibytes << " MiB: status " << WEXITSTATUS(status);
        ultimo = WEXITSTATUS(status);
        if (WEXITSTATUS(status) == 3) {
            ++recusas;
            EXPECT_TRUE(entradas(dir.path()).isEmpty()) << mebibytes << " MiB";
        } else {
            EXPECT_EQ(entradas(dir.path()), QStringList{QStringLiteral("m.xlsx")});
            QFile::remove(caminho);
        }
    }
    // The limits reached the writer: some failed, and the largest was enough.
    EXPECT_GT(recusas, 0);
    EXPECT_EQ(ultimo, 0);
#endif
}

} // namespace
