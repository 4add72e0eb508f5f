#include "forms/BaseFormParts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace forms {

namespace {

constexpr int topSpacerHeight = 5;
constexpr int bevelHeight = 3;
// The designed sizes, kept as the least: a platform with large tool bar pictures grows the
// buttons and the strip to fit picture and caption.
constexpr int designedButtonHeight = 26;
constexpr int designedToolBarHeight = 30;

QFont buttonFont() {
    QFont font = designFont();
    font.setBold(true);
    return font;
}

// What a tool button with a picture of the platform's size and a caption under it needs.
int toolButtonHeight() {
    QToolButton probe;
    probe.setFont(buttonFont());
    probe.setIconSize(QSize(toolIconSize(), toolIconSize()));
    probe.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    probe.setText(QStringLiteral("Visualiza"));
    // A button without a picture keeps no room for one.
    probe.setIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    probe.setAutoRaise(true);
    return qMax(designedButtonHeight, probe.sizeHint().height());
}

// The picture at the full tool bar size: a style that has a picture only in a smaller size would
// leave it small, and its caption higher than the others.
QIcon fittedIcon(const QIcon& icon) {
    const QSize full(toolIconSize(), toolIconSize());
    const QSize actual = icon.actualSize(full);
    if (icon.isNull() || actual == full)
        return icon;
    QIcon grown;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
        grown.addPixmap(
            icon.pixmap(actual, mode).scaled(full, Qt::KeepAspectRatio, Qt::SmoothTransformation),
            mode);
    return grown;
}

int toolBarHeight() {
    return qMax(designedToolBarHeight, toolButtonHeight() + 4);
}

// Lays its children out as the designed strip: spacer, tool bar, and the line at the bottom.
class StripPanel : public QWidget {
public:
    using QWidget::QWidget;
    ToolBarStrip parts;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        parts.Panel_TopToolBar->setGeometry(0, 0, width(), topSpacerHeight);
        parts.ToolBar1->setGeometry(0, topSpacerHeight, width(), toolBarHeight());
        parts.Bevel_Panel->setGeometry(0, height() - bevelHeight, width(), bevelHeight);
    }
};

void paintWhite(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QAbstractItemView* enclosingGrid(QWidget* focus) {
    for (QWidget* widget = focus; widget != nullptr && !widget->isWindow();
         widget = widget->parentWidget()) {
        if (auto* grid = qobject_cast<QAbstractItemView*>(widget))
            return grid;
    }
    return nullptr;
}

bool columnHidden(const QAbstractItemView* grid, int column) {
    if (const auto* table = qobject_cast<const QTableView*>(grid))
        return table->isColumnHidden(column);
    if (const auto* tree = qobject_cast<const QTreeView*>(grid))
        return tree->isColumnHidden(column);
    return false;
}

void selectNextColumn(QAbstractItemView* grid) {
    const QAbstractItemModel* model = grid->model();
    const QModelIndex current = grid->currentIndex();
    if (model == nullptr || !current.isValid())
        return;
    const int columns = model->columnCount(current.parent());
    for (int step = 1; step < columns; ++step) {
        const int column = (current.column() + step) % columns;
        if (!columnHidden(grid, column)) {
            grid->setCurrentIndex(model->index(current.row(), column, current.parent()));
            return;
        }
    }
}

} // namespace

int toolIconSize() {
    return QApplication::style()->pixelMetric(QStyle::PM_ToolBarIconSize);
}

QFont designFont() {
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

ToolBarStrip buildToolBarStrip(QWidget* window, QVBoxLayout* layout) {
    auto* panel = new StripPanel(window);
    ToolBarStrip& strip = panel->parts;
    strip.Panel_ToolBar = panel;
    panel->setObjectName(QStringLiteral("Panel_ToolBar"));
    panel->setFixedHeight(topSpacerHeight + toolBarHeight() + bevelHeight - 1);
    paintWhite(panel);

    strip.Panel_TopToolBar = new QWidget(panel);
    strip.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    paintWhite(strip.Panel_TopToolBar);

    strip.ToolBar1 = new QToolBar(panel);
    strip.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    strip.ToolBar1->setMovable(false);
    strip.ToolBar1->setFloatable(false);
    // A tool bar imposes its icon size on the buttons it holds.
    strip.ToolBar1->setIconSize(QSize(toolIconSize(), toolIconSize()));
    strip.ToolBar1->setStyleSheet(QStringLiteral(
        "QToolBar#ToolBar1 { background: white; border: none; spacing: 0px; padding: 0px; }"));

    strip.Bevel_Panel = new QFrame(panel);
    strip.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    strip.Bevel_Panel->setFrameShape(QFrame::HLine);
    strip.Bevel_Panel->setFrameShadow(QFrame::Sunken);

    layout->addWidget(panel);
    return strip;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& hint, const QIcon& icon, QSize size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(fittedIcon(icon));
    button->setIconSize(QSize(toolIconSize(), toolIconSize()));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(buttonFont());
    button->setFixedSize(qMax(size.width(), button->sizeHint().width()),
                         qMax(size.height(), toolButtonHeight()));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    return button;
}

QWidget* divider(QWidget* parent, const QString& name, int width) {
    auto* gap = new QWidget(parent);
    gap->setObjectName(name);
    gap->setFixedWidth(width);
    return gap;
}

bool applyEnterRule(QWidget* focus, const QKeyEvent& key, const std::function<void()>& focusNext) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (!enter || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (focus == nullptr)
        return false;
    if (QAbstractItemView* grid = enclosingGrid(focus)) {
        selectNextColumn(grid);
        return false;
    }
    if (qobject_cast<QPlainTextEdit*>(focus) != nullptr ||
        qobject_cast<QTextEdit*>(focus) != nullptr)
        return false;
    focusNext();
    return true;
}

} // namespace forms
