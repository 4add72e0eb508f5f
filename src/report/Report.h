#pragma once

#include "report/Band.h"
#include "report/BandEvent.h"
#include "report/DataSource.h"
#include "report/Group.h"
#include "report/PageSetup.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace report {

// A report template: page setup, a data source, and bands in print order:
//   page header (top of every page), title (once, at the start), group headers (outermost
//   first), detail (once per row), group footers (innermost first), summary (once, at the end),
//   page footer (bottom of every page).
// Every band exists from the start with height 0 and no components; an empty band prints
// nothing. The report does not own its data source.
//
// The template is not thread-safe and must not be changed by anything but band and report
// events while it is being generated; components may not be added during generation.
class Report {
public:
    Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // What the user knows the generated document as: its title in a PDF and in the printer's
    // queue, and the name proposed for a print to file. The report's name when empty.
    const QString& documentName() const { return documentName_.isEmpty() ? name_ : documentName_; }
    void setDocumentName(const QString& name) { documentName_ = name; }

    PageSetup& pageSetup() { return pageSetup_; }
    const PageSetup& pageSetup() const { return pageSetup_; }

    // closeWhenDone: generation closes the source when the report (or this print of a
    // sub-report) is done; otherwise the source is left as the last row left it.
    void setDataSource(DataSource* source, bool closeWhenDone = false) {
        source_ = source;
        closeWhenDone_ = closeWhenDone;
    }
    DataSource* dataSource() const { return source_; }
    bool closesSourceWhenDone() const { return closeWhenDone_; }

    Band& pageHeader() { return pageHeader_; }
    Band& title() { return title_; }
    Band& detail() { return detail_; }
    Band& summary() { return summary_; }
    Band& pageFooter() { return pageFooter_; }
    const Band& pageHeader() const { return pageHeader_; }
    const Band& title() const { return title_; }
    const Band& detail() const { return detail_; }
    const Band& summary() const { return summary_; }
    const Band& pageFooter() const { return pageFooter_; }

    // Adds a group inside the ones added before it.
    Group& addGroup(const QString& breakColumn) {
        groups_.push_back(std::make_unique<Group>(breakColumn));
        return *groups_.back();
    }
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    // Runs each time a generation of this report starts (for a sub-report: each time it prints),
    // before its source is opened.
    void setBeforePrint(std::function<void()> event) { beforePrint_ = std::move(event); }
    const std::function<void()>& beforePrint() const { return beforePrint_; }

    // The title and the first detail printed after it (with the group headers between them) are
    // one unit that a page end does not part: when that detail does not fit on the page where the
    // title would end, the title goes to the next page with it, instead of standing alone at the
    // page foot. For a sub-report, whose bands flow in the band that holds it: a main report's
    // title opens its first page, where moving it would gain nothing. A unit taller than a page
    // body is cut as if not kept.
    bool titleKeepsWithFirstDetail() const { return titleKeepsWithFirstDetail_; }
    void setTitleKeepsWithFirstDetail(bool keep) { titleKeepsWithFirstDetail_ = keep; }

private:
    QString name_;
    QString documentName_;
    PageSetup pageSetup_;
    DataSource* source_ = nullptr;
    bool closeWhenDone_ = false;
    Band pageHeader_;
    Band title_;
    Band detail_;
    Band summary_;
    Band pageFooter_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::function<void()> beforePrint_;
    bool titleKeepsWithFirstDetail_ = false;
};

} // namespace report
