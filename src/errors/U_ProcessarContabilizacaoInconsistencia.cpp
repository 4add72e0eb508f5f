#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "ExceptionHandling.h"
#include "forms/BaseFormParts.h"
#include "report/Components.h"
#include "report/Generator.h"
#include "report/PrinterOutput.h"
#include "session/FormatSettings.h"
#include "session/U_RotinasBanco.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kConsulta = QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao\n"
                                         "  from zenta_fis.inconsistencia_contabilizacao i\n"
                                         " order by i.data, i.especie");

struct Coluna {
    const char* campo;
    const char* titulo;
    int largura; // 0: the rest
};

constexpr Coluna kColunas[] = {{"CODIGO_EMPRESA", "Empresa", 76},
                               {"DATA", "Data", 74},
                               {"CHAVE", "Chave", 69},
                               {"ESPECIE", "Espécie", 126},
                               {"DOCUMENTO", "Documento", 146},
                               {"DESCRICAO", "Descrição", 0}};

report::FontSpec arial(qreal points, bool bold = false, bool italic = false) {
    return report::FontSpec{QStringLiteral("Arial"), points, bold, italic, false, Qt::black};
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
    , Q_Inconsistencia(kConexaoBanco)
    , consultaRelatorio_(kConexaoBanco) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(885, 560);

    auto* divisor = new QWidget(ToolBar1);
    divisor->setObjectName(QStringLiteral("ToolButton1"));
    divisor->setFixedWidth(8);
    ToolBar1->addWidget(divisor);
    B_Imprime = forms::toolButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                  QStringLiteral("Imprimir o relatório"),
                                  style()->standardIcon(QStyle::SP_DriveFDIcon), QSize(65, 26));
    ToolBar1->addWidget(B_Imprime);
    connect(B_Imprime, &QToolButton::clicked, this, guardedSlot([this] { B_ImprimeClick(); }));

    cxGrid1 = new QTableView(ClientArea);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(&DS_Inconsistencia);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    rodapeTotal = new QLabel(ClientArea);
    rodapeTotal->setObjectName(QStringLiteral("rodapeTotal"));
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxGrid1);
    layout->addWidget(rodapeTotal);

    impressao_ = [](const report::Document& document, QWidget* owner) {
        report::print(document, owner);
    };
    montaRelatorio();
    // The list is open as soon as the window exists, before its creation handler runs.
    reabreInconsistencias();
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    const QString hoje = DataServidor().date().toString(formatSettings().shortDateFormat);
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::reabreInconsistencias() {
    Q_Inconsistencia.close();
    Q_Inconsistencia.setSqlText(kConsulta);
    Q_Inconsistencia.open();
    DS_Inconsistencia.clear();
    DS_Inconsistencia.setColumnCount(static_cast<int>(std::size(kColunas)));
    for (int c = 0; c < static_cast<int>(std::size(kColunas)); ++c) {
        DS_Inconsistencia.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kColunas[c].titulo));
    }
    for (; !Q_Inconsistencia.eof(); Q_Inconsistencia.next()) {
        QList<QStandardItem*> linha;
        for (const Coluna& coluna : kColunas) {
            const db::Field campo = Q_Inconsistencia.field(QString::fromLatin1(coluna.campo));
            QString texto = campo.asString();
            if (QLatin1String(coluna.campo) == QLatin1String("DATA") && !campo.isNull()) {
                texto = campo.asDateTime().date().toString(formatSettings().shortDateFormat);
            }
            auto* item = new QStandardItem(texto);
            if (QLatin1String(coluna.campo) == QLatin1String("CODIGO_EMPRESA") ||
                QLatin1String(coluna.campo) == QLatin1String("CHAVE")) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            linha << item;
        }
        DS_Inconsistencia.appendRow(linha);
    }
    Q_Inconsistencia.close();
    for (int c = 0; c < static_cast<int>(std::size(kColunas)); ++c) {
        if (kColunas[c].largura > 0) {
            cxGrid1->setColumnWidth(c, kColunas[c].largura);
        }
    }
    // "Total:,0": the count with thousands separators right after the colon.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    rodapeTotal->setText(QStringLiteral("Total:") + brasil.toString(DS_Inconsistencia.rowCount()));
}

void TF_ProcessarContabilizacaoInconsistencia::montaRelatorio() {
    using namespace report;
    consultaRelatorio_.setSqlText(kConsulta);
    Q_Relatorio = std::make_unique<QueryDataSource>(consultaRelatorio_);
    Relatorio.setName(QStringLiteral("Relatorio"));
    Relatorio.pageSetup().paper = QPageSize::A4;
    Relatorio.pageSetup().orientation = QPageLayout::Portrait;
    Relatorio.pageSetup().marginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    Relatorio.setDataSource(Q_Relatorio.get(), true);
    Relatorio.setBeforePrint([this] { RelatorioBeforePrint(); });

    Band& header = Relatorio.pageHeader();
    header.setHeight(38.1);
    auto* titulo = header.add<Label>(QRectF(99.7, 11.4, 97.1, 6),
                                     QStringLiteral("Relação Inconsistências Contabilização"));
    titulo->setFont(arial(14, true));
    titulo->setAlignment(Qt::AlignRight);
    header.add<Line>(QRectF(0.3, 18.3, 202.1, 0));
    header.add<Label>(QRectF(0.8, 20.6, 14, 4), QStringLiteral("Empresa:"))
        ->setFont(arial(9, false, true));
    pplbEmpresa = header.add<Label>(QRectF(15.6, 20.6, 113.2, 4), QString());
    pplbEmpresa->setName(QStringLiteral("pplbEmpresa"));
    pplbEmpresa->setFont(arial(9, false, true));
    header.add<Label>(QRectF(2.1, 25.4, 13, 4), QStringLiteral("Período:"))
        ->setFont(arial(9, false, true));
    pplbPeriodo = header.add<Label>(QRectF(15.6, 25.4, 67.7, 4), QString());
    pplbPeriodo->setName(QStringLiteral("pplbPeriodo"));
    pplbPeriodo->setFont(arial(9, false, true));
    header.add<Line>(QRectF(0, 32.8, 202.1, 0));
    header.add<Line>(QRectF(0, 37.3, 202.1, 0));
    const struct {
        qreal left;
        const char* text;
    } titulos[] = {{0.8, "Empresa"},  {13.2, "Data"},      {40.2, "Chave"},
                   {49.5, "Espécie"}, {86.5, "Documento"}, {108.0, "Descrição"}};
    for (const auto& t : titulos) {
        header.add<Label>(QRectF(t.left, 33.3, 25, 3.6), QString::fromUtf8(t.text))
            ->setFont(arial(8));
    }

    Band& detail = Relatorio.detail();
    detail.setHeight(3.7);
    detail.setCanGrow(true);
    const struct {
        const char* campo;
        qreal left;
        qreal width;
        bool right;
        const char* formato;
    } campos[] = {{"CODIGO_EMPRESA", 0.5, 11.1, true, ""},
                  {"DATA", 13.2, 16.9, false, "dd/mm/yyyy"},
                  {"CHAVE", 31.0, 17.5, true, ""},
                  {"ESPECIE", 49.2, 36.0, false, ""},
                  {"DOCUMENTO", 86.5, 20.6, false, ""}};
    for (const auto& c : campos) {
        auto* texto =
            detail.add<DataText>(QRectF(c.left, 0, c.width, 3.7), QString::fromLatin1(c.campo),
                                 QString::fromLatin1(c.formato));
        texto->setFont(arial(8));
        if (c.right) {
            texto->setAlignment(Qt::AlignRight);
        }
    }
    auto* descricao =
        detail.add<DataText>(QRectF(108.0, 0, 85.5, 3.7), QStringLiteral("DESCRICAO_ERRO"));
    descricao->setFont(arial(8));
    descricao->setWordWrap(true);

    Band& footer = Relatorio.pageFooter();
    footer.setHeight(5.0);
    footer.add<Line>(QRectF(0, 0, 202.1, 0));
    footer.add<Label>(QRectF(0, 0.5, 70, 4), QStringLiteral("Zenta - Sistemas Corporativos - RB"))
        ->setFont(arial(9));
    footer.add<Label>(QRectF(138.4, 0.5, 15, 4), QStringLiteral("Emissão:"))->setFont(arial(9));
    footer
        .add<SystemValue>(QRectF(153.7, 0.5, 22, 4), SystemValue::Value::GenerationDateTime,
                          QStringLiteral("dd/mm/yyyy"))
        ->setFont(arial(9));
    footer.add<Label>(QRectF(178.9, 0.5, 10, 4), QStringLiteral("Pag.:"))->setFont(arial(9));
    auto* pagina =
        footer.add<SystemValue>(QRectF(188.0, 0.5, 7.0, 4), SystemValue::Value::PageNumber);
    pagina->setFont(arial(9));
    pagina->setAlignment(Qt::AlignRight);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    pplbEmpresa->setText(sEmpresaContabil);
    pplbPeriodo->setText(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    const report::GenerationResult result = report::generate(Relatorio);
    impressao_(*result.document, this);
}
