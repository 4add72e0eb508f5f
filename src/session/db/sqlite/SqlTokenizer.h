#pragma once

// The tokenizer is the dialect's (dialect/SqlTokenizer.h); these names remain for code that still
// reaches it from here.
#include "../dialect/SqlTokenizer.h"

namespace db::sqlite {
using dialect::isSignificant;
using dialect::Token;
using dialect::tokenize;
using dialect::TokenKind;
} // namespace db::sqlite
