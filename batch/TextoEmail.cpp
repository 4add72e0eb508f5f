#include "TextoEmail.h"

#include "i18n/LangDispatcher.h"

#include <QRegularExpression>

#include <array>

namespace {

using Textos = std::array<const char*, 3>; // Portuguese, Spanish, English

// The captions of the "Filtros" sheet and its yes/no, in the three languages.
const std::array<Textos, 25> kLegendas = {{
    {"Empresa Local", "Empresa local", "Local company"},
    {"Espécie Cobranca", "Especie de cobranza", "Collection type"},
    {"Banco", "Banco", "Bank"},
    {"Cliente", "Cliente", "Customer"},
    {"Tipo Cliente", "Tipo de cliente", "Customer type"},
    {"Região Venda", "Región de venta", "Sales region"},
    {"Tipo Baixa", "Tipo de baja", "Settlement type"},
    {"Objeto de Custo", "Objeto de costo", "Cost object"},
    {"Empresa", "Empresa", "Company"},
    {"Espécie Título", "Especie de título", "Title type"},
    {"Índice", "Índice", "Index"},
    {"Matriz", "Matriz", "Head office"},
    {"Agente", "Agente", "Agent"},
    {"Borderô", "Borderó", "Bordereau"},
    {"Pendentes", "Pendientes", "Pending"},
    {"Liquidados", "Liquidados", "Settled"},
    {"Imprimir Títulos Borderô", "Imprimir títulos de borderó", "Print bordereau titles"},
    {"Adiantamento", "Anticipo", "Advance"},
    {"Contrato", "Contrato", "Contract"},
    {"Conversão", "Conversión", "Conversion"},
    {"Diversos", "Diversos", "Sundry"},
    {"Faturamento", "Facturación", "Invoicing"},
    {"Previsões", "Previsiones", "Forecasts"},
    {"Sim", "Sí", "Yes"},
    {"Não", "No", "No"},
}};

enum class Frase { Abertura, Filtros, Paginas, Linhas, Anexos };
const std::array<Textos, 5> kFrases = {{
    {"Segue o relatório \"%1\", gerado por corvanta-report em %2.",
     "Adjunto el informe \"%1\", generado por corvanta-report el %2.",
     "Attached is the report \"%1\", made by corvanta-report on %2."},
    {"Filtros:", "Filtros:", "Filters:"},
    {"Páginas: %1", "Páginas: %1", "Pages: %1"},
    {"Linhas da planilha: %1", "Filas de la hoja: %1", "Spreadsheet rows: %1"},
    {"Anexos: %1", "Adjuntos: %1", "Attachments: %1"},
}};

int indiceLingua(int lingua) {
    return lingua >= i18n::Portuguese && lingua <= i18n::English ? lingua - 1 : 0;
}

QString frase(Frase f, int lingua) {
    return QString::fromUtf8(
        kFrases[static_cast<size_t>(f)][static_cast<size_t>(indiceLingua(lingua))]);
}

QString traduz(const QString& texto, int lingua) {
    for (const Textos& t : kLegendas) {
        if (texto == QString::fromUtf8(t[0]))
            return QString::fromUtf8(t[static_cast<size_t>(indiceLingua(lingua))]);
    }
    return texto;
}

} // namespace

QString TextoEmail(const ResumoExecucao& resumo, const QStringList& anexos, const QDateTime& quando,
                   int lingua) {
    QStringList linhas;
    linhas << frase(Frase::Abertura, lingua)
                  .arg(resumo.relatorio, quando.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    QStringList filtros;
    for (const auto& [legenda, valor] : resumo.filtros) {
        const QString texto = valor.trimmed();
        // "< Todas >", "< Todos >": the filter does not restrict the report.
        static const QRegularExpression todos(QStringLiteral("^<[^<>]*>$"));
        if (texto.isEmpty() || todos.match(texto).hasMatch())
            continue;
        filtros << QStringLiteral("  %1: %2").arg(traduz(legenda, lingua), traduz(texto, lingua));
    }
    if (!filtros.isEmpty())
        linhas << QString() << frase(Frase::Filtros, lingua) << filtros;
    linhas << QString();
    if (resumo.paginas >= 0)
        linhas << frase(Frase::Paginas, lingua).arg(resumo.paginas);
    if (resumo.linhas >= 0)
        linhas << frase(Frase::Linhas, lingua).arg(resumo.linhas);
    linhas << frase(Frase::Anexos, lingua).arg(anexos.join(QStringLiteral(", ")));
    return linhas.join(u'\n') + u'\n';
}
