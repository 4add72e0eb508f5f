#pragma once

#include <QString>
#include <vector>

namespace db::dialect {

enum class TokenKind {
    Whitespace,
    LineComment,  // -- to the end of the line
    BlockComment, // /* ... */
    String,       // '...' with '' inside
    QuotedIdentifier,
    Identifier, // names and keywords
    Number,
    Parameter,    // :name
    LiteralColon, // ::
    Symbol,       // any other single character
};

struct Token {
    TokenKind kind;
    QString text;
};

// Splits SQL text into tokens whose texts, joined, give the input back unchanged. An unclosed
// string, quoted identifier or comment runs to the end of the text: the tokenizer never fails,
// it leaves the error for the engine to report.
std::vector<Token> tokenize(const QString& sql);

inline bool isSignificant(const Token& t) {
    return t.kind != TokenKind::Whitespace && t.kind != TokenKind::LineComment &&
           t.kind != TokenKind::BlockComment;
}

} // namespace db::dialect
