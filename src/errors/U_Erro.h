#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QAction;

// The library's error window. Translate() is the application's failure handler once the host has
// synchronised: it shows the server's user text for a failure (from the message catalogue) and
// keeps the raw message for "Copiar informações técnicas"; when the catalogue has no text for the
// failure, the raw message is shown, so that a failure never shows without words. Failures of the
// online accounting
// (their message contains "CTB_ONLINE") open the list of accounting inconsistencies instead.
// Nothing that fails inside Translate escapes it: the raw message is shown instead.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    void Translate(const QString& message);

    // Opens the inconsistency list after the server recorded the failed accounting; returns when
    // the list closes. Set by the library shell (the list window lives with the report windows).
    using ListaInconsistencias = std::function<void()>;
    void setListaInconsistencias(ListaInconsistencias show) {
        listaInconsistencias_ = std::move(show);
    }

    // How the window is shown; tests replace the modal loop.
    using Exibicao = std::function<void(TF_Erro&)>;
    void setExibicao(Exibicao show) { exibicao_ = std::move(show); }

    const QString& sMensagemTecnica() const { return sMensagemTecnica_; }

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    void mostraMensagem(const QString& texto);
    void contabilizacaoOnline();

    QString sMensagemTecnica_;
    ListaInconsistencias listaInconsistencias_;
    Exibicao exibicao_;
};
