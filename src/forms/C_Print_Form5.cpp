#include "forms/C_Print_Form5.h"

#include "errors/ExceptionHandling.h"
#include "forms/BaseFormParts.h"
#include "i18n/LangTranslator.h"
#include "i18n/Translations.h"
#include "session/LibraryError.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

TF_Print_Form5::TF_Print_Form5(QWidget* parent, i18n::LangDispatcher* dispatcher)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(481, 199);
    setFont(forms::designFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const forms::ToolBarStrip strip = forms::buildToolBarStrip(this, layout);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;

    const QSize buttonSize(65, 26);
    auto addButton = [&](const char* name, const char* caption, const char* hint,
                         QStyle::StandardPixmap picture) {
        QToolButton* button =
            forms::toolButton(ToolBar1, QString::fromUtf8(name), QString::fromUtf8(caption),
                              QString::fromUtf8(hint), style()->standardIcon(picture), buttonSize);
        return std::pair{button, ToolBar1->addWidget(button)};
    };
    B_Visualiza = addButton("B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo",
                            QStyle::SP_FileDialogContentsView)
                      .first;
    B_Imprime =
        addButton("B_Imprime", "&Imprime", "Imprimir o relatório", QStyle::SP_DriveFDIcon).first;
    // Hidden until a derived window takes them on (MostraExportarEnvia).
    std::tie(B_Exportar, acaoExportar_) =
        addButton("B_Exportar", "E&xportar", "Exportar", QStyle::SP_DialogSaveButton);
    acaoExportar_->setVisible(false);
    std::tie(B_Envia, acaoEnvia_) =
        addButton("B_Envia", "&Envia", "Enviar E-mail", QStyle::SP_ArrowForward);
    acaoEnvia_->setVisible(false);
    B_Sair = addButton("B_Sair", "&Sair", "Fechar a janela", QStyle::SP_DialogCloseButton).first;
    ToolButton1 = forms::divider(ToolBar1, QStringLiteral("ToolButton1"), 8);
    ToolBar1->addWidget(ToolButton1);

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(ClientArea, 1);

    connect(B_Visualiza, &QToolButton::clicked, this,
            guardedSlot([this](bool) { ExecutaVisualiza(B_Visualiza); }));
    connect(B_Imprime, &QToolButton::clicked, this,
            guardedSlot([this](bool) { ExecutaImprime(B_Imprime); }));
    connect(B_Exportar, &QToolButton::clicked, this,
            guardedSlot([this](bool) { ExecutaExportar(B_Exportar); }));
    connect(B_Envia, &QToolButton::clicked, this,
            guardedSlot([this](bool) { ExecutaEnvia(B_Envia); }));
    connect(B_Sair, &QToolButton::clicked, this, guardedSlot([this](bool) { B_SairClick(); }));

    siLang_F_Print_Form5 = new i18n::LangTranslator(this, i18n::printForm5Translations(),
                                                    QStringLiteral("siLang_F_Print_Form5"));
    siLang_F_Print_Form5->setDispatcher(dispatcher);

    QCoreApplication::processEvents();
}

bool TF_Print_Form5::FormKeyPress(QKeyEvent& key) {
    return forms::applyEnterRule(focusWidget(), key, [this] { focusNextChild(); });
}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_ExportarClick(QObject*) {}

void TF_Print_Form5::B_EnviaClick(QObject*) {}

void TF_Print_Form5::MostraExportarEnvia() {
    acaoExportar_->setVisible(true);
    acaoEnvia_->setVisible(true);
}

int TF_Print_Form5::Lingua() const {
    const i18n::LangDispatcher* dispatcher = siLang_F_Print_Form5->dispatcher();
    return dispatcher != nullptr ? dispatcher->activeLanguage() : int(i18n::Portuguese);
}

void TF_Print_Form5::B_SairClick() {
    close();
}

void TF_Print_Form5::ExecutaVisualiza(QObject* sender) {
    executaGuardado(&TF_Print_Form5::B_VisualizaClick, sender);
}

void TF_Print_Form5::ExecutaImprime(QObject* sender) {
    executaGuardado(&TF_Print_Form5::B_ImprimeClick, sender);
}

void TF_Print_Form5::ExecutaExportar(QObject* sender) {
    executaGuardado(&TF_Print_Form5::B_ExportarClick, sender);
}

void TF_Print_Form5::ExecutaEnvia(QObject* sender) {
    executaGuardado(&TF_Print_Form5::B_EnviaClick, sender);
}

void TF_Print_Form5::executaGuardado(void (TF_Print_Form5::*handler)(QObject*), QObject* sender) {
    if (QWidget* editing = focusWidget()) {
        const bool toldByToolkit = editing->hasFocus();
        editing->clearFocus();
        // A window that is not the active one (a message box closed and nothing gave the
        // activation back) keeps a focused control that clearFocus tells nothing: it is told
        // here, so that its leaving logic runs all the same.
        if (!toldByToolkit && focusWidget() == nullptr) {
            QFocusEvent leaving(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(editing, &leaving);
        }
        // The control refused to be left (or its leaving logic rejected the value and put the
        // focus back): the report must not start from a value that did not pass.
        if (focusWidget() != nullptr)
            throw Abort();
    }
    ConfereCampos();
    if (BotaoClicado)
        throw Abort();
    BotaoClicado = true;
    try {
        (this->*handler)(sender);
    } catch (...) {
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

void TF_Print_Form5::showEvent(QShowEvent* event) {
    // Keys are previewed before the controls see them, including controls a derived window adds
    // later; only keys aimed at this window's focused control are looked at. Installing again
    // after a hide only moves the filter to the front.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
    guarded([this] { FormShow(); });
}

void TF_Print_Form5::hideEvent(QHideEvent* event) {
    // A hidden non-modal window stays alive for the session; it must not look at every event of
    // the process meanwhile.
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TF_Print_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != nullptr && watched == focusWidget()) {
        bool swallow = false;
        guarded([&] { swallow = FormKeyPress(*static_cast<QKeyEvent*>(event)); });
        if (swallow)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Print_Form5::keyPressEvent(QKeyEvent* event) {
    // The window has no Esc binding: the dialog's own reject() would close it, losing the
    // parameters being typed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
