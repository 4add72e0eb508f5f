#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QVBoxLayout;

// TF_Global_Form5: the frame of the library's ordinary windows. A white tool bar strip across the
// top (Panel_ToolBar with Panel_TopToolBar, ToolBar1 and the Bevel_Panel line) and ClientArea below
// it for the derived window's controls (it has no layout; the derived window gives it one).
//
// The border is fixed: the size is fixed at 398 x 210; a derived window with another size calls
// setFixedSize itself. A window without a parent is centred on the screen when shown, one with a
// parent over its parent. Derived windows replace the caption.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* ClientArea = nullptr;
};
