#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What a run tells the recipients of its files.
struct ResumoExecucao {
    QString relatorio; // the report's name
    // Caption and value of each filter, as the spreadsheet's "Filtros" sheet has them.
    QList<std::pair<QString, QString>> filtros;
    int paginas = -1;      // pages of the PDF; -1 when none was written
    qsizetype linhas = -1; // rows of the titles sheet; -1 when no sheet was written
};

// The mail's text in the run's language (i18n::Language; Portuguese for another number): the
// report, when it was made, the filters that restrict it (those at "< Todas >" and the like are
// left out), the pages or the rows, and the names of the attached files. The captions and yes/no
// are translated; the filters' values are the report's own texts, as printed on its pages.
QString TextoEmail(const ResumoExecucao& resumo, const QStringList& anexos, const QDateTime& quando,
                   int lingua);
