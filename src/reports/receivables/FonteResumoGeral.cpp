/*
 * Feeds the general summary from one of two sources, chosen in open() and then used by every read:
 * ready summed rows when the run has them, the query otherwise.
 */
#include "FonteResumoGeral.h"

FonteResumoGeral::FonteResumoGeral(TConsultasRelatorio& consultas)
    : consultas_(consultas)
    , consulta_(consultas.Q_ResmGRel)
    , somas_(SomaResumoGeral::ColunasResumoGeral())
    , atual_(&consulta_) {}

void FonteResumoGeral::open() {
    if (consulta_.isOpen()) {
        // Opened ahead by whoever prepared it.
        atual_ = &consulta_;
        return;
    }
    // A repeated open() keeps the sums already loaded and does not fetch them again.
    if (somas_.isOpen()) {
        return;
    }
    if (const QList<QVariantList>* linhas = consultas_.LinhasResumoGeral()) {
        somas_.setRows(*linhas);
        atual_ = &somas_;
    } else {
        atual_ = &consulta_;
    }
    atual_->open();
}

void FonteResumoGeral::close() {
    somas_.close();
    consulta_.close();
}

bool FonteResumoGeral::isOpen() const {
    return somas_.isOpen() || consulta_.isOpen();
}
