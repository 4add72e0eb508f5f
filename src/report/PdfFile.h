#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <string_view>
#include <vector>

namespace report {

// The syntax of a PDF file written front to back: numbered objects, streams compressed with
// zlib, the cross-reference table and the trailer. Objects may be numbered before they are
// written, so a page can point at a font whose dictionary is only written at the end. Throws
// ReportError when the device refuses a write.
class PdfFile {
public:
    explicit PdfFile(QIODevice& device);

    // A new object number; its object is written later with beginObject / writeStream.
    int reserve();

    // Writes "n 0 obj" + body + "endobj".
    void writeObject(int number, std::string_view body);
    // Writes a stream object: dictionary entries (without << >>, without /Length and /Filter)
    // and the data, compressed.
    void writeStream(int number, std::string_view entries, std::string_view data);

    // Writes the cross-reference table and the trailer. Every reserved object must have been
    // written.
    void finish(int catalog, int info);

    // A PDF text string: plain when it is printable ASCII, otherwise UTF-16BE with its mark.
    static std::string textString(const QString& text);

private:
    void write(std::string_view bytes);

    QIODevice& device_;
    qint64 offset_ = 0;
    std::vector<qint64> offsets_{0}; // by object number; 0 is the free head
    QByteArray compressed_;
};

} // namespace report
