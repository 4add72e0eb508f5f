#pragma once

#include "report/BandEvent.h"
#include "report/DisplayFormat.h"
#include "report/Fragment.h"
#include "report/Generator.h"
#include "report/TextMeasurer.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <vector>

namespace report {

class Band;
class Component;
class PageComposer;
class Report;
class SubReport;
class TextComponent;

// What one generation shares between the main report and its sub-reports.
struct GenerationContext {
    Document& document;
    TextMeasurer measurer;
    FormatSettings format;
    QDateTime now;
    std::function<bool(const GenerationProgress&)> progress;
    PageComposer* composer = nullptr; // the main report's pages
    qint64 rows = 0;

    explicit GenerationContext(Document& doc)
        : document(doc)
        , measurer(doc) {}
};

// Thrown from the progress hook to unwind a cancelled generation.
struct GenerationCancelled {};

// One pass over one report's data: the main report onto pages (through the context's composer),
// or a sub-report into one tall fragment (stacked) for the band that holds it.
class ReportRun : private PrintState {
public:
    ReportRun(Report& report, GenerationContext& context, bool paged);
    ~ReportRun() override;

    // Runs the report's before-print event, opens and checks the source and prints every band.
    void run();
    // Stacked runs: everything printed, its cuts between bands. Its cuts may start with one at 0
    // (Report::titleKeepsWithFirstDetail): the band that holds it may cut right above it.
    Fragment takeStack() { return std::move(stack_); }

private:
    struct Row {
        std::vector<QVariant> values;
        bool valid = false;
    };
    struct SumSlot {
        const SumValue* component;
        int field;
        int resetLevel;
        double total = 0;
    };
    struct BandPlan {
        std::vector<int> bindings; // per component: field index (DataText) or sum slot (SumValue)
    };

    QVariant value(const QString& column) const override;
    double sum(const SumValue& sum) const override;
    int pageNumber() const override;
    QString format(const QVariant& value, const QString& displayFormat) const override;
    bool pageInTrailingSection() const override;

    [[noreturn]] void missingColumn(const QString& column) const;
    void prepare();
    void planBand(const Band& band);
    int fieldIndex(const QString& column) const;
    // The same for a column asked for by an event, remembered as it was spelt.
    int askedFieldIndex(const QString& column) const;
    void loadRow(Row& row);
    void accumulate(const Row& row);
    void startGroup(int level, const Row& row);
    void endGroup(int level, const Row& row);
    // Whether the band was printed (visible).
    bool printBand(Band& band, const Row& row, int headerLevel = -1);
    void addStackBreak(float cut);
    // Stacked runs whose title keeps with its first detail: the unit is closed, kept if it fits
    // on a page body.
    void closeKeptUnit(bool keep);
    void printDecoration(Band& band, bool footer);
    Fragment measure(Band& band, const Row& row);
    float emitText(PrimitiveList& out, const TextComponent& component, const QString& text,
                   float top, quint8 placeholder, float maxHeight, std::vector<float>* breaks);
    quint16 fontFor(const TextComponent& component);
    // The font a one-line text is set in: its own, or a smaller size that fits its box when the
    // component may shrink.
    quint16 fittedFont(const TextComponent& component, quint16 font, const QString& text);
    QString textOf(const Component& component, int slot, const Row& row, quint8& placeholder) const;
    void addBreaksFiltered(Fragment& fragment, std::vector<float> candidates) const;

    Report& report_;
    GenerationContext& context_;
    bool paged_;
    QString reportName_;
    QHash<QString, int> fieldByName_; // lower-case names
    // The columns events asked for, as they spelt them: an event asks on every row, and folding
    // the case each time costs an allocation.
    mutable QHash<QString, int> fieldBySpelling_;
    QHash<const Band*, BandPlan> plans_;
    std::vector<SumSlot> sums_;
    QHash<const SumValue*, int> sumBySum_;
    std::vector<int> breakFields_;
    size_t fieldCount_ = 0;
    Row current_;
    Row previous_;
    const Row* eventRow_ = nullptr;
    Fragment stack_;
    // While the unit of the title and its first detail is open (it starts the stack), the cuts
    // inside it are held back here.
    bool keptUnitOpen_ = false;
    std::vector<float> keptBreaks_;
    const FontSpec* lastSpec_ = nullptr;
    FontSpec lastSpecValue_;
    quint16 lastFont_ = 0;
};

} // namespace report
