#include "U_Erro.h"

#include "ExceptionHandling.h"
#include "session/U_RotinasBanco.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace {

// The background artwork: a white card with a thin navy frame and a soft band behind the icon.
QPixmap fundo(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.drawRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    painter.fillRect(QRect(12, 12, 130, size.height() - 24), QColor(232, 238, 248));
    return pixmap;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(fundo(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QFont memoFont(QStringLiteral("MS Sans Serif"), 8);
    Memo1->setFont(memoFont);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    navy.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(navy);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    SpeedButton1->setPalette(buttonPalette);
    connect(SpeedButton1, &QToolButton::clicked, this,
            guardedSlot([this] { SpeedButton1Click(); }));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // The menu shows the first of the two keys beside the caption: "Enter".
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    Fechar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Fechar1->setShortcutVisibleInContextMenu(true);
    // The menu's shortcuts work while the memo has the focus, as the menu belongs to it.
    Memo1->addAction(Fechar1);
    Memo1->addAction(Copiarinformaestcnicas1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            guardedSlot([this] { Copiarinformaestcnicas1Click(); }));
    connect(Fechar1, &QAction::triggered, this, guardedSlot([this] { SpeedButton1Click(); }));

    exibicao_ = [](TF_Erro& window) {
        if (const QScreen* screen = window.screen()) {
            window.move(screen->availableGeometry().center() - window.rect().center());
        }
        window.Memo1->setFocus();
        window.exec();
    };
}

void TF_Erro::SpeedButton1Click() {
    accept();
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QStringList linhas;
    linhas << QStringLiteral("****** Mensagem Exibida ******");
    linhas << Memo1->toPlainText().split(u'\n');
    linhas << QString();
    linhas << QStringLiteral("****** Mensagem Técnica ******");
    linhas << sMensagemTecnica_;
    QString texto;
    for (const QString& linha : linhas) {
        texto += linha + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(texto);
}

void TF_Erro::mostraMensagem(const QString& texto) {
    Memo1->setPlainText(texto);
    exibicao_(*this);
}

void TF_Erro::Translate(const QString& message) {
    try {
        if (!message.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive)) {
            sMensagemTecnica_ = message;
            QString texto;
            try {
                db::Query q(kConexaoBanco);
                q.setSqlText(
                    QStringLiteral("select zenta.pkg_erro.mensagem_erro(:1) mensagem from dual"));
                q.param(QStringLiteral("1")).setText(message);
                q.open();
                texto = q.field(QStringLiteral("mensagem")).asString();
            } catch (...) {
                // The catalogue is out of reach (a lost connection, say): the raw text still
                // tells the user something, and the technical details keep it too.
                texto = message;
            }
            // A catalogue without a text for it must not leave the user with an empty window.
            if (texto.trimmed().isEmpty())
                texto = message;
            mostraMensagem(texto);
            return;
        }
        contabilizacaoOnline();
    } catch (...) {
        // A second failure while handling the first must never escape the handler.
        try {
            sMensagemTecnica_ = message;
            mostraMensagem(message);
        } catch (...) {
        }
    }
}

void TF_Erro::contabilizacaoOnline() {
    db::Query q(kConexaoBanco);
    q.setSqlText(QStringLiteral("BEGIN") +
                 QStringLiteral("  ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                 QStringLiteral("END;"));
    q.exec();
    std::exception_ptr falha;
    try {
        if (listaInconsistencias_) {
            listaInconsistencias_();
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // The accounting state is reset whether or not the list could be shown.
    q.setSqlText(QStringLiteral("BEGIN") +
                 QStringLiteral("  ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                 QStringLiteral("  DELETE ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO;") +
                 QStringLiteral("END;"));
    q.exec();
    if (falha) {
        std::rethrow_exception(falha);
    }
}
