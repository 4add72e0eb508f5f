#pragma once

#include "report/Generator.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TNumEdit;

namespace report {
class Document;
class Report;
class ReportViewer;
} // namespace report

// TF_Preview: the library's preview of a report, shown modally by Execute().
//
// The pages are not generated when the window opens but the first time the page field takes the
// focus after the window is shown; as the field is the first control in the tab order, that is as
// the window comes up, and the window paints before the (possibly long) generation starts.
// Generating again happens only after the window has been hidden and shown again.
//
// Keys typed in the page field page and scroll the viewer (see NumEdit1KeyDown) and still reach
// the field. The pop-up menu's shortcuts work wherever the focus is in the window.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    // Sends a generated document to a printer; the default shows the print dialog.
    using PrintAction = std::function<void(const report::Document& document, QWidget* parent)>;

    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report (which stays the caller's) and shows the window modally; returns when
    // the window closes.
    void Execute(report::Report& report);
    // Attaches the report without showing the window.
    void setReport(report::Report* report) { m_report = report; }

    void setGenerateOptions(report::GenerateOptions options) { m_options = std::move(options); }
    // How the pages are made; by default the report is generated with the options above. A
    // result marked cancelled closes the window without showing anything of the report.
    using Producer = std::function<report::GenerationResult(report::Report& report)>;
    void setProducer(Producer producer) { m_produce = std::move(producer); }
    void setPrintAction(PrintAction action) { m_print = std::move(action); }

    // Whether the pages were generated since the window was last shown.
    bool executed() const { return Executed; }

    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QWidget* ToolButton7 = nullptr;
    QWidget* Panel4 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    report::ReportViewer* ppViewer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(const QKeyEvent& key);
    void ppViewer1PageChange(int page);
    void ppViewer1StatusChange(const QString& text);
    void AdrockComboBox1Change(const QString& item);
    void B_ImprimeClick();
    void B_SairClick();

    // Generates the pages into the viewer; a failure is shown on the status line.
    void produce();
    void scrollBy(bool vertical, int steps);

    report::Report* m_report = nullptr;
    report::GenerateOptions m_options;
    Producer m_produce;
    PrintAction m_print;
    bool Executed = false;
};
