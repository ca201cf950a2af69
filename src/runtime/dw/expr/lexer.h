// Tokenizer of the expression language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/value.h"

namespace tovu::dw::expr {

enum class Tok {
    Number,  // value holds Long, Decimal or Double
    String,  // text holds the unescaped contents
    Ident,   // text holds the name as written
    Hash,    // #n: value holds n as Long
    Op,      // text holds one of ( ) , + - * / ^ = <> != < > <= >=
    End,
};

struct Token {
    Tok kind = Tok::End;
    std::string text;
    Value value;
    int position = 0;  // 1-based character position in the source
    std::string raw;   // the token as written, for messages
};

// Thrown by the tokenizer and the parser; compile() turns it into ExprError.
struct SyntaxError {
    std::string message;
    int position;
    std::string token;
};

// Splits the whole text into tokens, ending with one End token.
std::vector<Token> tokenize(std::string_view text);

} // namespace tovu::dw::expr
