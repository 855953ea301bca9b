// The typed-math front end inside sym/: tokens, the syntax tree and its conversion.
// parse_expr (sym.hpp) is the one entry that strings these together.
#pragma once

#include "sym/sym.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vel {

// ---- tokens ---------------------------------------------------------------------------------

enum class TokenKind : std::uint8_t { Number, Name, String, Op, End };

struct MathToken {
    TokenKind kind;
    std::string text;  // Number, Name and Op only
};

// The tokens of a prepared text, ending with exactly one End token; none when the text
// does not split into tokens (an unknown character, an open string or bracket, ...).
std::optional<std::vector<MathToken>> tokenize(std::string_view text);

// ---- the syntax tree ------------------------------------------------------------------------

struct MathNode;
using MathNodePtr = std::unique_ptr<MathNode>;

struct MathNode {
    struct IntLit {
        mpz_class value;
    };
    struct FloatLit {
        double value;
    };
    struct Constant {};
    struct Ident {
        std::string name;
    };
    struct BinOp {
        MathNodePtr left, right;
        char op;  // + - * / and ^ for a power
    };
    struct UnaryOp {
        MathNodePtr operand;
        char op;  // + or -
    };
    struct Call {
        std::string name;
        std::vector<MathNodePtr> args;
        std::uint64_t keyword_weight;
    };
    struct Opaque {
        std::uint64_t weight;
    };
    std::variant<IntLit, FloatLit, Constant, Ident, BinOp, UnaryOp, Call, Opaque> v;
};

// The size measure that bounds what the conversion builds.
std::uint64_t node_weight(const MathNode& node);

// The syntax tree of a token list; none when it is not an expression.
std::optional<MathNodePtr> parse_math(const std::vector<MathToken>& tokens);

// IntLit, FloatLit or Constant for a Number token's text; none when it is no literal.
std::optional<MathNodePtr> parse_number_literal(std::string_view text);

// ---- conversion -----------------------------------------------------------------------------

struct MathFunction {
    std::string_view name;
    std::optional<ExprFunction> kind;  // none: sqrt
};

// The function names of typed math, longest first (the function-power rewrite relies on it).
extern const std::array<MathFunction, 19> math_functions;

// The expression of a tree, or the message that refuses it; `input` is the text as typed.
std::expected<Expr, std::string> ast_to_expr(const MathNode& node, std::string_view input);

// The absolute value of an exponent without symbols, none when it has symbols or no value.
std::optional<double> check_exponent_size(const Expr& exponent);

}  // namespace vel
