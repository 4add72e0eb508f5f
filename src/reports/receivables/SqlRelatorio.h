#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The query texts of the receivables report, composed from one source of SQL pieces.
//
// Each text the report sends is a file sql/<name>.sql of this folder: a header comment and the
// directives that compose it from the pieces in sql/pecas/, so that every branch, layer and
// restriction is written once. The files are embedded as Qt resources (":/receivables/sql/...")
// and composed when first asked for. Directives are comment lines, so every file stays readable as
// SQL and none of them reaches the composed text:
//   --#include <piece> [FLAG ...] [NAME=value ...]
//       the piece's composed lines, with these flags and variables added to the includer's own;
//   --#set NAME=value
//       a variable for the rest of this file and what it includes;
//   --#if FLAG[|FLAG...]   --#if !FLAG   --#else   --#endif
//       keeps lines when any of the flags is set (or, with "!", when it is not); nestable;
//   --#comment ...
//       a note for the reader of the piece.
// "${NAME}" in a line (or in a --#set value) becomes the variable's value. A variable counts as a
// set flag. An unknown piece, variable or directive, or an unbalanced --#if, is a fault of the
// texts and throws LibraryError.
//
// Names: the titles texts Q_Relatorio, Q_RelatorioPermissao, Q_Titulo_Cheque,
// Q_Titulo_Cheque_Permissao; the per-group summary texts Q_ResumoRel, Q_ResumoRelPermissao,
// Q_ResumoTitCheque, Q_ResumoTitChequePermissao; the general summary texts Q_ResmGRel,
// Q_ResmGRelPermissao, Q_ResmGTitCheque, Q_ResmGTitChequePermissao; the texts of every per-group
// summary of a run at once Q_ResumoQuebras, Q_ResumoQuebrasPermissao, Q_ResumoQuebrasTitCheque,
// Q_ResumoQuebrasTitChequePermissao; Q_Abatimento; Q_SubRelatorio.
//
// Rules every composed text keeps (the preparation in ConsultasRelatorio.h relies on them):
// - Oracle SQL that the suite's database runs unchanged (ANSI joins), parameters by the names the
//   preparation sets, and no reliance on what only one of the two engines does;
// - optional sections "/*NAME(I)*/ ... /*NAME(F)*/" hold no comment (switched off, a section
//   becomes one comment), and the cut-range marker lines hold nothing else;
// - comments hold no apostrophe, no colon directly followed by a name and no marker text: the
//   database layer finds parameters in comments too and knows quotes but not comments.

// The composed text of one query. Throws LibraryError for an unknown name.
QString TextoSql(const QString& nome);

// Composes a text from files read by `le` (a name without ".sql", pieces under "pecas/"), for
// tests of the composition itself. `le` returns a null QString for a missing file.
QString ComporTextoSql(const QString& nome, const std::function<QString(const QString&)>& le);

// The names of every text, in the order listed above.
QStringList NomesTextosSql();
