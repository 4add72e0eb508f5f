/*
 * Walks a band's components in order and carries the last label's text forward, so that the next
 * data text takes it as its caption.
 */
#include "CamposCabecalho.h"

#include "report/Band.h"
#include "report/Components.h"

QList<CampoCabecalho> CamposCabecalho(const report::Band& banda) {
    QList<CampoCabecalho> campos;
    QString legenda;
    for (const auto& componente : banda.components()) {
        if (componente->kind() == report::Component::Kind::Label) {
            legenda = static_cast<const report::Label*>(componente.get())->text().trimmed();
            if (legenda.endsWith(u':'))
                legenda.chop(1);
        } else if (componente->kind() == report::Component::Kind::DataText) {
            const auto* dado = static_cast<const report::DataText*>(componente.get());
            campos.push_back({dado->column(), legenda.isEmpty() ? dado->column() : legenda,
                              dado->displayFormat()});
            // A caption serves one data text: a second one straight after it falls back to its
            // column name.
            legenda.clear();
        }
    }
    return campos;
}
