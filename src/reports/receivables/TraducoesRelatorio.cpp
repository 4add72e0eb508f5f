#include "TraducoesRelatorio.h"

namespace {

std::array<QString, 3> textos(const char* portugues, const char* espanhol, const char* ingles) {
    return {QString::fromUtf8(portugues), QString::fromUtf8(espanhol), QString::fromUtf8(ingles)};
}

} // namespace

const i18n::TranslationTable& TraducoesRelatorio() {
    using i18n::TextProperty;
    // "Antigüedad de saldos" and "ageing" are what finance staff call the overdue analysis.
    static const i18n::TranslationTable tabela{
        {"ChkBxResumoFaixas", TextProperty::Caption,
         textos("Imprimir Resumo por Faixa de Atraso", "Imprimir Resumen de Antigüedad de Saldos",
                "Print Ageing Summary")},
        {"LabelFaixasAtraso", TextProperty::Caption,
         textos("Faixas (dias)", "Tramos (días)", "Bands (days)")},
        {"edFaixasAtraso", TextProperty::Hint,
         textos("Limites em dias, crescentes, separados por ponto e vírgula",
                "Límites en días, crecientes, separados por punto y coma",
                "Limits in days, ascending, separated by semicolons")},
    };
    return tabela;
}
