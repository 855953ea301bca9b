// Expression nodes: the formula trees of a model pack ("expr", "diff", "lhs"/"rhs", a
// relation's forms and terms), read from their JSON form and evaluated over complex
// doubles, plus the walkers the relation solver needs (decimal-exponent estimate, sign,
// whether log1p occurs), the real Lambert W and the Python-like display of JSON values
// that messages quote.
//
// Evaluation goes through the engine's own exp/log/pow kernels, never the platform's,
// so a tree gives the same bits everywhere.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "json/json.hpp"

namespace vel {

// The function code of a Call; the numbering is the document's.
enum class NodeFunction : std::uint8_t {
    Sin = 0,
    Cos = 1,
    Tan = 2,
    Asin = 3,
    Acos = 4,
    Atan = 5,  // real arguments only
    Exp = 6,
    Expm1 = 7,
    Log = 8,
    Log1p = 9,
    Abs = 10,
    Sinh = 11,  // sinh/cosh/tanh take the real part of their argument only
    Cosh = 12,
    Tanh = 13,
    LambertW0 = 14,   // "LambertW", branch 0
    LambertWm1 = 15,  // "LambertW", branch -1
};

struct ExprNode;

// An owning pointer to one child that copies deeply, so that ExprNode is a plain value.
class NodeBox {
public:
    NodeBox();
    explicit NodeBox(ExprNode node);
    NodeBox(const NodeBox& other);
    NodeBox(NodeBox&&) noexcept = default;
    NodeBox& operator=(const NodeBox& other);
    NodeBox& operator=(NodeBox&&) noexcept = default;
    ~NodeBox();
    const ExprNode& operator*() const { return *p_; }
    const ExprNode* operator->() const { return p_.get(); }

private:
    std::unique_ptr<ExprNode> p_;
};

struct ExprNode {
    struct Const {  // {"n": number}, {"k": "e"}, {"k": "pi"}
        double value;
    };
    struct Ratio {  // {"q": [numerator, denominator]}
        double numerator;
        double denominator;
    };
    struct ComplexConst {  // {"c": [re, im]}
        double re;
        double im;
    };
    struct Var {  // {"s": name}
        std::string name;
    };
    struct Sum {  // {"+": [node, ...]}
        std::vector<ExprNode> items;
    };
    struct Product {  // {"*": [node, ...]}
        std::vector<ExprNode> items;
    };
    struct Power {  // {"^": [base, exponent]}
        NodeBox base;
        NodeBox exponent;
    };
    struct Call {  // {"f": name, "a": [node, ...]}; only the first argument is evaluated
        NodeFunction function;
        std::vector<ExprNode> args;
    };
    // The cases carry no default member initialisers: a nested class's initialisers are
    // not usable before ExprNode is complete, which would keep the variant (and so every
    // record holding a node) from being default-constructible. A default node is Const 0.
    using Case = std::variant<Const, Ratio, ComplexConst, Var, Sum, Product, Power, Call>;

    Case node{Const{0.0}};
};

// A complex double; a real value is one whose im is exactly 0.
struct Complex {
    double re = 0.0;
    double im = 0.0;
    friend bool operator==(const Complex&, const Complex&) = default;
};

// Symbol -> SI value, built by the caller.
using VarMap = std::unordered_map<std::string, double>;

// Reads a tree from its JSON form; the error is a short lower-case text ("bad number",
// "unsupported function sqrt", ...).
std::expected<ExprNode, std::string> expr_from_json(const Json& value);

// The value of a tree; errors: "no value for {}", "complex atan", "LambertW of a complex
// number" and those of lambert_w. Arithmetic itself never fails: it gives inf and NaN.
std::expected<Complex, std::string> eval_node(const ExprNode& node, const VarMap& vars);

// The real Lambert W on branch 0, or on branch -1 when `lower`.
std::expected<double, std::string> lambert_w(double x, bool lower);

// log10 of the modulus of the value, estimated so that it may exist when the value
// itself overflows or underflows; node_magnitude_direct only from the evaluated value.
std::optional<double> node_magnitude(const ExprNode& node, const VarMap& vars);
std::optional<double> node_magnitude_direct(const ExprNode& node, const VarMap& vars);

// +1 or -1 when the sign of the (real) value can be decided.
std::optional<int> node_sign(const ExprNode& node, const VarMap& vars);

// Whether a log1p call occurs anywhere in the tree.
bool uses_log1p(const ExprNode& node);

// The Python-like text of a JSON value for messages: [1, 2.5, 'a', None, True].
std::string json_display(const Json& value);
// One object entry: "'key': display".
std::string json_entry_display(std::string_view key, const Json& value);

// The complex functions of the evaluator.
Complex node_pow(Complex z, Complex w);
Complex node_log(Complex z);
Complex node_sin(Complex z);
Complex node_cos(Complex z);
Complex node_asin(Complex z);
Complex node_acos(Complex z);
Complex node_exp(Complex z);
double node_abs(Complex z);

}  // namespace vel
