#pragma once

#include <QList>
#include <QString>

class QWidget;

// One type of file a save dialog offers: the text of its filter ("Documento PDF (*.pdf)") and the
// suffix its files take ("pdf").
struct TipoArquivo {
    QString filtro;
    QString sufixo;
};

// Asks where to save a file, with Qt's save dialog (the desktop's own where it has one), modal over
// `dono`: `titulo` its title, `proposto` the path it starts with, `tipos` the types offered, the
// first one selected. The answer ends with the suffix of one of the types: a name without one of
// them gets the suffix of the type chosen in the dialog, so the suffix alone tells the type.
// Replacing an existing file is confirmed in the dialog. Empty when the dialog is cancelled.
QString EscolheArquivoGravar(QWidget* dono, const QString& titulo, const QString& proposto,
                             const QList<TipoArquivo>& tipos);
