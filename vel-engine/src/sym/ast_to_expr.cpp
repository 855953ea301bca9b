// The meaning of typed math: which names exist, which functions can be called, how
// literals become exact rationals, and which constructs are refused. Everything is
// built through the canonical constructors, so 2*x + 3*x arrives as 5*x.
#include "sym/typed_math.hpp"

#include "lib/lib.hpp"

#include <cmath>

namespace vel {

// Lookup is by exact name, so several spellings may share one kind, as ln and log do. The row
// without a kind is sqrt, which the call handler builds through expr_sqrt instead of
// simplify_call. The array length is part of the type and must change with the rows.
const std::array<MathFunction, 19> math_functions{{
    {"arcsin", ExprFunction::Asin}, {"arccos", ExprFunction::Acos}, {"arctan", ExprFunction::Atan},
    {"sinh", ExprFunction::Sinh},   {"cosh", ExprFunction::Cosh},   {"tanh", ExprFunction::Tanh},
    {"asin", ExprFunction::Asin},   {"acos", ExprFunction::Acos},   {"atan", ExprFunction::Atan},
    {"sqrt", std::nullopt},         {"sin", ExprFunction::Sin},     {"cos", ExprFunction::Cos},
    {"tan", ExprFunction::Tan},     {"sec", ExprFunction::Sec},     {"csc", ExprFunction::Csc},
    {"cot", ExprFunction::Cot},     {"exp", ExprFunction::Exp},     {"log", ExprFunction::Log},
    {"ln", ExprFunction::Log},
}};

namespace {

// Used only in the unknown-name message. The accepted names are tested separately in the
// identifier handler, so the two must change together.
constexpr std::string_view variables_text = "x, y, z, t";

// Walks the tree recursively: convert picks the overload for the node's alternative, and the
// operator and call overloads convert their children first. The first error stops the walk and is
// returned unchanged.
class Converter {
public:
    explicit Converter(std::string_view input) : input_(input) {}

    std::expected<Expr, std::string> convert(const MathNode& n) {
        return std::visit([&](const auto& v) { return on(v); }, n.v);
    }

private:
    // A view, not a copy: the text must outlive the converter. It is only quoted in error
    // messages.
    std::string_view input_;

    std::unexpected<std::string> unsupported() const { return std::unexpected("unsupported syntax in " + repr_str(input_)); }

    std::expected<Expr, std::string> on(const MathNode::IntLit& v) { return Expr::number(Rational(v.value)); }
    std::expected<Expr, std::string> on(const MathNode::FloatLit& v) {
        // An infinity or NaN has no rational value, so it is refused before formatting.
        if (!std::isfinite(v.value)) return unsupported();
        // The shortest text that reads back as the float is what the person meant: 0.1 is 1/10.
        auto exact = parse_fraction(format_float(v.value));
        if (!exact) return unsupported();
        return Expr::number(std::move(*exact));
    }
    std::expected<Expr, std::string> on(const MathNode::Constant&) { return unsupported(); }
    std::expected<Expr, std::string> on(const MathNode::Opaque&) { return unsupported(); }
    std::expected<Expr, std::string> on(const MathNode::Ident& v) {
        if (v.name == "pi") return Expr::pi();
        if (v.name == "e") return Expr::e();
        if (v.name == "x" || v.name == "y" || v.name == "z" || v.name == "t") return Expr::symbol(v.name);
        return std::unexpected("unknown name " + repr_str(v.name) + " (this capability uses " + std::string(variables_text) + ")");
    }
    // Any operator other than minus leaves the operand as it is.
    std::expected<Expr, std::string> on(const MathNode::UnaryOp& v) {
        auto a = convert(*v.operand);
        if (!a) return a;
        if (v.op == '-') return expr_neg(*a);
        return a;
    }
    std::expected<Expr, std::string> on(const MathNode::BinOp& v) {
        auto a = convert(*v.left);
        if (!a) return a;
        auto b = convert(*v.right);
        if (!b) return b;
        switch (v.op) {
        case '+': return expr_add(std::move(*a), std::move(*b));
        case '-': return expr_sub(std::move(*a), std::move(*b));
        case '*': return expr_mul(std::move(*a), std::move(*b));
        case '/':
            // The test sees the converted divisor, so 1/(x - x) is refused too: x - x has already
            // folded to 0.
            if (b->is_number() && sgn(b->as_number()) == 0) return std::unexpected(std::string("division by zero in the expression"));
            return expr_div(std::move(*a), std::move(*b));
        default:
            // Exponents of exactly 64 or -64 pass. The folded value counts, so x**(8*9) is refused
            // as 72, while an exponent with no known size, such as y, goes through.
            if (auto size = check_exponent_size(*b); size && *size > 64.0)
                return std::unexpected(std::string("exponents are limited to 64 in size"));
            return expr_pow(std::move(*a), std::move(*b));
        }
    }
    std::expected<Expr, std::string> on(const MathNode::Call& v) {
        const MathFunction* row = nullptr;
        for (const MathFunction& f : math_functions)
            if (f.name == v.name) row = &f;
        // Exactly one positional argument is accepted, so log(x, 2) is refused.
        if (row == nullptr || v.args.size() != 1 || v.keyword_weight != 0) return unsupported();
        auto a = convert(*v.args[0]);
        if (!a) return a;
        if (!row->kind) return expr_sqrt(std::move(*a));
        return simplify_call(*row->kind, std::move(*a));
    }
};

}  // namespace

// Gives the absolute value of an exponent, or nothing when it contains a symbol or cannot be
// evaluated; the caller lets that case pass.
std::optional<double> check_exponent_size(const Expr& exponent) {
    // A number is measured exactly: its float value may be infinite, and an infinite size
    // must refuse rather than slip past the comparison.
    if (exponent.is_number()) {
        const Rational& q = exponent.as_number();
        // Comparing as a rational also catches values barely above the limit: 64 + 1/10**30 would
        // become 64.0 as a double and pass.
        if (cmp(abs(q), 64) > 0) return std::numeric_limits<double>::infinity();
        return std::abs(q.get_d());
    }
    std::vector<std::string> symbols;
    collect_symbols(exponent, symbols);
    if (!symbols.empty()) return std::nullopt;
    // No symbols remain here, so the lookup has nothing to supply. This measures constants such as
    // 50*sqrt(2), about 70.7.
    auto value = expr_to_f64(exponent, [](const std::string&) { return std::optional<double>(); });
    if (!value) return std::nullopt;
    return std::abs(*value);
}

std::expected<Expr, std::string> ast_to_expr(const MathNode& node, std::string_view input) {
    return Converter(input).convert(node);
}

}  // namespace vel
