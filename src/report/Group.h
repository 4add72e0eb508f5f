#pragma once

#include "report/Band.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace report {

class Group;

// Notified when a group's break column changes value between two consecutive rows, before the
// footers of the ending group print. Not raised at the first row nor after the last.
struct GroupBreak {
    const Group& group;
    QVariant oldValue;
    QVariant newValue;
};

// Rows with the same value in the break column form one group instance; the source must deliver
// them together. A break of a group also breaks every group inside it.
//
// Keep-together: when an instance that starts part-way down a page does not fit on the rest of
// that page, it is moved whole to the next page; an instance moves at most once, so one taller
// than a page starts at the top of a page and then continues across pages.
// Reprint header: on every further page on which an instance continues, its header is printed
// again under the page header.
class Group {
public:
    explicit Group(const QString& breakColumn)
        : breakColumn_(breakColumn) {}
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    const QString& breakColumn() const { return breakColumn_; }
    Band& header() { return header_; }
    Band& footer() { return footer_; }
    const Band& header() const { return header_; }
    const Band& footer() const { return footer_; }
    bool keepTogether() const { return keepTogether_; }
    void setKeepTogether(bool keep) { keepTogether_ = keep; }
    bool reprintHeader() const { return reprintHeader_; }
    void setReprintHeader(bool reprint) { reprintHeader_ = reprint; }

    void setOnBreak(std::function<void(const GroupBreak&)> handler) {
        onBreak_ = std::move(handler);
    }
    const std::function<void(const GroupBreak&)>& onBreak() const { return onBreak_; }

private:
    QString breakColumn_;
    Band header_;
    Band footer_;
    bool keepTogether_ = false;
    bool reprintHeader_ = false;
    std::function<void(const GroupBreak&)> onBreak_;
};

} // namespace report
