#pragma once

#include "report/DisplayList.h"
#include "report/Generator.h"
#include "report/Report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

// Lets GoogleTest show texts in failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace report::test {

struct PlacedText {
    QString text;
    float x;
    float y;
    float w;
    int page; // 1-based
};

// Every text of the document in paint order, with its page.
inline std::vector<PlacedText> allTexts(const Document& document) {
    std::vector<PlacedText> out;
    for (int index = 0; index < document.pageCount(); ++index) {
        const Page& page = document.page(index);
        for (const Primitive& p : page.primitives()) {
            if (p.kind == PrimitiveKind::Text)
                out.push_back({page.text(p).toString(), p.x, p.y, p.w, index + 1});
        }
    }
    return out;
}

inline QStringList pageTexts(const Document& document, int pageNumber) {
    QStringList out;
    for (const PlacedText& t : allTexts(document)) {
        if (t.page == pageNumber)
            out << t.text;
    }
    return out;
}

// The texts that start with prefix, in order, as "page:text".
inline QStringList textsStartingWith(const Document& document, const QString& prefix) {
    QStringList out;
    for (const PlacedText& t : allTexts(document)) {
        if (t.text.startsWith(prefix))
            out << QStringLiteral("%1:%2").arg(t.page).arg(t.text);
    }
    return out;
}

inline const PlacedText* findText(const std::vector<PlacedText>& texts, const QString& text) {
    for (const PlacedText& t : texts) {
        if (t.text == text)
            return &t;
    }
    return nullptr;
}

inline GenerateOptions fixedOptions() {
    GenerateOptions options;
    options.now = QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5));
    return options;
}

inline std::shared_ptr<const Document> generated(Report& report) {
    return generate(report, fixedOptions()).document;
}

// A portrait A4 page with 10 mm margins: a body of 277 mm less the page bands.
inline void smallMargins(Report& report) {
    report.pageSetup().marginsMm = QMarginsF(10, 10, 10, 10);
}

} // namespace report::test
