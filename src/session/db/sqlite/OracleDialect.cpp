#include "OracleDialect.h"

#include "SqlTokenizer.h"

#include <QSet>

namespace db::sqlite {

namespace {

bool isWord(const Token& t, const char* word) {
    return t.kind == TokenKind::Identifier &&
           t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token& t, QChar c) {
    return t.kind == TokenKind::Symbol && t.text.size() == 1 && t.text.at(0) == c;
}

using Tokens = std::vector<Token>;

// Index of the next significant token at or after `from`, or tokens.size().
size_t nextSignificant(const Tokens& tokens, size_t from) {
    while (from < tokens.size() && !isSignificant(tokens[from])) {
        ++from;
    }
    return from;
}

// Index of the previous significant token before `before`, or npos.
size_t previousSignificant(const Tokens& tokens, size_t before) {
    while (before > 0) {
        --before;
        if (isSignificant(tokens[before])) {
            return before;
        }
    }
    return std::string::npos;
}

// Oracle's || treats NULL as an empty text; SQLite's gives NULL. Every chain a || b || c becomes
// ORA_CONCAT(a, b, c), whose NULL handling is Oracle's. An operand is a literal, a parameter, a
// (dotted) name with an optional argument list, a parenthesised expression or a CASE ... END.
// As || binds like + and - in Oracle but tighter in SQLite, "a + b || c" is not reproduced; the
// library's texts do not mix them.
bool isConcatAt(const Tokens& tokens, size_t i) {
    return i + 1 < tokens.size() && isSymbol(tokens[i], u'|') && isSymbol(tokens[i + 1], u'|');
}

bool isKeyword(const Token& t) {
    static const QSet<QString> keywords{
        "SELECT", "WHERE", "AND",    "OR",     "NOT",    "IN",     "ON",   "THEN",    "ELSE",
        "WHEN",   "BY",    "AS",     "FROM",   "CASE",   "IS",     "LIKE", "BETWEEN", "DISTINCT",
        "ALL",    "UNION", "EXISTS", "RETURN", "HAVING", "VALUES", "SET"};
    return t.kind == TokenKind::Identifier && keywords.contains(t.text.toUpper());
}

// Index of the token matching the bracket at `at`, walking in `step` direction; npos if none.
size_t matchBracket(const Tokens& tokens, size_t at, int step, QChar open, QChar close) {
    int depth = 0;
    for (size_t k = at; k < tokens.size(); k += static_cast<size_t>(step)) {
        if (isSymbol(tokens[k], open)) {
            ++depth;
        } else if (isSymbol(tokens[k], close)) {
            --depth;
        }
        if (depth == 0) {
            return k;
        }
        if (k == 0 && step < 0) {
            break;
        }
    }
    return std::string::npos;
}

size_t matchCaseEnd(const Tokens& tokens, size_t at, int step) {
    int depth = 0;
    for (size_t k = at; k < tokens.size(); k += static_cast<size_t>(step)) {
        if (isWord(tokens[k], "CASE")) {
            depth += step;
        } else if (isWord(tokens[k], "END")) {
            depth -= step;
        }
        if (depth == 0) {
            return k;
        }
        if (k == 0 && step < 0) {
            break;
        }
    }
    return std::string::npos;
}

bool isAtom(const Token& t) {
    return t.kind == TokenKind::String || t.kind == TokenKind::Number ||
           t.kind == TokenKind::Parameter || t.kind == TokenKind::QuotedIdentifier ||
           (t.kind == TokenKind::Identifier && !isKeyword(t));
}

// Start of the operand that ends at `end`, or npos.
size_t operandStart(const Tokens& tokens, size_t end) {
    size_t start = end;
    if (isSymbol(tokens[end], u')')) {
        start = matchBracket(tokens, end, -1, u')', u'(');
        if (start == std::string::npos) {
            return start;
        }
        const size_t name = previousSignificant(tokens, start);
        if (name == std::string::npos || !isAtom(tokens[name]) ||
            tokens[name].kind != TokenKind::Identifier) {
            return start;
        }
        start = name;
    } else if (isWord(tokens[end], "END")) {
        return matchCaseEnd(tokens, end, -1);
    } else if (!isAtom(tokens[end])) {
        return std::string::npos;
    }
    while (start >= 2 && isSymbol(tokens[start - 1], u'.') && isAtom(tokens[start - 2])) {
        start -= 2;
    }
    return start;
}

// End of the operand that starts at `start`, or npos.
size_t operandEnd(const Tokens& tokens, size_t start) {
    if (isSymbol(tokens[start], u'(')) {
        return matchBracket(tokens, start, 1, u'(', u')');
    }
    if (isWord(tokens[start], "CASE")) {
        return matchCaseEnd(tokens, start, 1);
    }
    if (!isAtom(tokens[start])) {
        return std::string::npos;
    }
    size_t end = start;
    while (end + 2 < tokens.size() && isSymbol(tokens[end + 1], u'.') && isAtom(tokens[end + 2])) {
        end += 2;
    }
    const size_t after = nextSignificant(tokens, end + 1);
    if (tokens[start].kind == TokenKind::Identifier && after < tokens.size() &&
        isSymbol(tokens[after], u'(')) {
        return matchBracket(tokens, after, 1, u'(', u')');
    }
    return end;
}

Tokens rewriteConcatenation(Tokens tokens) {
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isConcatAt(tokens, i)) {
            continue;
        }
        const size_t leftEnd = previousSignificant(tokens, i);
        const size_t leftStart =
            leftEnd == std::string::npos ? leftEnd : operandStart(tokens, leftEnd);
        if (leftStart == std::string::npos) {
            return tokens; // not an expression this rewrite understands: leave it to the engine
        }
        std::vector<std::pair<size_t, size_t>> operands{{leftStart, leftEnd}};
        size_t op = i;
        while (isConcatAt(tokens, op)) {
            const size_t start = nextSignificant(tokens, op + 2);
            const size_t end =
                start < tokens.size() ? operandEnd(tokens, start) : std::string::npos;
            if (end == std::string::npos) {
                return tokens;
            }
            operands.push_back({start, end});
            op = nextSignificant(tokens, end + 1);
        }
        Tokens replacement{{TokenKind::Identifier, QStringLiteral("ORA_CONCAT")},
                           {TokenKind::Symbol, QStringLiteral("(")}};
        for (size_t k = 0; k < operands.size(); ++k) {
            if (k > 0) {
                replacement.push_back({TokenKind::Symbol, QStringLiteral(", ")});
            }
            replacement.insert(
                replacement.end(), tokens.begin() + static_cast<std::ptrdiff_t>(operands[k].first),
                tokens.begin() + static_cast<std::ptrdiff_t>(operands[k].second + 1));
        }
        replacement.push_back({TokenKind::Symbol, QStringLiteral(")")});
        const auto first = tokens.begin() + static_cast<std::ptrdiff_t>(leftStart);
        const auto last = tokens.begin() + static_cast<std::ptrdiff_t>(operands.back().second + 1);
        tokens.erase(first, last);
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(leftStart), replacement.begin(),
                      replacement.end());
        i = leftStart; // chains inside the operands were rewritten already, or come next
    }
    return tokens;
}

class StatementWriter {
public:
    // `callPosition`: the statement is a procedure call inside a block.
    TranslatedStatement translate(const Tokens& original, bool callPosition) {
        const Tokens tokens = rewriteConcatenation(original);
        TranslatedStatement out;
        bool firstName = true;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            switch (t.kind) {
            case TokenKind::Identifier:
                i = writeName(tokens, i, callPosition && firstName, out);
                firstName = false;
                break;
            case TokenKind::String:
                out.sql += t.text == QLatin1String("''") ? QStringLiteral("NULL") : t.text;
                break;
            case TokenKind::Parameter: {
                const QString name = t.text.mid(1);
                qsizetype index = -1;
                for (qsizetype k = 0; k < out.parameters.size(); ++k) {
                    if (out.parameters.at(k).compare(name, Qt::CaseInsensitive) == 0) {
                        index = k;
                        break;
                    }
                }
                if (index < 0) {
                    out.parameters << name;
                    index = out.parameters.size() - 1;
                }
                out.sql += u'?' + QString::number(index + 1);
                break;
            }
            case TokenKind::LiteralColon:
                out.sql += u':';
                break;
            default:
                out.sql += t.text;
                break;
            }
        }
        return out;
    }

private:
    size_t writeName(const Tokens& tokens, size_t i, bool forceCall, TranslatedStatement& out) {
        const size_t before = previousSignificant(tokens, i);
        const bool afterDot = before != std::string::npos && isSymbol(tokens[before], u'.');

        // A dotted chain written without blanks: NAME.NAME[.NAME]
        QStringList parts{tokens[i].text};
        size_t last = i;
        while (last + 2 < tokens.size() && isSymbol(tokens[last + 1], u'.') &&
               tokens[last + 2].kind == TokenKind::Identifier) {
            parts << tokens[last + 2].text;
            last += 2;
        }
        const size_t after = nextSignificant(tokens, last + 1);
        const bool followedByParen = after < tokens.size() && isSymbol(tokens[after], u'(');

        if (!afterDot && parts.size() >= 2 && isSuiteSchema(parts.first())) {
            QString flat;
            for (const auto& part : parts) {
                if (!flat.isEmpty()) {
                    flat += QLatin1String("__");
                }
                flat += part.toUpper();
            }
            out.sql += flat;
            if (!followedByParen && (parts.size() >= 3 || forceCall)) {
                out.sql += QLatin1String("()");
            }
            return last;
        }

        const QString upper = tokens[i].text.toUpper();
        if (!afterDot && parts.size() == 1) {
            if ((upper == QLatin1String("SYSDATE") || upper == QLatin1String("USER")) &&
                !followedByParen) {
                out.sql += upper + QLatin1String("()");
                return i;
            }
            if (upper == QLatin1String("DUAL") && before != std::string::npos &&
                isWord(tokens[before], "FROM")) {
                out.sql += QLatin1String("(SELECT 'X' AS DUMMY)");
                return i;
            }
            if (upper == QLatin1String("MINUS")) {
                out.sql += QLatin1String("EXCEPT");
                return i;
            }
            if (upper == QLatin1String("DELETE") && after < tokens.size() &&
                tokens[after].kind == TokenKind::Identifier && !isWord(tokens[after], "FROM")) {
                out.sql += QLatin1String("DELETE FROM");
                return i;
            }
            if (forceCall && !followedByParen) {
                out.sql += upper + QLatin1String("()");
                return i;
            }
        }
        out.sql += upper;
        return i;
    }
};

bool startsWith(const Tokens& tokens, const char* word) {
    const size_t first = nextSignificant(tokens, 0);
    return first < tokens.size() && isWord(tokens[first], word);
}

bool isSetRole(const Tokens& tokens) {
    const size_t first = nextSignificant(tokens, 0);
    if (first >= tokens.size() || !isWord(tokens[first], "SET")) {
        return false;
    }
    const size_t second = nextSignificant(tokens, first + 1);
    return second < tokens.size() && isWord(tokens[second], "ROLE");
}

bool isBlank(const Tokens& tokens) {
    return nextSignificant(tokens, 0) >= tokens.size();
}

// Drops a trailing ';' (with what follows it only if insignificant).
Tokens withoutTrailingSemicolon(Tokens tokens) {
    size_t last = tokens.size();
    while (last > 0 && !isSignificant(tokens[last - 1])) {
        --last;
    }
    if (last > 0 && isSymbol(tokens[last - 1], u';')) {
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(last - 1));
    }
    return tokens;
}

bool isDml(const Tokens& tokens) {
    for (const char* word : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "MERGE", "CREATE",
                             "DROP", "ALTER", "COMMIT", "ROLLBACK", "PRAGMA"}) {
        if (startsWith(tokens, word)) {
            return true;
        }
    }
    return false;
}

// The statements of an anonymous block, or nothing when the text is not a block.
std::vector<Tokens> blockStatements(const Tokens& tokens, bool& isBlock) {
    std::vector<Tokens> statements;
    const size_t begin = nextSignificant(tokens, 0);
    isBlock = begin < tokens.size() && isWord(tokens[begin], "BEGIN");
    if (!isBlock) {
        return statements;
    }
    // The block ends at the last END; nested blocks are not part of this dialect.
    size_t end = tokens.size();
    for (size_t k = tokens.size(); k > begin + 1; --k) {
        if (isWord(tokens[k - 1], "END")) {
            end = k - 1;
            break;
        }
    }
    Tokens current;
    int depth = 0;
    for (size_t k = begin + 1; k < end; ++k) {
        const Token& t = tokens[k];
        if (isSymbol(t, u'(')) {
            ++depth;
        } else if (isSymbol(t, u')')) {
            --depth;
        }
        if (depth == 0 && isSymbol(t, u';')) {
            statements.push_back(current);
            current.clear();
        } else {
            current.push_back(t);
        }
    }
    statements.push_back(current);
    return statements;
}

} // namespace

bool isSuiteSchema(const QString& name) {
    static const QSet<QString> schemas{QStringLiteral("ZENTA"),     QStringLiteral("ZENTA_FIN"),
                                       QStringLiteral("ZENTA_FIS"), QStringLiteral("ZENTA_VEN"),
                                       QStringLiteral("ZENTA_GER"), QStringLiteral("ZENTA_MAT"),
                                       QStringLiteral("ZENTA_RH")};
    return schemas.contains(name.toUpper());
}

std::vector<TranslatedStatement> translateOracle(const QString& sql) {
    const Tokens tokens = tokenize(sql);
    std::vector<TranslatedStatement> result;
    bool isBlock = false;
    const std::vector<Tokens> block = blockStatements(tokens, isBlock);
    if (!isBlock) {
        if (!isSetRole(tokens)) {
            result.push_back(StatementWriter().translate(withoutTrailingSemicolon(tokens), false));
        }
        return result;
    }
    for (const Tokens& statement : block) {
        if (isBlank(statement) || startsWith(statement, "NULL") || isSetRole(statement)) {
            continue;
        }
        if (isDml(statement)) {
            result.push_back(StatementWriter().translate(statement, false));
        } else {
            TranslatedStatement call = StatementWriter().translate(statement, true);
            call.sql = QStringLiteral("SELECT ") + call.sql.trimmed();
            result.push_back(call);
        }
    }
    return result;
}

} // namespace db::sqlite
