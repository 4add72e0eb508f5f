#pragma once

#include <QString>
#include <QVariant>

namespace report {

class Band;
class SumValue;

// What the generator offers to band events for the print at hand.
class PrintState {
public:
    virtual ~PrintState() = default;
    // The named column in the row the band prints for (in a group footer: the group's last row).
    // Throws ReportError for a column the source does not have.
    virtual QVariant value(const QString& column) const = 0;
    // The running total of a sum of this report at this point.
    virtual double sum(const SumValue& sum) const = 0;
    // The page being filled when the band is measured (1-based). A band that later moves to the
    // next page (keep-together) keeps what its events saw.
    virtual int pageNumber() const = 0;
    // A value as a data text with that display format would print it in this generation.
    virtual QString format(const QVariant& value, const QString& displayFormat) const = 0;
    // Page bands: whether the page began inside the report's trailing section
    // (Component::setOpensTrailingSection).
    virtual bool pageInTrailingSection() const = 0;
};

// The argument of band before-print and after-print events.
class BandEvent {
public:
    BandEvent(Band& band, const PrintState& state, bool printed)
        : band_(band)
        , state_(state)
        , printed_(printed) {}

    Band& band() const { return band_; }
    QVariant value(const QString& column) const { return state_.value(column); }
    double sum(const SumValue& sum) const { return state_.sum(sum); }
    int pageNumber() const { return state_.pageNumber(); }
    QString format(const QVariant& value, const QString& displayFormat) const {
        return state_.format(value, displayFormat);
    }
    bool pageInTrailingSection() const { return state_.pageInTrailingSection(); }
    // After-print only: whether the band was visible and laid out.
    bool printed() const { return printed_; }

private:
    Band& band_;
    const PrintState& state_;
    bool printed_;
};

} // namespace report
