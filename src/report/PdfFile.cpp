#include "report/PdfFile.h"

#include "report/ReportError.h"

#include <zlib.h>

#include <cstdio>

namespace report {

PdfFile::PdfFile(QIODevice& device)
    : device_(device) {
    // The second line's high bytes tell transfer programs that the file is binary.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

int PdfFile::reserve() {
    offsets_.push_back(-1);
    return int(offsets_.size()) - 1;
}

void PdfFile::write(std::string_view bytes) {
    if (device_.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw ReportError(device_.errorString());
    offset_ += qint64(bytes.size());
}

void PdfFile::writeObject(int number, std::string_view body) {
    offsets_.at(size_t(number)) = offset_;
    char head[32];
    const int length = std::snprintf(head, sizeof head, "%d 0 obj\n", number);
    write(std::string_view(head, size_t(length)));
    write(body);
    write("\nendobj\n");
}

void PdfFile::writeStream(int number, std::string_view entries, std::string_view data) {
    // The fastest level: report pages are mostly the same few operators and numbers, which it
    // already packs to about a fifth, at a fraction of the default level's time.
    uLongf size = compressBound(uLong(data.size()));
    compressed_.resize(qsizetype(size));
    if (compress2(reinterpret_cast<Bytef*>(compressed_.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()),
                  Z_BEST_SPEED) != Z_OK)
        throw ReportError(QStringLiteral("PDF stream compression failed"));
    offsets_.at(size_t(number)) = offset_;
    char head[64];
    int length = std::snprintf(head, sizeof head, "%d 0 obj\n<<", number);
    write(std::string_view(head, size_t(length)));
    write(entries);
    length = std::snprintf(head, sizeof head, "/Filter/FlateDecode/Length %lu>>\nstream\n",
                           static_cast<unsigned long>(size));
    write(std::string_view(head, size_t(length)));
    write(std::string_view(compressed_.constData(), size));
    write("\nendstream\nendobj\n");
}

void PdfFile::finish(int catalog, int info) {
    const qint64 xref = offset_;
    std::string table;
    table.reserve(offsets_.size() * 20 + 128);
    char line[64];
    std::snprintf(line, sizeof line, "xref\n0 %zu\n0000000000 65535 f \n", offsets_.size());
    table += line;
    for (size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] < 0)
            throw ReportError(QStringLiteral("PDF object %1 was never written").arg(i));
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offsets_[i]));
        table += line;
    }
    std::snprintf(line, sizeof line, "trailer\n<</Size %zu/Root %d 0 R/Info %d 0 R>>\n",
                  offsets_.size(), catalog, info);
    table += line;
    std::snprintf(line, sizeof line, "startxref\n%lld\n%%%%EOF\n", static_cast<long long>(xref));
    table += line;
    write(table);
}

std::string PdfFile::textString(const QString& text) {
    bool plain = true;
    for (const QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    std::string out;
    if (plain) {
        out += '(';
        for (const QChar c : text) {
            if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\\'))
                out += '\\';
            out += char(c.unicode());
        }
        out += ')';
        return out;
    }
    static const char Hex[] = "0123456789ABCDEF";
    out += "<FEFF";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            out += Hex[(u >> shift) & 0xF];
    }
    out += '>';
    return out;
}

} // namespace report
