#include "report/PdfFonts.h"

#include "report/DisplayList.h"
#include "report/PdfFile.h"

#include <QTextLayout>
#include <QtEndian>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace report {

struct PdfFonts::Face {
    QRawFont raw; // at its design size: a pixel is a font unit
    int object = 0;
    int unitsPerEm = 1000;
    bool cff = false;
    std::vector<bool> used;

    void use(quint32 glyph) {
        if (glyph >= used.size())
            used.resize(glyph + 1, false);
        used[glyph] = true;
    }
};

namespace {

// Characters the direct path maps one to one: printable Latin, below the combining marks, and
// not the soft hyphen, which shaping hides.
bool directCharacter(char16_t c) {
    return c >= 0x20 && c < 0x250 && !(c >= 0x7F && c < 0xA0) && c != 0xAD;
}

// The face as one font file, rebuilt from the tables Qt reads the font through (Qt does not
// say which file it chose), with only the tables the subset needs.
QByteArray sfntOfRawFont(const QRawFont& raw, bool cff) {
    static const char* const Tags[] = {"CFF ", "OS/2", "cmap", "glyf", "head", "hhea",
                                       "hmtx", "loca", "maxp", "name", "post"};
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    for (const char* tag : Tags) {
        QByteArray data = raw.fontTable(tag);
        if (!data.isEmpty())
            tables.emplace_back(QByteArray(tag, 4), std::move(data));
    }
    std::sort(tables.begin(), tables.end());
    const quint16 count = quint16(tables.size());
    quint16 power = 1;
    quint16 selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    QByteArray font;
    const auto put16 = [&font](quint16 v) {
        const quint16 be = qToBigEndian(v);
        font.append(reinterpret_cast<const char*>(&be), 2);
    };
    const auto put32 = [&font](quint32 v) {
        const quint32 be = qToBigEndian(v);
        font.append(reinterpret_cast<const char*>(&be), 4);
    };
    put32(cff ? 0x4F54544F : 0x00010000);
    put16(count);
    put16(quint16(power * 16));
    put16(selector);
    put16(quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * quint32(count);
    for (const auto& [tag, data] : tables) {
        font.append(tag);
        put32(0); // checksum: the subsetter writes its own
        put32(offset);
        put32(quint32(data.size()));
        offset += (quint32(data.size()) + 3) & ~3u;
    }
    for (const auto& [tag, data] : tables) {
        font.append(data);
        font.append((4 - data.size() % 4) % 4, '\0');
    }
    return font;
}

// The font cut to the glyphs used; empty when HarfBuzz cannot cut it.
QByteArray subsetOf(const QByteArray& font, const std::vector<bool>& used,
                    const std::vector<char16_t>& unicodeOf) {
    hb_blob_t* blob = hb_blob_create(font.constData(), unsigned(font.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        hb_face_destroy(face);
        return {};
    }
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (size_t g = 0; g < used.size(); ++g) {
        if (used[g]) {
            hb_set_add(glyphs, hb_codepoint_t(g));
            if (g < unicodeOf.size() && unicodeOf[g])
                hb_set_add(unicodes, unicodeOf[g]);
        }
    }
    // Glyph numbers stay the font's own, so pages written before the subset still point right.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_face_t* subset = hb_subset_or_fail(face, input);
    hb_subset_input_destroy(input);
    hb_face_destroy(face);
    if (!subset)
        return {};
    hb_blob_t* result = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(result, &length);
    QByteArray bytes(data, qsizetype(length));
    hb_blob_destroy(result);
    hb_face_destroy(subset);
    return bytes;
}

// A PDF name made of the letters and digits of a font's names.
std::string fontNameOf(const QRawFont& raw) {
    std::string name;
    for (const QChar c : raw.familyName()) {
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            name += char(c.unicode());
    }
    const QString style = raw.styleName();
    if (!style.isEmpty() && style != QLatin1String("Regular")) {
        name += '-';
        for (const QChar c : style) {
            if (c.unicode() < 0x80 && c.isLetterOrNumber())
                name += char(c.unicode());
        }
    }
    return name.empty() ? std::string("Font") : name;
}

void appendNumber(std::string& out, double value) {
    char buffer[32];
    int length = std::snprintf(buffer, sizeof buffer, "%.3f", value);
    while (length > 0 && buffer[length - 1] == '0')
        --length;
    if (length > 0 && buffer[length - 1] == '.')
        --length;
    out.append(buffer, size_t(length));
    out += ' ';
}

qint16 int16At(const QByteArray& table, int offset) {
    if (table.size() < offset + 2)
        return 0;
    return qFromBigEndian<qint16>(table.constData() + offset);
}

} // namespace

PdfFonts::PdfFonts(PdfFile& file)
    : file_(file) {}

PdfFonts::~PdfFonts() = default;

int PdfFonts::objectNumber(int face) const {
    return faces_.at(size_t(face))->object;
}

int PdfFonts::faceOf(const QRawFont& raw) {
    const QString key = raw.familyName() + QLatin1Char('|') + raw.styleName() + QLatin1Char('|') +
                        QString::number(raw.weight()) + QLatin1Char('|') +
                        QString::number(int(raw.style()));
    const auto found = faceByKey_.constFind(key);
    if (found != faceByKey_.cend())
        return found.value();
    auto face = std::make_unique<Face>();
    face->raw = raw;
    face->unitsPerEm = std::max(16, int(std::lround(raw.unitsPerEm())));
    face->raw.setPixelSize(face->unitsPerEm);
    face->cff = !raw.fontTable("CFF ").isEmpty();
    face->object = file_.reserve();
    face->use(0);
    faces_.push_back(std::move(face));
    const int index = int(faces_.size()) - 1;
    faceByKey_.insert(key, index);
    return index;
}

int PdfFonts::directGlyphs(quint16 index, const FontEntry& font, QStringView text,
                           std::vector<quint16>& glyphs) {
    if (entries_.size() <= index)
        entries_.resize(size_t(index) + 1);
    std::unique_ptr<EntryCache>& cache = entries_[index];
    if (!cache) {
        cache = std::make_unique<EntryCache>();
        cache->glyphs.fill(-1);
        cache->face = faceOf(QRawFont::fromFont(font.font));
    }
    Face& face = *faces_[size_t(cache->face)];
    const size_t start = glyphs.size();
    for (const QChar c : text) {
        if (!directCharacter(c.unicode())) {
            glyphs.resize(start);
            return -1;
        }
        qint32& glyph = cache->glyphs[c.unicode()];
        if (glyph < 0) {
            quint32 found = 0;
            int count = 1;
            face.raw.glyphIndexesForChars(&c, 1, &found, &count);
            glyph = count == 1 && found <= 0xFFFF ? qint32(found) : 0;
        }
        if (glyph == 0) {
            glyphs.resize(start);
            return -1;
        }
        glyphs.push_back(quint16(glyph));
    }
    for (size_t i = start; i < glyphs.size(); ++i)
        face.use(glyphs[i]);
    return cache->face;
}

void PdfFonts::shapedGlyphs(const FontEntry& font, QStringView text,
                            std::vector<PlacedGlyph>& glyphs) {
    QTextLayout layout(text.toString(), font.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(1e7);
    layout.endLayout();
    const qreal ascent = line.ascent();
    constexpr qreal UnitsPerMm = 1000.0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const int face = faceOf(raw);
        const float sizeMm = float(raw.pixelSize() / UnitsPerMm);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            if (indexes[i] > 0xFFFF)
                continue;
            faces_[size_t(face)]->use(indexes[i]);
            glyphs.push_back({face, sizeMm, quint16(indexes[i]),
                              (positions[i] - QPointF(0, ascent)) / UnitsPerMm});
        }
    }
}

void PdfFonts::writeAll() {
    for (auto& face : faces_)
        writeFace(*face);
}

void PdfFonts::writeFace(Face& face) {
    const QRawFont& raw = face.raw;
    const double toThousandths = 1000.0 / face.unitsPerEm;

    // The text a glyph stands for: the lowest character the font maps to it.
    std::vector<char16_t> unicodeOf(face.used.size(), 0);
    {
        std::vector<QChar> all;
        all.reserve(0x10000);
        for (char32_t c = 0x20; c < 0x10000; ++c) {
            if (c < 0xD800 || c > 0xDFFF)
                all.push_back(QChar(char16_t(c)));
        }
        std::vector<quint32> found(all.size(), 0);
        int count = int(all.size());
        raw.glyphIndexesForChars(all.data(), count, found.data(), &count);
        for (int i = 0; i < count; ++i) {
            const quint32 g = found[size_t(i)];
            if (g > 0 && g < face.used.size() && face.used[g] && !unicodeOf[g])
                unicodeOf[g] = all[size_t(i)].unicode();
        }
    }

    // A font the subsetter cannot cut is embedded whole rather than failing the file.
    const QByteArray whole = sfntOfRawFont(raw, face.cff);
    QByteArray subset = subsetOf(whole, face.used, unicodeOf);
    const bool isSubset = !subset.isEmpty();
    if (!isSubset)
        subset = whole;
    const int fontFile = file_.reserve();
    file_.writeStream(fontFile,
                      face.cff ? "/Subtype/OpenType" : "/Length1 " + std::to_string(subset.size()),
                      std::string_view(subset.constData(), size_t(subset.size())));

    // A subset's name starts with a tag of six capitals, one per face of the file.
    std::string name = (isSubset ? "AAAAAA+" : "") + fontNameOf(raw);
    for (int i = 5, n = face.object; isSubset && i >= 0 && n > 0; --i, n /= 26)
        name[size_t(i)] = char('A' + n % 26);

    const QByteArray head = raw.fontTable("head");
    const QByteArray post = raw.fontTable("post");
    const double italicAngle =
        post.size() >= 8 ? qFromBigEndian<qint32>(post.constData() + 4) / 65536.0 : 0.0;
    std::string descriptor = "<</Type/FontDescriptor/FontName/" + name + "/Flags ";
    descriptor += std::to_string(4 | (raw.style() != QFont::StyleNormal ? 64 : 0));
    descriptor += "/FontBBox[";
    for (int offset : {36, 38, 40, 42})
        appendNumber(descriptor, int16At(head, offset) * toThousandths);
    descriptor += "]/ItalicAngle ";
    appendNumber(descriptor, italicAngle);
    descriptor += "/Ascent ";
    appendNumber(descriptor, raw.ascent() * toThousandths);
    descriptor += "/Descent ";
    appendNumber(descriptor, -raw.descent() * toThousandths);
    descriptor += "/CapHeight ";
    appendNumber(descriptor, raw.capHeight() * toThousandths);
    descriptor += "/StemV 80";
    descriptor += face.cff ? "/FontFile3 " : "/FontFile2 ";
    descriptor += std::to_string(fontFile) + " 0 R>>";
    const int descriptorObject = file_.reserve();
    file_.writeObject(descriptorObject, descriptor);

    std::vector<quint32> used;
    for (size_t g = 0; g < face.used.size(); ++g) {
        if (face.used[g])
            used.push_back(quint32(g));
    }
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(
        QList<quint32>(used.begin(), used.end()), QRawFont::UseDesignMetrics);
    std::string cidFont = "<</Type/Font/Subtype/";
    cidFont += face.cff ? "CIDFontType0" : "CIDFontType2";
    cidFont += "/BaseFont/" + name +
               "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
               "/FontDescriptor " +
               std::to_string(descriptorObject) + " 0 R";
    if (!face.cff)
        cidFont += "/CIDToGIDMap/Identity";
    cidFont += "/W[";
    for (size_t i = 0; i < used.size();) {
        size_t end = i + 1;
        while (end < used.size() && used[end] == used[end - 1] + 1)
            ++end;
        cidFont += std::to_string(used[i]) + '[';
        for (size_t k = i; k < end; ++k)
            appendNumber(cidFont, advances.value(qsizetype(k)).x() * toThousandths);
        cidFont += ']';
        i = end;
    }
    cidFont += "]>>";
    const int cidObject = file_.reserve();
    file_.writeObject(cidObject, cidFont);

    std::string cmap = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                       "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint32, char16_t>> pairs;
    for (quint32 g : used) {
        if (g < unicodeOf.size() && unicodeOf[g])
            pairs.emplace_back(g, unicodeOf[g]);
    }
    for (size_t i = 0; i < pairs.size(); i += 100) {
        const size_t end = std::min(pairs.size(), i + 100);
        cmap += std::to_string(end - i) + " beginbfchar\n";
        char line[32];
        for (size_t k = i; k < end; ++k) {
            std::snprintf(line, sizeof line, "<%04X><%04X>\n", unsigned(pairs[k].first),
                          unsigned(pairs[k].second));
            cmap += line;
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    const int toUnicode = file_.reserve();
    file_.writeStream(toUnicode, "", cmap);

    file_.writeObject(face.object, "<</Type/Font/Subtype/Type0/BaseFont/" + name +
                                       "/Encoding/Identity-H/DescendantFonts[" +
                                       std::to_string(cidObject) + " 0 R]/ToUnicode " +
                                       std::to_string(toUnicode) + " 0 R>>");
}

} // namespace report
