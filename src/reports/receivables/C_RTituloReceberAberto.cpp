#include "C_RTituloReceberAberto.h"

#include "ConferenciaFiltros.h"
#include "FaixasAtraso.h"
#include "TraducoesRelatorio.h"
#include "session/U_RotinasBanco.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent)
    , group_(new QButtonGroup(this)) {
    auto* grid = new QGridLayout(this);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        group_->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    setItemIndex(0);
    connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::itemClicked);
}

int TRadioGroup::itemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = group_->button(index))
        button->setChecked(true);
}

QRadioButton* TRadioGroup::item(int index) const {
    return static_cast<QRadioButton*>(group_->button(index));
}

namespace {

QLabel* rotulo(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLabel* rotuloNome(QWidget* parent, const QString& text, const char* name) {
    QLabel* label = rotulo(parent, text, name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: navy"));
    label->setMinimumWidth(260);
    return label;
}

QToolButton* botao(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

TNumEdit* numero(QWidget* parent, const char* name) {
    auto* edit = new TNumEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDecimals(0);
    edit->setShowSeparator(false);
    edit->setValue(0);
    edit->setFixedWidth(90);
    return edit;
}

QPlainTextEdit* lista(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    memo->setFixedSize(120, 48);
    return memo;
}

QCheckBox* caixa(QWidget* parent, const QString& text, const char* name, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

} // namespace

TCF_RTituloReceberAberto::TCF_RTituloReceberAberto(QWidget* parent)
    : TF_Print_Form5(parent)
    , Q_EmpresaLocal(kConexaoBanco) {
    setObjectName(QStringLiteral("CF_RTituloReceberAberto"));
    setFixedSize(676, 665);

    Q_EmpresaLocal.setSqlText(SqlEmpresasLocais());

    QWidget* area = ClientArea;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(3);
    int row = 0;
    // A code field row: caption, field, search button, name label.
    auto linha = [&](QLabel* caption, QWidget* field, QToolButton* button, QLabel* name) {
        grid->addWidget(caption, row, 0);
        auto* box = new QHBoxLayout;
        box->setSpacing(2);
        box->addWidget(field);
        if (button != nullptr)
            box->addWidget(button);
        if (name != nullptr)
            box->addWidget(name);
        box->addStretch();
        grid->addLayout(box, row, 1);
        ++row;
    };

    LabelEmpresaLocal = rotulo(area, QStringLiteral("Empresa Local"), "LabelEmpresaLocal");
    DBLookupComboBox2 = new QComboBox(area);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setMinimumWidth(300);
    rgPeriodo = new TRadioGroup(
        QStringLiteral("  Período Relativo a data  "),
        {QStringLiteral("Vencimento"), QStringLiteral("Baixa"), QStringLiteral("Emissão")}, 2,
        area);
    rgPeriodo->setObjectName(QStringLiteral("rgPeriodo"));
    linha(LabelEmpresaLocal, DBLookupComboBox2, nullptr, nullptr);
    grid->addWidget(rgPeriodo, 0, 2, 3, 1, Qt::AlignTop);

    LabelEmpresa = rotulo(area, QStringLiteral("Empresa"), "LabelEmpresa");
    MemoEmpresa = lista(area, "MemoEmpresa");
    b_filial = botao(area, "b_filial");
    lblEmpresas = rotuloNome(area, QStringLiteral("< Todas >"), "lblEmpresas");
    lblEmpresas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblEmpresas->setWordWrap(true);
    // As many whole lines as fit beside the list; the tool tip holds them all.
    lblEmpresas->setMaximumHeight(MemoEmpresa->maximumHeight() /
                                  lblEmpresas->fontMetrics().lineSpacing() *
                                  lblEmpresas->fontMetrics().lineSpacing());
    linha(LabelEmpresa, MemoEmpresa, b_filial, lblEmpresas);

    LabelPeriodo = rotulo(area, QStringLiteral("Período"), "LabelPeriodo");
    AdrockDateTimeEdit1 = new TDateEdit(area);
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit2 = new TDateEdit(area);
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));
    {
        grid->addWidget(LabelPeriodo, row, 0);
        auto* box = new QHBoxLayout;
        box->addWidget(AdrockDateTimeEdit1);
        box->addWidget(new QLabel(QStringLiteral("a"), area));
        box->addWidget(AdrockDateTimeEdit2);
        box->addStretch();
        grid->addLayout(box, row, 1);
        ++row;
    }
    LabelDataBase = rotulo(area, QStringLiteral("Data Base"), "LabelDataBase");
    AdrockDateTimeEdit3 = new TDateEdit(area);
    AdrockDateTimeEdit3->setObjectName(QStringLiteral("AdrockDateTimeEdit3"));
    AdrockDateTimeEdit3->setDate(QDate::currentDate());
    linha(LabelDataBase, AdrockDateTimeEdit3, nullptr, nullptr);

    const QString todas = QStringLiteral("< Todas >");
    const QString todos = QStringLiteral("< Todos >");

    LabelRegiao = rotulo(area, QStringLiteral("Região Venda"), "LabelRegiao");
    NumEdit1 = numero(area, "NumEdit1");
    b_regiao = botao(area, "b_regiao");
    Label11 = rotuloNome(area, todas, "Label11");
    linha(LabelRegiao, NumEdit1, b_regiao, Label11);

    LabelAgente = rotulo(area, QStringLiteral("Agente"), "LabelAgente");
    NumEdit2 = numero(area, "NumEdit2");
    b_representante = botao(area, "b_representante");
    Label8 = rotuloNome(area, todos, "Label8");
    linha(LabelAgente, NumEdit2, b_representante, Label8);

    LabelMatriz = rotulo(area, QStringLiteral("CNPJ da Matriz"), "LabelMatriz");
    NumEdit7 = new QLineEdit(area);
    NumEdit7->setObjectName(QStringLiteral("NumEdit7"));
    NumEdit7->setFixedWidth(120);
    SpeedButton1 = botao(area, "SpeedButton1");
    Label14 = rotuloNome(area, todos, "Label14");
    linha(LabelMatriz, NumEdit7, SpeedButton1, Label14);

    LabelCliente = rotulo(area, QStringLiteral("Cliente"), "LabelCliente");
    NumEdit3 = new QLineEdit(area);
    NumEdit3->setObjectName(QStringLiteral("NumEdit3"));
    NumEdit3->setFixedWidth(120);
    b_cliente = botao(area, "b_cliente");
    lbCliente = rotuloNome(area, todos, "lbCliente");
    linha(LabelCliente, NumEdit3, b_cliente, lbCliente);

    LabelTipoCliente = rotulo(area, QStringLiteral("Tipo Cliente"), "LabelTipoCliente");
    NumEdit8 = numero(area, "NumEdit8");
    SpeedButton2 = botao(area, "SpeedButton2");
    Label20 = rotuloNome(area, todos, "Label20");
    linha(LabelTipoCliente, NumEdit8, SpeedButton2, Label20);

    LabelEspecies = rotulo(area, QStringLiteral("Espécies"), "LabelEspecies");
    mmEspecies = lista(area, "mmEspecies");
    btnEspecies = botao(area, "btnEspecies");
    linha(LabelEspecies, mmEspecies, btnEspecies, nullptr);
    LabelEspeciesDesc =
        rotulo(area, QStringLiteral("Espécies a Desconsiderar"), "LabelEspeciesDesc");
    mmEspeciesDesc = lista(area, "mmEspeciesDesc");
    btnEspeciesDesc = botao(area, "btnEspeciesDesc");
    linha(LabelEspeciesDesc, mmEspeciesDesc, btnEspeciesDesc, nullptr);

    LabelEspecieCobranca = rotulo(area, QStringLiteral("Espécie Cobrança"), "LabelEspecieCobranca");
    NumEdit5 = numero(area, "NumEdit5");
    b_Especie = botao(area, "b_Especie");
    labelEspecie = rotuloNome(area, todas, "labelEspecie");
    linha(LabelEspecieCobranca, NumEdit5, b_Especie, labelEspecie);

    LabelIndice = rotulo(area, QStringLiteral("Índice"), "LabelIndice");
    edIndice = numero(area, "edIndice");
    b_indice = botao(area, "b_indice");
    labelindice = rotuloNome(area, todos, "labelindice");
    linha(LabelIndice, edIndice, b_indice, labelindice);

    LabelBanco = rotulo(area, QStringLiteral("Banco"), "LabelBanco");
    NumEdit6 = numero(area, "NumEdit6");
    b_banco = botao(area, "b_banco");
    labelbanco = rotuloNome(area, todos, "labelbanco");
    linha(LabelBanco, NumEdit6, b_banco, labelbanco);

    LabelCodTipoBaixa = rotulo(area, QStringLiteral("Tipo Baixa"), "LabelCodTipoBaixa");
    LabelCodTipoBaixa->setEnabled(false);
    NumEdit9 = numero(area, "NumEdit9");
    NumEdit9->setEnabled(false);
    b_tipobaixa = botao(area, "b_tipobaixa");
    LabelTipoBaixa = rotuloNome(area, todos, "LabelTipoBaixa");
    linha(LabelCodTipoBaixa, NumEdit9, b_tipobaixa, LabelTipoBaixa);

    LabelObjetoCusto = rotulo(area, QStringLiteral("Objeto de Custo"), "LabelObjetoCusto");
    nCodigoObjetoCusto = numero(area, "nCodigoObjetoCusto");
    nCodigoObjetoCusto->setShowSeparator(true);
    nCodigoObjetoCusto->setFixedWidth(60);
    b_objCusto = botao(area, "b_objCusto");
    lblCodigoObjetoCusto = rotuloNome(area, todos, "lblCodigoObjetoCusto");
    linha(LabelObjetoCusto, nCodigoObjetoCusto, b_objCusto, lblCodigoObjetoCusto);

    LabelBordero = rotulo(area, QStringLiteral("Borderô"), "LabelBordero");
    NumEdtBordero = numero(area, "NumEdtBordero");
    Btn_Bordero = botao(area, "Btn_Bordero");
    Btn_Bordero->setToolTip(QStringLiteral("Pesquisa Borderô"));
    lblBordero = rotuloNome(area, todos, "lblBordero");
    linha(LabelBordero, NumEdtBordero, Btn_Bordero, lblBordero);

    gprOrigem = new QGroupBox(QStringLiteral("Origem"), area);
    gprOrigem->setObjectName(QStringLiteral("gprOrigem"));
    {
        auto* box = new QHBoxLayout(gprOrigem);
        chkOrigemAdiantamento =
            caixa(gprOrigem, QStringLiteral("Adiantamento"), "chkOrigemAdiantamento", true);
        chkOrigemContrato =
            caixa(gprOrigem, QStringLiteral("Contrato"), "chkOrigemContrato", false);
        chkOrigemConversao =
            caixa(gprOrigem, QStringLiteral("Conversão"), "chkOrigemConversao", true);
        chkOrigemDiversos = caixa(gprOrigem, QStringLiteral("Diversos"), "chkOrigemDiversos", true);
        chkOrigemFaturamento =
            caixa(gprOrigem, QStringLiteral("Faturamento"), "chkOrigemFaturamento", true);
        chkOrigemPrevisoes =
            caixa(gprOrigem, QStringLiteral("Previsões"), "chkOrigemPrevisoes", false);
        for (QCheckBox* c : {chkOrigemAdiantamento, chkOrigemContrato, chkOrigemConversao,
                             chkOrigemDiversos, chkOrigemFaturamento, chkOrigemPrevisoes})
            box->addWidget(c);
    }
    grid->addWidget(gprOrigem, row++, 0, 1, 3);

    CheckBox1 = caixa(area, QStringLiteral("Imprimir Cheques Pré-Datados"), "CheckBox1", true);
    ChkBxTituloBaixaPerda = caixa(area, QStringLiteral("Imprimir Títulos com Baixa por Perda"),
                                  "ChkBxTituloBaixaPerda", false);
    ChkBxTituloBordero =
        caixa(area, QStringLiteral("Imprimir Títulos Borderô"), "ChkBxTituloBordero", false);
    ChkBxResumoIndices =
        caixa(area, QStringLiteral("Imprimir Resumo de Índices"), "ChkBxResumoIndices", true);
    ChkBxAbatimento =
        caixa(area, QStringLiteral("Imprimir Instruções de Abatimento"), "ChkBxAbatimento", true);
    chkImprimirBaixaCancelamento =
        caixa(area, QStringLiteral("Imprimir Título Baixa por Cancelamento"),
              "chkImprimirBaixaCancelamento", true);
    {
        auto* checks = new QGridLayout;
        checks->addWidget(CheckBox1, 0, 0);
        checks->addWidget(ChkBxTituloBaixaPerda, 1, 0);
        checks->addWidget(ChkBxTituloBordero, 2, 0);
        checks->addWidget(ChkBxResumoIndices, 0, 1);
        checks->addWidget(ChkBxAbatimento, 1, 1);
        checks->addWidget(chkImprimirBaixaCancelamento, 2, 1);
        ChkBxResumoFaixas = caixa(area, QStringLiteral("Imprimir Resumo por Faixa de Atraso"),
                                  "ChkBxResumoFaixas", false);
        checks->addWidget(ChkBxResumoFaixas, 3, 0);
        LabelFaixasAtraso = rotulo(area, QStringLiteral("Faixas (dias)"), "LabelFaixasAtraso");
        edFaixasAtraso = new QLineEdit(TextoLimitesFaixas(LimitesFaixasPadrao(), u';'), area);
        edFaixasAtraso->setObjectName(QStringLiteral("edFaixasAtraso"));
        edFaixasAtraso->setToolTip(
            QStringLiteral("Limites em dias, crescentes, separados por ponto e vírgula"));
        edFaixasAtraso->setMaxLength(60);
        edFaixasAtraso->setEnabled(false);
        LabelFaixasAtraso->setBuddy(edFaixasAtraso);
        auto* faixas = new QHBoxLayout;
        faixas->addWidget(LabelFaixasAtraso);
        faixas->addWidget(edFaixasAtraso, 1);
        checks->addLayout(faixas, 3, 1);
        grid->addLayout(checks, row++, 0, 1, 3);
    }

    rgSituacao = new TRadioGroup(
        QStringLiteral(" Títulos "),
        {QStringLiteral("Pendentes"), QStringLiteral("Liquidados"), QStringLiteral("Todos")}, 3,
        area);
    rgSituacao->setObjectName(QStringLiteral("rgSituacao"));
    rgQuebra = new TRadioGroup(QStringLiteral(" Totaliza por "),
                               {QStringLiteral("Cliente"), QStringLiteral("Data Vencimento"),
                                QStringLiteral("Agente"), QStringLiteral("Espécie de Cobrança")},
                               2, area);
    rgQuebra->setObjectName(QStringLiteral("rgQuebra"));
    {
        auto* box = new QHBoxLayout;
        box->addWidget(rgSituacao);
        box->addWidget(rgQuebra);
        grid->addLayout(box, row++, 0, 1, 3);
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // Tab order: the visual order, the check boxes down their left column and then their right
    // one, the period radio group last.
    const QList<QWidget*> ordem = {DBLookupComboBox2,
                                   MemoEmpresa,
                                   AdrockDateTimeEdit1,
                                   AdrockDateTimeEdit2,
                                   AdrockDateTimeEdit3,
                                   NumEdit1,
                                   NumEdit2,
                                   NumEdit7,
                                   NumEdit3,
                                   NumEdit8,
                                   mmEspecies,
                                   mmEspeciesDesc,
                                   NumEdit5,
                                   edIndice,
                                   NumEdit6,
                                   NumEdit9,
                                   nCodigoObjetoCusto,
                                   NumEdtBordero,
                                   chkOrigemAdiantamento,
                                   chkOrigemContrato,
                                   chkOrigemConversao,
                                   chkOrigemDiversos,
                                   chkOrigemFaturamento,
                                   chkOrigemPrevisoes,
                                   CheckBox1,
                                   ChkBxTituloBaixaPerda,
                                   ChkBxTituloBordero,
                                   ChkBxResumoIndices,
                                   ChkBxAbatimento,
                                   chkImprimirBaixaCancelamento,
                                   ChkBxResumoFaixas,
                                   edFaixasAtraso,
                                   rgSituacao->item(0),
                                   rgQuebra->item(0),
                                   rgPeriodo->item(0)};
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));

    siLang_F_RTituloReceberAberto = new i18n::LangTranslator(
        this, TraducoesRelatorio(), QStringLiteral("siLang_F_RTituloReceberAberto"));
    siLang_F_RTituloReceberAberto->setDispatcher(siLang_F_Print_Form5->dispatcher());

    // The designed size, grown where the workstation's fonts need more room, so that no filter is
    // ever cut off.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(QSize(676, 665).expandedTo(layout()->totalMinimumSize()));
}
