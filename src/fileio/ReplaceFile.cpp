#include "fileio/ReplaceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fileio {

WriteError::WriteError(const QString& path, const QString& cause)
    : std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                             .arg(path, cause)
                             .toStdString())
    , path_(path)
    , cause_(cause)
    , message_(QString::fromStdString(what())) {}

void writeThroughTemporary(const QString& path, const std::function<void(const QString&)>& write,
                           Existing existing) {
    // Beside the target, so that the rename stays on one file system.
    const QFileInfo target(path);
    const QString targetPath = target.absoluteFilePath();
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        throw WriteError(path, temporary.errorString());
    temporary.close();
    // The writer may have replaced the file under the name; remove by name, whatever it is now.
    struct RemoveUnlessRenamed {
        QString name;
        bool renamed = false;
        ~RemoveUnlessRenamed() {
            if (!renamed)
                QFile::remove(name);
        }
    } cleanup{temporary.fileName()};
    temporary.setAutoRemove(false);
    write(cleanup.name);

    // A temporary file is private to its owner; the result gets what a plain save would give.
    const QByteArray name = QFile::encodeName(cleanup.name);
    if (existing == Existing::Replace && target.exists()) {
        QFile::setPermissions(cleanup.name, QFile::permissions(targetPath));
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(name.constData(), 0666 & ~mask);
    }
    if (existing == Existing::Keep) {
        // QFile::rename never replaces an existing file (on Linux: renameat2 without replacing),
        // so a target made meanwhile by someone else stays.
        QFile moved(cleanup.name);
        if (!moved.rename(targetPath)) {
            throw WriteError(path, QFileInfo::exists(targetPath)
                                       ? QString::fromLocal8Bit(std::strerror(EEXIST))
                                       : moved.errorString());
        }
    } else if (std::rename(name.constData(), QFile::encodeName(targetPath).constData()) != 0) {
        // QFile::rename refuses to replace an existing file; rename(2) replaces it atomically.
        throw WriteError(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    cleanup.renamed = true;
}

} // namespace fileio
