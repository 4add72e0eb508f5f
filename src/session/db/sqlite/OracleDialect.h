#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db::sqlite {

// One statement ready for SQLite: its text, with parameters written ?1, ?2, ... in the order of
// `parameters` (names as found in the Oracle text).
struct TranslatedStatement {
    QString sql;
    QStringList parameters;
};

// Adapts an Oracle statement to SQLite, working on tokens so that string literals, quoted
// identifiers and comments are never touched:
// - unquoted names are upper-cased, as Oracle does (result column names come out as Oracle's);
// - SCHEMA.OBJECT and SCHEMA.PACKAGE.MEMBER chains of the suite's schemas become one flat name
//   joined by "__"; a package member without parentheses becomes a call without arguments;
// - SYSDATE and USER become calls of the server's functions; FROM DUAL selects from a one-row
//   subquery; DELETE without FROM gets it; MINUS becomes EXCEPT; '' is NULL, as in Oracle;
// - SET ROLE has nothing to do and yields no statement;
// - an anonymous block BEGIN ...; ...; END; yields one statement per procedure call or DML
//   statement, in order; a procedure call runs as SELECT of the routine;
// - a || b || c becomes ORA_CONCAT(a, b, c), which treats NULL as an empty text.
// A text holds one statement or one block: text after the statement's ';' or after the block's
// END throws DatabaseError with Oracle's message, as does a block without END. The cost is linear
// in the text's length.
std::vector<TranslatedStatement> translateOracle(const QString& sql);

// The schemas whose objects are flattened.
bool isSuiteSchema(const QString& name);

} // namespace db::sqlite
