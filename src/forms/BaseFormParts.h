#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

#include <functional>

class QAbstractItemView;
class QFrame;
class QKeyEvent;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Pieces shared by the base windows (TF_Global_Form5, TF_Single_Form5, TF_Print_Form5): the white
// tool bar strip across the top and the Enter-key rule.
namespace forms {

// The designed font of the windows.
QFont designFont();

// The size of the tool bar pictures: the platform's usual tool bar icon size.
int toolIconSize();

struct ToolBarStrip {
    // Height 37 at the least (more when the platform's pictures need it), white; holds the two
    // below and the bottom line.
    QWidget* Panel_ToolBar = nullptr;
    // A white spacer of 5 above the buttons.
    QWidget* Panel_TopToolBar = nullptr;
    // Height 30 at the least, white.
    QToolBar* ToolBar1 = nullptr;
    // A bottom line of height 3 that separates the strip from the window's body.
    QFrame* Bevel_Panel = nullptr;
};

// Builds the strip into the window and adds it on top of the window's layout.
ToolBarStrip buildToolBarStrip(QWidget* window, QVBoxLayout* layout);

// A flat tool button with its caption under its picture (at toolIconSize()), bold navy, the hint
// shown as a tool tip; `size` is the least size, grown to what picture and caption need. It never
// takes the focus, so a click leaves the field being edited focused.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& hint, const QIcon& icon, QSize size);

// A fixed-width gap between tool bar buttons.
QWidget* divider(QWidget* parent, const QString& name, int width);

// The Enter rule, run before the focused control sees a key:
// - not Enter (Return or keypad Enter, without Ctrl/Alt/Meta): nothing, returns false;
// - focus in a data grid (a QAbstractItemView, or an editor inside one): the grid's current column
//   moves one to the right, from the last visible column to the first; returns false, so the grid
//   still gets the key;
// - focus in a memo (QPlainTextEdit, QTextEdit): nothing, returns false, the memo gets a new line;
// - anywhere else: focusNext() runs (move as Tab would) and true is returned: swallow the key.
bool applyEnterRule(QWidget* focus, const QKeyEvent& key, const std::function<void()>& focusNext);

} // namespace forms
