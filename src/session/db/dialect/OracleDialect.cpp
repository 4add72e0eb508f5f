#include "OracleDialect.h"

#include "../DatabaseError.h"
#include "SqlTokenizer.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace db::dialect {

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

constexpr size_t npos = std::string::npos;

// Oracle's || treats NULL as an empty text; SQLite's and PostgreSQL's give NULL. Every chain
// a || b || c becomes the engine's NULL-safe concatenation of a, b and c. An operand is a literal,
// a parameter, a (dotted) name with an optional argument list, a parenthesised expression or a CASE
// ... END, each with optional signs in front. A chain with an operand of any other form keeps the
// engine's
// || from that operand on; the other chains of the statement are rewritten all the same.
// As || binds like + and - in Oracle but tighter in SQLite and PostgreSQL, "a + b || c" is not
// reproduced; the library's texts do not mix them.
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

bool isAtom(const Token& t) {
    return t.kind == TokenKind::String || t.kind == TokenKind::Number ||
           t.kind == TokenKind::Parameter || t.kind == TokenKind::QuotedIdentifier ||
           (t.kind == TokenKind::Identifier && !isKeyword(t));
}

bool isSign(const Token& t) {
    return isSymbol(t, u'+') || isSymbol(t, u'-');
}

// For every opening bracket the position of its closing one; npos elsewhere and for a bracket
// left open.
std::vector<size_t> closingBrackets(const Tokens& tokens) {
    std::vector<size_t> closing(tokens.size(), npos);
    std::vector<size_t> open;
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (isSymbol(tokens[k], u'(')) {
            open.push_back(k);
        } else if (isSymbol(tokens[k], u')') && !open.empty()) {
            closing[open.back()] = k;
            open.pop_back();
        }
    }
    return closing;
}

// A statement's tokens with the partner of every bracket and of every CASE and END, found once so
// that walking over an operand never scans the text again.
class Operands {
public:
    explicit Operands(const Tokens& tokens)
        : tokens_(tokens)
        , partner_(tokens.size(), npos) {
        std::vector<size_t> brackets;
        std::vector<size_t> cases;
        for (size_t k = 0; k < tokens.size(); ++k) {
            if (isSymbol(tokens[k], u'(')) {
                brackets.push_back(k);
            } else if (isSymbol(tokens[k], u')')) {
                pair(brackets, k);
            } else if (isWord(tokens[k], "CASE")) {
                cases.push_back(k);
            } else if (isWord(tokens[k], "END")) {
                pair(cases, k);
            }
        }
    }

    // Start of the operand that ends at `end`, or npos.
    size_t startOf(size_t end) const {
        size_t start = end;
        if (isSymbol(tokens_[end], u')')) {
            start = partner_[end];
            if (start == npos) {
                return npos;
            }
            const size_t name = previousSignificant(tokens_, start);
            if (name != npos && isAtom(tokens_[name]) &&
                tokens_[name].kind == TokenKind::Identifier) {
                start = name;
            }
        } else if (isWord(tokens_[end], "END")) {
            start = partner_[end];
            if (start == npos) {
                return npos;
            }
        } else if (!isAtom(tokens_[end])) {
            return npos;
        }
        while (start >= 2 && isSymbol(tokens_[start - 1], u'.') && isAtom(tokens_[start - 2])) {
            start -= 2;
        }
        // Signs in front belong to the operand unless an operand precedes them (a - b).
        for (size_t sign = previousSignificant(tokens_, start);
             sign != npos && isSign(tokens_[sign]) && isUnaryAt(sign);
             sign = previousSignificant(tokens_, sign)) {
            start = sign;
        }
        return start;
    }

    // End of the operand that starts at `start`, or npos.
    size_t endOf(size_t start) const {
        while (start < tokens_.size() && isSign(tokens_[start])) {
            start = nextSignificant(tokens_, start + 1);
        }
        if (start >= tokens_.size()) {
            return npos;
        }
        if (isSymbol(tokens_[start], u'(') || isWord(tokens_[start], "CASE")) {
            return partner_[start];
        }
        if (!isAtom(tokens_[start])) {
            return npos;
        }
        size_t end = start;
        while (end + 2 < tokens_.size() && isSymbol(tokens_[end + 1], u'.') &&
               isAtom(tokens_[end + 2])) {
            end += 2;
        }
        const size_t after = nextSignificant(tokens_, end + 1);
        if (tokens_[start].kind == TokenKind::Identifier && after < tokens_.size() &&
            isSymbol(tokens_[after], u'(')) {
            return partner_[after];
        }
        return end;
    }

private:
    void pair(std::vector<size_t>& open, size_t close) {
        if (!open.empty()) {
            partner_[open.back()] = close;
            partner_[close] = open.back();
            open.pop_back();
        }
    }

    // Whether the sign at `at` is unary: nothing that ends an operand stands before it.
    bool isUnaryAt(size_t at) const {
        const size_t before = previousSignificant(tokens_, at);
        if (before == npos) {
            return true;
        }
        const Token& t = tokens_[before];
        if (t.kind == TokenKind::Symbol) {
            return !isSymbol(t, u')');
        }
        return isKeyword(t);
    }

    const Tokens& tokens_;
    std::vector<size_t> partner_;
};

// Engines take a bounded number of arguments (SQLite 127, PostgreSQL 100): a longer chain is
// cut into groups of at most this many operands, each concatenated on its own, and the groups
// concatenated in turn (again in groups, as often as needed). Concatenation skips NULL, and a
// group whose operands are all NULL is NULL, so the result is the chain's.
constexpr size_t kConcatenationArguments = 64;

// Marks where the concatenations of one chain open (before an operand's first token) and close
// (after its last one).
void nestConcatenation(const std::vector<std::pair<size_t, size_t>>& chain, std::vector<int>& opens,
                       std::vector<int>& closes) {
    const size_t count = chain.size();
    // The sizes of the groups below the whole chain: 64, 64 * 64, ... while smaller than it.
    std::vector<size_t> groups;
    for (size_t size = kConcatenationArguments; size < count; size *= kConcatenationArguments) {
        groups.push_back(size);
    }
    for (size_t k = 0; k < count; ++k) {
        int opening = k == 0 ? 1 : 0;
        int closing = k + 1 == count ? 1 : 0;
        for (const size_t size : groups) {
            opening += k % size == 0 ? 1 : 0;
            closing += (k + 1) % size == 0 || k + 1 == count ? 1 : 0;
        }
        opens[chain[k].first] += opening;
        closes[chain[k].second] += closing;
    }
}

// Rewrites every chain in one pass: the chains are found first, as marks on the tokens (where a
// concatenation opens, where it closes, which stretches between operands become ", "), then the
// tokens are copied once with the marks applied. The opening is written as tokens, so that the
// rules after it see a function call; the closing as one symbol, so that none of them touch it.
Tokens rewriteConcatenation(const Tokens& tokens, const Engine& engine) {
    const size_t n = tokens.size();
    const Operands operands(tokens);
    std::vector<int> opens(n, 0);
    std::vector<int> closes(n, 0);
    std::vector<size_t> separatorTo(n, npos); // from an operand's end + 1 to the next's start
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        if (separatorTo[i] != npos) {
            i = separatorTo[i] - 1; // a chain's own ||, taken already
            continue;
        }
        if (!isConcatAt(tokens, i)) {
            continue;
        }
        const size_t leftEnd = previousSignificant(tokens, i);
        const size_t leftStart = leftEnd == npos ? npos : operands.startOf(leftEnd);
        if (leftStart == npos) {
            ++i; // not an expression this rewrite understands: leave it to the engine
            continue;
        }
        std::vector<std::pair<size_t, size_t>> chain{{leftStart, leftEnd}}; // operands' tokens
        size_t op = i;
        while (isConcatAt(tokens, op)) {
            const size_t start = nextSignificant(tokens, op + 2);
            const size_t end = start < n ? operands.endOf(start) : npos;
            if (end == npos) {
                break;
            }
            separatorTo[chain.back().second + 1] = start;
            chain.emplace_back(start, end);
            op = nextSignificant(tokens, end + 1);
        }
        if (chain.size() == 1) {
            ++i;
            continue;
        }
        nestConcatenation(chain, opens, closes);
        any = true;
        i = separatorTo[leftEnd + 1] - 1; // chains inside the operands come next
    }
    if (!any) {
        return tokens;
    }
    const Tokens open = tokenize(engine.concatenationOpen());
    const Token close{TokenKind::Symbol, engine.concatenationClose()};
    Tokens out;
    out.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        if (separatorTo[k] != npos) {
            out.push_back({TokenKind::Symbol, QStringLiteral(", ")});
            k = separatorTo[k] - 1;
            continue;
        }
        for (int c = 0; c < opens[k]; ++c) {
            out.insert(out.end(), open.begin(), open.end());
        }
        out.push_back(tokens[k]);
        for (int c = 0; c < closes[k]; ++c) {
            out.push_back(close);
        }
    }
    return out;
}

// DECODE(k, s1, r1, ..., [d]) as a CASE expression, for engines whose DECODE is not Oracle's.
// Oracle compares the key and the searches as the type of the first search: when that is a number
// or a text literal, the key is cast to it (a bare parameter then takes that type too, where the
// engine would guess another, or none). When every search is a literal other than '' (NULL), a
// simple CASE compares with =, reading the key once; otherwise IS NOT DISTINCT FROM lets a NULL
// key find a NULL search, as DECODE does.
class DecodeWriter {
public:
    explicit DecodeWriter(const Tokens& tokens)
        : tokens_(tokens)
        , partner_(closingBrackets(tokens)) {}

    Tokens rewrite() {
        Tokens out;
        out.reserve(tokens_.size());
        append(0, tokens_.size(), out);
        return out;
    }

private:
    using Range = std::pair<size_t, size_t>; // [first, last)

    void append(size_t from, size_t to, Tokens& out) const {
        for (size_t k = from; k < to; ++k) {
            const std::vector<Range> arguments = decodeArguments(k, to);
            if (arguments.empty()) {
                out.push_back(tokens_[k]);
                continue;
            }
            bool literalSearches = true;
            for (size_t a = 1; a + 1 < arguments.size(); a += 2) {
                literalSearches = literalSearches && literalKind(arguments[a]) != nullptr;
            }
            const char* type = literalKind(arguments[1]);
            word(out, "CASE");
            if (literalSearches) {
                key(arguments[0], type, out);
            }
            for (size_t a = 1; a + 1 < arguments.size(); a += 2) {
                word(out, "WHEN");
                if (!literalSearches) {
                    key(arguments[0], type, out);
                    word(out, "IS NOT DISTINCT FROM");
                }
                group(arguments[a], out);
                word(out, "THEN");
                group(arguments[a + 1], out);
            }
            if (arguments.size() % 2 == 0) {
                word(out, "ELSE");
                group(arguments.back(), out);
            }
            word(out, "END");
            k = arguments.back().second; // the closing bracket
        }
    }

    // The arguments of a DECODE call with at least a key, a search and a result starting at k,
    // or nothing.
    std::vector<Range> decodeArguments(size_t k, size_t to) const {
        std::vector<Range> arguments;
        if (!isWord(tokens_[k], "DECODE")) {
            return arguments;
        }
        const size_t before = previousSignificant(tokens_, k);
        const size_t open = nextSignificant(tokens_, k + 1);
        if ((before != npos && isSymbol(tokens_[before], u'.')) || open >= to ||
            !isSymbol(tokens_[open], u'(') || partner_[open] == npos || partner_[open] >= to) {
            return arguments;
        }
        const size_t close = partner_[open];
        size_t start = open + 1;
        for (size_t j = start; j < close; ++j) {
            if (isSymbol(tokens_[j], u'(') && partner_[j] != npos) {
                j = partner_[j];
            } else if (isSymbol(tokens_[j], u',')) {
                arguments.emplace_back(start, j);
                start = j + 1;
            }
        }
        arguments.emplace_back(start, close);
        if (arguments.size() < 3) {
            arguments.clear();
        }
        return arguments;
    }

    // The type of a number literal (with an optional sign) or of a text literal other than '',
    // or null for anything else.
    const char* literalKind(const Range& range) const {
        size_t k = nextSignificant(tokens_, range.first);
        const bool signed_ = k < range.second && isSign(tokens_[k]);
        if (signed_) {
            k = nextSignificant(tokens_, k + 1);
        }
        if (k >= range.second || nextSignificant(tokens_, k + 1) < range.second) {
            return nullptr;
        }
        if (tokens_[k].kind == TokenKind::Number) {
            return "NUMERIC";
        }
        const bool text =
            tokens_[k].kind == TokenKind::String && tokens_[k].text != QLatin1String("''");
        return text && !signed_ ? "TEXT" : nullptr;
    }

    // The key, cast to the type of the first search when it has one.
    void key(const Range& range, const char* type, Tokens& out) const {
        if (type == nullptr) {
            group(range, out);
            return;
        }
        space(out);
        out.push_back({TokenKind::Identifier, QStringLiteral("CAST")});
        out.push_back({TokenKind::Symbol, QStringLiteral("(")});
        group(range, out);
        word(out, "AS");
        word(out, type);
        out.push_back({TokenKind::Symbol, QStringLiteral(")")});
    }

    // The argument in brackets, without the blanks around it, DECODE calls inside it rewritten
    // too.
    void group(const Range& range, Tokens& out) const {
        size_t first = range.first;
        size_t last = range.second;
        while (first < last && tokens_[first].kind == TokenKind::Whitespace) {
            ++first;
        }
        while (last > first && tokens_[last - 1].kind == TokenKind::Whitespace) {
            --last;
        }
        space(out);
        out.push_back({TokenKind::Symbol, QStringLiteral("(")});
        append(first, last, out);
        out.push_back({TokenKind::Symbol, QStringLiteral(")")});
    }

    static void word(Tokens& out, const char* words) {
        for (const QString& w : QString::fromLatin1(words).split(u' ')) {
            space(out);
            out.push_back({TokenKind::Identifier, w});
        }
    }

    // A blank between two words, none after a blank or an opening bracket.
    static void space(Tokens& out) {
        if (!out.empty() && out.back().kind != TokenKind::Whitespace &&
            !isSymbol(out.back(), u'(')) {
            out.push_back({TokenKind::Whitespace, QStringLiteral(" ")});
        }
    }

    const Tokens& tokens_;
    std::vector<size_t> partner_;
};

// For engines that type a column of a UNION ALL from its first two branches (NULL with NULL is a
// text on PostgreSQL, which a later number or date then does not match), a chain whose first
// branches select bare NULLs is nested to the right from its first branch without one:
// b0 UNION ALL (b1 UNION ALL (b2 UNION ALL b3 ...)). The rows and their order stay the same. A
// chain with any other set operator is left as written, since only UNION ALL may be regrouped.
class UnionNester {
public:
    explicit UnionNester(const Tokens& tokens)
        : tokens_(tokens)
        , partner_(closingBrackets(tokens))
        , opens_(tokens.size() + 1, 0)
        , closes_(tokens.size() + 1, 0) {}

    Tokens rewrite() {
        bool any = nest(0, tokens_.size());
        for (size_t k = 0; k < tokens_.size(); ++k) {
            if (partner_[k] != npos && isSymbol(tokens_[k], u'(')) {
                any = nest(k + 1, partner_[k]) || any;
            }
        }
        if (!any) {
            return tokens_;
        }
        Tokens out;
        out.reserve(tokens_.size() + 8);
        for (size_t k = 0; k <= tokens_.size(); ++k) {
            for (int c = 0; c < closes_[k]; ++c) {
                out.push_back({TokenKind::Symbol, QStringLiteral(")")});
            }
            for (int c = 0; c < opens_[k]; ++c) {
                out.push_back({TokenKind::Symbol, QStringLiteral("(")});
            }
            if (k < tokens_.size()) {
                out.push_back(tokens_[k]);
            }
        }
        return out;
    }

private:
    // Marks the nesting of the chain at the top level of [from, to), if it needs one.
    bool nest(size_t from, size_t to) {
        std::vector<size_t> starts{from}; // of the branches
        std::vector<size_t> operators;
        for (size_t k = from; k < to; ++k) {
            if (isSymbol(tokens_[k], u'(') && partner_[k] != npos) {
                k = partner_[k];
            } else if (isWord(tokens_[k], "UNION")) {
                const size_t all = nextSignificant(tokens_, k + 1);
                if (all >= to || !isWord(tokens_[all], "ALL")) {
                    return false;
                }
                operators.push_back(k);
                starts.push_back(all + 1);
                k = all;
            } else if (isWord(tokens_[k], "MINUS") || isWord(tokens_[k], "INTERSECT") ||
                       isWord(tokens_[k], "EXCEPT")) {
                return false;
            }
        }
        // An ORDER BY after the last branch orders the whole chain; it stays outside.
        size_t end = to;
        for (size_t k = starts.back(); k < to; ++k) {
            if (isSymbol(tokens_[k], u'(') && partner_[k] != npos) {
                k = partner_[k];
            } else if (isWord(tokens_[k], "ORDER")) {
                end = k;
                break;
            }
        }
        size_t typed = 0;
        while (typed < starts.size() &&
               selectsBareNull(starts[typed], typed + 1 < starts.size() ? operators[typed] : end)) {
            ++typed;
        }
        if (typed < 2 || typed == starts.size()) {
            return false;
        }
        for (size_t b = 1; b <= typed; ++b) {
            ++opens_[nextSignificant(tokens_, starts[b])];
        }
        const size_t last = previousSignificant(tokens_, end);
        closes_[last + 1] += static_cast<int>(typed);
        return true;
    }

    // Whether the branch [from, to) selects a bare NULL ('' included) as one of its columns, or may
    // (it is not a plain SELECT).
    bool selectsBareNull(size_t from, size_t to) const {
        size_t k = nextSignificant(tokens_, from);
        if (k >= to || !isWord(tokens_[k], "SELECT")) {
            return true;
        }
        size_t itemStart = k + 1;
        for (++k; k <= to; ++k) {
            const bool endOfList = k == to || isWord(tokens_[k], "FROM");
            if (endOfList || isSymbol(tokens_[k], u',')) {
                if (isBareNull(itemStart, k)) {
                    return true;
                }
                if (endOfList) {
                    return false;
                }
                itemStart = k + 1;
            } else if (isSymbol(tokens_[k], u'(') && partner_[k] != npos) {
                k = partner_[k];
            }
        }
        return false;
    }

    // NULL or '' with an optional alias.
    bool isBareNull(size_t from, size_t to) const {
        size_t k = nextSignificant(tokens_, from);
        if (k >= to || !(isWord(tokens_[k], "NULL") ||
                         (tokens_[k].kind == TokenKind::String && tokens_[k].text == "''"))) {
            return false;
        }
        k = nextSignificant(tokens_, k + 1);
        if (k < to && isWord(tokens_[k], "AS")) {
            k = nextSignificant(tokens_, k + 1);
        }
        if (k < to && (tokens_[k].kind == TokenKind::Identifier ||
                       tokens_[k].kind == TokenKind::QuotedIdentifier)) {
            k = nextSignificant(tokens_, k + 1);
        }
        return k >= to;
    }

    const Tokens& tokens_;
    std::vector<size_t> partner_;
    std::vector<int> opens_;  // brackets opened before each token
    std::vector<int> closes_; // brackets closed before each token
};

// The tokens with a symbol inserted after each one marked; `inserted` gets the insertion's number,
// counted from 1.
Tokens withInsertions(const Tokens& tokens, const std::vector<bool>& marked,
                      const std::function<QString(int)>& inserted) {
    Tokens out;
    out.reserve(tokens.size() + 4);
    int n = 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
        out.push_back(tokens[k]);
        if (marked[k]) {
            out.push_back({TokenKind::Symbol, inserted(++n)});
        }
    }
    return out;
}

// For engines whose LIKE takes a character as escape by default (PostgreSQL: the backslash), the
// pattern of a LIKE without ESCAPE gets the engine's clause that takes none, as in Oracle. The
// pattern is the operand after LIKE, or the concatenation it starts.
Tokens likeWithoutEscape(const Tokens& tokens, const QString& clause) {
    const Operands operands(tokens);
    std::vector<bool> clauseAfter(tokens.size(), false);
    bool any = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (!isWord(tokens[k], "LIKE")) {
            continue;
        }
        const size_t start = nextSignificant(tokens, k + 1);
        size_t end = start < tokens.size() ? operands.endOf(start) : npos;
        if (end == npos) {
            continue;
        }
        size_t after = nextSignificant(tokens, end + 1);
        while (isConcatAt(tokens, after)) {
            const size_t next = nextSignificant(tokens, after + 2);
            const size_t nextEnd = next < tokens.size() ? operands.endOf(next) : npos;
            if (nextEnd == npos) {
                break;
            }
            end = nextEnd;
            after = nextSignificant(tokens, end + 1);
        }
        const bool patternEnds =
            after >= tokens.size() ||
            (tokens[after].kind == TokenKind::Identifier && !isWord(tokens[after], "ESCAPE")) ||
            isSymbol(tokens[after], u')') || isSymbol(tokens[after], u',') ||
            isSymbol(tokens[after], u';');
        if (patternEnds) {
            clauseAfter[end] = true;
            any = true;
        }
    }
    if (!any) {
        return tokens;
    }
    return withInsertions(tokens, clauseAfter, [&clause](int) { return clause; });
}

// For engines that need a name for every subquery in FROM (PostgreSQL before 16), a subquery
// written without one gets CORVANTA_SUBCONSULTA_n.
Tokens nameSubqueries(const Tokens& tokens) {
    static const QSet<QString> notAnAlias{
        "WHERE", "ORDER", "GROUP",   "HAVING", "UNION", "MINUS", "INTERSECT", "EXCEPT",
        "JOIN",  "INNER", "LEFT",    "RIGHT",  "FULL",  "CROSS", "NATURAL",   "ON",
        "USING", "START", "CONNECT", "FETCH",  "FOR",   "LIMIT", "OFFSET",    "WINDOW"};
    const std::vector<size_t> partner = closingBrackets(tokens);
    std::vector<bool> nameAfter(tokens.size(), false);
    bool any = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (!isSymbol(tokens[k], u'(') || partner[k] == npos) {
            continue;
        }
        const size_t before = previousSignificant(tokens, k);
        const size_t first = nextSignificant(tokens, k + 1);
        if (before == npos || !(isWord(tokens[before], "FROM") || isWord(tokens[before], "JOIN")) ||
            first >= tokens.size() ||
            !(isWord(tokens[first], "SELECT") || isWord(tokens[first], "WITH"))) {
            continue;
        }
        const size_t after = nextSignificant(tokens, partner[k] + 1);
        const bool named =
            after < tokens.size() && (tokens[after].kind == TokenKind::QuotedIdentifier ||
                                      (tokens[after].kind == TokenKind::Identifier &&
                                       !notAnAlias.contains(tokens[after].text.toUpper())));
        if (!named) {
            nameAfter[partner[k]] = true;
            any = true;
        }
    }
    if (!any) {
        return tokens;
    }
    return withInsertions(tokens, nameAfter,
                          [](int n) { return QStringLiteral(" CORVANTA_SUBCONSULTA_%1").arg(n); });
}

class StatementWriter {
public:
    explicit StatementWriter(const Engine& engine)
        : engine_(engine) {}

    // `callPosition`: the statement is a procedure call inside a block.
    TranslatedStatement translate(const Tokens& original, bool callPosition) {
        Tokens tokens = engine_.decodeAsCase() ? DecodeWriter(original).rewrite() : original;
        if (engine_.nestsUnionsAfterNulls()) {
            tokens = UnionNester(tokens).rewrite();
        }
        if (engine_.namesSubqueries()) {
            tokens = nameSubqueries(tokens);
        }
        if (!engine_.likeWithoutEscape().isEmpty()) {
            tokens = likeWithoutEscape(tokens, engine_.likeWithoutEscape());
        }
        tokens = rewriteConcatenation(tokens, engine_);
        TranslatedStatement out;
        QHash<QString, qsizetype> parameterIndex; // by case-folded name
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
                const QString key = name.toCaseFolded();
                auto found = parameterIndex.constFind(key);
                if (found == parameterIndex.constEnd()) {
                    found = parameterIndex.insert(key, out.parameters.size());
                    out.parameters << name;
                }
                out.sql += engine_.placeholder(found.value() + 1);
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
        const bool afterDot = before != npos && isSymbol(tokens[before], u'.');
        const bool dotted = i + 2 < tokens.size() && isSymbol(tokens[i + 1], u'.') &&
                            tokens[i + 2].kind == TokenKind::Identifier;

        if (!afterDot && dotted && isSuiteSchema(tokens[i].text)) {
            // A chain written without blanks: SCHEMA.NAME[.NAME], written as the engine names it.
            QStringList parts{tokens[i].text.toUpper()};
            size_t last = i;
            while (last + 2 < tokens.size() && isSymbol(tokens[last + 1], u'.') &&
                   tokens[last + 2].kind == TokenKind::Identifier) {
                parts << tokens[last + 2].text.toUpper();
                last += 2;
            }
            const size_t after = nextSignificant(tokens, last + 1);
            const bool followedByParen = after < tokens.size() && isSymbol(tokens[after], u'(');
            out.sql += engine_.objectName(parts);
            if (!followedByParen && (parts.size() >= 3 || forceCall)) {
                out.sql += QLatin1String("()");
            }
            return last;
        }

        const size_t after = nextSignificant(tokens, i + 1);
        const bool followedByParen = after < tokens.size() && isSymbol(tokens[after], u'(');
        const QString upper = tokens[i].text.toUpper();
        if (!afterDot && !dotted) {
            if (upper == QLatin1String("SYSDATE") && !followedByParen) {
                out.sql += engine_.sysdate();
                return i;
            }
            if (upper == QLatin1String("USER") && !followedByParen) {
                out.sql += engine_.user();
                return i;
            }
            if (upper == QLatin1String("DUAL") && before != npos &&
                isWord(tokens[before], "FROM")) {
                out.sql += engine_.dual();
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
            if (followedByParen) {
                out.sql += engine_.functionName(upper);
                return i;
            }
        }
        out.sql += upper;
        return i;
    }

    const Engine& engine_;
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

// A statement outside a block: one statement, with at most a ';' at its end, which is dropped.
// Oracle runs one statement per call, so anything after it is refused rather than left unrun.
Tokens singleStatement(Tokens tokens) {
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (!isSymbol(tokens[k], u';')) {
            continue;
        }
        if (nextSignificant(tokens, k + 1) < tokens.size()) {
            throw DatabaseError(QStringLiteral("ORA-00911: invalid character"));
        }
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k));
        break;
    }
    return tokens;
}

[[noreturn]] void refuseInBlock(const QString& symbol) {
    throw DatabaseError(
        QStringLiteral("ORA-06550: PLS-00103: Encountered the symbol \"%1\"").arg(symbol));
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

// Whether the statement is the block's END (with an optional label).
bool isBlockEnd(const Tokens& statement) {
    const size_t first = nextSignificant(statement, 0);
    if (first >= statement.size() || !isWord(statement[first], "END")) {
        return false;
    }
    const size_t label = nextSignificant(statement, first + 1);
    return label >= statement.size() || (statement[label].kind == TokenKind::Identifier &&
                                         nextSignificant(statement, label + 1) >= statement.size());
}

// The statements of an anonymous block, or nothing when the text is not a block. The block ends
// at its END; only a ';' and comments may follow. Nested blocks are not part of this dialect.
std::vector<Tokens> blockStatements(const Tokens& tokens, bool& isBlock) {
    std::vector<Tokens> statements;
    const size_t begin = nextSignificant(tokens, 0);
    isBlock = begin < tokens.size() && isWord(tokens[begin], "BEGIN");
    if (!isBlock) {
        return statements;
    }
    Tokens current;
    int depth = 0;
    size_t k = begin + 1;
    bool ended = false;
    for (; k < tokens.size() && !ended; ++k) {
        const Token& t = tokens[k];
        if (isSymbol(t, u'(')) {
            ++depth;
        } else if (isSymbol(t, u')')) {
            --depth;
        }
        const bool last = k + 1 == tokens.size();
        if ((depth == 0 && isSymbol(t, u';')) || last) {
            if (!isSymbol(t, u';')) {
                current.push_back(t);
            }
            ended = isBlockEnd(current);
            if (!ended) {
                statements.push_back(std::move(current));
            }
            current.clear();
        } else {
            current.push_back(t);
        }
    }
    if (!ended) {
        refuseInBlock(QStringLiteral("end-of-file"));
    }
    const size_t extra = nextSignificant(tokens, k);
    if (extra < tokens.size()) {
        refuseInBlock(tokens[extra].text.toUpper());
    }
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

std::vector<TranslatedStatement> translateOracle(const QString& sql, const Engine& engine) {
    const Tokens tokens = tokenize(sql);
    std::vector<TranslatedStatement> result;
    bool isBlock = false;
    const std::vector<Tokens> block = blockStatements(tokens, isBlock);
    if (!isBlock) {
        const Tokens statement = singleStatement(tokens);
        if (!isSetRole(statement)) {
            result.push_back(StatementWriter(engine).translate(statement, false));
        }
        return result;
    }
    for (const Tokens& statement : block) {
        if (isBlank(statement) || startsWith(statement, "NULL") || isSetRole(statement)) {
            continue;
        }
        if (isDml(statement)) {
            result.push_back(StatementWriter(engine).translate(statement, false));
        } else {
            TranslatedStatement call = StatementWriter(engine).translate(statement, true);
            call.sql = QStringLiteral("SELECT ") + call.sql.trimmed();
            result.push_back(call);
        }
        result.back().inBlock = true;
    }
    return result;
}

} // namespace db::dialect
