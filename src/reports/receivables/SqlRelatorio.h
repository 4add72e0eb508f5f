#pragma once

#include <QString>
#include <QStringList>

// The query texts of the receivables report. Each text is one file sql/<name>.sql of this folder,
// embedded as a Qt resource (":/receivables/sql/<name>.sql"); the files are the source of truth.
//
// Names: the titles texts Q_Relatorio, Q_RelatorioPermissao, Q_Titulo_Cheque,
// Q_Titulo_Cheque_Permissao; the per-group summary texts Q_ResumoRel, Q_ResumoRelPermissao,
// Q_ResumoTitCheque, Q_ResumoTitChequePermissao; the general summary texts Q_ResmGRel,
// Q_ResmGRelPermissao, Q_ResmGTitCheque, Q_ResmGTitChequePermissao; the texts of every per-group
// summary of a run at once Q_ResumoQuebras, Q_ResumoQuebrasPermissao, Q_ResumoQuebrasTitCheque,
// Q_ResumoQuebrasTitChequePermissao; Q_Abatimento; Q_SubRelatorio.
//
// Rules every text keeps (the preparation in ConsultasRelatorio.h relies on them):
// - Oracle SQL that the suite's database runs unchanged (ANSI joins), parameters by the names the
//   preparation sets, and no reliance on what only one of the two engines does;
// - optional sections "/*NAME(I)*/ ... /*NAME(F)*/" hold no comment (switched off, a section
//   becomes one comment), and the cut-range marker lines hold nothing else;
// - comments hold no apostrophe, no colon directly followed by a name and no marker text: the
//   database layer finds parameters in comments too and knows quotes but not comments.

// The text of one query, as stored. Throws LibraryError for an unknown name.
QString TextoSql(const QString& nome);

// The names of every text, in the order listed above.
QStringList NomesTextosSql();
