/*
 * Cuts SQL text into tokens in one pass from left to right: the first one or two characters decide
 * a token's kind, and a scan from there finds its end. Each branch finishes through push, which
 * copies the piece and moves i to its end, so that neighbouring tokens meet without gaps. Openings
 * of two characters are tested before the fallback that takes a single one as a symbol.
 */
#include "SqlTokenizer.h"

namespace db::dialect {

namespace {
bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}
} // namespace

std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto push = [&](TokenKind kind, qsizetype end) {
        tokens.push_back({kind, sql.mid(i, end - i)});
        i = end;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        // One character is taken at the least, so the loop advances on any input.
        qsizetype end = i + 1;
        if (c.isSpace()) {
            while (end < n && sql.at(end).isSpace()) {
                ++end;
            }
            push(TokenKind::Whitespace, end);
        } else if (c == u'-' && next == u'-') {
            // The newline stays out of the comment and starts the next whitespace token.
            end = sql.indexOf(u'\n', i);
            push(TokenKind::LineComment, end < 0 ? n : end);
        } else if (c == u'/' && next == u'*') {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            push(TokenKind::BlockComment, end < 0 ? n : end + 2);
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside stays part of the literal.
            while (end < n) {
                if (sql.at(end) == c) {
                    if (end + 1 < n && sql.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            push(c == u'\'' ? TokenKind::String : TokenKind::QuotedIdentifier, end);
        } else if (c == u':' && next == u':') {
            // Taken whole, or x::date would yield a parameter named date.
            push(TokenKind::LiteralColon, i + 2);
        } else if (c == u':' && !next.isNull() && (next.isLetterOrNumber() || next == u'_')) {
            // Unlike an identifier, a parameter may start with a digit, as :1 does.
            end = i + 1;
            while (end < n && isIdentifierPart(sql.at(end))) {
                ++end;
            }
            push(TokenKind::Parameter, end);
        } else if (isIdentifierStart(c)) {
            while (end < n && isIdentifierPart(sql.at(end))) {
                ++end;
            }
            push(TokenKind::Identifier, end);
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            // Dots are not counted: 1.2.3 is one number.
            while (end < n && (sql.at(end).isDigit() || sql.at(end) == u'.')) {
                ++end;
            }
            // An exponent needs a digit: 1e-5 is one number, while 1e gives the number 1 and the
            // identifier e.
            if (end < n && (sql.at(end) == u'e' || sql.at(end) == u'E')) {
                qsizetype exp = end + 1;
                if (exp < n && (sql.at(exp) == u'+' || sql.at(exp) == u'-')) {
                    ++exp;
                }
                if (exp < n && sql.at(exp).isDigit()) {
                    end = exp;
                    while (end < n && sql.at(end).isDigit()) {
                        ++end;
                    }
                }
            }
            push(TokenKind::Number, end);
        } else {
            push(TokenKind::Symbol, end);
        }
    }
    return tokens;
}

} // namespace db::dialect
