/*
 * Builds eight landscape A4 layouts of the receivables report, four groupings in a full and a
 * simple form, and adjusts them while they print. The constructor lays out every band from one
 * column table per layout and hooks handlers to them; inicioRelatorio then clears the previous run
 * and applies the options. During a run the detail handlers track the current title and feed its
 * rows to the ageing sums, and the footer and summary handlers open sub-report data or hide what
 * is empty. The current title, its abatement, the ageing sums and their two in-memory sources are
 * shared by all layouts, so one report has to finish before another starts.
 */
#include "reports/receivables/LayoutsRelatorio.h"

#include "report/BandEvent.h"
#include "report/Components.h"
#include "report/DataSource.h"

#include <QColor>
#include <algorithm>
#include <vector>

using namespace report;

namespace {

// kRotulos has one row more than this: row 12, reached as kRotulos[kCampos], holds the check box
// names and has no entry in Campo.
constexpr int kCampos = 12; // header value labels, in the order of TextosCabecalho

// The header value labels and the "Imprimir Títulos Borderô" box of each layout, by layout
// index (full Cliente, Vencimento, Agente, EspCobranca, then the simple ones in that order).
const char* const kRotulos[kCampos + 1][8] = {
    {"ppLabel41", "ppLabel44", "ppLabel98", "ppLabel432", "ppLabel166", "ppLabel223", "ppLabel276",
     "ppLabel374"},
    {"ppLabel550", "ppLabel552", "ppLabel542", "ppLabel538", "ppLabel540", "ppLabel544",
     "ppLabel546", "ppLabel548"},
    {"ppEmpresaLocal", "ppLabel80", "ppLabel115", "ppLabel445", "ppLabel179", "ppLabel236",
     "ppLabel289", "ppLabel387"},
    {"ppEmpresa", "ppLabel28", "ppLabel86", "ppLabel430", "ppLabel164", "ppLabel221", "ppLabel274",
     "ppLabel372"},
    {"ppLabel40", "ppLabel43", "ppLabel97", "ppLabel431", "ppLabel165", "ppLabel222", "ppLabel275",
     "ppLabel373"},
    {"ppLabel42", "ppLabel45", "ppLabel99", "ppLabel433", "ppLabel167", "ppLabel224", "ppLabel277",
     "ppLabel375"},
    {"ppLabel66", "ppLabel73", "ppLabel109", "ppLabel440", "ppLabel174", "ppLabel231", "ppLabel284",
     "ppLabel382"},
    {"ppLabel67", "ppLabel74", "ppLabel110", "ppLabel441", "ppLabel175", "ppLabel232", "ppLabel285",
     "ppLabel383"},
    {"ppLabel68", "ppLabel75", "ppLabel111", "ppLabel442", "ppLabel176", "ppLabel233", "ppLabel286",
     "ppLabel384"},
    {"ppLabel69", "ppLabel76", "ppLabel112", "ppLabel443", "ppLabel177", "ppLabel234", "ppLabel287",
     "ppLabel385"},
    {"ppLabel141", "ppLabel146", "ppLabel136", "ppLabel448", "ppLabel182", "ppLabel239",
     "ppLabel292", "ppLabel390"},
    {"ppLabel362", "ppLabel364", "ppLabel366", "ppLabel475", "ppLabel356", "ppLabel358",
     "ppLabel360", "ppLabel417"},
    {"myChkBxBordero4", "myChkBxBordero5", "myChkBxBordero6", "myCheckBox18", "myChkBxBordero1",
     "myChkBxBordero2", "myChkBxBordero3", "myCheckBox15"},
};

// These values index the rows of kRotulos and Layout::rotulos, and the array of texts in
// inicioRelatorio is written in the same order. A new field has to take the same position in all
// of them, or a text prints beside another caption.
enum Campo {
    RegiaoVenda,
    TipoBaixa,
    EmpresaLocal,
    Empresa,
    EspecieCobranca,
    Banco,
    Agente,
    Matriz,
    Cliente,
    EspecieTitulo,
    Indice,
    TipoCliente
};

// Ordered by layout index, which is the grouping plus 4 for the simple form: index 5 = 4 + 1 is
// the simple due-date layout. LayoutsRelatorio::layout(nome) finds a report by these exact names.
const char* const kNomes[8] = {
    "ppRelatorioCliente",       "ppRelatorioVencimento",         "ppRelatorioAgente",
    "ppRelatorioEspCobranca",   "ppRelatorioClienteSimples",     "ppRelatorioVencimentoSimples",
    "ppRelatorioAgenteSimples", "ppRelatorioEspCobrancaSimples",
};

const QString kNumero = QStringLiteral("#,0.00;-#,0.00");
const QString kMoeda = QStringLiteral(",0.00");
const QString kData = QStringLiteral("dd/mm/yyyy");

// The amounts summed by the simple layouts and printed by the index summaries.
const char* const kValores[] = {
    "VALOR",           "ABATIMENTO",       "VALOR_PENDENTE", "VALOR_ACRESCIMOS",
    "VALOR_DESCONTOS", "VALOR_ATUALIZADO", "VALOR_BRUTO",    "ACRESCIMO",
    "DESCONTO",        "VALOR_LIQUIDADO"};

FontSpec fonte(qreal pontos, bool negrito = false, bool italico = false) {
    FontSpec f;
    f.pointSize = pontos;
    f.bold = negrito;
    f.italic = italico;
    return f;
}

// Hands back the component with its concrete type, so a call can wrap band.add and the result can
// still be stored as a Label or DataText, or given a name.
template <typename T> T* texto(T* componente, const FontSpec& f, Qt::Alignment alinhamento) {
    componente->setFont(f);
    componente->setAlignment(alinhamento);
    return componente;
}

Label* rotulo(Band& band, const QRectF& caixa, const QString& texto_, const FontSpec& f,
              Qt::Alignment alinhamento = Qt::AlignLeft) {
    return texto(band.add<Label>(caixa, texto_), f, alinhamento);
}

// One detail column, measured in millimetres from the left edge of the body. Its position also
// places the caption in the page header, the totals and the index summaries, so moving a column
// here moves them together. The point size applies to the detail value alone; captions are set at
// 6 pt.
struct Coluna {
    QString titulo;
    QString campo;
    QString formato;
    Qt::Alignment alinhamento;
    qreal esquerda;
    qreal largura;
    qreal pontos;
    bool apagada; // left empty on a title's continuation rows
};

// The detail columns of one layout. Positions follow the customer layout; where a layout drops
// the issue date, the columns up to the client shift left and the client column takes the room.
std::vector<Coluna> colunasDetalhe(QuebraRelatorio quebra, bool simples) {
    const bool cliente = quebra == QuebraRelatorio::Cliente;
    const bool vencimento = quebra == QuebraRelatorio::Vencimento;
    const bool completo = !simples;
    // The full customer layout prints its details at 6 pt and the others at 5 pt; single columns
    // below override this through the pointer that add returns.
    const qreal pontos = cliente && completo ? 6.0 : 5.0;
    constexpr Qt::Alignment E = Qt::AlignLeft;
    constexpr Qt::Alignment D = Qt::AlignRight;
    constexpr Qt::Alignment C = Qt::AlignHCenter;

    std::vector<Coluna> c;
    auto add = [&](const QString& titulo, const char* campo, const QString& formato,
                   Qt::Alignment alinhamento, qreal esquerda, qreal largura, bool apagada) {
        c.push_back({titulo, QString::fromLatin1(campo), formato, alinhamento, esquerda, largura,
                     pontos, apagada});
        // The pointer is good only until the next add, which may reallocate the vector. Callers
        // therefore change the column at once and do not keep the pointer for later.
        return &c.back();
    };
    // The last argument marks what is left empty when a title goes on over several rows. The
    // identifying columns and the title's value are marked, while the columns from the abatement
    // onwards print on each row.
    add("Emp", "CODIGO_EMPRESA", {}, D, 2.4, 4.5, true);
    add("Tipo", "TIPO_DOC", {}, E, 7.4, 4.8, true);
    add("Esp", "ESPECIE", {}, E, 13.0, 4.5, true);
    add(cliente ? "Cob" : "Cobr", "ESPECIE_COBRANCA", {}, E, 18.0, 5.0, true);
    if (cliente) {
        add("Emissão", "DATA_EMISSAO", kData, E, 23.0, 9.8, true);
        add("Chave", "SEQUENCIAL_TITULO_RECEBER", {}, D, 33.3, 10.1, true);
        add("Título", "NUMERO_TITULO", {}, E, 44.5, 18.5, true);
        add("Agente", "REPRESENTANTE", {}, E, 63.5, 34.1, true)->pontos = 4.0;
    } else {
        // Key and title start 10.3 mm further left than in the customer layout (23.0 against 33.3,
        // 34.2 against 44.5). The client column then runs from 53.2 to 97.6, which is also where
        // the customer layout's agent column ends, so the original due date starts at 97.9 in
        // every layout.
        add("Chave", "SEQUENCIAL_TITULO_RECEBER", {}, D, 23.0, 10.1, true);
        add("Título", "NUMERO_TITULO", {}, E, 34.2, 18.5, true);
        Coluna* sacado = add("Sacado", "CLIENTE", {}, E, 53.2, 44.4, true);
        if (completo && !vencimento)
            sacado->pontos = 4.0;
    }
    // The customer's simple layout keeps the original due date on continuation rows.
    add(simples ? "Venc.Orig." : "Venc. Orig.", "DATA_VENCIMENTO_ORIGINAL",
        vencimento ? QString() : kData, E, 97.9, 13.2, !(cliente && simples));
    // The due-date layouts print this date in the group header, so the column is left out and its
    // space stays blank.
    if (!vencimento)
        add("Vencimento", "DATA_VENCIMENTO", kData, E, 111.7, 11.6, true);
    add("Banco", "CODIGO_BANCO", {}, E, 124.9, 5.0, true);
    add("Valor", "VALOR", kMoeda, D, 129.6, 12.4, true);
    Coluna* abatimento = add("Abatimento", "ABATIMENTO", kNumero, D, 143.1, 12.4, false);
    if (vencimento && completo)
        abatimento->pontos = 6.0;
    add("Pendente", "VALOR_PENDENTE", kMoeda, D, 156.6, 14.8, false);
    add("Acréscimos", "VALOR_ACRESCIMOS", kMoeda, D, 172.0, 12.4, false);
    add(vencimento && completo ? "Desconto" : "Descontos", "VALOR_DESCONTOS", kMoeda, D, 185.7,
        10.6, false);
    add("Atualizado", "VALOR_ATUALIZADO", kMoeda, D, 197.6, 12.2, false);
    // The simple layouts and the full due-date layout format the settlement date; the other three
    // full layouts pass an empty format.
    const QString liquidacao = simples || vencimento ? kData : QString();
    // The due-date layouts fit the extra TP column into the room of the settlement date: 210.6 to
    // 213.6 for TP, then 213.8 to 223.4 for the date. Both variants end before the gross amount at
    // 223.6, so the columns after it need no shift.
    if (vencimento) {
        add("TP", "TIPO_BAIXA", {}, C, 210.6, 3.0, false);
        add("Liquidação", "DATA_LIQUIDACAO", liquidacao, E, 213.8, 9.6, false);
    } else {
        add("Liquidação", "DATA_LIQUIDACAO", liquidacao, E, 210.6, 12.4, false);
    }
    add("Bruto", "VALOR_BRUTO", kMoeda, D, 223.6, 12.4, false);
    add(cliente ? (simples ? "Acréscimo" : "Acrés.") : "Acrésc.", "ACRESCIMO", kMoeda, D, 236.8,
        10.6, false);
    add(vencimento ? "Desc." : "Desc", "DESCONTO", kMoeda, D, 247.9, 9.0, false);
    add("Liquidado", "VALOR_LIQUIDADO", kMoeda, D, 257.4, 11.9, false);
    // Fixed at 5 pt, also in the full customer layout, where the other columns take 6 pt.
    add("Acumulado", "ACUMULADO", kMoeda, D, 270.4, 12.2, false)->pontos = 5.0;
    add("Atr.", "DIAS_ATRASO", {}, C, 283.1, 8.2, false);
    return c;
}

// The reference points into the given vector, so that vector must not change while it is in use; a
// layout's columns are filled once, before its bands are built. An unknown field gets the box of
// the first column, at 2.4 mm, and the vector must not be empty.
const Coluna& colunaDe(const std::vector<Coluna>& colunas, const QString& campo) {
    for (const Coluna& c : colunas) {
        if (c.campo == campo)
            return c;
    }
    return colunas.front(); // every amount is a column of every layout
}

} // namespace

// One report with pointers to those of its components that change between runs or while printing.
// The monta functions and the constructor set them. resumoGrupo, resumoGeral and cotacoes exist
// only in the full layouts and stay null in the simple ones, so code that uses them has to be kept
// from running there.
struct LayoutsRelatorio::Layout {
    int indice = 0;
    QuebraRelatorio quebra = QuebraRelatorio::Cliente;
    bool simples = false;
    Report relatorio;
    std::vector<Coluna> colunas;

    Image* logo = nullptr;
    bool logoCarregado = false; // never reset: the logo is read once per layout
    Label* usuario = nullptr;
    Label* bordero = nullptr;
    CheckBox* pendentes = nullptr;
    CheckBox* liquidados = nullptr;
    CheckBox* titulosBordero = nullptr;
    // In the order of opcoes_.origens, which inicioRelatorio copies into the boxes by position.
    std::array<CheckBox*, 6> origens{};
    // Indexed by Campo. The bordero text is not among them and has its own pointer above.
    std::array<Label*, kCampos> rotulos{};
    std::vector<Component*> abatimento; // shown only while abatement lines are asked for
    // The page header's captions of the detail columns, the abatement's apart (it has its switch).
    std::vector<Component*> legendasColunas;
    Label* legendaAbatimento = nullptr;
    // The detail values that antesDetalhe hides on a title's continuation rows.
    std::vector<Component*> apagadas;
    SubReport* linhasAbatimento = nullptr;
    SubReport* resumoGrupo = nullptr;
    SubReport* resumoGeral = nullptr;
    SubReport* cotacoes = nullptr;
    // The ageing summary: the group footer's line per index and the section at the end.
    qreal alturaRodapeGrupo = 0;                  // the group footer without it
    std::vector<Component*> cabecalhoFaixasGrupo; // its rule and "Faixas de Atraso"
    std::vector<Label*> legendasFaixasGrupo;      // the bands' captions, then "Total"
    Label* indiceFaixasGrupo = nullptr;           // the first index of the group...
    std::vector<Label*> valoresFaixasGrupo;       // ...its bands' amounts, then the total
    SubReport* faixasGrupo = nullptr;             // a line per further index
    std::vector<DataText*> valoresFaixasSeguintes;
    SubReport* faixasFinal = nullptr;
    std::vector<std::vector<Component*>> linhasFaixasFinal; // per band: its table row
    std::vector<Component*> totalFaixasFinal; // the total row, under the last band in use
    BarChart* graficoFaixas = nullptr;
};

namespace {

using Layout = LayoutsRelatorio::Layout;

// The page header ends under the detail columns' captions, or under the filters on a page of the
// ageing section, which has columns of its own.
constexpr qreal kAlturaCabecalhoPagina = 54.0;
// The rule under the filters lies at 44.2 and the first caption starts at 45.4, so this height
// keeps the rule and ends just where the captions would begin.
constexpr qreal kAlturaCabecalhoSemColunas = 45.4;

// Reads the layout's index, grouping and columns, so these must be set before the call. The value
// labels are created empty here and inicioRelatorio writes their texts at each run.
void montaCabecalhoPagina(Layout& l, qreal largura) {
    Band& band = l.relatorio.pageHeader();
    band.setHeight(kAlturaCabecalhoPagina);

    l.logo = band.add<Image>(QRectF(0, 0, 42.9, 14.8));
    l.logo->setName(QStringLiteral("ppImageLogo"));
    rotulo(band, QRectF(150.0, 1.0, 131.8, 9.0), QStringLiteral("Títulos Receber"), fonte(20, true),
           Qt::AlignRight);
    band.add<Line>(QRectF(0, 15.6, largura, 0));

    const FontSpec legenda = fonte(7, true, true);
    const FontSpec valor = fonte(7, false, true);
    // Eight rows, 3 mm apart: row 0 starts at 17.0 and row 7 at 38.0, which ends at 41.0, above
    // the rule at 44.2.
    auto linha = [](int i) { return 17.0 + 3.0 * i; };
    // A field number of 0 or more names the label from kRotulos and registers it for
    // inicioRelatorio. The bordero row passes -1, because its text is put together separately and
    // the caller keeps that label itself.
    auto valorEm = [&](qreal x, int i, qreal w, int campo) {
        Label* label = rotulo(band, QRectF(x, linha(i), w, 3.0), {}, valor);
        if (campo >= 0) {
            label->setName(QString::fromLatin1(kRotulos[campo][l.indice]));
            l.rotulos[campo] = label;
        }
        return label;
    };
    const bool semDoisPontos =
        l.quebra == QuebraRelatorio::Agente || l.quebra == QuebraRelatorio::EspCobranca;
    const std::pair<QString, int> esquerda[] = {
        {semDoisPontos ? "Empresa Local" : "Empresa Local:", EmpresaLocal},
        {"Espécie Cobranca:", EspecieCobranca},
        {"Banco:", Banco},
        {"Cliente:", Cliente},
        {"Tipo Cliente:", TipoCliente},
        {"Região Venda:", RegiaoVenda},
        {"Tipo Baixa", TipoBaixa},
    };
    // The left values of the rows with a right caption end where the captions' boxes start, just
    // left of the widest caption ("Espécie Título:"): a longer value (the local company with its
    // period) is cut there instead of printing over the right column.
    constexpr qreal inicioDireita = 124.0;
    constexpr qreal fimLegendaDireita = 143.1;
    for (int i = 0; i < 7; ++i) {
        rotulo(band, QRectF(0, linha(i), 24.6, 3.0), esquerda[i].first, legenda, Qt::AlignRight);
        // The first six rows have a right caption, so their values are 97.8 mm wide and end at
        // 124.0. The seventh has none and may run on to 142.2, short of the check boxes that start
        // at 144.7.
        Label* label = valorEm(26.2, i, i < 6 ? inicioDireita - 26.2 : 116.0, esquerda[i].second);
        // The local company's long name would cut its period and the base date: it is set smaller
        // instead, as far as it stays legible.
        if (i == 0)
            label->setMinimumPointSize(4.5);
    }
    rotulo(band, QRectF(0, linha(7), 24.6, 3.0), QStringLiteral("Objeto de Custo:"), legenda,
           Qt::AlignRight);
    // Unlike the values above, this one is read from the report's data, so the rows of the titles
    // source have to carry a P_OBJETO_CUSTO column.
    texto(band.add<DataText>(QRectF(26.2, linha(7), 116.0, 3.0), "P_OBJETO_CUSTO"), valor,
          Qt::AlignLeft);

    const std::pair<QString, int> direita[] = {
        {"Empresa:", Empresa}, {"Espécie Título:", EspecieTitulo},
        {"Índice:", Indice},   {"Matriz:", Matriz},
        {"Agente:", Agente},   {"Borderô:", -1},
    };
    for (int i = 0; i < 6; ++i) {
        rotulo(band, QRectF(inicioDireita, linha(i), fimLegendaDireita - inicioDireita, 3.0),
               direita[i].first, legenda, Qt::AlignRight);
        Label* label = valorEm(144.7, i, largura - 144.7, direita[i].second);
        if (direita[i].second < 0)
            l.bordero = label;
    }

    // The last box of its row has the room to its right: its caption prints whole.
    auto caixa = [&](int coluna, int i, const QString& texto_, bool ultima = false) {
        // Boxes repeat every 20.6 mm. Each caption starts 4.2 mm after its box's left edge and is
        // 16.0 wide, so it ends at 20.2, before the next box. Column 5 starts at 247.7.
        const qreal x = 144.7 + 20.6 * coluna;
        auto* box = band.add<CheckBox>(QRectF(x, linha(i) - 0.6, 3.2, 4.2));
        rotulo(band, QRectF(x + 4.2, linha(i), 16.0, 3.0), texto_, valor)->setAutoSize(ultima);
        return box;
    };
    l.pendentes = caixa(0, 6, QStringLiteral("Pendentes"));
    l.liquidados = caixa(1, 6, QStringLiteral("Liquidados"));
    l.titulosBordero = caixa(2, 6, QStringLiteral("Imprimir Títulos Borderô"), true);
    l.titulosBordero->setName(QString::fromLatin1(kRotulos[kCampos][l.indice]));
    const QString origens[] = {"Adiantamento", "Contrato",    "Conversão",
                               "Diversos",     "Faturamento", "Previsões"};
    for (int i = 0; i < 6; ++i)
        l.origens[i] = caixa(i, 7, origens[i]);

    band.add<Line>(QRectF(0, 44.2, largura, 0));
    const bool referencia = l.indice == 0;
    l.legendasColunas.push_back(rotulo(band, QRectF(211.7, 45.4, 59.8, 2.6),
                                       referencia ? QStringLiteral("Liquidação Realizadas")
                                                  : QStringLiteral("Liquidações Realizadas"),
                                       fonte(6), Qt::AlignHCenter));
    l.legendasColunas.push_back(band.add<Line>(QRectF(211.7, 48.3, 59.8, 0)));
    for (const Coluna& c : l.colunas) {
        // A caption may be wider than its column ("Banco"); it prints whole over the gap beside.
        Label* titulo = rotulo(band, QRectF(c.esquerda, 50.3, c.largura, 2.6), c.titulo, fonte(6),
                               c.alinhamento);
        titulo->setAutoSize(true);
        // The abatement caption goes into two places: the list that inicioRelatorio switches by
        // option together with the values and sums, and a pointer of its own, because
        // cabecalhoPagina also has to hide it on the pages of the ageing section.
        if (c.campo == QLatin1String("ABATIMENTO")) {
            l.abatimento.push_back(titulo);
            l.legendaAbatimento = titulo;
        } else {
            l.legendasColunas.push_back(titulo);
        }
    }
}

void montaRodapePagina(Layout& l, qreal largura) {
    Band& band = l.relatorio.pageFooter();
    band.setHeight(4.2);
    const FontSpec f = fonte(8);
    band.add<Line>(QRectF(0, 0, largura, 0));
    rotulo(band, QRectF(4.0, 0.4, 70.0, 3.5), QStringLiteral("Corvanta Software"), f);
    // Left empty here; inicioRelatorio writes the user's name at the start of each run.
    l.usuario = rotulo(band, QRectF(80.4, 0.4, 120.0, 3.5), {}, f);
    rotulo(band, QRectF(208.8, 0.4, 13.0, 3.5), QStringLiteral("Emissão:"), f);
    texto(band.add<SystemValue>(QRectF(222.5, 0.4, 30.0, 3.5),
                                SystemValue::Value::GenerationDateTime,
                                QStringLiteral("dd/mm/yyyy hh:mm")),
          f, Qt::AlignLeft);
    // This box overlaps the date's between 246.3 and 252.5 mm. The date is aligned left and the
    // page count right, which keeps the two texts apart as long as both are short.
    texto(band.add<SystemValue>(QRectF(246.3, 0.4, 40.0, 3.5), SystemValue::Value::PageNOfM), f,
          Qt::AlignRight);
}

void montaCabecalhoGrupo(Layout& l, Band& band, qreal largura) {
    band.setHeight(4.0);
    const bool vencimento = l.quebra == QuebraRelatorio::Vencimento;
    band.add<FilledRect>(QRectF(0, 0, largura, 4.0),
                         vencimento ? QColor(0xF2, 0xF2, 0xF2) : QColor(0xE9, 0xE9, 0xE9));
    const FontSpec f = fonte(vencimento ? 9 : 8);
    const FontSpec legenda = fonte(vencimento ? 9 : 8, true);
    auto campo = [&](qreal x, qreal w, const char* coluna, const QString& formato = {}) {
        texto(band.add<DataText>(QRectF(x, 0.3, w, 3.5), coluna, formato), f, Qt::AlignLeft);
    };
    // The fields are read from the group's current row. A grouping without a case here would print
    // the shaded bar with no caption or value, as there is no default.
    switch (l.quebra) {
    case QuebraRelatorio::Cliente:
        rotulo(band, QRectF(1.0, 0.3, 12.0, 3.5), QStringLiteral("Cliente:"), legenda);
        campo(13.5, 81.0, "CLIENTE");
        rotulo(band, QRectF(96.0, 0.3, 9.0, 3.5), QStringLiteral("Fone:"), legenda);
        campo(105.5, 30.0, "FONE");
        rotulo(band, QRectF(137.0, 0.3, 13.0, 3.5), QStringLiteral("Contato:"), legenda);
        campo(150.5, 80.0, "CONTATO_FINANCEIRO");
        break;
    case QuebraRelatorio::Vencimento:
        rotulo(band, QRectF(1.0, 0.2, 28.0, 3.8), QStringLiteral("Data Vencimento:"), legenda);
        campo(30.0, 30.0, "DATA_VENCIMENTO", kData);
        break;
    case QuebraRelatorio::Agente:
        rotulo(band, QRectF(1.0, 0.3, 12.0, 3.5), QStringLiteral("Agente:"), legenda);
        campo(13.5, 120.0, "REPRESENTANTE");
        break;
    case QuebraRelatorio::EspCobranca:
        rotulo(band, QRectF(1.0, 0.3, 31.0, 3.5), QStringLiteral("Espécie de Cobrança:"), legenda);
        campo(32.5, 120.0, "DESC_ESPECIE_COBRANCA");
        break;
    }
}

// "SubTotal" or "Total Geral" and the ten sums, each under its column.
void linhaTotais(Layout& l, Band& band, qreal y, const QString& titulo, const Group* zera) {
    // The title ends at 128.0, just left of the first sum, under VALOR at 129.6.
    rotulo(band, QRectF(98.0, y, 30.0, 2.6), titulo, fonte(5, true), Qt::AlignRight);
    for (const char* valor : kValores) {
        const Coluna& c = colunaDe(l.colunas, QString::fromLatin1(valor));
        // The group footer passes its own group as zera and prints subtotals; the report's summary
        // passes nullptr and prints the grand total.
        auto* soma =
            texto(band.add<SumValue>(QRectF(c.esquerda, y, c.largura, 2.6), c.campo, zera, kNumero),
                  fonte(5), Qt::AlignRight);
        // The abatement's sum joins the list that follows the option, so it is not left standing
        // under a hidden column.
        if (c.campo == QLatin1String("ABATIMENTO"))
            l.abatimento.push_back(soma);
    }
}

// One line per index: code, description and the amounts under their detail columns.
void linhaIndices(Layout& l, Report& filho, qreal pontosTexto, qreal pontosValor, bool comBruto) {
    // Serves the group summaries and the general summary. Both sub-reports start at the left edge
    // and span the whole body, so the positions of the detail columns can be used here unchanged.
    Band& band = filho.detail();
    band.setHeight(2.9);
    const FontSpec f = fonte(pontosTexto, true, true);
    texto(band.add<DataText>(QRectF(2.9, 0, 3.7, 2.9), "CODIGO_INDICE"), f, Qt::AlignRight);
    rotulo(band, QRectF(6.9, 0, 1.6, 2.9), QStringLiteral("-"), f);
    texto(band.add<DataText>(QRectF(8.7, 0, 63.2, 2.9), "DESCRICAO_INDICE"), f, Qt::AlignLeft);
    for (const char* valor : kValores) {
        const QString campo = QString::fromLatin1(valor);
        // The gross amount is left out of one place, the group summary of the full customer
        // layout; the general summary asks for it in every full layout.
        if (!comBruto && campo == QLatin1String("VALOR_BRUTO"))
            continue;
        const Coluna& c = colunaDe(l.colunas, campo);
        auto* dado =
            texto(band.add<DataText>(QRectF(c.esquerda, 0, c.largura, 2.9), campo, kNumero),
                  fonte(pontosValor), Qt::AlignRight);
        if (campo == QLatin1String("ABATIMENTO"))
            l.abatimento.push_back(dado);
    }
}

// A run with n limits uses n + 2 bands, so three limits give five. Components and source columns
// are created once for the largest number; each run then hides the unused ones and moves the total
// next to the last band in use.
constexpr int kFaixasMaximas = kMaximoLimitesFaixas + 2;
// The index name ends at 37.2, and band i starts at 40.0 + 21.0 * i.
constexpr qreal kInicioFaixasGrupo = 40.0;
constexpr qreal kLarguraFaixaGrupo = 21.0;
const QColor kCorBarras(0x3A, 0x6E, 0xA5);

// Whether column i of a group's line (the bands, then the total) has a band of `usadas`.
bool faixaEmUso(int i, int usadas) {
    // With five bands in use, columns 0 to 4 and the last one, the total, answer true and those
    // between them false. The total answers true even when usadas is 0, so callers that may have
    // no bands must test that as well.
    return i < usadas || i == kFaixasMaximas;
}

// Rows are lists of values matched to these names by position. antesFaixasGrupo appends the index,
// a value for each possible band and the total in this same order, so both have to change
// together.
QStringList colunasFaixasGrupo() {
    QStringList colunas{QStringLiteral("INDICE")};
    for (int i = 0; i < kFaixasMaximas; ++i)
        colunas << QStringLiteral("FAIXA_%1").arg(i);
    colunas << QStringLiteral("TOTAL");
    return colunas;
}

// One row per index: its bands' name, pending, updated, titles and share, then the totals.
const char* const kCamposFaixaFinal[] = {"FAIXA", "PENDENTE", "ATUALIZADO", "TITULOS",
                                         "PERCENTUAL"};

// antesFaixasFinal fills its rows by position in this order: two index columns, five for each
// band, then five for the total. The columns of band 1 thus start at position 2 + 5 * 1 = 7.
QStringList colunasFaixasFinal() {
    QStringList colunas{QStringLiteral("CODIGO_INDICE"), QStringLiteral("INDICE")};
    for (int i = 0; i < kFaixasMaximas; ++i) {
        for (const char* campo : kCamposFaixaFinal)
            colunas << QStringLiteral("%1_%2").arg(QLatin1String(campo)).arg(i);
    }
    for (const char* campo : kCamposFaixaFinal)
        colunas << QStringLiteral("%1_TOTAL").arg(QLatin1String(campo));
    return colunas;
}

// A sub-report at `topo` in `banda` reading `origem`, hidden until a run asks for it.
Report& subRelatorioOculto(SubReport*& sub, Band& banda, qreal topo, qreal largura,
                           DataSource* origem, const QString& nome) {
    // The sub-report goes out through `sub`, as the handlers need it later to show or hide it,
    // while the caller fills the bands of the child report returned.
    sub = banda.add<SubReport>(QRectF(0, topo, largura, 0));
    sub->setVisible(false);
    Report& filho = sub->report();
    filho.setName(nome);
    filho.setDataSource(origem, true);
    return filho;
}

// Under the group's own footer lines: "Faixas de Atraso" over the bands' captions, then a line per
// index with the pending amount of each band and the total. Most groups have a single index (a
// simple layout's always does): its line is the footer's own, filled from the bands at each footer,
// so that a footer costs no sub-report run; the lines of further indexes come from a sub-report
// under it. Hidden until a run asks for it.
constexpr qreal kCabecalhoFaixasGrupo = 3.2;
constexpr qreal kLinhaFaixasGrupo = 2.6;

void montaFaixasGrupo(Layout& l, Band& rodape, qreal largura, DataSource* origem) {
    // The present height is taken as the place where the ageing lines begin, so the rest of the
    // footer must be built and its height set before this call. It is 3.4 in the simple layouts,
    // 5.5 in the full customer one and 0.5 in the other full ones.
    const qreal topo = rodape.height();
    l.alturaRodapeGrupo = topo;
    auto* regua = rodape.add<Line>(QRectF(3.2, topo + 0.3, largura - 3.2, 0));
    regua->setColor(QColor(0x99, 0x99, 0x99));
    l.cabecalhoFaixasGrupo = {regua,
                              rotulo(rodape, QRectF(3.2, topo + 0.5, 34.0, 2.6),
                                     QStringLiteral("Faixas de Atraso"), fonte(5, true, true))};
    const qreal linha = topo + kCabecalhoFaixasGrupo;
    // Captions and amounts are all created at x = 0, the total as the last element.
    // inicioRelatorio moves them to their columns once the number of bands is known.
    for (int i = 0; i <= kFaixasMaximas; ++i)
        l.legendasFaixasGrupo.push_back(rotulo(rodape,
                                               QRectF(0, topo + 0.5, kLarguraFaixaGrupo, 2.6), {},
                                               fonte(5, true), Qt::AlignRight));
    l.indiceFaixasGrupo = rotulo(rodape, QRectF(3.2, linha, 34.0, 2.6), {}, fonte(5, true));
    for (int i = 0; i <= kFaixasMaximas; ++i)
        l.valoresFaixasGrupo.push_back(rotulo(rodape, QRectF(0, linha, kLarguraFaixaGrupo, 2.6), {},
                                              fonte(5), Qt::AlignRight));
    // These components lie below the footer's height as it stands. antesFaixasGrupo shows them and
    // raises the height in the same call, and the two have to stay in step.
    for (Component* c : l.cabecalhoFaixasGrupo)
        c->setVisible(false);
    for (Label* c : l.legendasFaixasGrupo)
        c->setVisible(false);
    for (Label* c : l.valoresFaixasGrupo)
        c->setVisible(false);
    l.indiceFaixasGrupo->setVisible(false);

    // Starts 5.8 mm below the original footer, exactly where the raised footer ends, so its rows
    // need a footer that can grow.
    Report& filho = subRelatorioOculto(l.faixasGrupo, rodape, linha + kLinhaFaixasGrupo, largura,
                                       origem, QStringLiteral("ppFaixasGrupo"));
    Band& d = filho.detail();
    d.setHeight(kLinhaFaixasGrupo);
    texto(d.add<DataText>(QRectF(3.2, 0, 34.0, 2.6), "INDICE"), fonte(5, true), Qt::AlignLeft);
    for (int i = 0; i <= kFaixasMaximas; ++i) {
        const QString coluna =
            i < kFaixasMaximas ? QStringLiteral("FAIXA_%1").arg(i) : QStringLiteral("TOTAL");
        l.valoresFaixasSeguintes.push_back(
            texto(d.add<DataText>(QRectF(0, 0, kLarguraFaixaGrupo, 2.6), coluna, kNumero), fonte(5),
                  Qt::AlignRight));
    }
}

// "Resumo por Faixa de Atraso": one band per index, so that an index's table and chart never
// part: on the left its bands (pending, updated, titles, share of the pending total) and the
// total, on the right a chart of the pending amount per band.
constexpr qreal kTopoTabelaFaixas = 8.0;
constexpr qreal kLinhaTabelaFaixas = 3.0;

void montaFaixasFinal(Layout& l, Band& sumario, qreal largura, DataSource* origem) {
    // The section goes below whatever the summary already holds, so it must be added after the
    // totals or the general summary: at 3.4 in the simple layouts and 11.4 in the full ones.
    Report& filho = subRelatorioOculto(l.faixasFinal, sumario, sumario.height(), largura, origem,
                                       QStringLiteral("ppFaixasAtraso"));
    // Its pages leave out the detail columns' captions (cabecalhoPagina).
    l.faixasFinal->setOpensTrailingSection(true);
    // The heading goes to the next page with the first index's table rather than alone.
    filho.setTitleKeepsWithFirstDetail(true);
    Band& t = filho.title();
    t.setHeight(7.0);
    t.add<Line>(QRectF(0, 1.0, largura, 0));
    rotulo(t, QRectF(3.2, 2.0, 120.0, 4.0), QStringLiteral("Resumo por Faixa de Atraso"),
           fonte(9, true, true));

    const FontSpec legenda = fonte(7, true);
    const FontSpec valor = fonte(7);
    // Inside this function the name hides the Coluna of the detail columns, which has other
    // members.
    struct Coluna {
        const char* titulo;
        QString formato;
        qreal esquerda;
        qreal largura;
        Qt::Alignment alinhamento;
    };
    // Matched by position with kCamposFaixaFinal, from which the field names below are built.
    // Reordering one list alone would print amounts under the wrong heading.
    const Coluna colunas[] = {
        {"Faixa", {}, 3.2, 34.0, Qt::AlignLeft},
        {"Pendente", kNumero, 38.0, 30.0, Qt::AlignRight},
        {"Atualizado", kNumero, 69.0, 30.0, Qt::AlignRight},
        {"Títulos", QStringLiteral("#,0"), 100.0, 16.0, Qt::AlignRight},
        {"% do Total", QStringLiteral("0.00"), 117.0, 18.0, Qt::AlignRight},
    };
    constexpr qreal fimTabela = 135.0;
    Band& d = filho.detail();
    // With n bands the total row ends at 8.0 + 3.0 * n + 3.6, so 13 bands still fit, ending at
    // 50.6. The chart ends at 50.0.
    d.setHeight(52.0);
    rotulo(d, QRectF(3.2, 0.8, 12.0, 3.2), QStringLiteral("Índice:"), legenda);
    texto(d.add<DataText>(QRectF(15.5, 0.8, 120.0, 3.2), "INDICE"), legenda, Qt::AlignLeft);
    for (size_t c = 0; c < std::size(colunas); ++c)
        rotulo(d, QRectF(colunas[c].esquerda, 4.4, colunas[c].largura, 3.2),
               QString::fromUtf8(colunas[c].titulo), legenda, colunas[c].alinhamento);
    d.add<Line>(QRectF(3.2, 7.7, fimTabela - 3.2, 0));
    for (int i = 0; i <= kFaixasMaximas; ++i) {
        const bool total = i == kFaixasMaximas;
        // The total's place after the largest number of bands is provisional; inicioRelatorio
        // moves it up under the last band of the run.
        const qreal y = kTopoTabelaFaixas + kLinhaTabelaFaixas * i + (total ? 0.6 : 0);
        std::vector<Component*> linha;
        if (total) {
            linha.push_back(d.add<Line>(QRectF(3.2, y - 0.4, fimTabela - 3.2, 0)));
            linha.push_back(rotulo(d, QRectF(3.2, y, 34.0, 3.0), QStringLiteral("Total"), legenda));
        }
        for (size_t c = 0; c < std::size(colunas); ++c) {
            // The first column of the total row already holds the fixed text "Total", so no field
            // is placed there.
            if (total && c == 0)
                continue;
            // Has to give the names made in colunasFaixasFinal: column 1 of band 2 reads
            // PENDENTE_2, and the total row reads PENDENTE_TOTAL.
            const QString campo =
                QStringLiteral("%1_%2").arg(QLatin1String(kCamposFaixaFinal[c]),
                                            total ? QStringLiteral("TOTAL") : QString::number(i));
            linha.push_back(
                texto(d.add<DataText>(QRectF(colunas[c].esquerda, y, colunas[c].largura, 3.0),
                                      campo, colunas[c].formato),
                      total ? legenda : valor, colunas[c].alinhamento));
        }
        // Components are kept per row, so that a run can hide whole bands and move the total row
        // as one.
        if (total)
            l.totalFaixasFinal = std::move(linha);
        else
            l.linhasFaixasFinal.push_back(std::move(linha));
    }
    rotulo(d, QRectF(145.0, 0.8, 120.0, 3.2), QStringLiteral("Valor pendente por faixa"),
           fonte(7, false, true));
    l.graficoFaixas = d.add<BarChart>(QRectF(145.0, 5.0, largura - 150.0, 45.0));
    l.graficoFaixas->setFont(fonte(6));
    l.graficoFaixas->setValueFormat(kNumero);
}

} // namespace

LayoutsRelatorio::LayoutsRelatorio(const FontesLayouts& fontes, GanchosLayouts ganchos)
    : fontes_(fontes)
    , ganchos_(std::move(ganchos))
    , faixasGrupo_(colunasFaixasGrupo())
    , faixasFinal_(colunasFaixasFinal()) {
    // The handlers capture `this`, and the layouts keep the addresses of faixasGrupo_ and
    // faixasFinal_, so this object must stay where it was built for as long as its reports are
    // used.
    for (int indice = 0; indice < 8; ++indice) {
        // On the heap, because the handlers below hold a reference to the Layout. Moving the
        // pointer into layouts_ at the end of the loop leaves the object in place, so those
        // references stay good.
        auto l = std::make_unique<Layout>();
        l->indice = indice;
        // Needs the groupings to be numbered 0 to 3 in the order customer, due date, agent,
        // collection type. Index 6 gives 6 % 4 = 2, the agent layout, and is simple because it is
        // at least 4.
        l->quebra = static_cast<QuebraRelatorio>(indice % 4);
        l->simples = indice >= 4;
        // Filled before any band is built, since the header, the totals and the index lines all
        // take their positions from it.
        l->colunas = colunasDetalhe(l->quebra, l->simples);
        Layout& lay = *l;
        Report& r = lay.relatorio;
        r.setName(QString::fromLatin1(kNomes[indice]));
        // The user knows every layout as the report itself (PDF title, proposed file name).
        r.setDocumentName(QStringLiteral("Relatório Títulos Receber Geral"));
        r.pageSetup().paper = QPageSize::A4;
        r.pageSetup().orientation = QPageLayout::Landscape;
        // A4 on its side is 297 mm wide, which leaves 291.92 between the side margins of 3.81 and
        // 1.27. The last detail column ends at 283.1 + 8.2 = 291.3, so a wider margin or column
        // would push it off the body.
        r.pageSetup().marginsMm = QMarginsF(3.81, 6.35, 1.27, 11.684);
        r.setDataSource(fontes_.titulos, true);
        const qreal largura = r.pageSetup().bodyWidthMm();
        const bool clienteSimples = indice == 4;
        const bool cliente = lay.quebra == QuebraRelatorio::Cliente;

        montaCabecalhoPagina(lay, largura);
        montaRodapePagina(lay, largura);

        // Groups nest in the order they are added: cost object, the layout's own grouping, then
        // the title. The data has to arrive sorted by the same keys, or a group would be split and
        // its footer printed more than once.
        Group& objeto = r.addGroup(QStringLiteral("COD_OBJ_CUSTO"));
        objeto.setKeepTogether(true);
        objeto.setReprintHeader(!clienteSimples);
        Band& cabObjeto = objeto.header();
        cabObjeto.setHeight(4.6);
        cabObjeto.add<Line>(QRectF(0, 0, largura, 0));
        rotulo(cabObjeto, QRectF(1.0, 0.5, 25.0, 3.5), QStringLiteral("Objeto de Custo:"),
               fonte(8, true));
        texto(cabObjeto.add<DataText>(QRectF(27.0, 0.5, 200.0, 3.5), "DESC_OBJ_CUSTO"), fonte(8),
              Qt::AlignLeft);
        cabObjeto.add<Line>(QRectF(0, 4.3, largura, 0));
        if (clienteSimples) {
            objeto.footer().setHeight(1.0);
            objeto.footer().add<Line>(QRectF(0, 0.5, largura, 0));
        }

        // The keys that break the group are not always the fields its header prints: customers
        // break on SACADO but show CLIENTE, and collection types break on their id but show the
        // description.
        static const char* const quebras[] = {"SACADO", "DATA_VENCIMENTO", "REPRESENTANTE",
                                              "ID_ESPECIE_COBRANCA"};
        Group& segundo = r.addGroup(QString::fromLatin1(quebras[indice % 4]));
        segundo.setKeepTogether(false);
        segundo.setReprintHeader(true);
        montaCabecalhoGrupo(lay, segundo.header(), largura);
        Band& rodGrupo = segundo.footer();
        // Needed by the sub-reports in this footer, whose number of lines differs from group to
        // group.
        rodGrupo.setCanGrow(true);
        if (cliente) {
            rodGrupo.add<Line>(QRectF(0, 0, largura, 0));
            rotulo(rodGrupo, QRectF(1.0, 0.6, 20.0, 2.6), QStringLiteral("Limite Crédito"),
                   fonte(6, true));
            texto(rodGrupo.add<DataText>(QRectF(21.0, 0.6, 22.0, 2.6), "LIMITE_CREDITO", kMoeda),
                  fonte(6, true), Qt::AlignRight);
        }
        if (lay.simples) {
            rodGrupo.setHeight(3.4);
            // The customer layouts have already drawn this rule above the credit limit.
            if (!cliente)
                rodGrupo.add<Line>(QRectF(0, 0, largura, 0));
            // In the simple customer layout the subtotals share their line with the credit limit,
            // whose box ends at 43.0 while the "SubTotal" caption starts at 98.0.
            linhaTotais(lay, rodGrupo, 0.6, QStringLiteral("SubTotal"), &segundo);
        } else {
            static const char* const titulos[] = {
                "Resumo de Índices do Cliente", "Resumo de Índices do Vencimento",
                "Resumo de Índices do Agente", "Resumo de Índices da Espécie de Cobrança"};
            // The customer layout leaves 5 mm for the credit limit line above the index summary;
            // the others start at the top of the footer.
            const qreal topo = cliente ? 5.0 : 0.0;
            rodGrupo.setHeight(topo + 0.5);
            lay.resumoGrupo = rodGrupo.add<SubReport>(QRectF(0, topo, largura, 0.5));
            Report& filho = lay.resumoGrupo->report();
            filho.setName(QStringLiteral("ppResumo"));
            filho.setDataSource(fontes_.resumoGrupo, true);
            filho.title().setHeight(4.0);
            rotulo(filho.title(), QRectF(3.2, 0.3, 120.0, 3.2),
                   QString::fromUtf8(titulos[indice % 4]), fonte(7, true, true));
            filho.title().add<Line>(QRectF(0, 3.7, largura, 0));
            const bool maior = indice <= 1;
            linhaIndices(lay, filho, maior ? 7 : 6, maior ? 6 : 5, !cliente);
        }
        // Must come after the branches above, because it reads the footer's final height.
        montaFaixasGrupo(lay, rodGrupo, largura, &faixasGrupo_);
        // The ageing part runs for every layout, but the index summary is skipped in the simple
        // ones, where resumoGrupo is null and antesRodapeGrupo would follow a null pointer.
        rodGrupo.setBeforePrint([this, &lay](BandEvent& e) {
            if (!lay.simples)
                antesRodapeGrupo(lay, e);
            antesFaixasGrupo(lay, e);
        });

        Group& titulo = r.addGroup(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
        Band& rodTitulo = titulo.footer();
        const qreal alturaTitulo = clienteSimples ? 3.4 : 4.0;
        rodTitulo.setHeight(alturaTitulo);
        rodTitulo.setCanGrow(true);
        lay.linhasAbatimento = rodTitulo.add<SubReport>(QRectF(0, 0, largura, alturaTitulo));
        {
            Report& filho = lay.linhasAbatimento->report();
            filho.setName(QStringLiteral("ppAbatimento"));
            filho.setDataSource(fontes_.abatimento, false);
            Band& d = filho.detail();
            d.setHeight(2.1);
            texto(d.add<DataText>(QRectF(6.4, 0, 10.0, 2.1), "TIPO_DOC"), fonte(5), Qt::AlignLeft);
            const Coluna& c = colunaDe(lay.colunas, QStringLiteral("ABATIMENTO"));
            texto(d.add<DataText>(QRectF(c.esquerda, 0, c.largura, 2.1), "ABATIMENTO",
                                  indice == 1 ? kNumero : QString()),
                  fonte(5), Qt::AlignRight);
            // The remark starts 1 mm after the abatement, at 143.1 + 12.4 + 1.0 = 156.5, and runs
            // on over the columns to its right, which have no content in this footer.
            const qreal x = c.esquerda + c.largura + 1.0;
            texto(d.add<DataText>(QRectF(x, 0, largura - x - 1.8, 2.1), "OBSERVACAO"), fonte(5),
                  Qt::AlignLeft);
        }
        rodTitulo.setBeforePrint([this, &lay](BandEvent& e) { antesRodapeTitulo(lay, e); });
        // Ends what antesRodapeTitulo began: the source is opened anew for each title that needs
        // it and closed once the footer has printed.
        rodTitulo.setAfterPrint([this](BandEvent&) {
            if (fontes_.abatimento)
                fontes_.abatimento->close();
        });

        Band& detalhe = r.detail();
        detalhe.setHeight(2.6);
        for (const Coluna& c : lay.colunas) {
            auto* dado = texto(
                detalhe.add<DataText>(QRectF(c.esquerda, 0, c.largura, 2.6), c.campo, c.formato),
                fonte(c.pontos), c.alinhamento);
            dado->setName(c.campo);
            // The issue date at 6 pt is a little wider than its column; the key beside it is
            // right-aligned and short, so the date prints whole.
            dado->setAutoSize(c.campo == QLatin1String("DATA_EMISSAO"));
            if (c.apagada)
                lay.apagadas.push_back(dado);
            if (c.campo == QLatin1String("ABATIMENTO"))
                lay.abatimento.push_back(dado);
        }
        // The two handlers work as a pair. The first compares the row with the last title seen,
        // and the second records the row's title afterwards; recording it any earlier would make
        // each row look like a continuation of itself.
        detalhe.setBeforePrint([this, &lay](BandEvent& e) { antesDetalhe(lay, e); });
        detalhe.setAfterPrint([this, &lay](BandEvent& e) { depoisDetalhe(lay, e); });

        Band& sumario = r.summary();
        if (lay.simples) {
            sumario.setHeight(3.4);
            sumario.add<Line>(QRectF(0, 0, largura, 0));
            linhaTotais(lay, sumario, 0.6, QStringLiteral("Total Geral"), nullptr);
        } else {
            sumario.setHeight(11.4);
            sumario.setCanGrow(true);
            lay.resumoGeral = sumario.add<SubReport>(QRectF(0, 2.6, largura, 8.8));
            Report& geral = lay.resumoGeral->report();
            geral.setName(QStringLiteral("ppResumoGeral"));
            geral.setDataSource(fontes_.resumoGeral, true);
            Band& t = geral.title();
            t.setHeight(8.5);
            rotulo(t, QRectF(3.2, 0.5, 16.9, 3.2), QStringLiteral("Resumo Geral"),
                   fonte(7, true, true), Qt::AlignRight);
            rotulo(t, QRectF(5.0, 4.2, 20.0, 3.2), QStringLiteral("Índice"), fonte(7, true, true));
            t.add<Line>(QRectF(0, 8.2, largura, 0));
            linhaIndices(lay, geral, 6, 5, true);

            Band& fim = geral.summary();
            fim.setHeight(8.5);
            fim.setCanGrow(true);
            // Placed in the closing band of the general summary, so the quotations follow the last
            // index line.
            lay.cotacoes = fim.add<SubReport>(QRectF(0, 4.5, 40.0, 4.0));
            Report& cot = lay.cotacoes->report();
            cot.setName(QStringLiteral("ppSubRelatorio"));
            cot.setDataSource(fontes_.cotacoes, true);
            Band& ct = cot.title();
            ct.setHeight(7.4);
            const FontSpec f = fonte(7, true, true);
            rotulo(ct, QRectF(0, 0.3, 22.8, 3.2), QStringLiteral("Cotação Índices -"), f,
                   Qt::AlignRight);
            texto(ct.add<DataText>(QRectF(23.4, 0.3, 20.0, 3.2), "DATA"), fonte(7, false, true),
                  Qt::AlignLeft);
            rotulo(ct, QRectF(1.9, 3.5, 15.0, 3.2), QStringLiteral("Índice"), f);
            rotulo(ct, QRectF(20.1, 3.5, 17.2, 3.2), QStringLiteral("Valor"), f, Qt::AlignRight);
            ct.add<Line>(QRectF(0, 6.9, 37.6, 0));
            Band& cd = cot.detail();
            cd.setHeight(3.2);
            texto(cd.add<DataText>(QRectF(1.9, 0, 17.2, 3.2), "INDICE"), fonte(7), Qt::AlignLeft);
            texto(cd.add<DataText>(QRectF(20.1, 0, 17.2, 3.2), "VALOR", kNumero), fonte(7),
                  Qt::AlignRight);
            fim.setBeforePrint([this, &lay](BandEvent&) { antesCotacoes(lay); });
            // The section of the ageing summary names the indexes as this summary printed them.
            geral.detail().setBeforePrint([this](BandEvent& e) {
                // Descriptions are gathered only when the ageing section is on. The general
                // summary stands above that section in the same band, so the names are there when
                // it prints. The simple layouts have no general summary, and their section shows
                // bare index numbers.
                if (faixas_)
                    descricoesIndices_[e.value(QStringLiteral("CODIGO_INDICE")).toDouble()] =
                        e.value(QStringLiteral("DESCRICAO_INDICE")).toString();
            });
        }
        montaFaixasFinal(lay, sumario, largura, &faixasFinal_);
        // Decided here and not at the start of the run, because the totals build up as the detail
        // rows pass and are complete only when the summary is reached.
        sumario.setBeforePrint([this, &lay](BandEvent&) {
            lay.faixasFinal->setVisible(faixas_ && !faixas_->total().vazia());
        });
        // The rows are put into the source just before the sub-report runs over them; the detail
        // handler below then loads the chart for each index in turn.
        lay.faixasFinal->report().setBeforePrint([this, &lay] { antesFaixasFinal(lay); });
        lay.faixasFinal->report().detail().setBeforePrint(
            [this, &lay](BandEvent& e) { antesGraficoFaixas(lay, e); });

        r.setBeforePrint([this, &lay] { inicioRelatorio(lay); });
        r.pageHeader().setBeforePrint([this, &lay](BandEvent& e) { cabecalhoPagina(lay, e); });
        layouts_[indice] = std::move(l);
    }
}

// Defined here because destroying the owned layouts needs the complete Layout type, which this
// source file defines.
LayoutsRelatorio::~LayoutsRelatorio() = default;

Report& LayoutsRelatorio::layout(TipoLayout tipo, QuebraRelatorio quebra) {
    int item = static_cast<int>(quebra);
    // A grouping outside 0 to 3 falls back to the collection type layout, which keeps the index
    // inside layouts_. The simple agent layout is 4 + 2 = 6.
    if (item < 0 || item > 3)
        item = 3;
    return layouts_[(tipo == TipoLayout::Simples ? 4 : 0) + item]->relatorio;
}

Report* LayoutsRelatorio::layout(const QString& nome) {
    for (auto& l : layouts_) {
        if (l->relatorio.name() == nome)
            return &l->relatorio;
    }
    // An unknown name is not an error here, so the caller has to test for null.
    return nullptr;
}

void LayoutsRelatorio::inicioRelatorio(Layout& l) {
    // Every generation compares its first row with nothing, so a regenerated report (or a title
    // key that happens to equal the previous run's last) never starts on a blanked row.
    ultimoTitulo_.reset();
    abatimentoTitulo_ = 0;

    // The pointer doubles as the switch for the run: the other handlers take a null faixas_ to
    // mean that no ageing was asked for. A new object at each start also keeps the sums of one run
    // out of the next.
    faixas_.reset();
    descricoesIndices_.clear();
    if (opcoes_.resumoFaixas)
        faixas_ = std::make_unique<FaixasAtraso>(opcoes_.faixasAtraso);
    // The simple layouts' summary is one fixed line unless the section follows it.
    l.relatorio.summary().setCanGrow(!l.simples || faixas_);
    if (faixas_) {
        const QStringList nomes = faixas_->nomes();
        const int usadas = int(nomes.size());
        // With five bands, columns 0 to 4 start at 40, 61, 82, 103 and 124, and the total at 40 +
        // 21 * 5 = 145. Unused bands also receive the text "Total" and may share that place, but
        // they stay hidden.
        for (int i = 0; i <= kFaixasMaximas; ++i) {
            // The total follows the last band in use.
            const int coluna = i < kFaixasMaximas ? i : usadas;
            const qreal x = kInicioFaixasGrupo + kLarguraFaixaGrupo * coluna;
            l.legendasFaixasGrupo[size_t(i)]->setText(i < usadas ? nomes[i]
                                                                 : QStringLiteral("Total"));
            const std::array<Component*, 3> mesmaColuna = {l.legendasFaixasGrupo[size_t(i)],
                                                           l.valoresFaixasGrupo[size_t(i)],
                                                           l.valoresFaixasSeguintes[size_t(i)]};
            // The caption, the footer's own amount and the sub-report's amount of one band move
            // together. Only their horizontal position and width change; each keeps its own height
            // and row.
            for (Component* c : mesmaColuna) {
                const QRectF g = c->geometry();
                c->setGeometry(QRectF(x, g.top(), kLarguraFaixaGrupo, g.height()));
            }
            // Only the sub-report's amounts are switched here. The captions and amounts in the
            // footer itself depend on the group and are switched in antesFaixasGrupo.
            l.valoresFaixasSeguintes[size_t(i)]->setVisible(faixaEmUso(i, usadas));
        }
        for (int i = 0; i < kFaixasMaximas; ++i) {
            for (Component* c : l.linhasFaixasFinal[size_t(i)])
                c->setVisible(i < usadas);
        }
        // The total row under the last band in use; its rule 0.4 mm above its texts.
        const qreal y = kTopoTabelaFaixas + kLinhaTabelaFaixas * usadas + 0.6;
        // With five bands the texts go to 8.0 + 3.0 * 5 + 0.6 = 23.6 and the rule to 23.2. The
        // place is worked out from the constants and not from the present one, so repeated runs do
        // not make the row drift.
        for (Component* c : l.totalFaixasFinal) {
            const QRectF g = c->geometry();
            c->setGeometry(QRectF(g.left(), c->kind() == Component::Kind::Line ? y - 0.4 : y,
                                  g.width(), g.height()));
        }
    }

    for (Component* c : l.abatimento)
        c->setVisible(opcoes_.abatimento);
    // Along with the captions, values and sums in the list, the lines under each title are
    // switched off, as their band belongs to a child report and is not in l.abatimento.
    l.linhasAbatimento->report().detail().setVisible(opcoes_.abatimento);

    if (l.logo->isVisible() && !l.logoCarregado) {
        // Marked before the attempt: a company whose logo fails to load is not asked again.
        l.logoCarregado = true;
        // An exception of any type from the hook or the image ends here, so the report goes on
        // without a logo.
        try {
            if (ganchos_.logotipo)
                l.logo->setImage(ganchos_.logotipo());
        } catch (...) {
            l.logo->clear();
        }
    }

    l.usuario->setText(QStringLiteral("Usuário: ") +
                       (ganchos_.usuario ? ganchos_.usuario() : QString()));
    for (int i = 0; i < 6; ++i)
        l.origens[i]->setChecked(opcoes_.origens[i]);
    // A text of exactly "0" is printed in front of the label, as "0 - " and the label; with any
    // other text the label stands alone.
    l.bordero->setText(opcoes_.borderoTexto == QLatin1String("0")
                           ? opcoes_.borderoTexto + QStringLiteral(" - ") + opcoes_.borderoRotulo
                           : opcoes_.borderoRotulo);

    const TextosCabecalho& t = opcoes_.cabecalho;
    // Same order as Campo: position 6, for instance, is the agent in both. The compiler cannot
    // notice two swapped entries, since all are plain strings.
    const QString* textos[kCampos] = {&t.regiaoVenda,   &t.tipoBaixa,       &t.empresaLocal,
                                      &t.empresa,       &t.especieCobranca, &t.banco,
                                      &t.agente,        &t.matriz,          &t.cliente,
                                      &t.especieTitulo, &t.indice,          &t.tipoCliente};
    // No entry of l.rotulos is null, because the page header registers seven fields on the left
    // and five on the right, which together are all twelve.
    for (int i = 0; i < kCampos; ++i)
        l.rotulos[i]->setText(*textos[i]);
    l.titulosBordero->setChecked(t.imprimirTitulosBordero);
}

void LayoutsRelatorio::cabecalhoPagina(Layout& l, BandEvent& e) {
    // Set in both directions on every page, because the same band serves pages with and without
    // the detail columns.
    const bool colunas = !e.pageInTrailingSection();
    for (Component* c : l.legendasColunas)
        c->setVisible(colunas);
    // Both conditions are needed: testing the page alone would bring the caption back when the
    // abatement is switched off.
    l.legendaAbatimento->setVisible(colunas && opcoes_.abatimento);
    // Without the captions the header is 8.6 mm shorter, which the ageing section gains on each of
    // its pages.
    e.band().setHeight(colunas ? kAlturaCabecalhoPagina : kAlturaCabecalhoSemColunas);

    // 0 ticks pending, 1 settled and 2 both. Any other value leaves the boxes as they were last
    // set.
    switch (opcoes_.situacao) {
    case 0:
        l.pendentes->setChecked(true);
        l.liquidados->setChecked(false);
        break;
    case 1:
        l.pendentes->setChecked(false);
        l.liquidados->setChecked(true);
        break;
    case 2:
        l.pendentes->setChecked(true);
        l.liquidados->setChecked(true);
        break;
    default:
        break;
    }
}

void LayoutsRelatorio::antesDetalhe(Layout& l, const BandEvent& e) {
    const double titulo = e.value(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).toDouble();
    // The first row of a run has no predecessor and is never a continuation, even if its key reads
    // as 0.
    const bool continuacao = ultimoTitulo_.has_value() && *ultimoTitulo_ == titulo;
    for (Component* c : l.apagadas)
        c->setVisible(!continuacao);
    const double abatimento = e.value(QStringLiteral("ABATIMENTO")).toDouble();
    // Keeps the largest abatement seen on the title's rows: with 50, 0 and 0 it is still 50 when
    // the footer asks. A new title starts again from its own first row.
    abatimentoTitulo_ = continuacao ? std::max(abatimentoTitulo_, abatimento) : abatimento;
    // Continuation rows are passed on too, together with the title's key. The callback refers to
    // this event, so it may be used only during the call.
    if (faixas_)
        faixas_->linha(titulo, [&e](const QString& coluna) { return e.value(coluna); });
}

void LayoutsRelatorio::depoisDetalhe(Layout& l, const BandEvent& e) {
    // Collects the index codes of printed rows for the full layouts. The hook is called for each
    // such row, so it receives the same code many times, and a missing code arrives as 0.
    if (!l.simples && e.printed() && ganchos_.insereClausulaIn) {
        const QVariant indice = e.value(QStringLiteral("CODIGO_INDICE"));
        ganchos_.insereClausulaIn(1, indice.isNull() ? 0.0 : indice.toDouble());
    }
    // Recorded for all layouts and also when the row did not print, since the next row is compared
    // with the last one read.
    ultimoTitulo_ = e.value(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).toDouble();
}

void LayoutsRelatorio::antesRodapeTitulo(Layout&, const BandEvent& e) {
    bool visivel = false;
    // In this and the next two handlers the local name hides the fonte function that builds fonts.
    DataSource* fonte = fontes_.abatimento;
    // The footer prints on the title's last row, but the queries give the abatement on its
    // first row only: decide on what any row of the title carried.
    const double abatimento =
        std::max(abatimentoTitulo_, e.value(QStringLiteral("ABATIMENTO")).toDouble());
    if (opcoes_.abatimento && fonte && ganchos_.abreAbatimento && abatimento > 0) {
        // Closed first, so that isOpen() afterwards tells whether the hook opened it for this
        // title and not whether an earlier title left it open.
        fonte->close();
        ganchos_.abreAbatimento(e);
        if (fonte->isOpen()) {
            fonte->first();
            visivel = !fonte->eof();
        }
    }
    // The whole band is hidden, not just the sub-report, so a title without abatement lines takes
    // no height under its rows.
    e.band().setVisible(visivel);
}

void LayoutsRelatorio::antesRodapeGrupo(Layout& l, const BandEvent& e) {
    bool visivel = false;
    DataSource* fonte = fontes_.resumoGrupo;
    if (opcoes_.resumoIndices && fonte && ganchos_.preparaResumoGrupo) {
        // The hook gets the event because the summary depends on the values of the group being
        // closed.
        ganchos_.preparaResumoGrupo(e);
        if (fonte->isOpen()) {
            fonte->first();
            const int coluna = fonte->indexOf(QStringLiteral("TOTAL_LINHAS"));
            // A summary of a single line is not shown. A source without a TOTAL_LINHAS column
            // gives -1 and also hides it.
            visivel = coluna >= 0 && !fonte->eof() && fonte->value(coluna).toInt() > 1;
        }
    }
    l.resumoGrupo->setVisible(visivel);
    // A source whose lines will not print is not left open until the next group.
    if (!visivel && fonte && fonte->isOpen())
        fonte->close();
}

void LayoutsRelatorio::antesCotacoes(Layout& l) {
    bool visivel = false;
    DataSource* fonte = fontes_.cotacoes;
    if (fonte && ganchos_.abreCotacoes) {
        // Closed before the hook runs, as for the abatement, so an old result is not taken for a
        // new one. With no hook, no source or no rows, the quotations are hidden.
        fonte->close();
        ganchos_.abreCotacoes();
        if (fonte->isOpen()) {
            fonte->first();
            visivel = !fonte->eof();
        }
    }
    l.cotacoes->setVisible(visivel);
    if (!visivel && fonte && fonte->isOpen())
        fonte->close();
}

namespace {

QString textoIndice(double codigo, const std::map<double, QString>& descricoes) {
    // Codes are whole numbers kept as doubles, so 3.0 prints as "3". An index without a
    // description, or with an empty one, shows the number alone.
    const QString numero = QString::number(codigo, 'f', 0);
    const auto d = descricoes.find(codigo);
    return d == descricoes.end() || d->second.isEmpty() ? numero : numero + " - " + d->second;
}

} // namespace

void LayoutsRelatorio::antesFaixasGrupo(Layout& l, BandEvent& e) {
    // Stays empty when ageing is off. Everything below then hides and the footer returns to its
    // original height, so the handler can run in every case.
    SomaFaixas soma;
    if (faixas_)
        soma = faixas_->fechaGrupo();
    const bool visivel = !soma.vazia();
    // Has to agree with the number of names that inicioRelatorio used to place the columns.
    const int usadas = faixas_ ? int(faixas_->limites().size()) + 2 : 0;
    for (Component* c : l.cabecalhoFaixasGrupo)
        c->setVisible(visivel);
    l.indiceFaixasGrupo->setVisible(visivel);
    for (int i = 0; i <= kFaixasMaximas; ++i) {
        l.legendasFaixasGrupo[size_t(i)]->setVisible(visivel && faixaEmUso(i, usadas));
        l.valoresFaixasGrupo[size_t(i)]->setVisible(visivel && faixaEmUso(i, usadas));
    }
    // Calculated from the stored height each time, since the previous group may have raised the
    // band. In a simple layout a visible line gives 3.4 + 3.2 + 2.6 = 9.2, and a hidden one 3.4
    // again.
    e.band().setHeight(l.alturaRodapeGrupo +
                       (visivel ? kCabecalhoFaixasGrupo + kLinhaFaixasGrupo : 0));

    QList<QVariantList> seguintes;
    for (auto indice = soma.indices().begin(); indice != soma.indices().end(); ++indice) {
        const auto& [codigo, totais] = *indice;
        const QString nome = QStringLiteral("Índice ") + QString::number(codigo, 'f', 0);
        // The first index fills the footer's own labels and adds no row. A group with three
        // indexes therefore hands two rows to the sub-report.
        if (indice == soma.indices().begin()) {
            l.indiceFaixasGrupo->setText(nome);
            for (int i = 0; i < usadas; ++i)
                l.valoresFaixasGrupo[size_t(i)]->setText(
                    e.format(totais.pendente[size_t(i)], kNumero));
            l.valoresFaixasGrupo[kFaixasMaximas]->setText(
                e.format(totais.totalPendente(), kNumero));
            continue;
        }
        QVariantList linha{nome};
        // Unused bands are filled with empty values, so that the total still lands in the last
        // column.
        for (int i = 0; i < kFaixasMaximas; ++i)
            linha << (i < usadas ? QVariant(totais.pendente[size_t(i)]) : QVariant());
        linha << totais.totalPendente();
        seguintes << linha;
    }
    // Tested before the rows are moved into the source below, after which the list can no longer
    // be relied on.
    l.faixasGrupo->setVisible(!seguintes.isEmpty());
    if (faixas_) {
        // Closed before its rows are replaced, so the sub-report starts afresh on this group's
        // rows.
        faixasGrupo_.close();
        faixasGrupo_.setRows(std::move(seguintes));
    }
}

void LayoutsRelatorio::antesFaixasFinal(Layout&) {
    QList<QVariantList> linhas;
    if (faixas_) {
        const QStringList nomes = faixas_->nomes();
        for (const auto& [codigo, totais] : faixas_->total().indices()) {
            const double total = totais.totalPendente();
            // The share is taken of the index's own pending total: 250 out of 1000 gives 25.0. A
            // total of 0 gives 0 for every band and avoids the division.
            const auto parte = [total](double v) { return total != 0 ? 100.0 * v / total : 0.0; };
            QVariantList linha{codigo, textoIndice(codigo, descricoesIndices_)};
            for (int i = 0; i < kFaixasMaximas; ++i) {
                const size_t f = size_t(i);
                // A band beyond those in use still adds five empty values, because the total's
                // columns are found by position after the largest number of bands.
                if (i < nomes.size())
                    linha << nomes[i] << totais.pendente[f] << totais.atualizado[f]
                          << totais.documentos[f] << parte(totais.pendente[f]);
                else
                    linha << QVariant() << QVariant() << QVariant() << QVariant() << QVariant();
            }
            // The leading empty value stands for the total's band name, a column that exists in
            // the source but is not placed in the table.
            linha << QVariant() << total << totais.totalAtualizado() << totais.totalDocumentos()
                  << (total != 0 ? 100.0 : 0.0);
            linhas << linha;
        }
    }
    faixasFinal_.close();
    faixasFinal_.setRows(std::move(linhas));
}

void LayoutsRelatorio::antesGraficoFaixas(Layout& l, const BandEvent& e) {
    if (!faixas_)
        return;
    // One chart serves all the indexes, so it is loaded again before each row, found by the code
    // the row carries. If the code is not among the totals, the chart is left untouched.
    const auto& indices = faixas_->total().indices();
    const auto totais = indices.find(e.value(QStringLiteral("CODIGO_INDICE")).toDouble());
    if (totais == indices.end())
        return;
    l.graficoFaixas->setCategories(faixas_->nomes());
    l.graficoFaixas->setSeries({BarChart::Series{
        {},
        kCorBarras,
        QList<double>(totais->second.pendente.begin(), totais->second.pendente.end())}});
}
