#include "export/RowSpool.h"

#include "export/OutputFile.h"
#include "export/Table.h"

#include <QDate>
#include <QDateTime>
#include <QDir>

#include <unistd.h>

namespace tableexport {

namespace {

enum Tag : quint8 { Empty, Integer, Real, Date, DateTime, Text, Boolean, Other };

void writeValue(QDataStream& out, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        out << quint8(Empty);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        out << quint8(Integer) << value.toLongLong();
        return;
    case QMetaType::Double:
        out << quint8(Real) << value.toDouble();
        return;
    case QMetaType::QDate:
        out << quint8(Date) << value.toDate().toJulianDay();
        return;
    case QMetaType::QDateTime:
        out << quint8(DateTime) << value.toDateTime().toMSecsSinceEpoch();
        return;
    case QMetaType::QString: {
        const QString text = value.toString();
        out << quint8(Text) << quint32(text.size());
        out.writeRawData(reinterpret_cast<const char*>(text.constData()),
                         int(text.size() * qsizetype(sizeof(QChar))));
        return;
    }
    case QMetaType::Bool:
        out << quint8(Boolean) << value.toBool();
        return;
    default:
        out << quint8(Other) << value;
        return;
    }
}

QVariant readValue(QDataStream& in) {
    quint8 tag = Empty;
    in >> tag;
    switch (tag) {
    case Integer: {
        qint64 n = 0;
        in >> n;
        return n;
    }
    case Real: {
        double d = 0;
        in >> d;
        return d;
    }
    case Date: {
        qint64 day = 0;
        in >> day;
        return QDate::fromJulianDay(day);
    }
    case DateTime: {
        qint64 ms = 0;
        in >> ms;
        return QDateTime::fromMSecsSinceEpoch(ms);
    }
    case Text: {
        quint32 length = 0;
        in >> length;
        QString text(qsizetype(length), Qt::Uninitialized);
        in.readRawData(reinterpret_cast<char*>(text.data()),
                       int(qsizetype(length) * qsizetype(sizeof(QChar))));
        return text;
    }
    case Boolean: {
        bool b = false;
        in >> b;
        return b;
    }
    case Other: {
        QVariant v;
        in >> v;
        return v;
    }
    default:
        return {};
    }
}

} // namespace

void RowSpool::fail() const {
    throw ExportError(
        writeFailure(file_.fileName().isEmpty() ? QDir::tempPath() : file_.fileName(),
                     file_.errorString().isEmpty() ? systemReason(ENOSPC) : file_.errorString()));
}

void RowSpool::append(const QVariantList& row) {
    if (!file_.isOpen()) {
        file_.setFileTemplate(QDir(QDir::tempPath()).filePath(QStringLiteral("table-rows.XXXXXX")));
        if (!file_.open())
            fail();
        // Gone from the folder at once, kept through the open file: nothing is left behind when
        // the process ends in any way (a signal, a crash), and no one else opens it by name.
        ::unlink(QFile::encodeName(file_.fileName()).constData());
        out_.setDevice(&file_);
    }
    out_ << quint32(row.size());
    for (const QVariant& value : row)
        writeValue(out_, value);
    if (out_.status() != QDataStream::Ok)
        fail();
    ++rows_;
}

RowSpool::Reader::Reader(const RowSpool& spool)
    : spool_(spool) {
    if (spool_.rows_ == 0)
        return;
    if (!spool_.file_.flush() || !spool_.file_.seek(0))
        spool_.fail();
    in_.setDevice(&spool_.file_);
}

bool RowSpool::Reader::next(QVariantList& row) {
    if (read_ >= spool_.rows_)
        return false;
    quint32 count = 0;
    in_ >> count;
    row.resize(qsizetype(count));
    for (QVariant& value : row)
        value = readValue(in_);
    if (in_.status() != QDataStream::Ok)
        spool_.fail();
    ++read_;
    return true;
}

} // namespace tableexport
