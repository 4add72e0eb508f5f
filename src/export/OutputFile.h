#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace tableexport {

// Refuses, with ExportError naming `path`, a target that a report must not be written to: a
// symbolic link (its target may be anyone's file; the link itself is left alone as well), any
// file that is not a regular file (a device, a FIFO, a folder ...), and a read-only file: one
// the user may not write, or one without write permission for anyone, which is refused even to
// root, who may write anywhere. A target that does not exist yet is fine.
void checkOutputTarget(const QString& path);

// A file opened for writing with the system's own calls, so that a failure keeps the system's
// reason ("No space left on device") where QFileDevice sometimes has none to give. Writes are
// buffered; the first failure is kept and every later write fails too. Never follows a symbolic
// link at `path`.
class OutputFile : public QIODevice {
public:
    explicit OutputFile(const QString& path);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the file, emptying it. False with errorString() when the system refuses.
    bool openForWriting();
    // Writes out what is buffered and closes the file: false with errorString() when any write
    // or the close failed.
    bool finish();
    void close() override;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();
    void failWith(int error);

    QString path_;
    int descriptor_ = -1;
    QByteArray buffer_;
    int error_ = 0;
};

// Writes `bytes` to `file` (emptied first), the temporary of `target`. Throws ExportError naming
// `target`, with the system's reason.
void writeFileBytes(const QString& file, const QByteArray& bytes, const QString& target);

// The system's text for an errno value.
QString systemReason(int error);

// "Não foi possível gravar o arquivo "<path>": <cause>", the message of every output failure.
QString writeFailure(const QString& path, const QString& cause);

} // namespace tableexport
