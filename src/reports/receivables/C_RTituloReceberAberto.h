#pragma once

#include "controls/DateEdit.h"
#include "controls/NumEdit.h"
#include "forms/C_Print_Form5.h"
#include "session/db/Query.h"

#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
namespace i18n {
class LangTranslator;
}

// A titled group of radio buttons laid out in columns; exactly one item is checked.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns,
                QWidget* parent = nullptr);

    int itemIndex() const;
    // Checks the item without emitting itemClicked.
    void setItemIndex(int index);
    QRadioButton* item(int index) const;

signals:
    // The user (or code through QAbstractButton::click) chose an item.
    void itemClicked(int index);

private:
    QButtonGroup* group_ = nullptr;
};

// The layout of the general receivables report's filter panel: the controls with their captions
// and design defaults, in tab order. The behaviour lives in TF_RTituloReceberAberto.
class TCF_RTituloReceberAberto : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TCF_RTituloReceberAberto(QWidget* parent = nullptr);

    // The local companies the user may see, plus code 0 "< Todas >"; feeds DBLookupComboBox2.
    db::Query Q_EmpresaLocal;

    QLabel* LabelEmpresaLocal = nullptr;
    QComboBox* DBLookupComboBox2 = nullptr;
    TRadioGroup* rgPeriodo = nullptr;
    QLabel* LabelEmpresa = nullptr;
    QPlainTextEdit* MemoEmpresa = nullptr;
    // The names of the listed companies, beside the list of their codes.
    QLabel* lblEmpresas = nullptr;
    QToolButton* b_filial = nullptr;
    QLabel* LabelPeriodo = nullptr;
    TDateEdit* AdrockDateTimeEdit1 = nullptr;
    TDateEdit* AdrockDateTimeEdit2 = nullptr;
    QLabel* LabelDataBase = nullptr;
    TDateEdit* AdrockDateTimeEdit3 = nullptr;

    QLabel* LabelRegiao = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QToolButton* b_regiao = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* LabelAgente = nullptr;
    TNumEdit* NumEdit2 = nullptr;
    QToolButton* b_representante = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* LabelMatriz = nullptr;
    QLineEdit* NumEdit7 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* LabelCliente = nullptr;
    QLineEdit* NumEdit3 = nullptr;
    QToolButton* b_cliente = nullptr;
    QLabel* lbCliente = nullptr;
    QLabel* LabelTipoCliente = nullptr;
    TNumEdit* NumEdit8 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLabel* Label20 = nullptr;

    QLabel* LabelEspecies = nullptr;
    QPlainTextEdit* mmEspecies = nullptr;
    QToolButton* btnEspecies = nullptr;
    QLabel* LabelEspeciesDesc = nullptr;
    QPlainTextEdit* mmEspeciesDesc = nullptr;
    QToolButton* btnEspeciesDesc = nullptr;

    QLabel* LabelEspecieCobranca = nullptr;
    TNumEdit* NumEdit5 = nullptr;
    QToolButton* b_Especie = nullptr;
    QLabel* labelEspecie = nullptr;
    QLabel* LabelIndice = nullptr;
    TNumEdit* edIndice = nullptr;
    QToolButton* b_indice = nullptr;
    QLabel* labelindice = nullptr;
    QLabel* LabelBanco = nullptr;
    TNumEdit* NumEdit6 = nullptr;
    QToolButton* b_banco = nullptr;
    QLabel* labelbanco = nullptr;
    QLabel* LabelCodTipoBaixa = nullptr;
    TNumEdit* NumEdit9 = nullptr;
    QToolButton* b_tipobaixa = nullptr;
    QLabel* LabelTipoBaixa = nullptr;
    QLabel* LabelObjetoCusto = nullptr;
    TNumEdit* nCodigoObjetoCusto = nullptr;
    QToolButton* b_objCusto = nullptr;
    QLabel* lblCodigoObjetoCusto = nullptr;
    QLabel* LabelBordero = nullptr;
    TNumEdit* NumEdtBordero = nullptr;
    QToolButton* Btn_Bordero = nullptr;
    QLabel* lblBordero = nullptr;

    QGroupBox* gprOrigem = nullptr;
    QCheckBox* chkOrigemAdiantamento = nullptr;
    QCheckBox* chkOrigemContrato = nullptr;
    QCheckBox* chkOrigemConversao = nullptr;
    QCheckBox* chkOrigemDiversos = nullptr;
    QCheckBox* chkOrigemFaturamento = nullptr;
    QCheckBox* chkOrigemPrevisoes = nullptr;

    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* ChkBxTituloBaixaPerda = nullptr;
    QCheckBox* ChkBxTituloBordero = nullptr;
    QCheckBox* ChkBxResumoIndices = nullptr;
    QCheckBox* ChkBxAbatimento = nullptr;
    QCheckBox* chkImprimirBaixaCancelamento = nullptr;
    // The ageing summary and its band limits in days, off by default; disabled while only settled
    // titles are asked for.
    QCheckBox* ChkBxResumoFaixas = nullptr;
    QLabel* LabelFaixasAtraso = nullptr;
    QLineEdit* edFaixasAtraso = nullptr;

    TRadioGroup* rgSituacao = nullptr;
    TRadioGroup* rgQuebra = nullptr;

    // The panel's own texts in Spanish and English (the ageing summary's controls).
    i18n::LangTranslator* siLang_F_RTituloReceberAberto = nullptr;
};
