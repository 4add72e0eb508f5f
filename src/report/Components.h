#pragma once

#include "report/FontSpec.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>

namespace report {

class Group;
class Report;

// The things a band holds. Geometry is in millimetres from the band's top-left corner.
//
// Components belong to the report template. Band events may change them while a report is being
// generated (hide or show them, change a label's text, a box's check, an image); a change holds
// from that print on until it is changed again, as the template's own state.
class Component {
public:
    enum class Kind {
        Label,
        DataText,
        SystemValue,
        SumValue,
        Line,
        FilledRect,
        CheckBox,
        Image,
        SubReport,
        BarChart
    };

    Component(Kind kind, const QRectF& geometryMm)
        : kind_(kind)
        , geometry_(geometryMm) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Kind kind() const { return kind_; }
    const QRectF& geometry() const { return geometry_; }
    void setGeometry(const QRectF& geometryMm) { geometry_ = geometryMm; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    // Whether the report's trailing section starts at this component's top: from there to the end
    // of the report, every page that begins tells its page bands so
    // (BandEvent::pageInTrailingSection), so that a page header can leave out what belongs to the
    // rows above, such as their column captions. For components of the main report's bands; a
    // hidden component starts nothing.
    bool opensTrailingSection() const { return opensTrailingSection_; }
    void setOpensTrailingSection(bool opens) { opensTrailingSection_ = opens; }

private:
    Kind kind_;
    QRectF geometry_;
    bool visible_ = true;
    bool opensTrailingSection_ = false;
    QString name_;
};

// Common to every component that prints text. Only the horizontal part of the alignment is used;
// text sits at the top of its box. A word-wrapped text breaks into lines at the box's width and,
// in a band that can grow, makes the band as tall as its lines need. Without wrapping the text is
// one line, cut to the width of its box: only the whole characters that lie inside the box print,
// where the alignment put them, so a long value never prints over its neighbours. An auto-sized
// text instead runs past its box as far as its line needs. A text that may shrink
// (setMinimumPointSize) is first set in a smaller size, down to that one, so that it fits its box
// whole; only what is still too wide at the smallest size is cut. The line's height is the font's;
// a box shorter than its line does not cut the text.
class TextComponent : public Component {
public:
    using Component::Component;

    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& font) { font_ = font; }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap) { wordWrap_ = wrap; }
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize) { autoSize_ = autoSize; }
    // 0 (the default): the text keeps its size.
    qreal minimumPointSize() const { return minimumPointSize_; }
    void setMinimumPointSize(qreal pointSize) { minimumPointSize_ = pointSize; }

private:
    FontSpec font_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wordWrap_ = false;
    bool autoSize_ = false;
    qreal minimumPointSize_ = 0;
};

class Label : public TextComponent {
public:
    Label(const QRectF& geometryMm, const QString& text)
        : TextComponent(Kind::Label, geometryMm)
        , text_(text) {}
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

private:
    QString text_;
};

// The value of a column of the report's data source in the row being printed, through a display
// format (see formatValue). The column must exist in the source, or generation fails before any
// page is made.
class DataText : public TextComponent {
public:
    DataText(const QRectF& geometryMm, const QString& column, const QString& displayFormat = {})
        : TextComponent(Kind::DataText, geometryMm)
        , column_(column)
        , displayFormat_(displayFormat) {}
    const QString& column() const { return column_; }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }

private:
    QString column_;
    QString displayFormat_;
};

// Values the engine supplies. The pattern's %1 is the page number and %2 the page count for the
// page kinds; for the date-time it is a date mask. Page values are filled in once every page has
// been made, so "page N of M" is right without a second layout.
class SystemValue : public TextComponent {
public:
    enum class Value { GenerationDateTime, PageNumber, PageNOfM };

    SystemValue(const QRectF& geometryMm, Value value, const QString& pattern = {})
        : TextComponent(Kind::SystemValue, geometryMm)
        , value_(value)
        , pattern_(pattern.isEmpty() ? defaultPattern(value) : pattern) {}
    Value value() const { return value_; }
    const QString& pattern() const { return pattern_; }
    void setPattern(const QString& pattern) { pattern_ = pattern; }

    static QString defaultPattern(Value value) {
        switch (value) {
        case Value::GenerationDateTime:
            return QStringLiteral("dd/mm/yyyy hh:mm");
        case Value::PageNumber:
            return QStringLiteral("%1");
        case Value::PageNOfM:
            return QStringLiteral("Página %1 de %2");
        }
        return {};
    }

private:
    Value value_;
    QString pattern_;
};

// A running total of a column over the detail rows of its report (every row, whether or not the
// detail band prints; null values add nothing). It restarts from zero when its reset group starts
// a new value; with no reset group it covers the whole report. The group must belong to the same
// report as the band holding the sum.
class SumValue : public TextComponent {
public:
    SumValue(const QRectF& geometryMm, const QString& column, const Group* resetGroup,
             const QString& displayFormat = {})
        : TextComponent(Kind::SumValue, geometryMm)
        , column_(column)
        , resetGroup_(resetGroup)
        , displayFormat_(displayFormat) {}
    const QString& column() const { return column_; }
    const Group* resetGroup() const { return resetGroup_; }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }

private:
    QString column_;
    const Group* resetGroup_;
    QString displayFormat_;
};

// A straight rule along the top edge (horizontal) or the left edge (vertical) of its box.
class Line : public Component {
public:
    enum class Orientation { Horizontal, Vertical };

    Line(const QRectF& geometryMm, Orientation orientation = Orientation::Horizontal,
         qreal widthPt = 0.75)
        : Component(Kind::Line, geometryMm)
        , orientation_(orientation)
        , widthPt_(widthPt) {}
    Orientation orientation() const { return orientation_; }
    qreal widthPt() const { return widthPt_; }
    void setWidthPt(qreal width) { widthPt_ = width; }
    const QColor& color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

private:
    Orientation orientation_;
    qreal widthPt_;
    QColor color_ = Qt::black;
};

// A box filled with one colour and drawn without an outline.
class FilledRect : public Component {
public:
    FilledRect(const QRectF& geometryMm, const QColor& color)
        : Component(Kind::FilledRect, geometryMm)
        , color_(color) {}
    const QColor& color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

private:
    QColor color_;
};

// A check-box glyph: a square as tall as the smaller side of the box, ticked when checked.
class CheckBox : public Component {
public:
    explicit CheckBox(const QRectF& geometryMm, bool checked = false)
        : Component(Kind::CheckBox, geometryMm)
        , checked_(checked) {}
    bool isChecked() const { return checked_; }
    void setChecked(bool checked) { checked_ = checked; }
    const QColor& color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

private:
    bool checked_;
    QColor color_ = Qt::black;
};

// A picture stretched to fill its box (its aspect ratio is not kept). Bytes that are not a
// picture leave the image empty, and an empty image prints an empty box (nothing at all).
class Image : public Component {
public:
    explicit Image(const QRectF& geometryMm)
        : Component(Kind::Image, geometryMm) {}
    const QImage& image() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }
    // Returns whether the bytes were a picture.
    bool setImageData(const QByteArray& bytes) {
        image_ = QImage::fromData(bytes);
        return !image_.isNull();
    }
    void clear() { image_ = QImage(); }

private:
    QImage image_;
};

// A column chart in its box, laid out into the engine's own primitives (filled bars, rules and
// texts), so it is vector and the same on screen, printer and PDF. The categories run along the
// bottom, each series' bars side by side within a category in the series' colour, each bar with
// its value above it (through the value format, see formatValue). The value axis starts at 0 and
// ends at a round value at or above the largest one, with its scale on the left and light rules
// across; negative values draw no bar. A legend of the series' names runs along the top when a
// series has a name. Texts are in the component's font, cut to their room.
class BarChart : public TextComponent {
public:
    struct Series {
        QString name;
        QColor color;
        QList<double> values; // one per category; missing ones count as 0
    };

    explicit BarChart(const QRectF& geometryMm)
        : TextComponent(Kind::BarChart, geometryMm) {}
    const QStringList& categories() const { return categories_; }
    void setCategories(const QStringList& categories) { categories_ = categories; }
    const QList<Series>& series() const { return series_; }
    void setSeries(const QList<Series>& series) { series_ = series; }
    const QString& valueFormat() const { return valueFormat_; }
    void setValueFormat(const QString& format) { valueFormat_ = format; }

private:
    QStringList categories_;
    QList<Series> series_;
    QString valueFormat_;
};

// A child report printed inside a band of its parent, from its own data source: its title band,
// its detail band once per row (and its groups, if any), then its summary band. Its page header
// and footer are not used. The child's content starts at the component's top-left corner; when
// it is taller than the component, the band grows by the difference (if the band can grow) and
// may continue across pages between the child's bands.
class SubReport : public Component {
public:
    explicit SubReport(const QRectF& geometryMm);
    ~SubReport() override;

    Report& report() { return *report_; }
    const Report& report() const { return *report_; }

private:
    std::unique_ptr<Report> report_;
};

} // namespace report
