#include "forms/C_Form5.h"

#include "errors/ExceptionHandling.h"
#include "forms/BaseFormParts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    B_Sair = forms::toolButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                               QStringLiteral("Fechar a tela"),
                               style()->standardIcon(QStyle::SP_DialogCloseButton), QSize(65, 26));
    ToolBar1->addWidget(B_Sair);
    connect(B_Sair, &QToolButton::clicked, this, guardedSlot([this](bool) { B_SairClick(); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // On the window as well, so that the shortcut works while the menu is closed.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, guardedSlot([this](bool) { Sair1Click(); }));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            guardedSlot([this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); }));

    QCoreApplication::processEvents();
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent& key) {
    return forms::applyEnterRule(focusWidget(), key, [this] { focusNextChild(); });
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    B_Sair->click();
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != nullptr && watched == focusWidget()) {
        bool swallow = false;
        guarded([&] { swallow = FormKeyPress(*static_cast<QKeyEvent*>(event)); });
        if (swallow)
            return true;
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    // The window previews keys before its controls, including controls a derived window adds
    // later; only keys aimed at this window's focused control are looked at. Installing again
    // after a hide only moves the filter to the front.
    qApp->installEventFilter(this);
    TF_Global_Form5::showEvent(event);
}

void TF_Single_Form5::hideEvent(QHideEvent* event) {
    // A hidden window must not look at every event of the process.
    qApp->removeEventFilter(this);
    TF_Global_Form5::hideEvent(event);
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event) {
    // An Esc that a control took for itself and then passed on must still go through B_Sair,
    // not through the dialog's own reject().
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Sair1->trigger();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}
