#include "export/OutputFile.h"

#include "export/Table.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tableexport {

namespace {

constexpr qsizetype BufferSize = 1 << 16;

} // namespace

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString writeFailure(const QString& path, const QString& cause) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, cause);
}

void checkOutputTarget(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        if (errno == ENOENT)
            return;
        throw ExportError(writeFailure(path, systemReason(errno)));
    }
    if (S_ISLNK(info.st_mode))
        throw ExportError(writeFailure(
            path, QStringLiteral("é um link simbólico; o relatório não é gravado através de "
                                 "links nem os substitui")));
    if (!S_ISREG(info.st_mode))
        throw ExportError(writeFailure(
            path, QStringLiteral("não é um arquivo comum (dispositivo, FIFO, pasta ...); só um "
                                 "arquivo comum é substituído, ou \"-\" para a saída padrão")));
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::access(name.constData(), W_OK) != 0)
        throw ExportError(writeFailure(path, QStringLiteral("o arquivo é somente leitura")));
}

OutputFile::OutputFile(const QString& path)
    : path_(path) {}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool OutputFile::openForWriting() {
    descriptor_ = ::open(QFile::encodeName(path_).constData(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor_ < 0) {
        setErrorString(systemReason(errno));
        return false;
    }
    buffer_.reserve(BufferSize);
    return QIODevice::open(QIODevice::WriteOnly);
}

qint64 OutputFile::writeData(const char* data, qint64 size) {
    if (error_ != 0)
        return -1;
    if (buffer_.size() + size > BufferSize && !flushBuffer())
        return -1;
    if (size >= BufferSize) {
        buffer_.append(data, size);
        return flushBuffer() ? size : -1;
    }
    buffer_.append(data, size);
    return size;
}

bool OutputFile::flushBuffer() {
    const char* data = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor_, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failWith(errno);
            return false;
        }
        data += written;
        left -= written;
    }
    buffer_.clear();
    return true;
}

void OutputFile::failWith(int error) {
    if (error_ == 0) {
        error_ = error;
        setErrorString(systemReason(error));
    }
}

void OutputFile::close() {
    if (descriptor_ >= 0) {
        if (error_ == 0)
            flushBuffer();
        if (::close(descriptor_) != 0)
            failWith(errno);
        descriptor_ = -1;
    }
    // QIODevice::close() forgets the error text; keep the system's reason.
    const QString reason = errorString();
    QIODevice::close();
    if (error_ != 0)
        setErrorString(reason);
}

bool OutputFile::finish() {
    close();
    return error_ == 0;
}

void writeFileBytes(const QString& file, const QByteArray& bytes, const QString& target) {
    OutputFile output(file);
    if (!output.openForWriting() || output.write(bytes) != bytes.size() || !output.finish())
        throw ExportError(writeFailure(target, output.errorString()));
}

} // namespace tableexport
