#include "ExecucaoLote.h"

#include "BarraProgresso.h"
#include "ConferenciaLote.h"
#include "i18n/Translations.h"

ExecucaoLote::ExecucaoLote()
    : execucao_(consultas_) {}

report::Report* ExecucaoLote::Prepara(FiltrosRelatorio filtros, OpcoesLayouts opcoes,
                                      BarraProgresso* barra) {
    if (barra != nullptr)
        barra->Fase(i18n::progressText(i18n::ProgressText::QueryingTitles, barra->lingua()));
    ConfereFiltros(filtros, opcoes, consultas_.Q_PermissaoUsuario);
    consultas_.PreparaSelecao(filtros);
    EscreveEmpresaLocalPeriodo(opcoes, filtros, consultas_.dataBase());
    opcoes_ = opcoes;
    return execucao_.EscolheLayout(opcoes_, filtros.quebra);
}

QList<TConsultasRelatorio::TextoEnviado> ExecucaoLote::Textos(FiltrosRelatorio filtros,
                                                              OpcoesLayouts opcoes) {
    ConfereFiltros(filtros, opcoes, consultas_.Q_PermissaoUsuario);
    return consultas_.TextosDaExecucao(filtros);
}
