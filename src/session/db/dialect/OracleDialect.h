#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db::dialect {

// One statement ready for an engine: its text, with the parameters written as the engine's
// placeholders numbered 1, 2, ... in the order of `parameters` (names as found in the Oracle text).
struct TranslatedStatement {
    QString sql;
    QStringList parameters;
    // One of the statements of an anonymous block, which run as one unit.
    bool inBlock = false;
};

// What differs between engines in writing an Oracle text. The rules themselves (which tokens are
// rewritten, and when) are the translator's; an engine only says how the result is spelled.
class Engine {
public:
    virtual ~Engine() = default;
    // A SCHEMA.NAME[.NAME...] chain of a suite schema, its parts upper-cased.
    virtual QString objectName(const QStringList& parts) const = 0;
    // The placeholder of parameter `number` (1-based).
    virtual QString placeholder(qsizetype number) const = 0;
    // What opens and closes a NULL-safe concatenation of the operands between them, written
    // separated by ", ". The result is NULL only when every operand is NULL or empty.
    virtual QString concatenationOpen() const = 0;
    virtual QString concatenationClose() const = 0;
    // SYSDATE and USER written without arguments, as calls of the server's functions.
    virtual QString sysdate() const = 0;
    virtual QString user() const = 0;
    // What FROM DUAL selects from.
    virtual QString dual() const = 0;
    // Whether DECODE calls are written as CASE expressions (the engine's DECODE, if any, is not
    // Oracle's).
    virtual bool decodeAsCase() const { return false; }
    // Whether a UNION ALL chain whose first branches select bare NULLs is nested to the right, so
    // that the engine types those columns from a later branch (see translateOracle).
    virtual bool nestsUnionsAfterNulls() const { return false; }
    // What follows a LIKE pattern so that no character escapes (Oracle's LIKE has no escape
    // character unless ESCAPE names one); empty when the engine's LIKE has none either.
    virtual QString likeWithoutEscape() const { return {}; }
    // Whether a subquery in FROM needs a name, which the translation then gives it.
    virtual bool namesSubqueries() const { return false; }
    // The engine's name of an Oracle function (upper case), when its own has other rules.
    virtual QString functionName(const QString& oracleName) const { return oracleName; }
};

// Adapts an Oracle statement to an engine, working on tokens so that string literals, quoted
// identifiers and comments are never touched:
// - unquoted names are upper-cased, as Oracle does;
// - SCHEMA.OBJECT and SCHEMA.PACKAGE.MEMBER chains of the suite's schemas are written by the
//   engine (Engine::objectName); a package member without parentheses becomes a call without
//   arguments;
// - SYSDATE and USER become calls of the server's functions; FROM DUAL selects from what the
//   engine gives; DELETE without FROM gets it; MINUS becomes EXCEPT; '' is NULL, as in Oracle;
// - SET ROLE has nothing to do (the privileges of granted roles are the session's already) and
//   yields no statement;
// - an anonymous block BEGIN ...; ...; END; yields one statement per procedure call or DML
//   statement, in order; a procedure call runs as SELECT of the routine; the driver runs them as
//   one unit, all or nothing;
// - a || b || c becomes the engine's NULL-safe concatenation of a, b and c;
// - a function call takes the engine's name for the function (Engine::functionName);
// - for an engine that asks (Engine::decodeAsCase), DECODE(k, s1, r1, ..., [d]) becomes
//   CASE k WHEN s1 THEN r1 ... ELSE d END when every search is a literal, else
//   CASE WHEN k IS NOT DISTINCT FROM s1 THEN r1 ... END, so that NULL finds NULL as in Oracle;
//   k is cast to NUMERIC or TEXT when s1 is a number or a text literal, as Oracle compares them
//   as the type of the first search;
// - for an engine that asks (Engine::nestsUnionsAfterNulls), b0 UNION ALL b1 UNION ALL b2 ...
//   whose first branches select a bare NULL (or '') becomes b0 UNION ALL (b1 UNION ALL (b2 ...))
//   nested up to the first branch that selects none, so that such a column takes the type of a
//   later branch as in Oracle; the rows and their order do not change;
// - for an engine that asks (Engine::namesSubqueries), a subquery in FROM or JOIN written without
//   a name is named CORVANTA_SUBCONSULTA_n;
// - a LIKE without ESCAPE gets the engine's clause for no escape character
//   (Engine::likeWithoutEscape), so that a backslash in a pattern is a backslash as in Oracle.
// A text holds one statement or one block: text after the statement's ';' or after the block's
// END throws DatabaseError with Oracle's message, as does a block without END. The cost is linear
// in the text's length.
std::vector<TranslatedStatement> translateOracle(const QString& sql, const Engine& engine);

// The schemas whose objects are the suite's.
bool isSuiteSchema(const QString& name);

} // namespace db::dialect
