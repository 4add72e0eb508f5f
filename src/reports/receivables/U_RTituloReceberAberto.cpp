#include "U_RTituloReceberAberto.h"

#include "ConferenciaFiltros.h"

#include "errors/ExceptionHandling.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "session/LibraryError.h"
#include "session/U_RotinasBanco.h"
#include "session/db/DatabaseError.h"
#include "session/db/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace {

// The code of a numeric field, as an integer: 0 when the field is empty.
qint64 codigo(const TNumEdit* campo) {
    return static_cast<qint64>(std::trunc(campo->value()));
}

// A text as an SQL string literal; doubling the quotes keeps any text inside the literal.
QString literal(const QString& texto) {
    QString dobrado = texto;
    dobrado.replace(u'\'', QLatin1String("''"));
    return u'\'' + dobrado + u'\'';
}

// The codes of a list, one a line; blank lines do not count, a line that is no integer reads 0.
QList<int> codigosDaLista(const QPlainTextEdit* lista) {
    QList<int> codigos;
    const QStringList linhas = lista->toPlainText().split(u'\n');
    for (const QString& linha : linhas) {
        const QString limpa = linha.trimmed();
        if (!limpa.isEmpty())
            codigos << limpa.toInt();
    }
    return codigos;
}

QString comoTexto(const QVariant& valor) {
    if (valor.typeId() == QMetaType::Double)
        return QString::number(valor.toDouble(), 'f', 0);
    return valor.toString();
}

// Runs a plain text field's exit handler whenever the field, once it took the focus, is left for
// another control of its window, however the focus came in (a click, Tab, or the window's own
// activation giving the focus back to it). A change of window or a pop-up does not leave it: the
// window keeps the field as its focus widget, as with TNumEdit.
class SaidaTexto : public QObject {
public:
    SaidaTexto(QWidget* campo, std::function<void()> saida)
        : QObject(campo)
        , campo_(campo)
        , saida_(std::move(saida)) {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            entrou_ = true;
        } else if (event->type() == QEvent::FocusOut && entrou_ &&
                   campo_->window()->focusWidget() != campo_) {
            entrou_ = false;
            guarded(saida_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* campo_;
    std::function<void()> saida_;
    bool entrou_ = false;
};

} // namespace

TF_RTituloReceberAberto::TF_RTituloReceberAberto(QWidget* parent, TF_PesquisaGlobal5* pesquisa)
    : TCF_RTituloReceberAberto(parent)
    , F_PesquisaGlobal5(pesquisa) {
    setObjectName(QStringLiteral("F_RTituloReceberAberto"));
    setWindowTitle(QStringLiteral("Relatório Títulos Receber Geral"));
    IniciaExecucao();
    MostraExportarEnvia();

    connect(rgPeriodo, &TRadioGroup::itemClicked, this, guardedSlot([this] { rgPeriodoClick(); }));
    connect(rgSituacao, &TRadioGroup::itemClicked, this,
            guardedSlot([this] { rgSituacaoClick(); }));
    connect(ChkBxResumoFaixas, &QCheckBox::toggled, this,
            guardedSlot([this](bool) { ChkBxResumoFaixasClick(); }));

    const auto botao = [this](QToolButton* b, void (TF_RTituloReceberAberto::*handler)()) {
        connect(b, &QToolButton::clicked, this,
                guardedSlot([this, handler] { (this->*handler)(); }));
    };
    botao(b_regiao, &TF_RTituloReceberAberto::b_regiaoClick);
    botao(b_representante, &TF_RTituloReceberAberto::b_representanteClick);
    botao(SpeedButton1, &TF_RTituloReceberAberto::SpeedButton1Click);
    botao(b_cliente, &TF_RTituloReceberAberto::b_clienteClick);
    botao(SpeedButton2, &TF_RTituloReceberAberto::SpeedButton2Click);
    botao(b_Especie, &TF_RTituloReceberAberto::b_EspecieClick);
    botao(b_indice, &TF_RTituloReceberAberto::b_indiceClick);
    botao(b_banco, &TF_RTituloReceberAberto::b_bancoClick);
    botao(b_tipobaixa, &TF_RTituloReceberAberto::b_tipobaixaClick);
    botao(b_objCusto, &TF_RTituloReceberAberto::b_objCustoClick);
    botao(Btn_Bordero, &TF_RTituloReceberAberto::Btn_BorderoClick);
    botao(b_filial, &TF_RTituloReceberAberto::b_filialClick);
    botao(btnEspecies, &TF_RTituloReceberAberto::btnEspeciesClick);
    botao(btnEspeciesDesc, &TF_RTituloReceberAberto::btnEspeciesDescClick);

    // In the order of the panel, so that of several refused fields the first warns first.
    const auto saida = [this](TNumEdit* campo, void (TF_RTituloReceberAberto::*handler)()) {
        Saidas_.emplace_back(campo, handler);
        connect(campo, &TNumEdit::exited, this,
                guardedSlot([this, handler] { (this->*handler)(); }));
    };
    // The tax-number fields are plain text edits; their own watcher tells when they are left.
    const auto saidaTexto = [this](QLineEdit* campo, void (TF_RTituloReceberAberto::*handler)()) {
        Saidas_.emplace_back(campo, handler);
        new SaidaTexto(campo, [this, handler] { (this->*handler)(); });
    };
    saida(NumEdit1, &TF_RTituloReceberAberto::NumEdit1Exit);
    saida(NumEdit2, &TF_RTituloReceberAberto::NumEdit2Exit);
    saidaTexto(NumEdit7, &TF_RTituloReceberAberto::NumEdit7Exit);
    saidaTexto(NumEdit3, &TF_RTituloReceberAberto::NumEdit3Exit);
    saida(NumEdit8, &TF_RTituloReceberAberto::NumEdit8Exit);
    saida(NumEdit5, &TF_RTituloReceberAberto::NumEdit5Exit);
    saida(edIndice, &TF_RTituloReceberAberto::edIndiceExit);
    saida(NumEdit6, &TF_RTituloReceberAberto::NumEdit6Exit);
    saida(NumEdit9, &TF_RTituloReceberAberto::NumEdit9Exit);
    saida(nCodigoObjetoCusto, &TF_RTituloReceberAberto::nCodigoObjetoCustoExit);
    saida(NumEdtBordero, &TF_RTituloReceberAberto::NumEdtBorderoExit);
    new SaidaTexto(MemoEmpresa, [this] { NomeiaEmpresas(); });
}

void TF_RTituloReceberAberto::FormShow() {
    TCF_RTituloReceberAberto::FormShow();
    CarregaEmpresaLocal();
    Consultas.EscolheTextos();
    Consultas.Q_ResumoRel_pronta = false;
    Consultas.Q_ResmGRel_pronta = false;
    rgPeriodoClick();
    NumEdtBordero->setValue(0);
    NomeiaEmpresas();
}

void TF_RTituloReceberAberto::NomeiaEmpresas() {
    QStringList nomes;
    for (int empresa : codigosDaLista(MemoEmpresa)) {
        const QString nome =
            BuscaValor(QStringLiteral("ZENTA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                       QStringLiteral("CODIGO_EMPRESA"), QString(), empresa)
                .toString();
        nomes << (nome.isEmpty() ? QString::number(empresa)
                                 : QStringLiteral("%1 - %2").arg(empresa).arg(nome));
    }
    const QString texto = nomes.isEmpty() ? kMarcaTodas : nomes.join(u'\n');
    lblEmpresas->setText(texto);
    lblEmpresas->setToolTip(nomes.isEmpty() ? QString() : texto);
}

void TF_RTituloReceberAberto::CarregaEmpresaLocal() {
    Q_EmpresaLocal.close();
    Q_EmpresaLocal.open();
    DBLookupComboBox2->clear();
    for (; !Q_EmpresaLocal.eof(); Q_EmpresaLocal.next()) {
        DBLookupComboBox2->addItem(
            Q_EmpresaLocal.field(QStringLiteral("RAZAO_SOCIAL")).asString(),
            Q_EmpresaLocal.field(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    }
    DBLookupComboBox2->setCurrentIndex(DBLookupComboBox2->findData(0.0));
}

bool TF_RTituloReceberAberto::FormKeyPress(QKeyEvent& key) {
    if (key.key() == Qt::Key_F3) {
        QWidget* campo = focusWidget();
        void (TF_RTituloReceberAberto::*handler)() = nullptr;
        if (campo == MemoEmpresa)
            handler = &TF_RTituloReceberAberto::b_filialClick;
        else if (campo == NumEdit1)
            handler = &TF_RTituloReceberAberto::b_regiaoClick;
        else if (campo == NumEdit2)
            handler = &TF_RTituloReceberAberto::b_representanteClick;
        else if (campo == NumEdit7)
            handler = &TF_RTituloReceberAberto::SpeedButton1Click;
        else if (campo == NumEdit3)
            handler = &TF_RTituloReceberAberto::b_clienteClick;
        else if (campo == NumEdit8)
            handler = &TF_RTituloReceberAberto::SpeedButton2Click;
        else if (campo == mmEspecies)
            handler = &TF_RTituloReceberAberto::btnEspeciesClick;
        else if (campo == mmEspeciesDesc)
            handler = &TF_RTituloReceberAberto::btnEspeciesDescClick;
        else if (campo == NumEdit5)
            handler = &TF_RTituloReceberAberto::b_EspecieClick;
        else if (campo == edIndice)
            handler = &TF_RTituloReceberAberto::b_indiceClick;
        else if (campo == NumEdit6)
            handler = &TF_RTituloReceberAberto::b_bancoClick;
        else if (campo == NumEdit9)
            handler = &TF_RTituloReceberAberto::b_tipobaixaClick;
        else if (campo == nCodigoObjetoCusto && b_objCusto->isEnabled())
            handler = &TF_RTituloReceberAberto::b_objCustoClick;
        else if (campo == NumEdtBordero)
            handler = &TF_RTituloReceberAberto::Btn_BorderoClick;
        if (handler != nullptr) {
            (this->*handler)();
            return true;
        }
    }
    return TCF_RTituloReceberAberto::FormKeyPress(key);
}

bool TF_RTituloReceberAberto::FormaRegional() {
    return ::FormaRegional(Consultas.Q_PermissaoUsuario);
}

void TF_RTituloReceberAberto::setPesquisaGlobal(TF_PesquisaGlobal5* pesquisa) {
    F_PesquisaGlobal5 = pesquisa;
}

TF_PesquisaGlobal5* TF_RTituloReceberAberto::pesquisaGlobal() const {
    return F_PesquisaGlobal5;
}

QVariant TF_RTituloReceberAberto::Pesquisa(const QString& sql, int resultField, int defaultField,
                                           int defaultOperator) {
    if (F_PesquisaGlobal5 == nullptr)
        throw LibraryError(QStringLiteral("A janela de pesquisa não está disponível."));
    return F_PesquisaGlobal5->Open(sql, resultField, defaultField, defaultOperator, pgWordSearch,
                                   QString());
}

void TF_RTituloReceberAberto::FocaCampo(QWidget* campo) {
    recusou_ = false;
    campo->setFocus(Qt::OtherFocusReason);
    if (recusou_)
        throw Abort();
    // A value refused earlier is checked again even when its field was not the one being left
    // (the window may not have been active to tell it).
    ConfereRecusados(campo);
}

void TF_RTituloReceberAberto::Recusa(QWidget* campo, const QString& mensagem) {
    recusou_ = true;
    campo->setFocus(Qt::OtherFocusReason);
    warningAndAbort(mensagem, this);
}

void TF_RTituloReceberAberto::Erro(QWidget* campo, const QString& mensagem) {
    recusou_ = true;
    campo->setFocus(Qt::OtherFocusReason);
    throw LibraryError(mensagem);
}

void TF_RTituloReceberAberto::Rejeita(QWidget* campo, const RecusaFiltro& recusa) {
    if (recusa.tipo() == RecusaFiltro::Tipo::Erro)
        Erro(campo, recusa.mensagem());
    Recusa(campo, recusa.mensagem());
}

void TF_RTituloReceberAberto::rgPeriodoClick() {
    if (AdrockDateTimeEdit3->isEnabled())
        AdrockDateTimeEdit3->setDate(QDate::currentDate());
}

void TF_RTituloReceberAberto::ChkBxResumoFaixasClick() {
    const bool ativo = ChkBxResumoFaixas->isEnabled() && ChkBxResumoFaixas->isChecked();
    edFaixasAtraso->setEnabled(ativo);
    LabelFaixasAtraso->setEnabled(ativo);
}

void TF_RTituloReceberAberto::rgSituacaoClick() {
    // Nothing is pending among settled titles only: the ageing summary has nothing to show.
    ChkBxResumoFaixas->setEnabled(rgSituacao->itemIndex() != 1);
    ChkBxResumoFaixasClick();
    if (rgSituacao->itemIndex() == 0) {
        NumEdit9->setValue(0);
        NumEdit9Exit();
        NumEdit9->setEnabled(false);
        LabelCodTipoBaixa->setEnabled(false);
    } else {
        NumEdit9->setEnabled(true);
        LabelCodTipoBaixa->setEnabled(true);
    }
}

// ---- single-value searches ----

void TF_RTituloReceberAberto::b_regiaoClick() {
    FocaCampo(NumEdit1);
    QString sql = QStringLiteral("SELECT DISTINCT R.nome \"Nome\", R.sequencial_regiao_venda "
                                 "\"Região\" FROM ZENTA_FIN.Regiao_Venda R");
    if (FormaRegional())
        sql += QStringLiteral(" JOIN ZENTA_FIN.Regiao_Usuario U ON U.sequencial_regiao_venda = "
                              "R.sequencial_regiao_venda WHERE U.usuario = USER");
    const QVariant valor = Pesquisa(sql, 2, 1, 1);
    if (valor.isNull())
        return;
    NumEdit2->setValue(0);
    Label8->setText(kMarcaTodos);
    NumEdit1->setValue(valor.toDouble());
    NumEdit1Exit();
}

void TF_RTituloReceberAberto::b_representanteClick() {
    FocaCampo(NumEdit2);
    NumEdit7->clear();
    Label14->setText(kMarcaTodos);
    const qint64 regiao = codigo(NumEdit1);
    QString sql = QStringLiteral(
        "SELECT DISTINCT R.CODIGO_REPRESENTANTE \"Código Representante\", R.RAZAO_SOCIAL "
        "\"Razão Social\", R.cgc_cpf \"Cgc/Cpf\" FROM ZENTA_FIN.Representante R "
        "JOIN ZENTA_FIN.REGIAO_REPRESENTANTE P ON P.CODIGO_REPRESENTANTE = "
        "R.CODIGO_REPRESENTANTE");
    if (FormaRegional())
        sql += QStringLiteral(" JOIN ZENTA_FIN.REGIAO_USUARIO U ON U.SEQUENCIAL_REGIAO_VENDA = "
                              "P.SEQUENCIAL_REGIAO_VENDA AND U.USUARIO = USER");
    if (regiao != 0)
        sql += QStringLiteral(" WHERE P.SEQUENCIAL_REGIAO_VENDA = %1").arg(regiao);
    sql += QStringLiteral(" ORDER BY \"Código Representante\"");
    const QVariant valor = Pesquisa(sql, 1, 2, 1);
    if (valor.isNull())
        return;
    NumEdit3->clear();
    lbCliente->setText(kMarcaTodos);
    NumEdit2->setValue(valor.toDouble());
    NumEdit2Exit();
}

void TF_RTituloReceberAberto::SpeedButton1Click() {
    FocaCampo(NumEdit7);
    NumEdit3->clear();
    lbCliente->setText(kMarcaTodos);
    const bool regional = FormaRegional();
    if (!regional && NumEdit2->value() == 0)
        NumEdit2->setValue(0);
    QString sql =
        QStringLiteral(
            "SELECT DISTINCT C.CGC_MATRIZ \"CNPJ\", E.NOME \"Matriz\" FROM ZENTA_FIN.CLIENTE C "
            "JOIN ZENTA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE "
            "JOIN ZENTA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
            "JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = "
            "CR.CODIGO_REPRESENTANTE "
            "WHERE C.CGC = C.CGC_MATRIZ "
            "AND RE.CODIGO_REPRESENTANTE = DECODE(%1, 0, RE.CODIGO_REPRESENTANTE, %1) "
            "AND C.SEQUENCIAL_REGIAO_VENDA = DECODE(%2, 0, C.SEQUENCIAL_REGIAO_VENDA, %2)")
            .arg(codigo(NumEdit2))
            .arg(codigo(NumEdit1));
    if (regional)
        sql += QStringLiteral(" AND C.SEQUENCIAL_REGIAO_VENDA IN ") + kRegioesUsuario;
    sql += QStringLiteral(" ORDER BY C.CGC_MATRIZ");
    const QVariant valor = Pesquisa(sql, 1, 1, 1);
    if (valor.isNull())
        return;
    NumEdit7->setText(comoTexto(valor));
    NumEdit7Exit();
}

void TF_RTituloReceberAberto::b_clienteClick() {
    FocaCampo(NumEdit3);
    if (NumEdit2->value() == 0)
        NumEdit2->setValue(0);
    const qint64 agente = codigo(NumEdit2);
    const bool comMatriz = !DocumentoVazio(NumEdit7->text());
    const bool regional = FormaRegional();

    const QString colunas =
        regional ? QStringLiteral("C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", "
                                  "C.NOME_FANTAZIA \"Nome Fantasia\", C.CGC \"CGC\"")
                 : QStringLiteral("C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\", C.RAZAO_SOCIAL "
                                  "\"Razão Social\", C.NOME_FANTAZIA \"Nome Fantasia\"");
    const QString juncaoAgente = QStringLiteral(
        " JOIN ZENTA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
        " JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE");
    const QString condicaoAgente =
        QStringLiteral("RE.CODIGO_REPRESENTANTE = DECODE(%1, 0, RE.CODIGO_REPRESENTANTE, %1)")
            .arg(agente);

    QString sql =
        QStringLiteral("SELECT DISTINCT ") + colunas + QStringLiteral(" FROM ZENTA_FIN.CLIENTE C");
    if (comMatriz) {
        sql += juncaoAgente + QStringLiteral(" WHERE C.CGC <> C.CGC_MATRIZ AND C.CGC_MATRIZ = ") +
               literal(NumEdit7->text()) + QStringLiteral(" AND ") + condicaoAgente;
        if (regional)
            sql += QStringLiteral(" AND C.SEQUENCIAL_REGIAO_VENDA IN ") + kRegioesUsuario;
    } else if (regional) {
        sql += juncaoAgente +
               QStringLiteral(" JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = "
                              "C.SEQUENCIAL_REGIAO_VENDA"
                              " JOIN ZENTA_FIN.REGIAO_USUARIO U ON U.SEQUENCIAL_REGIAO_VENDA = "
                              "RV.SEQUENCIAL_REGIAO_VENDA AND U.USUARIO = USER WHERE ") +
               condicaoAgente;
    } else {
        sql +=
            QStringLiteral(" LEFT JOIN ZENTA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = "
                           "C.CODIGO_CLIENTE"
                           " LEFT JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = "
                           "CR.CODIGO_REPRESENTANTE");
        if (agente > 0)
            sql += QStringLiteral(" WHERE RE.CODIGO_REPRESENTANTE = %1").arg(agente);
    }
    sql += QStringLiteral(" ORDER BY C.CGC");

    const QVariant valor = regional ? Pesquisa(sql, 4, 2, 1) : Pesquisa(sql, 2, 1, 3);
    if (valor.isNull())
        return;
    NumEdit3->setText(comoTexto(valor));
    NumEdit3Exit();
}

void TF_RTituloReceberAberto::SpeedButton2Click() {
    FocaCampo(NumEdit8);
    const QVariant valor = Pesquisa(QStringLiteral("SELECT c.codigo_tipo_cliente \"Código\", "
                                                   "c.descricao \"Descrição\" FROM "
                                                   "zenta_fin.tipo_cliente c"),
                                    1, 2, 3);
    if (valor.isNull())
        return;
    NumEdit8->setValue(valor.toDouble());
    NumEdit8Exit();
}

void TF_RTituloReceberAberto::b_EspecieClick() {
    FocaCampo(NumEdit5);
    const QVariant valor = Pesquisa(QStringLiteral("SELECT DISTINCT ID_ESPECIE_COBRANCA "
                                                   "\"Código\", DESCRICAO \"Descrição\" FROM "
                                                   "ZENTA_FIN.ESPECIE_COBRANCA"),
                                    1, 2, 1);
    if (valor.isNull())
        return;
    NumEdit5->setValue(valor.toDouble());
    NumEdit5Exit();
}

void TF_RTituloReceberAberto::b_indiceClick() {
    const QVariant valor = Pesquisa(QStringLiteral("SELECT Codigo_Indice \"Código\", Descricao "
                                                   "\"Descrição\" FROM ZENTA_FIN.Indice"),
                                    1, 2, 1);
    if (valor.isNull())
        return;
    edIndice->setText(comoTexto(valor));
    edIndiceExit();
}

void TF_RTituloReceberAberto::b_bancoClick() {
    FocaCampo(NumEdit6);
    const QVariant valor = Pesquisa(QStringLiteral("SELECT DISTINCT Codigo_Banco \"Código\", "
                                                   "Nome \"Nome\" FROM ZENTA_FIN.Banco"),
                                    1, 2, 1);
    if (valor.isNull())
        return;
    NumEdit6->setValue(valor.toDouble());
    NumEdit6Exit();
}

void TF_RTituloReceberAberto::b_tipobaixaClick() {
    if (rgSituacao->itemIndex() == 0)
        return;
    FocaCampo(NumEdit9);
    const QVariant valor = Pesquisa(QStringLiteral("SELECT DISTINCT codigo_tipo_baixa "
                                                   "\"Código\", descricao \"Descrição\" FROM "
                                                   "ZENTA_FIN.TIPO_BAIXA"),
                                    1, 2, 1);
    if (valor.isNull())
        return;
    NumEdit9->setValue(valor.toDouble());
    NumEdit9Exit();
}

void TF_RTituloReceberAberto::b_objCustoClick() {
    FocaCampo(nCodigoObjetoCusto);
    const QVariant valor =
        Pesquisa(QStringLiteral("SELECT O.codigo_objeto_custo \"Código\", O.descricao "
                                "\"Descrição\" FROM zenta_ger.objeto_custo O"),
                 1, 1, 1);
    if (valor.isNull())
        return;
    nCodigoObjetoCusto->setValue(valor.toDouble());
    nCodigoObjetoCustoExit();
}

void TF_RTituloReceberAberto::Btn_BorderoClick() {
    const QVariant valor = Pesquisa(
        QStringLiteral("SELECT a.sequencial_bordero \"Borderô\", a.codigo_carteira \"Carteira\", "
                       "a.taxa \"Taxa\", CASE WHEN a.codigo_factoring IS NOT NULL THEN "
                       "'Factoring' ELSE 'Banco' END \"Tipo Entidade\" FROM zenta_fin.bordero a "
                       "WHERE ") +
            kBorderosEmpresasListadas,
        1, 1, 1);
    if (valor.isNull())
        return;
    NumEdtBordero->setText(comoTexto(valor));
    lblBordero->setText(NumEdtBordero->text());
    NumEdtBorderoExit();
}

// ---- list buttons ----

void TF_RTituloReceberAberto::b_filialClick() {
    PreencheClausulaIn(2, MemoEmpresa->toPlainText().split(u'\n'));
    FocaCampo(MemoEmpresa);
    const QVariant valor = Pesquisa(
        QStringLiteral("SELECT * FROM (SELECT E.codigo_empresa \"código\", '(' || "
                       "TO_CHAR(E.codigo_empresa, '09') || ') ' || E.razao_social \"Razão "
                       "Social\" FROM ZENTA_FIS.EMPRESA E WHERE "
                       "zenta.permissao_empresa(E.codigo_empresa) = 1) X WHERE X.\"código\" NOT "
                       "IN (SELECT K.NUMERO FROM ZENTA.CLAUSULA_IN K WHERE K.CHAVE = 2) ORDER BY "
                       "X.\"Razão Social\""),
        1, 2, 3);
    if (valor.isNull())
        return;
    MemoEmpresa->appendPlainText(comoTexto(valor));
    InsereClausulaIn(2, valor.toInt());
    NomeiaEmpresas();
}

void TF_RTituloReceberAberto::ListaEspecies(QPlainTextEdit* propria, QPlainTextEdit* outra) {
    PreencheClausulaIn(3, propria->toPlainText().split(u'\n') + outra->toPlainText().split(u'\n'));
    FocaCampo(propria);
    const QVariant valor = Pesquisa(
        QStringLiteral("SELECT DISTINCT E.SEQUENCIAL_ESPECIE_TITULO \"Espécie\", E.DESCRICAO "
                       "\"Descrição\" FROM ZENTA_FIN.ESPECIE_TITULO E WHERE "
                       "E.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT K.NUMERO FROM "
                       "ZENTA.CLAUSULA_IN K WHERE K.CHAVE = 3) ORDER BY "
                       "E.SEQUENCIAL_ESPECIE_TITULO"),
        1, 2, 3);
    if (valor.isNull())
        return;
    propria->appendPlainText(comoTexto(valor));
}

void TF_RTituloReceberAberto::btnEspeciesClick() {
    ListaEspecies(mmEspecies, mmEspeciesDesc);
}

void TF_RTituloReceberAberto::btnEspeciesDescClick() {
    ListaEspecies(mmEspeciesDesc, mmEspecies);
}

// ---- leaving a code field ----

// The regional form is read only for a code that is checked, as an empty field asks nothing of the
// database.

void TF_RTituloReceberAberto::ConfereCampo(QWidget* campo, QLabel* rotulo,
                                           const std::function<QString()>& nomeia,
                                           const std::function<void()>& aoRecusar) {
    try {
        rotulo->setText(nomeia());
    } catch (const RecusaFiltro& recusa) {
        // No name beside a code that does not pass (never the all-marker of an empty field).
        if (aoRecusar)
            aoRecusar();
        else
            rotulo->clear();
        Recusados_.insert(campo);
        Rejeita(campo, recusa);
    } catch (...) {
        // The check itself failed (on the database, say): the field keeps the focus, as after a
        // refusal, and shows no name that belonged to another value. The failure goes on to the
        // error window.
        rotulo->clear();
        Recusados_.insert(campo);
        recusou_ = true;
        campo->setFocus(Qt::OtherFocusReason);
        throw;
    }
    Recusados_.remove(campo);
}

void TF_RTituloReceberAberto::ConfereRecusados(const QWidget* exceto) {
    for (const auto& [campo, saida] : Saidas_) {
        if (campo != exceto && Recusados_.contains(campo))
            (this->*saida)();
    }
}

void TF_RTituloReceberAberto::ConfereCampos() {
    ConfereRecusados(nullptr);
}

void TF_RTituloReceberAberto::NumEdit1Exit() {
    const qint64 regiao = codigo(NumEdit1);
    ConfereCampo(NumEdit1, Label11,
                 [&] { return NomeRegiao(regiao, regiao != 0 && FormaRegional()); });
    // A region goes on to its agents, when the field is left for another control (not when the
    // focus is only taken away, as before a run).
    if (regiao != 0 && focusWidget() != nullptr)
        NumEdit2->setFocus(Qt::OtherFocusReason);
}

void TF_RTituloReceberAberto::NumEdit2Exit() {
    const qint64 agente = codigo(NumEdit2);
    ConfereCampo(NumEdit2, Label8, [&] {
        return NomeAgente(agente, codigo(NumEdit1), agente != 0 && FormaRegional());
    });
}

void TF_RTituloReceberAberto::NumEdit7Exit() {
    const QString matriz = NumEdit7->text();
    ConfereCampo(
        NumEdit7, Label14,
        [&] { return NomeMatriz(matriz, !DocumentoVazio(matriz) && FormaRegional()); },
        [this] {
            // The refused number is emptied, and the field then stands for every head office.
            NumEdit7->clear();
            Label14->setText(kMarcaTodos);
        });
}

void TF_RTituloReceberAberto::NumEdit3Exit() {
    const QString cliente = NumEdit3->text();
    ConfereCampo(NumEdit3, lbCliente,
                 [&] { return NomeCliente(cliente, !DocumentoVazio(cliente) && FormaRegional()); });
}

void TF_RTituloReceberAberto::NumEdit8Exit() {
    ConfereCampo(NumEdit8, Label20, [this] { return NomeTipoCliente(codigo(NumEdit8)); });
}

void TF_RTituloReceberAberto::NumEdit5Exit() {
    ConfereCampo(NumEdit5, labelEspecie, [this] { return NomeEspecieCobranca(codigo(NumEdit5)); });
}

void TF_RTituloReceberAberto::edIndiceExit() {
    ConfereCampo(edIndice, labelindice,
                 [this] { return NomeIndice(edIndice->text(), edIndice->value()); });
}

void TF_RTituloReceberAberto::NumEdit6Exit() {
    ConfereCampo(NumEdit6, labelbanco, [this] { return NomeBanco(codigo(NumEdit6)); });
}

void TF_RTituloReceberAberto::NumEdit9Exit() {
    ConfereCampo(NumEdit9, LabelTipoBaixa, [this] { return NomeTipoBaixa(codigo(NumEdit9)); });
}

void TF_RTituloReceberAberto::nCodigoObjetoCustoExit() {
    ConfereCampo(nCodigoObjetoCusto, lblCodigoObjetoCusto,
                 [this] { return NomeObjetoCusto(codigo(nCodigoObjetoCusto)); });
}

void TF_RTituloReceberAberto::NumEdtBorderoExit() {
    if (NumEdtBordero->text().trimmed().isEmpty())
        NumEdtBordero->setValue(0);
    const qint64 bordero = codigo(NumEdtBordero);
    if (bordero == 0) {
        lblBordero->setText(kMarcaTodos);
        return;
    }
    lblBordero->setText(NumEdtBordero->text());
    bool existe = true;
    try {
        existe = BorderoExiste(bordero);
    } catch (const db::DatabaseError&) {
        // A bordereau that cannot be checked filters nothing.
        NumEdtBordero->setValue(0);
        lblBordero->setText(kMarcaTodos);
        return;
    }
    if (!existe) {
        showWarning(kBorderoNaoEncontrado, this);
        NumEdtBordero->setValue(0);
        lblBordero->clear();
        NumEdtBordero->setFocus(Qt::OtherFocusReason);
    }
}

// ---- the run's view of the panel ----

FiltrosRelatorio TF_RTituloReceberAberto::LeFiltros() const {
    FiltrosRelatorio f;
    f.periodo = rgPeriodo->itemIndex();
    f.dataInicial = AdrockDateTimeEdit1->date();
    f.dataFinal = AdrockDateTimeEdit2->date();
    f.dataBase = AdrockDateTimeEdit3->isEnabled() ? AdrockDateTimeEdit3->date() : QDate();
    f.empresas = MemoEmpresa->toPlainText().split(u'\n');
    f.empresaLocal = DBLookupComboBox2->currentData().toDouble();
    f.cliente = NumEdit3->text();
    f.clienteMatriz = NumEdit7->text();
    f.regiao = NumEdit1->value();
    f.representante = NumEdit2->value();
    f.tipoCliente = NumEdit8->value();
    f.especies = mmEspecies->toPlainText().split(u'\n');
    f.especiesDesc = mmEspeciesDesc->toPlainText().split(u'\n');
    f.especieCobranca = NumEdit5->value();
    f.indice = edIndice->value();
    f.banco = NumEdit6->value();
    f.tipoBaixa = NumEdit9->text();
    f.objetoCusto = nCodigoObjetoCusto->value();
    f.bordero = NumEdtBordero->text();
    f.origemAdiantamento = chkOrigemAdiantamento->isChecked();
    f.origemContrato = chkOrigemContrato->isChecked();
    f.origemConversao = chkOrigemConversao->isChecked();
    f.origemDiversos = chkOrigemDiversos->isChecked();
    f.origemFaturamento = chkOrigemFaturamento->isChecked();
    f.origemPrevisoes = chkOrigemPrevisoes->isChecked();
    f.chequesPreDatados = CheckBox1->isChecked();
    f.baixaPerda = ChkBxTituloBaixaPerda->isChecked();
    f.titulosBordero = ChkBxTituloBordero->isChecked();
    f.baixaCancelamento = chkImprimirBaixaCancelamento->isChecked();
    f.situacao = rgSituacao->itemIndex();
    f.quebra = rgQuebra->itemIndex();
    return f;
}
