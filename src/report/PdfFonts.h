#pragma once

#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QStringView>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace report {

class PdfFile;
struct FontEntry;

// The fonts of a PDF being written. Texts become glyphs of the very font files the layout measured
// with (Qt's choice for each FontSpec, fallbacks included); each face is embedded once, subset to
// the glyphs used (HarfBuzz), as a CID font whose glyph numbers are the font's own, with a
// ToUnicode map so the text reads back.
class PdfFonts {
public:
    explicit PdfFonts(PdfFile& file);
    ~PdfFonts();

    // One glyph placed by shaping, relative to the text's baseline origin, in millimetres.
    struct PlacedGlyph {
        int face;
        float sizeMm;
        quint16 glyph;
        QPointF offsetMm;
    };

    // The glyphs of text set in the document's font `index` when each character is one glyph of
    // the font's own face and nothing needs shaping (the glyphs then advance by their widths):
    // returns that face and appends the glyph numbers; -1 (nothing appended) otherwise.
    int directGlyphs(quint16 index, const FontEntry& font, QStringView text,
                     std::vector<quint16>& glyphs);
    // The glyphs of any text as Qt shapes it, each with its own face and position.
    void shapedGlyphs(const FontEntry& font, QStringView text, std::vector<PlacedGlyph>& glyphs);

    // The face's object number (its resource name is "F" and this number).
    int objectNumber(int face) const;
    int faceCount() const { return int(faces_.size()); }

    // Writes every face used, subset, with its widths and ToUnicode map.
    void writeAll();

private:
    struct Face;
    struct EntryCache {
        int face = -1;
        std::array<qint32, 0x250> glyphs; // < 0 while unknown; 0: no glyph of its own face
    };

    int faceOf(const QRawFont& raw);
    void writeFace(Face& face);

    PdfFile& file_;
    std::vector<std::unique_ptr<Face>> faces_;
    QHash<QString, int> faceByKey_;
    std::vector<std::unique_ptr<EntryCache>> entries_;
};

} // namespace report
