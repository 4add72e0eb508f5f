#include "SaidasLote.h"

#include "LimpezaSinais.h"
#include "OpcoesLinha.h"

#include "export/OutputFile.h"
#include "export/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const QString kSaidaPadrao = QStringLiteral("-");

// What makes two names one file: the same inode when the file exists, else the same canonical
// folder and name.
QString identidade(const QString& caminho) {
    struct stat info {};
    if (::stat(QFile::encodeName(caminho).constData(), &info) == 0)
        return QStringLiteral("inode %1:%2").arg(info.st_dev).arg(info.st_ino);
    const QFileInfo arquivo(caminho);
    QString pasta = QFileInfo(arquivo.absolutePath()).canonicalFilePath();
    if (pasta.isEmpty())
        pasta = arquivo.absolutePath();
    return pasta + u'/' + arquivo.fileName();
}

// A new file named after modelo, its XXXXXX made random. The name is registered for the signal
// handler before the file exists: a signal that came between the file's creation and its
// registration would leave the file behind.
QString criaTemporario(const QString& modelo, const QString& nome) {
    static const char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const qsizetype marca = modelo.lastIndexOf(QStringLiteral("XXXXXX"));
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        QString caminho = modelo;
        for (qsizetype i = 0; i < 6; ++i)
            caminho[marca + i] =
                QLatin1Char(kLetras[QRandomGenerator::global()->bounded(int(sizeof kLetras) - 1)]);
        const QByteArray nomeArquivo = QFile::encodeName(caminho);
        if (!limpeza::Registra(nomeArquivo))
            throw tableexport::ExportError(tableexport::writeFailure(
                nome, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))));
        QFile arquivo(caminho);
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return caminho;
        limpeza::Esquece(nomeArquivo);
        // Another file took the name: try another one.
        if (!arquivo.exists())
            throw tableexport::ExportError(tableexport::writeFailure(nome, arquivo.errorString()));
    }
    throw tableexport::ExportError(
        tableexport::writeFailure(nome, QString::fromLocal8Bit(std::strerror(EEXIST))));
}

// The permissions a plain save gives: those of the file replaced, else the umask's.
void ajustaPermissoes(const QByteArray& temporario, const QByteArray& alvo) {
    struct stat info {};
    if (::stat(alvo.constData(), &info) == 0) {
        ::chmod(temporario.constData(), info.st_mode & 07777);
        return;
    }
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::chmod(temporario.constData(), 0666 & ~mascara);
}

void copiaParaSaidaPadrao(const QString& temporario) {
    const auto falha = [](int erro) {
        return tableexport::ExportError(
            QStringLiteral("Não foi possível gravar na saída padrão: %1")
                .arg(tableexport::systemReason(erro)));
    };
    const int origem = ::open(QFile::encodeName(temporario).constData(), O_RDONLY | O_CLOEXEC);
    if (origem < 0)
        throw falha(errno);
    char bloco[1 << 16];
    for (;;) {
        const ssize_t lidos = ::read(origem, bloco, sizeof bloco);
        if (lidos == 0)
            break;
        if (lidos < 0) {
            if (errno == EINTR)
                continue;
            const int erro = errno;
            ::close(origem);
            throw falha(erro);
        }
        for (ssize_t feito = 0; feito < lidos;) {
            const ssize_t escritos = ::write(STDOUT_FILENO, bloco + feito, lidos - feito);
            if (escritos < 0) {
                if (errno == EINTR)
                    continue;
                const int erro = errno;
                ::close(origem);
                throw falha(erro);
            }
            feito += escritos;
        }
    }
    ::close(origem);
}

// Holds SIGINT, SIGTERM, SIGHUP and SIGALRM off while the outputs are put in place, so that a
// run never ends between two renames.
class SinaisSuspensos {
public:
    SinaisSuspensos() {
        sigset_t sinais;
        sigemptyset(&sinais);
        for (const int sinal : {SIGINT, SIGTERM, SIGHUP, SIGALRM})
            sigaddset(&sinais, sinal);
        sigprocmask(SIG_BLOCK, &sinais, &anteriores_);
    }
    ~SinaisSuspensos() { sigprocmask(SIG_SETMASK, &anteriores_, nullptr); }
    SinaisSuspensos(const SinaisSuspensos&) = delete;
    SinaisSuspensos& operator=(const SinaisSuspensos&) = delete;

private:
    sigset_t anteriores_;
};

} // namespace

SaidasLote::SaidasLote(const QList<Saida>& saidas, const QString& banco) {
    int padrao = 0;
    QList<std::pair<QString, QString>> vistos; // identity, option
    if (!banco.isEmpty())
        vistos.append({identidade(banco), QStringLiteral("--db")});
    for (const Saida& saida : saidas) {
        if (saida.caminho.isEmpty())
            throw OpcaoInvalida(QStringLiteral("--%1: indique o arquivo, ou \"-\" para a saída "
                                               "padrão.")
                                    .arg(saida.opcao));
        if (saida.caminho == kSaidaPadrao) {
            if (++padrao > 1)
                throw OpcaoInvalida(QStringLiteral("--%1: só uma saída pode ser \"-\" (a saída "
                                                   "padrão).")
                                        .arg(saida.opcao));
            continue;
        }
        const QString chave = identidade(saida.caminho);
        for (const auto& [outra, opcao] : vistos) {
            if (outra == chave)
                throw OpcaoInvalida(QStringLiteral("--%1: \"%2\" é o mesmo arquivo de %3; cada "
                                                   "saída precisa do seu.")
                                        .arg(saida.opcao, saida.caminho, opcao));
        }
        vistos.append({chave, QStringLiteral("--") + saida.opcao});
    }

    for (const Saida& saida : saidas) {
        if (saida.caminho != kSaidaPadrao)
            tableexport::checkOutputTarget(saida.caminho);
    }
    try {
        for (const Saida& saida : saidas) {
            const bool naSaidaPadrao = saida.caminho == kSaidaPadrao;
            const QFileInfo alvo(saida.caminho);
            const QString modelo =
                naSaidaPadrao
                    ? QDir(QDir::tempPath())
                          .filePath(QStringLiteral("corvanta-report.%1.XXXXXX").arg(saida.opcao))
                    : alvo.absoluteDir().filePath(
                          QStringLiteral(".%1.XXXXXX").arg(alvo.fileName()));
            const QString nomeMostrado =
                naSaidaPadrao ? QStringLiteral("saída padrão") : saida.caminho;
            arquivos_.append({saida, criaTemporario(modelo, nomeMostrado), naSaidaPadrao});
        }
    } catch (...) {
        removeTemporarios();
        throw;
    }
}

SaidasLote::~SaidasLote() {
    removeTemporarios();
}

void SaidasLote::removeTemporarios() {
    for (Arquivo& arquivo : arquivos_) {
        if (!arquivo.temporario.isEmpty()) {
            const QByteArray nome = QFile::encodeName(arquivo.temporario);
            ::unlink(nome.constData());
            limpeza::Esquece(nome);
            arquivo.temporario.clear();
        }
    }
}

const SaidasLote::Arquivo* SaidasLote::procura(const QString& opcao) const {
    for (const Arquivo& arquivo : arquivos_) {
        if (arquivo.saida.opcao == opcao)
            return &arquivo;
    }
    return nullptr;
}

bool SaidasLote::pede(const QString& opcao) const {
    return procura(opcao) != nullptr;
}

QString SaidasLote::temporario(const QString& opcao) const {
    const Arquivo* arquivo = procura(opcao);
    return arquivo ? arquivo->temporario : QString();
}

QString SaidasLote::nome(const QString& opcao) const {
    const Arquivo* arquivo = procura(opcao);
    if (!arquivo)
        return {};
    return arquivo->padrao ? QStringLiteral("saída padrão") : arquivo->saida.caminho;
}

void SaidasLote::Conclui() {
    const SinaisSuspensos suspensos;
    for (const Arquivo& arquivo : arquivos_) {
        if (arquivo.padrao)
            copiaParaSaidaPadrao(arquivo.temporario);
    }
    std::fflush(stdout);
    for (Arquivo& arquivo : arquivos_) {
        if (arquivo.padrao)
            continue;
        // Checked again: the target may have changed while the run went on. A rename replaces a
        // link put there meanwhile rather than writing through it.
        tableexport::checkOutputTarget(arquivo.saida.caminho);
        const QByteArray temporario = QFile::encodeName(arquivo.temporario);
        const QByteArray alvo = QFile::encodeName(arquivo.saida.caminho);
        ajustaPermissoes(temporario, alvo);
        if (std::rename(temporario.constData(), alvo.constData()) != 0)
            throw tableexport::ExportError(
                tableexport::writeFailure(arquivo.saida.caminho, tableexport::systemReason(errno)));
        limpeza::Esquece(temporario);
        arquivo.temporario.clear();
    }
    // The run is complete: a time limit (PrazoLote) that runs out now has nothing left to stop,
    // and its signal, held off meanwhile, is dropped.
    ::alarm(0);
    std::signal(SIGALRM, SIG_IGN);
}
