#pragma once

#include <QList>
#include <QString>

namespace report {
class Band;
} // namespace report

// A data text of a group header as a reader of the exports sees it: its column, the caption
// printed before it (without its colon; the column's name when none is) and its display format.
struct CampoCabecalho {
    QString coluna;
    QString legenda;
    QString formato;
};

// The fields of a group header: each data text under the label printed before it.
QList<CampoCabecalho> CamposCabecalho(const report::Band& banda);
