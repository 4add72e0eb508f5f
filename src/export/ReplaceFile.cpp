#include "export/ReplaceFile.h"

#include "export/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tableexport {

void writeThroughTemporary(const QString& path, const std::function<void(const QString&)>& write) {
    const auto fail = [&path](const QString& cause) {
        throw ExportError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, cause));
    };
    // Beside the target, so that the rename stays on one file system.
    const QFileInfo target(path);
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        fail(temporary.errorString());
    temporary.close();
    write(temporary.fileName());

    // A temporary file is private to its owner; the result gets what a plain save would give.
    const QByteArray name = QFile::encodeName(temporary.fileName());
    if (target.exists()) {
        temporary.setPermissions(QFile::permissions(target.absoluteFilePath()));
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(name.constData(), 0666 & ~mask);
    }
    // QFile::rename refuses to replace an existing file; rename(2) replaces it atomically.
    if (std::rename(name.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
        0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    temporary.setAutoRemove(false);
}

} // namespace tableexport
