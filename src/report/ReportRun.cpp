/*
 * Generates one report by walking its data source row by row and measuring each band into a
 * fragment of positioned primitives. A paged run hands the fragments to a PageComposer, which
 * calls back for page headers and footers. An unpaged run stacks them into one tall fragment,
 * which the measure() of the holding report takes as a sub-report's content. Parent and child runs
 * share the GenerationContext, hence the document, the text measurer and the page number.
 * prepare() must run between opening the source and loading the first row, because rows and bands
 * are read through the field and sum slots it assigns.
 */
#include "report/ReportRun.h"

#include "report/BarChartLayout.h"
#include "report/PageComposer.h"
#include "report/Report.h"
#include "report/ReportError.h"
#include "report/Units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

namespace {

// Tolerance in millimetres when positions are compared, so that rounding in added-up heights
// neither makes nor hides a cut.
constexpr float Epsilon = 1e-3f;

// Right wins over centre, and everything else, justified text included, becomes left. Vertical
// alignment is ignored.
quint8 alignFlags(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight)
        return TextFlag::AlignRight;
    if (alignment & Qt::AlignHCenter)
        return TextFlag::AlignCenter;
    return TextFlag::AlignLeft;
}

// Closes a source set to close when done, however the run ends.
class SourceCloser {
public:
    // Keeping null for a source that stays open leaves the destructor a single test, which also
    // covers a report without a source.
    SourceCloser(DataSource* source, bool close)
        : source_(close ? source : nullptr) {}
    ~SourceCloser() {
        if (source_)
            source_->close();
    }
    // A copy would close the source a second time.
    SourceCloser(const SourceCloser&) = delete;
    SourceCloser& operator=(const SourceCloser&) = delete;

private:
    DataSource* source_;
};

} // namespace

ReportRun::ReportRun(Report& report, GenerationContext& context, bool paged)
    : report_(report)
    , context_(context)
    , paged_(paged)
    , reportName_(report.name().isEmpty() ? QStringLiteral("(unnamed)") : report.name()) {}

ReportRun::~ReportRun() = default;

void ReportRun::missingColumn(const QString& column) const {
    throw ReportError(QStringLiteral("Report \"%1\": column \"%2\" is not in its data source")
                          .arg(reportName_, column));
}

// Finds a column regardless of case. missingColumn() throws, so the end iterator is never read.
int ReportRun::fieldIndex(const QString& column) const {
    const auto found = fieldByName_.constFind(column.toLower());
    if (found == fieldByName_.cend())
        missingColumn(column);
    return found.value();
}

// Remembers the result under the exact spelling asked for, so events that ask for the same column
// on each row skip the lower-casing. A column that is not found throws and is not remembered.
int ReportRun::askedFieldIndex(const QString& column) const {
    const auto spelt = fieldBySpelling_.constFind(column);
    if (spelt != fieldBySpelling_.cend())
        return spelt.value();
    const int field = fieldIndex(column);
    fieldBySpelling_.insert(column, field);
    return field;
}

QVariant ReportRun::value(const QString& column) const {
    // The column is resolved before the row is checked, so a misspelt name throws even when the
    // report has no rows.
    const int field = askedFieldIndex(column);
    if (!eventRow_ || !eventRow_->valid)
        return {};
    return eventRow_->values.at(size_t(field));
}

// Returns the running total at the moment of the call. In a detail event it includes the current
// row, and in a group footer event the whole group, because totals are reset only when the next
// group starts. Sums are found by the component's address, so a sum of another report throws.
double ReportRun::sum(const SumValue& sum) const {
    const auto found = sumBySum_.constFind(&sum);
    if (found == sumBySum_.cend())
        throw ReportError(
            QStringLiteral("Report \"%1\": the sum asked for is not one of its bands'")
                .arg(reportName_));
    return sums_.at(size_t(found.value())).total;
}

// Inside a sub-report this is the page of the paged run that holds it. Before the composer exists,
// as in the report's own start event, it is 1.
int ReportRun::pageNumber() const {
    return context_.composer ? context_.composer->pageNumber() : 1;
}

QString ReportRun::format(const QVariant& value, const QString& displayFormat) const {
    return formatValue(value, displayFormat, context_.format);
}

bool ReportRun::pageInTrailingSection() const {
    return context_.composer && context_.composer->pageInTrailingSection();
}

// Resolves column names to indexes once, so printing a row needs no look-up by name. Without a
// source no column is known, so a data text, a sum or a group then throws here, before this run
// prints a band.
void ReportRun::prepare() {
    if (DataSource* source = report_.dataSource()) {
        const QStringList names = source->fieldNames();
        fieldCount_ = size_t(names.size());
        // Going from last to first lets the first of two columns with the same name win, since a
        // later insert replaces the earlier: with "Id" at 0 and "ID" at 3, "id" finds 0.
        for (int i = names.size() - 1; i >= 0; --i)
            fieldByName_.insert(names.at(i).toLower(), i);
    }
    planBand(report_.pageHeader());
    planBand(report_.title());
    planBand(report_.detail());
    planBand(report_.summary());
    planBand(report_.pageFooter());
    for (const auto& group : report_.groups()) {
        planBand(group->header());
        planBand(group->footer());
        // Pushed in group order, so the index in breakFields_ is the group's level, 0 being the
        // outermost.
        breakFields_.push_back(fieldIndex(group->breakColumn()));
    }
}

// Stores one binding per component, at the component's own index: a field index for a data text,
// an index into sums_ for a sum, -1 for the rest. measure() reads them by the same index, so the
// band's component list must not change after this.
void ReportRun::planBand(const Band& band) {
    BandPlan plan;
    plan.bindings.reserve(band.components().size());
    for (const auto& component : band.components()) {
        int slot = -1;
        if (component->kind() == Component::Kind::DataText) {
            slot = fieldIndex(static_cast<const DataText&>(*component).column());
        } else if (component->kind() == Component::Kind::SumValue) {
            const auto& sum = static_cast<const SumValue&>(*component);
            // Stays -1 for a sum without a reset group. startGroup() compares with levels from 0
            // up, so such a sum runs through the whole report.
            int level = -1;
            if (sum.resetGroup()) {
                const auto& groups = report_.groups();
                const auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
                    return g.get() == sum.resetGroup();
                });
                if (it == groups.end())
                    throw ReportError(
                        QStringLiteral("Report \"%1\": the sum of column \"%2\" resets at "
                                       "a group of another report")
                            .arg(reportName_, sum.column()));
                level = int(it - groups.begin());
            }
            slot = int(sums_.size());
            sums_.push_back(SumSlot{&sum, fieldIndex(sum.column()), level});
            sumBySum_.insert(&sum, slot);
        }
        plan.bindings.push_back(slot);
    }
    plans_.insert(&band, std::move(plan));
}

// Copies the values out of the source, so the row can still be printed in group footers after the
// source has moved on.
void ReportRun::loadRow(Row& row) {
    DataSource* source = report_.dataSource();
    row.values.resize(fieldCount_);
    for (size_t i = 0; i < fieldCount_; ++i)
        row.values[i] = source->value(int(i));
    row.valid = true;
}

void ReportRun::accumulate(const Row& row) {
    for (SumSlot& slot : sums_) {
        const QVariant& v = row.values[size_t(slot.field)];
        // Nulls add nothing, so 5, null and 3 total 8. A value that does not convert to a number
        // counts as 0.
        if (!v.isNull())
            slot.total += v.toDouble();
    }
}

void ReportRun::run() {
    if (report_.beforePrint())
        report_.beforePrint()();

    // Read after the event, which may therefore still set another source.
    DataSource* source = report_.dataSource();
    SourceCloser closer(source, report_.closesSourceWhenDone());
    if (source)
        source->open();
    prepare();
    if (source)
        source->first();
    // Without rows the title and the summary still print, but no group or detail does, and
    // current_ stays without values.
    const bool hasRows = source && !source->eof();
    if (hasRows)
        loadRow(current_);

    std::unique_ptr<PageComposer> composer;
    if (paged_) {
        PageComposer::Hooks hooks;
        // The composer calls back here for the bands at the top of a page: the page header, then,
        // outermost first, the headers of groups that want repeating and whose header has been
        // placed before.
        hooks.startPage = [this] {
            printDecoration(report_.pageHeader(), false);
            const auto& groups = report_.groups();
            for (size_t level = 0; level < groups.size(); ++level) {
                if (groups[level]->reprintHeader() && context_.composer->headerPlaced(int(level)))
                    printDecoration(groups[level]->header(), false);
            }
        };
        hooks.endPage = [this] { printDecoration(report_.pageFooter(), true); };
        hooks.pageDone = [this](int pages) {
            // A progress callback that returns false ends the generation by an exception, which
            // unwinds through the composer and this run.
            if (context_.progress && !context_.progress(GenerationProgress{pages, context_.rows}))
                throw GenerationCancelled{};
        };
        // Taken once for the whole run, before a footer event has run. A hidden footer counts as
        // 0.
        const qreal footerHeight =
            report_.pageFooter().isVisible() ? report_.pageFooter().height() : 0;
        composer = std::make_unique<PageComposer>(context_.document, report_.pageSetup(),
                                                  footerHeight, std::move(hooks));
        // Sub-reports and the event functions reach the composer through the context.
        context_.composer = composer.get();
        // Must be set before start(), because events of the first page header read their values
        // through it.
        eventRow_ = &current_;
        composer->start();
    }

    const int groupCount = int(report_.groups().size());
    // A paged run's title opens its first page: nothing is gained by moving it.
    keptUnitOpen_ = !paged_ && report_.titleKeepsWithFirstDetail();
    // A title that does not print leaves nothing to keep with the detail, so the unit is closed
    // before any group header adds a cut to it.
    if (!printBand(report_.title(), current_) && keptUnitOpen_)
        closeKeptUnit(false);
    if (hasRows) {
        for (int level = 0; level < groupCount; ++level)
            startGroup(level, current_);
        for (;;) {
            // Added before the detail prints, so a running total in the detail band includes its
            // own row.
            accumulate(current_);
            // A detail hidden by its event leaves the unit open for the next row.
            if (printBand(report_.detail(), current_) && keptUnitOpen_)
                closeKeptUnit(true);
            // Rows of sub-reports are left out of the progress count.
            if (paged_)
                ++context_.rows;
            source->next();
            // Leaving before the swap keeps the last row in current_, where the closing footers
            // and the summary read it.
            if (source->eof())
                break;
            // The finished row moves to previous_ for the footers, and its old buffer is reused
            // for the new row.
            std::swap(previous_, current_);
            loadRow(current_);
            // Finds the outermost group whose value changed; the groups inside it break too, even
            // with equal values. Grouped by country and city, going from (France, Paris) to (US,
            // Paris) gives level 0, so both groups end and start again.
            int broken = -1;
            for (int level = 0; level < groupCount; ++level) {
                const size_t field = size_t(breakFields_[size_t(level)]);
                if (previous_.values[field] != current_.values[field]) {
                    broken = level;
                    break;
                }
            }
            if (broken < 0)
                continue;
            // Break events run before the footers, so they see the totals of the ending groups.
            // For an inner group the old and new value may be equal.
            for (int level = broken; level < groupCount; ++level) {
                const Group& group = *report_.groups()[size_t(level)];
                if (group.onBreak()) {
                    const size_t field = size_t(breakFields_[size_t(level)]);
                    group.onBreak()(
                        GroupBreak{group, previous_.values[field], current_.values[field]});
                }
            }
            // Footers go innermost first and print the previous row's values, as current_ already
            // belongs to the next group.
            for (int level = groupCount - 1; level >= broken; --level)
                endGroup(level, previous_);
            // Only now are the totals of the broken levels reset, after their footers have shown
            // them.
            for (int level = broken; level < groupCount; ++level)
                startGroup(level, current_);
        }
        for (int level = groupCount - 1; level >= 0; --level)
            endGroup(level, current_);
    }
    // No detail printed: there is no unit to keep.
    if (keptUnitOpen_)
        closeKeptUnit(false);
    printBand(report_.summary(), current_);

    if (composer) {
        // Points the events of the last page's bands at the last row.
        eventRow_ = &current_;
        composer->finish();
        // The composer dies with this run, so the context must not keep pointing at it.
        context_.composer = nullptr;
    }
}

void ReportRun::startGroup(int level, const Row& row) {
    // The reset comes before the header and the group's first row is added after it, so a sum that
    // resets here shows 0 when the header first prints.
    for (SumSlot& slot : sums_) {
        if (slot.resetLevel == level)
            slot.total = 0;
    }
    Group& group = *report_.groups()[size_t(level)];
    // Begun before the header and ended after the footer, so both belong to the block that is kept
    // together.
    if (paged_ && group.keepTogether())
        context_.composer->beginKeepTogether(level);
    printBand(group.header(), row, level);
}

void ReportRun::endGroup(int level, const Row& row) {
    Group& group = *report_.groups()[size_t(level)];
    printBand(group.footer(), row);
    if (paged_) {
        if (group.keepTogether())
            context_.composer->endKeepTogether(level);
        // Comes after the footer, so the composer does not count the group as ended while its
        // footer is being placed.
        context_.composer->groupEnded(level);
    }
}

// While the title's unit is open its cuts are only collected. closeKeptUnit() decides whether they
// become real.
void ReportRun::addStackBreak(float cut) {
    if (keptUnitOpen_)
        keptBreaks_.push_back(cut);
    else
        stack_.breaks.push_back(cut);
}

// Releases the held cuts, or replaces them by a single one at the top of the stack. With a title
// of 10 mm, a group header of 5 and a detail of 8, the held cuts are 10 and 15. Kept, the stack
// offers 0 instead, so a page can end before the title but not inside the unit; not kept, it
// offers 10 and 15. The next band adds 23 in both cases.
void ReportRun::closeKeptUnit(bool keep) {
    keptUnitOpen_ = false;
    // Moved whole to a new page, a unit taller than its body would run past the body's end.
    if (keep && context_.composer && stack_.height > context_.composer->bodyHeightMm() + Epsilon)
        keep = false;
    // The unit starts the stack, so every cut so far was held back.
    if (!keep)
        stack_.breaks = std::move(keptBreaks_);
    else if (!keptBreaks_.empty())
        stack_.breaks.assign(1, 0.0f);
    // Also needed after the move, which leaves the vector in an unspecified state.
    keptBreaks_.clear();
}

// Fires the band's events around its printing and returns whether it printed. An empty band with
// events still runs them. headerLevel travels with the fragment, so the composer can tell which
// group's header it places.
bool ReportRun::printBand(Band& band, const Row& row, int headerLevel) {
    if (band.isEmpty() && !band.beforePrint() && !band.afterPrint())
        return false;
    // Set before anything else, since this band's events, and page bands printed during place(),
    // take their row from it.
    eventRow_ = &row;
    if (band.beforePrint()) {
        BandEvent event(band, *this, false);
        band.beforePrint()(event);
    }
    // Asked after the event, which may have hidden or shown the band.
    const bool printed = band.isVisible();
    if (printed) {
        Fragment fragment = measure(band, row);
        fragment.headerLevel = headerLevel;
        if (paged_) {
            context_.composer->place(std::move(fragment));
        } else {
            // The joint between two bands is a place to cut. At the top of the stack there is no
            // band above to part from.
            if (stack_.height > Epsilon)
                addStackBreak(stack_.height);
            // Cuts inside the band count from its own top: one at 5 mm in a band stacked at 30 mm
            // becomes 35.
            for (const float b : fragment.breaks)
                addStackBreak(stack_.height + b);
            stack_.list.append(fragment.list, 0, stack_.height);
            stack_.height += fragment.height;
            stack_.canSplit = true;
        }
    }
    if (band.afterPrint()) {
        eventRow_ = &row;
        BandEvent event(band, *this, printed);
        band.afterPrint()(event);
    }
    return printed;
}

// Prints a page header, a repeated group header or a page footer. These are handed over by calls
// of their own rather than place(), because they belong to a page already being started or ended.
void ReportRun::printDecoration(Band& band, bool footer) {
    if (band.isEmpty() && !band.beforePrint() && !band.afterPrint())
        return;
    // Page bands print for the row whose band caused the page break.
    const Row& row = eventRow_ ? *eventRow_ : current_;
    if (band.beforePrint()) {
        BandEvent event(band, *this, false);
        band.beforePrint()(event);
    }
    const bool printed = band.isVisible();
    if (printed) {
        const Fragment fragment = measure(band, row);
        if (footer)
            context_.composer->placeFooter(fragment);
        else
            context_.composer->placeDecoration(fragment);
    }
    if (band.afterPrint()) {
        BandEvent event(band, *this, printed);
        band.afterPrint()(event);
    }
    // Matters when no row was set before; otherwise it points there already.
    eventRow_ = &row;
}

quint16 ReportRun::fontFor(const TextComponent& component) {
    // Consecutive components mostly share a font; skip the table look-up then.
    if (!lastSpec_ || !(component.font() == lastSpecValue_)) {
        // The cache holds a copy and compares by value, so a font changed by an event is noticed.
        // lastSpec_ only tells whether anything is cached yet.
        lastSpecValue_ = component.font();
        lastFont_ = context_.measurer.fontIndex(lastSpecValue_);
        lastSpec_ = &lastSpecValue_;
    }
    return lastFont_;
}

// Returns a font small enough for the text to fit its box on one line, but not below the
// component's minimum size. Without a minimum, or when the box follows the text, the font stays as
// it is.
quint16 ReportRun::fittedFont(const TextComponent& component, quint16 font, const QString& text) {
    const qreal minimum = component.minimumPointSize();
    const qreal full = component.font().pointSize;
    const qreal box = component.geometry().width();
    const qreal width = context_.measurer.widthMm(font, text);
    if (minimum <= 0 || component.autoSize() || width <= box)
        return font;
    // Widths scale with the size; a tenth of a point below the proportion keeps clear of
    // rounding in the measurement.
    FontSpec smaller = component.font();
    // A 10 pt text 40 mm wide in a 30 mm box has a proportion of 7.5, which gives 7.4 pt. With a
    // minimum of 8 pt it becomes 8 pt and may still be too wide; placing it then cuts it.
    smaller.pointSize = std::max(minimum, std::floor(full * box / width * 10 - 1) / 10);
    return context_.measurer.fontIndex(smaller);
}

// Gives the text to print for a component. For page numbers it returns the unfilled pattern and
// sets placeholder, which emitText() stores with the primitive instead of measuring the text.
QString ReportRun::textOf(const Component& component, int slot, const Row& row,
                          quint8& placeholder) const {
    placeholder = 0;
    switch (component.kind()) {
    case Component::Kind::Label:
        return static_cast<const Label&>(component).text();
    case Component::Kind::DataText:
        // Without a row the text is empty, and emitText() then adds nothing.
        if (!row.valid)
            return {};
        return formatValue(row.values[size_t(slot)],
                           static_cast<const DataText&>(component).displayFormat(),
                           context_.format);
    case Component::Kind::SumValue:
        return formatValue(QVariant(sums_[size_t(slot)].total),
                           static_cast<const SumValue&>(component).displayFormat(),
                           context_.format);
    case Component::Kind::SystemValue: {
        const auto& system = static_cast<const SystemValue&>(component);
        switch (system.value()) {
        case SystemValue::Value::GenerationDateTime:
            // The time comes from the shared context and not from the clock, so sub-reports show
            // the same one as the report around them.
            return formatDateTime(context_.now, system.pattern(), context_.format);
        case SystemValue::Value::PageNumber:
            placeholder = TextFlag::PageNumber;
            return system.pattern();
        case SystemValue::Value::PageNOfM:
            placeholder = TextFlag::PageNOfM;
            return system.pattern();
        }
        return {};
    }
    default:
        return {};
    }
}

// Adds the text at top and returns the height it takes, measured from top. maxHeight and breaks
// apply to wrapped text only; breaks receives the foot of each line, also relative to top.
float ReportRun::emitText(PrimitiveList& out, const TextComponent& component, const QString& text,
                          float top, quint8 placeholder, float maxHeight,
                          std::vector<float>* breaks) {
    if (text.isEmpty())
        return 0;
    const quint16 font = fontFor(component);
    const FontEntry& entry = context_.measurer.font(font);
    const float lineHeight = float(entry.lineHeightMm);
    const QRectF& box = component.geometry();
    const quint8 align = alignFlags(component.alignment());
    // The final text is not known yet, so it cannot be placed. The whole box width and the
    // alignment go into the primitive instead.
    if (placeholder) {
        const quint8 grows = component.autoSize() ? TextFlag::AutoSize : 0;
        out.addText(float(box.left()), top, float(box.width()), lineHeight, font,
                    placeholder | grows | align, text);
        return lineHeight;
    }
    if (!component.wordWrap()) {
        const quint16 fitted = fittedFont(component, font, text);
        const float fittedHeight = float(context_.measurer.font(fitted).lineHeightMm);
        // The last argument permits cutting, which only a box of fixed width needs. The result
        // tells which part of the text to draw and whether it was cut.
        const TextMeasurer::Placement placed = context_.measurer.place(
            fitted, text, box.left(), box.width(), align, !component.autoSize());
        // A smaller size stands on the line's foot, where the full size would have.
        if (placed.length > 0)
            out.addText(float(placed.xMm), top + lineHeight - fittedHeight, float(placed.widthMm),
                        fittedHeight, fitted, align | (placed.cut ? TextFlag::Cut : 0),
                        QStringView(text).mid(placed.start, placed.length));
        // The full size's line height is returned even when the text was shrunk.
        return lineHeight;
    }
    const QList<TextMeasurer::Line> lines = context_.measurer.wrap(font, text, box.width());
    float y = 0;
    for (const TextMeasurer::Line& line : lines) {
        // The first line prints even in a box too low for it. With 4 mm lines in a 10 mm box, the
        // third would end at 12, so two print and 8 is returned.
        if (y > 0 && y + lineHeight > maxHeight + Epsilon)
            break;
        const TextMeasurer::Placement placed =
            context_.measurer.place(font, QStringView(text).mid(line.start, line.length),
                                    box.left(), box.width(), align, false);
        out.addText(float(placed.xMm), top + y, float(placed.widthMm), lineHeight, font, align,
                    QStringView(text).mid(line.start, line.length));
        y += lineHeight;
        if (breaks)
            breaks->push_back(y);
    }
    return y;
}

// Lays out the band for one row. Wrapped texts and sub-reports are measured first, then the
// components below them are shifted, and last everything is added in component order, which keeps
// the template's drawing order.
Fragment ReportRun::measure(Band& band, const Row& row) {
    Fragment fragment;
    fragment.height = float(band.height());
    fragment.canSplit = band.canGrow();
    const BandPlan& plan = plans_[&band];
    const auto& components = band.components();
    const size_t count = components.size();
    const float unlimited = std::numeric_limits<float>::max();

    // Content that can be taller than its box is measured first, relative to its own top.
    struct Grown {
        size_t index;
        PrimitiveList content;
        std::vector<float> breaks;
        float growth = 0;
        float shift = 0;
    };
    std::vector<Grown> grown;
    for (size_t i = 0; i < count; ++i) {
        const Component& c = *components[i];
        if (!c.isVisible())
            continue;
        const bool wrapped =
            (c.kind() == Component::Kind::Label || c.kind() == Component::Kind::DataText ||
             c.kind() == Component::Kind::SumValue) &&
            static_cast<const TextComponent&>(c).wordWrap();
        if (!wrapped && c.kind() != Component::Kind::SubReport)
            continue;
        Grown g;
        g.index = i;
        const float boxHeight = float(c.geometry().height());
        // A band of fixed height holds its content to the box; a growing one takes all of it.
        const float limit = band.canGrow() ? unlimited : boxHeight;
        float natural = 0;
        if (wrapped) {
            quint8 placeholder = 0;
            const QString text = textOf(c, plan.bindings[i], row, placeholder);
            natural = emitText(g.content, static_cast<const TextComponent&>(c), text, 0, 0, limit,
                               &g.breaks);
        } else {
            // The child stacks its bands unpaged, and its events may change its template, hence
            // the cast. It runs in full each time this band is measured.
            ReportRun child(static_cast<SubReport&>(const_cast<Component&>(c)).report(), context_,
                            false);
            child.run();
            Fragment stacked = child.takeStack();
            if (band.canGrow()) {
                g.content.append(stacked.list, float(c.geometry().left()), 0);
                g.breaks = std::move(stacked.breaks);
            } else {
                g.content.appendPart(stacked.list, boxHeight, true, 0);
                // The partial copy takes no horizontal offset here, so the primitives are moved to
                // the box afterwards.
                for (Primitive& p : g.content.mutablePrimitives())
                    p.x += float(c.geometry().left());
            }
            natural = stacked.height;
        }
        // Only the excess counts: 14 mm of content in a 10 mm box grows by 4, while shorter
        // content does not shrink the box.
        if (band.canGrow())
            g.growth = std::max(0.0f, natural - boxHeight);
        grown.push_back(std::move(g));
    }

    // A component under a grown one (at or below its original bottom, overlapping it across) moves
    // down with it.
    auto shiftOf = [&](const Component& c, size_t self) {
        float shift = 0;
        for (const Grown& g : grown) {
            // A box of zero height lies at its own bottom and would otherwise be pushed down by
            // its own growth.
            if (g.index == self)
                continue;
            const QRectF& box = components[g.index]->geometry();
            const QRectF& own = c.geometry();
            const bool overlapsAcross = box.left() < own.right() && own.left() < box.right();
            // The largest push is taken, not the sum, because each one already includes the shift
            // of the box that causes it.
            if (overlapsAcross && float(box.bottom()) <= float(own.top()) + Epsilon)
                shift = std::max(shift, g.shift + g.growth);
        }
        return shift;
    };
    float extra = 0;
    if (std::any_of(grown.begin(), grown.end(), [](const Grown& g) { return g.growth > 0; })) {
        std::vector<Grown*> byTop;
        for (Grown& g : grown)
            byTop.push_back(&g);
        // From top to bottom, so the shift of a higher box is final before a lower one reads it.
        // If a box at 0 to 10 mm grows by 4 and one below it at 10 to 20 by 3, the second shifts
        // by 4 and the band gains 7. Pointers are sorted because grown itself must stay in
        // component order.
        std::stable_sort(byTop.begin(), byTop.end(), [&](const Grown* a, const Grown* b) {
            return components[a->index]->geometry().top() < components[b->index]->geometry().top();
        });
        for (Grown* g : byTop) {
            g->shift = shiftOf(*components[g->index], g->index);
            extra = std::max(extra, g->shift + g->growth);
        }
    }
    fragment.height += extra;

    std::vector<float> candidates;
    // grown was filled in component order, so one iterator moving along with i finds each entry.
    auto nextGrown = grown.begin();
    for (size_t i = 0; i < count; ++i) {
        const Component& c = *components[i];
        if (!c.isVisible())
            continue;
        const QRectF& box = c.geometry();
        const float shift = extra > 0 ? shiftOf(c, i) : 0;
        const float top = float(box.top()) + shift;
        // Of several such components the topmost counts, at its shifted position. A negative value
        // means none was found yet.
        if (c.opensTrailingSection() && (fragment.trailingFrom < 0 || top < fragment.trailingFrom))
            fragment.trailingFrom = top;
        if (nextGrown != grown.end() && nextGrown->index == i) {
            fragment.list.append(nextGrown->content, 0, top);
            for (const float b : nextGrown->breaks)
                candidates.push_back(top + b);
            ++nextGrown;
            continue;
        }
        switch (c.kind()) {
        case Component::Kind::Label:
        case Component::Kind::DataText:
        case Component::Kind::SumValue:
        case Component::Kind::SystemValue: {
            quint8 placeholder = 0;
            const QString text = textOf(c, plan.bindings[i], row, placeholder);
            // Wrapped labels, data and sums were added above, so these texts neither make the band
            // grow nor offer cuts.
            emitText(fragment.list, static_cast<const TextComponent&>(c), text, top, placeholder,
                     unlimited, nullptr);
            break;
        }
        case Component::Kind::Line: {
            const auto& line = static_cast<const Line&>(c);
            Primitive p;
            p.kind = PrimitiveKind::Line;
            p.x = float(box.left());
            p.y = top;
            const bool horizontal = line.orientation() == Line::Orientation::Horizontal;
            p.w = horizontal ? float(box.width()) : 0;
            p.h = horizontal ? 0 : float(box.height());
            // The pen width is given in points, while the page is laid out in millimetres.
            p.style =
                context_.document.penIndex(PenEntry{line.widthPt() * MmPerPoint, line.color()});
            fragment.list.add(p);
            break;
        }
        case Component::Kind::FilledRect: {
            Primitive p;
            p.kind = PrimitiveKind::FillRect;
            p.x = float(box.left());
            p.y = top;
            p.w = float(box.width());
            p.h = float(box.height());
            p.style = context_.document.colorIndex(static_cast<const FilledRect&>(c).color());
            fragment.list.add(p);
            break;
        }
        case Component::Kind::CheckBox: {
            const auto& box2 = static_cast<const CheckBox&>(c);
            // The square takes the shorter side, stands at the left and is centred vertically: in
            // a box 4 mm wide and 10 high it is 4 mm large and starts 3 mm down.
            const float side = float(std::min(box.width(), box.height()));
            Primitive p;
            p.kind = PrimitiveKind::CheckBox;
            p.x = float(box.left());
            p.y = top + (float(box.height()) - side) / 2;
            p.w = side;
            p.h = side;
            p.flags = box2.isChecked() ? CheckedFlag : 0;
            p.style = context_.document.colorIndex(box2.color());
            fragment.list.add(p);
            break;
        }
        case Component::Kind::Image: {
            const QImage& image = static_cast<const Image&>(c).image();
            if (image.isNull())
                break;
            Primitive p;
            p.kind = PrimitiveKind::Image;
            p.x = float(box.left());
            p.y = top;
            p.w = float(box.width());
            p.h = float(box.height());
            p.ref = context_.document.imageIndex(image);
            fragment.list.add(p);
            break;
        }
        // A visible sub-report was already added through nextGrown.
        case Component::Kind::SubReport:
            break;
        case Component::Kind::BarChart: {
            const auto& chart = static_cast<const BarChart&>(c);
            // Gets the shift rather than the shifted top, together with the chart itself.
            layoutBarChart(chart, shift, fragment.list, context_.document, context_.measurer,
                           fontFor(chart), context_.format);
            break;
        }
        }
    }
    if (band.canGrow() && !candidates.empty())
        addBreaksFiltered(fragment, std::move(candidates));
    return fragment;
}

// Keeps the cuts at which the band can be parted without splitting a line of text or a shape. With
// 4 mm lines beside 5 mm lines, 4, 5, 8, 10, 12, 15 and 16 each run through a line of the other
// column, and 20 is the first that stays.
void ReportRun::addBreaksFiltered(Fragment& fragment, std::vector<float> candidates) const {
    std::sort(candidates.begin(), candidates.end());
    // Sorted first, so nearly equal cuts from neighbouring columns are adjacent and merge into
    // one.
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](float a, float b) { return b - a < Epsilon; }),
                     candidates.end());
    for (const float cut : candidates) {
        // A cut at the very top or foot would leave one part empty.
        if (cut <= Epsilon || cut >= fragment.height - Epsilon)
            continue;
        // A cut may not pass through any primitive.
        const auto& primitives = fragment.list.primitives();
        const bool crosses =
            std::any_of(primitives.begin(), primitives.end(), [&](const Primitive& p) {
                // A primitive that only touches the cut, within the tolerance, is not crossed.
                return p.y < cut - Epsilon && p.y + p.h > cut + Epsilon;
            });
        if (!crosses)
            fragment.breaks.push_back(cut);
    }
}

} // namespace report
