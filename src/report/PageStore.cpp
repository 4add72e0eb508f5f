#include "report/PageStore.h"

#include "report/ReportError.h"

#include <QDir>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <type_traits>

namespace report {

namespace {

static_assert(std::is_trivially_copyable_v<Primitive>);

struct Header {
    quint32 primitives;
    quint32 poolLength; // in UTF-16 units
};

} // namespace

void PageStore::fail() const {
    // The system's reason, which QFileDevice does not always keep (a file size limit).
    const int error = errno;
    throw PageStoreError(file_.fileName().isEmpty() ? QDir::tempPath() : file_.fileName(),
                         error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                    : file_.errorString());
}

void PageStore::append(const Page& page) {
    errno = 0;
    if (!file_.isOpen()) {
        file_.setFileTemplate(
            QDir(QDir::tempPath()).filePath(QStringLiteral("report-pages.XXXXXX")));
        if (!file_.open())
            fail();
        // Gone from the folder at once, kept through the open file: nothing is left behind when
        // the process ends in any way (a signal, a crash), and no one else opens it by name.
        ::unlink(QFile::encodeName(file_.fileName()).constData());
    }
    const std::vector<Primitive>& primitives = page.primitives();
    const QString& pool = page.pool();
    const Header header{quint32(primitives.size()), quint32(pool.size())};
    // A read in between moved the position; pages are only ever added at the end.
    if (file_.pos() != end_ && !file_.seek(end_))
        fail();
    const qint64 bytes = qint64(sizeof header) + qint64(primitives.size() * sizeof(Primitive)) +
                         qint64(pool.size()) * qint64(sizeof(QChar));
    if (file_.write(reinterpret_cast<const char*>(&header), sizeof header) != sizeof header ||
        file_.write(reinterpret_cast<const char*>(primitives.data()),
                    qint64(primitives.size() * sizeof(Primitive))) !=
            qint64(primitives.size() * sizeof(Primitive)) ||
        file_.write(reinterpret_cast<const char*>(pool.constData()),
                    qint64(pool.size()) * qint64(sizeof(QChar))) !=
            qint64(pool.size()) * qint64(sizeof(QChar)))
        fail();
    offsets_.push_back(end_);
    end_ += bytes;
}

Page PageStore::read(int index) const {
    const qint64 offset = offsets_.at(size_t(index));
    errno = 0;
    Header header{};
    if (!file_.seek(offset) ||
        file_.read(reinterpret_cast<char*>(&header), sizeof header) != sizeof header)
        fail();
    Page page;
    std::vector<Primitive>& primitives = page.mutablePrimitives();
    QString& pool = page.mutablePool();
    primitives.resize(header.primitives);
    pool.resize(qsizetype(header.poolLength));
    const qint64 primitiveBytes = qint64(primitives.size() * sizeof(Primitive));
    const qint64 poolBytes = qint64(pool.size()) * qint64(sizeof(QChar));
    if (file_.read(reinterpret_cast<char*>(primitives.data()), primitiveBytes) != primitiveBytes ||
        file_.read(reinterpret_cast<char*>(pool.data()), poolBytes) != poolBytes)
        fail();
    return page;
}

} // namespace report
