#include "report/PageDump.h"

#include "report/DisplayList.h"

#include <QTextStream>

namespace report {

namespace {
QString mm(double value) {
    return QString::number(value, 'f', 2);
}
} // namespace

QString dumpPage(const Document& document, int index) {
    QString out;
    QTextStream stream(&out);
    const Page& page = document.page(index);
    for (const Primitive& p : page.primitives()) {
        switch (p.kind) {
        case PrimitiveKind::Text: {
            const FontSpec& font = document.font(p.style).spec;
            QString style = font.family + QLatin1Char(' ') + QString::number(font.pointSize);
            if (font.bold)
                style += QLatin1String(" bold");
            if (font.italic)
                style += QLatin1String(" italic");
            stream << "T " << mm(p.x) << ' ' << mm(p.y) << ' ' << mm(p.w) << " \""
                   << page.text(p).toString() << "\" " << style;
            if (p.flags & TextFlag::Cut)
                stream << " cut";
            stream << '\n';
            break;
        }
        case PrimitiveKind::Line:
            stream << "L " << mm(p.x) << ' ' << mm(p.y) << ' ' << mm(p.x + p.w) << ' '
                   << mm(p.y + p.h) << ' ' << mm(document.pen(p.style).widthMm) << '\n';
            break;
        case PrimitiveKind::FillRect:
            stream << "R " << mm(p.x) << ' ' << mm(p.y) << ' ' << mm(p.w) << ' ' << mm(p.h) << ' '
                   << document.color(p.style).name() << '\n';
            break;
        case PrimitiveKind::CheckBox:
            stream << "C " << mm(p.x) << ' ' << mm(p.y) << ' ' << mm(p.w) << ' '
                   << ((p.flags & CheckedFlag) ? "checked" : "unchecked") << '\n';
            break;
        case PrimitiveKind::Image:
            stream << "I " << mm(p.x) << ' ' << mm(p.y) << ' ' << mm(p.w) << ' ' << mm(p.h) << '\n';
            break;
        }
    }
    return out;
}

} // namespace report
