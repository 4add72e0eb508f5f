#pragma once

#include "forms/C_Global_Form5.h"

class QAction;
class QKeyEvent;
class QMenu;
class QToolButton;

// TF_Single_Form5: the ordinary window with an exit button and the keyboard rules.
//
// - Sizeable, with the system menu and minimise icons.
// - B_Sair, first in ToolBar1, closes the window (B_SairClick). Derived windows add their buttons
//   after it, behind a divider 8 wide.
// - PopupMenu3 (the window's context menu) holds Sair1, shortcut Esc, which clicks B_Sair: Esc
//   anywhere in the window does exactly what the exit button does.
// - Key preview: the window sees every key before the focused control and applies the Enter rule
//   (see forms::applyEnterRule): Enter in an edit moves on as Tab would and is swallowed, in a data
//   grid it moves the current column one to the right and still reaches the grid, in a memo it
//   reaches the memo. The window filters the application's events only while it is shown.
//
// Derived windows overriding a handler call the base one first. Every handler runs through the
// library's failure plumbing (guarded).
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

protected:
    // Returns whether the key is swallowed.
    virtual bool FormKeyPress(QKeyEvent& key);
    virtual void B_SairClick();
    void Sair1Click();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
