#include "forms/U_Preview.h"

#include "controls/NumEdit.h"
#include "errors/ExceptionHandling.h"
#include "report/PrinterOutput.h"
#include "report/ReportViewer.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

QToolButton* flatButton(QWidget* parent, const QString& name, const QString& hint,
                        const QIcon& icon, QSize size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFixedSize(size);
    // Clicking a button must not take the focus from the page field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QFrame* group(QWidget* parent, const QString& name, QSize size, QLabel*& title,
              const QString& titleName, const QString& text) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setFixedSize(size);
    title = new QLabel(text, frame);
    title->setObjectName(titleName);
    title->setAlignment(Qt::AlignHCenter);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    title->setPalette(palette);
    return frame;
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(979, 692);
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar#ToolBar1 { border-bottom: 1px solid palette(mid); }"));
    const QSize toolButton(65, 50);
    B_Sair = flatButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("Fechar a janela"),
                        style()->standardIcon(QStyle::SP_DialogCloseButton), toolButton);
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Imprime =
        flatButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("Imprimir o relatório"),
                   QIcon::fromTheme(QStringLiteral("document-print"),
                                    style()->standardIcon(QStyle::SP_FileIcon)),
                   toolButton);
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolButton7 = new QWidget(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFixedWidth(8);

    Panel4 = new QWidget(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);
    auto* groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(4);

    Panel2 = group(Panel4, QStringLiteral("Panel2"), QSize(155, 49), Label2,
                   QStringLiteral("Label2"), QStringLiteral("Paginação"));
    const QSize speed(25, 25);
    SpeedButton3 =
        flatButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                   style()->standardIcon(QStyle::SP_MediaSkipBackward), speed);
    SpeedButton4 =
        flatButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                   style()->standardIcon(QStyle::SP_MediaSeekBackward), speed);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setFixedSize(34, 24);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setValue(1);
    SpeedButton5 =
        flatButton(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                   style()->standardIcon(QStyle::SP_MediaSeekForward), speed);
    SpeedButton6 =
        flatButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                   style()->standardIcon(QStyle::SP_MediaSkipForward), speed);
    auto* pageBox = new QVBoxLayout(Panel2);
    pageBox->setContentsMargins(2, 1, 2, 1);
    pageBox->setSpacing(1);
    pageBox->addWidget(Label2);
    auto* pageRow = new QHBoxLayout;
    pageRow->setSpacing(1);
    for (QWidget* widget :
         {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
          static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
          static_cast<QWidget*>(SpeedButton6)})
        pageRow->addWidget(widget);
    pageBox->addLayout(pageRow);

    Panel3 = group(Panel4, QStringLiteral("Panel3"), QSize(138, 49), Label3,
                   QStringLiteral("Label3"), QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"),
                               QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                               QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    // The designed width, or more where the font needs it to show "Largura da Página" whole; the
    // zoom group grows with it.
    AdrockComboBox1->setFixedWidth(std::max(124, AdrockComboBox1->sizeHint().width()));
    Panel3->setFixedWidth(std::max(138, AdrockComboBox1->width() + 14));
    auto* zoomBox = new QVBoxLayout(Panel3);
    zoomBox->setContentsMargins(2, 1, 2, 1);
    zoomBox->setSpacing(1);
    zoomBox->addWidget(Label3);
    zoomBox->addWidget(AdrockComboBox1, 0, Qt::AlignHCenter);

    groups->addWidget(Panel2);
    groups->addWidget(Panel3);
    groups->addStretch();

    ToolBar1->addWidget(B_Sair);
    ToolBar1->addWidget(B_Imprime);
    ToolBar1->addWidget(ToolButton7);
    ToolBar1->addWidget(Panel4);
    layout->addWidget(ToolBar1);

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setBackgroundColor(palette().color(QPalette::Dark));
    ppViewer1->setPageColor(palette().color(QPalette::Base));
    ppViewer1->setPageMargin(30);
    ppViewer1->setZoomMode(report::ReportViewer::ZoomMode::FitWidth);
    layout->addWidget(ppViewer1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QPalette statusPalette = L_Status->palette();
    statusPalette.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(statusPalette);
    auto* statusBox = new QHBoxLayout(Panel1);
    statusBox->setContentsMargins(4, 0, 4, 0);
    statusBox->addWidget(L_Status);
    layout->addWidget(Panel1);

    setTabOrder(NumEdit1, AdrockComboBox1);
    setTabOrder(AdrockComboBox1, ppViewer1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto addItem = [this](const QString& name, const QString& text, const QKeySequence& key,
                          auto handler) {
        QAction* action = PopupMenu1->addAction(text);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        // Added to the window as well, so the shortcut works while the menu is closed.
        addAction(action);
        connect(action, &QAction::triggered, this, handler);
    };
    addItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
            QKeySequence(Qt::CTRL | Qt::Key_P), [this] { B_Imprime->click(); });
    PopupMenu1->addSeparator();
    addItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
            QKeySequence(Qt::CTRL | Qt::Key_G),
            [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    addItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
            [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    PopupMenu1->addSeparator();
    addItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
            [this] { B_Sair->click(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    connect(B_Sair, &QToolButton::clicked, this, &TF_Preview::B_SairClick);
    connect(B_Imprime, &QToolButton::clicked, this, &TF_Preview::B_ImprimeClick);
    connect(SpeedButton3, &QToolButton::clicked, ppViewer1, &report::ReportViewer::firstPage);
    connect(SpeedButton4, &QToolButton::clicked, ppViewer1, &report::ReportViewer::previousPage);
    connect(SpeedButton5, &QToolButton::clicked, ppViewer1, &report::ReportViewer::nextPage);
    connect(SpeedButton6, &QToolButton::clicked, ppViewer1, &report::ReportViewer::lastPage);
    connect(NumEdit1, &TNumEdit::exited, this, &TF_Preview::NumEdit1Exit);
    connect(ppViewer1, &report::ReportViewer::pageChanged, this, &TF_Preview::ppViewer1PageChange);
    connect(ppViewer1, &report::ReportViewer::statusChanged, this,
            &TF_Preview::ppViewer1StatusChange);
    connect(AdrockComboBox1, &QComboBox::currentTextChanged, this,
            &TF_Preview::AdrockComboBox1Change);
    NumEdit1->installEventFilter(this);

    m_print = [](const report::Document& document, QWidget* owner) {
        report::print(document, owner);
    };
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::Execute(report::Report& report) {
    m_report = &report;
    exec();
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TF_Preview::FormShow() {
    Executed = false;
    {
        const QSignalBlocker blocker(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    // The page field takes the focus when the window activates; that is what generates.
    NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == NumEdit1) {
        switch (event->type()) {
        case QEvent::FocusIn:
            NumEdit1Enter();
            break;
        case QEvent::KeyPress:
            NumEdit1KeyDown(*static_cast<QKeyEvent*>(event));
            break;
        case QEvent::ShortcutOverride: {
            // The line edit would claim Ctrl+Z for undo; the window's shortcuts come first.
            auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : actions()) {
                if (action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::NumEdit1Enter() {
    if (!Executed) {
        Executed = true;
        produce();
    }
}

void TF_Preview::produce() {
    if (!m_report)
        return;
    try {
        report::GenerationResult result =
            m_produce ? m_produce(*m_report) : report::generate(*m_report, m_options);
        if (result.cancelled) {
            // Queued: this runs inside a focus change, possibly before the window's loop starts.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        ppViewer1->setDocument(result.document);
    } catch (...) {
        // Thrown from inside a focus event, where nothing above could handle it: the error
        // window shows it as it shows any other failure.
        handleCurrentException();
    }
}

void TF_Preview::NumEdit1Exit() {
    // Out-of-range pages are the viewer's to clamp; only keep the conversion defined.
    const double value = std::clamp(NumEdit1->value(), double(std::numeric_limits<int>::min()),
                                    double(std::numeric_limits<int>::max()));
    ppViewer1->setPage(static_cast<int>(value));
}

void TF_Preview::scrollBy(bool vertical, int steps) {
    QScrollBar* bar = vertical ? ppViewer1->verticalScrollBar() : ppViewer1->horizontalScrollBar();
    bar->setValue(bar->value() + steps * bar->singleStep());
}

void TF_Preview::NumEdit1KeyDown(const QKeyEvent& key) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    // QScrollBar's maximum is already the range less the visible height.
    const int bottom = vertical->maximum();
    const bool ctrlAlone = key.modifiers() == Qt::ControlModifier ||
                           key.modifiers() == (Qt::ControlModifier | Qt::KeypadModifier);
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        if (vertical->value() != 0) {
            scrollBy(true, -10);
        } else {
            ppViewer1->previousPage();
            vertical->setValue(vertical->maximum());
        }
        break;
    case Qt::Key_PageDown:
        if (vertical->value() != bottom) {
            scrollBy(true, 10);
        } else {
            ppViewer1->nextPage();
            vertical->setValue(0);
        }
        break;
    case Qt::Key_End:
        if (ctrlAlone)
            ppViewer1->lastPage();
        else
            vertical->setValue(bottom);
        break;
    case Qt::Key_Home:
        if (ctrlAlone)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_Left:
        scrollBy(false, -1);
        break;
    case Qt::Key_Right:
        scrollBy(false, 1);
        break;
    case Qt::Key_Up:
        scrollBy(true, -1);
        break;
    case Qt::Key_Down:
        scrollBy(true, 1);
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange(int page) {
    NumEdit1->setValue(page);
}

void TF_Preview::ppViewer1StatusChange(const QString& text) {
    L_Status->setText(text);
}

void TF_Preview::AdrockComboBox1Change(const QString& item) {
    using Mode = report::ReportViewer::ZoomMode;
    if (item == QStringLiteral("Largura da Página")) {
        ppViewer1->setZoomMode(Mode::FitWidth);
    } else if (item == QStringLiteral("Página Inteira")) {
        ppViewer1->setZoomMode(Mode::WholePage);
    } else if (item == QStringLiteral("Tamanho Normal")) {
        ppViewer1->setZoomPercent(100);
    } else {
        bool ok = false;
        const int percent = QString(item).remove(u'%').toInt(&ok);
        if (ok)
            ppViewer1->setZoomPercent(percent);
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_ImprimeClick() {
    if (!Executed) {
        Executed = true;
        produce();
    }
    const std::shared_ptr<const report::Document>& document = ppViewer1->document();
    if (!document || !m_print)
        return;
    guarded([&] { m_print(*document, this); });
}

void TF_Preview::B_SairClick() {
    close();
}
