// The precedence parser of typed math, shaped after the Python expression grammar. It
// accepts every form that grammar can give here but keeps real nodes only for what typed
// math means; every other construct becomes an Opaque node that remembers its weight, so
// the conversion can refuse it and the size limit still sees the whole text.
#include "sym/typed_math.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace vel {

namespace {

// Names in this list can't be used as identifiers, lambda parameters or attribute names. True,
// False and None are in it too, so atom_alone has to test for those three before it asks
// is_keyword.
constexpr std::array<std::string_view, 35> keywords{
    "False", "None",   "True",    "and",      "as",   "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",      "elif", "else",   "except", "finally",  "for",
    "from",  "global", "if",      "import",   "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",  "while",  "with",   "yield"};

bool is_keyword(std::string_view name) { return std::find(keywords.begin(), keywords.end(), name) != keywords.end(); }

// Wraps any alternative of the MathNode variant in an owned node. Ownership of a subtree moves
// upward as its parent is built, so the parse holds one tree and no shared nodes.
MathNodePtr node(auto variant) { return std::make_unique<MathNode>(MathNode{std::move(variant)}); }
// An opaque node keeps no children. The operands are weighed first and then dropped, which is why
// every caller passes a sum that already includes their weights.
MathNodePtr opaque(std::uint64_t weight) { return node(MathNode::Opaque{weight}); }

using Result = std::optional<MathNodePtr>;

// Recursive descent with one method for each precedence layer and a single cursor, at_, shared by
// all of them. A method that succeeds leaves the cursor on the first token it did not use. A
// method that returns nullopt has met a syntax error, and since nothing rewinds the cursor,
// callers pass the failure straight up instead of trying another form.
class Parser {
public:
    // Only a reference is kept, so the token vector has to outlive the parser and stay unchanged
    // while it runs. References returned by peek() then remain valid after take().
    explicit Parser(const std::vector<MathToken>& tokens) : t_(tokens) {}

    // Parses one whole text. A top-level comma makes a tuple weighing 2 plus its elements, so "x,
    // y" weighs 2 + 2 + 2 = 6.
    Result parse() {
        if (peek().kind == TokenKind::End) return std::nullopt;
        auto first = parse_element();
        if (!first) return std::nullopt;
        if (is_op(",")) {
            std::uint64_t weight = 2 + node_weight(**first);
            while (is_op(",")) {
                take();
                // A trailing comma is allowed: "x," stops here and becomes a one-element tuple of
                // weight 4, not the plain name x.
                if (peek().kind == TokenKind::End) break;
                auto next = parse_element();
                if (!next) return std::nullopt;
                weight += node_weight(**next);
            }
            first = opaque(weight);
        }
        // Tokens left over mean the text was more than one expression. For "x y" the first element
        // ends after x, and the second name makes the whole parse fail.
        if (peek().kind != TokenKind::End) return std::nullopt;
        return first;
    }

private:
    const std::vector<MathToken>& t_;
    std::size_t at_ = 0;

    // The index is clamped to the last token, so looking ahead near the end yields the End token
    // again instead of reading outside the vector. The vector must not be empty, or size() - 1
    // would wrap around.
    const MathToken& peek(std::size_t ahead = 0) const { return t_[std::min(at_ + ahead, t_.size() - 1)]; }
    // The cursor never moves past the last token. End therefore stays visible however often a
    // method calls this.
    void take() {
        if (at_ + 1 < t_.size()) ++at_;
    }
    // The kind is compared along with the text, so a name or number token can never pass for an
    // operator.
    bool is_op(std::string_view op, std::size_t ahead = 0) const {
        return peek(ahead).kind == TokenKind::Op && peek(ahead).text == op;
    }
    bool is_name(std::string_view name) const { return peek().kind == TokenKind::Name && peek().text == name; }

    // An element is what may stand between commas in a tuple or alone in parentheses: a starred
    // operand, a test, or an assignment expression. Call arguments do not come through here;
    // call() handles its own stars and uses parse_test directly.
    Result parse_element() {
        if (is_op("*")) {
            take();
            // The star's operand starts at the binary level, so a comparison or a boolean operator
            // after it is not absorbed into the operand.
            auto operand = parse_binary_level(0);
            if (!operand) return std::nullopt;
            return opaque(2 + node_weight(**operand));
        }
        auto first = parse_test();
        if (!first) return std::nullopt;
        if (!is_op(":=")) return first;
        take();
        auto second = parse_test();
        if (!second) return std::nullopt;
        // For "a := b" this gives 2 + 2 + 1 = 5.
        return opaque(node_weight(**first) + node_weight(**second) + 1);
    }

    // The loosest layer below an element: a lambda, or a boolean expression with an optional "if
    // ... else ..." after it.
    Result parse_test() {
        if (is_name("lambda")) {
            take();
            std::uint64_t parameters = 0;
            // Parameters are scanned as a flat run of names and punctuation up to the colon, and
            // only the names are counted. Reaching End or any other token fails, so the loop
            // cannot run past the text.
            for (;;) {
                const MathToken& k = peek();
                if (k.kind == TokenKind::Name && !is_keyword(k.text)) {
                    ++parameters;
                    take();
                } else if (k.kind == TokenKind::Op && (k.text == "**" || k.text == "*" || k.text == "," || k.text == "/" || k.text == "=")) {
                    take();
                } else if (k.kind == TokenKind::Op && k.text == ":") {
                    take();
                    break;
                } else {
                    return std::nullopt;
                }
            }
            auto body = parse_test();
            if (!body) return std::nullopt;
            // Each parameter weighs 2. "lambda x, y: x" has two of them and a body of weight 2,
            // giving 2 + 2 * 2 + 2 = 8.
            return opaque(node_weight(**body) + 2 * parameters + 2);
        }
        auto value = parse_bool_level(0);
        if (!value) return std::nullopt;
        if (!is_name("if")) return value;
        take();
        // The condition is read below the conditional layer, so it cannot itself be an
        // unparenthesized conditional. The else branch goes back to parse_test, which makes "a if
        // b else c if d else e" nest to the right.
        auto condition = parse_bool_level(0);
        if (!condition) return std::nullopt;
        if (!is_name("else")) return std::nullopt;
        take();
        auto other = parse_test();
        if (!other) return std::nullopt;
        return opaque(node_weight(**value) + node_weight(**condition) + node_weight(**other) + 1);
    }

    // level 0: "or" over and-tests; level 1: "and" over not-tests.
    Result parse_bool_level(int level) {
        const std::string_view keyword = level == 0 ? "or" : "and";
        // One step tighter: level 0 takes its operands from level 1, and level 1 takes them from
        // parse_not_test. This is what makes "and" bind tighter than "or".
        auto next = [&]() { return level == 0 ? parse_bool_level(1) : parse_not_test(); };
        auto first = next();
        if (!first) return std::nullopt;
        // With no operator present the operand passes through untouched, so plain math keeps its
        // real node through both boolean levels.
        if (!is_name(keyword)) return first;
        std::uint64_t weight = node_weight(**first);
        while (is_name(keyword)) {
            take();
            auto operand = next();
            if (!operand) return std::nullopt;
            weight += node_weight(**operand);
        }
        // A chain is weighed as one flat node, whatever its number of operators: "a or b or c"
        // gives 2 + 2 + 2 + 2 = 8.
        return opaque(weight + 2);
    }

    // Handles "not" and comparison chains. Since "not" recurses into this same method, "not a < b"
    // negates the whole comparison: the chain weighs 6 and the negation adds 2, giving 8.
    Result parse_not_test() {
        if (is_name("not")) {
            take();
            auto operand = parse_not_test();
            if (!operand) return std::nullopt;
            return opaque(node_weight(**operand) + 2);
        }
        auto first = parse_binary_level(0);
        if (!first) return std::nullopt;
        std::uint64_t comparisons = 0, weight = node_weight(**first);
        for (;;) {
            const MathToken& k = peek();
            if (k.kind == TokenKind::Op && (k.text == "<" || k.text == ">" || k.text == "==" || k.text == ">=" || k.text == "<=" || k.text == "!=")) {
                take();
            } else if (is_name("in")) {
                take();
            } else if (is_name("not")) {
                // After an operand, "not" is valid only as the first half of "not in", so any
                // other word following it is a syntax error.
                take();
                if (!is_name("in")) return std::nullopt;
                take();
            } else if (is_name("is")) {
                take();
                // "is not" counts as one comparison. Leaving "not" in place would make the operand
                // parse fail, because the binary level does not accept that keyword.
                if (is_name("not")) take();
            } else {
                break;
            }
            auto operand = parse_binary_level(0);
            if (!operand) return std::nullopt;
            ++comparisons;
            weight += node_weight(**operand);
        }
        if (comparisons == 0) return first;
        // All comparisons of a chain share one node. "a < b < c" has two comparisons and operands
        // of total weight 6, giving 2 + 6 + 1 = 9.
        return opaque(comparisons + weight + 1);
    }

    // The binary levels from the loosest: | ^ & shifts sums products.
    Result parse_binary_level(int level) {
        // Rows with fewer than five operators are filled up with empty views, so the lookup below
        // must never search for an empty text.
        static constexpr std::array<std::array<std::string_view, 5>, 6> levels{{
            {"|"}, {"^"}, {"&"}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "//", "%", "@"},
        }};
        auto next = [&]() { return level == 5 ? parse_factor() : parse_binary_level(level + 1); };
        auto left = next();
        if (!left) return std::nullopt;
        for (;;) {
            const MathToken& k = peek();
            if (k.kind != TokenKind::Op) break;
            const auto& ops = levels[static_cast<std::size_t>(level)];
            // An operator of another level ends the loop and is left for a looser level or for the
            // caller. The empty test keeps an operator token without text from matching the filler
            // entries.
            if (k.text.empty() || std::find(ops.begin(), ops.end(), std::string_view(k.text)) == ops.end()) break;
            const std::string op = k.text;
            take();
            auto right = next();
            if (!right) return std::nullopt;
            // Only these four become real nodes, and op[0] is then the complete operator. The
            // whole string is compared, so "//" does not pass for "/" and ends up opaque with the
            // other operators.
            if (op == "+" || op == "-" || op == "*" || op == "/")
                left = node(MathNode::BinOp{std::move(*left), std::move(*right), op[0]});
            else
                left = opaque(node_weight(**left) + node_weight(**right) + 2);
        }
        return left;
    }

    // Signs sit above powers: the operand of a sign is a full factor, so "-x**2" is read as
    // -(x**2). Repeated signs such as "--x" nest through the same recursion.
    Result parse_factor() {
        if (is_op("+") || is_op("-")) {
            const char op = peek().text[0];
            take();
            auto operand = parse_factor();
            if (!operand) return std::nullopt;
            return node(MathNode::UnaryOp{std::move(*operand), op});
        }
        if (is_op("~")) {
            take();
            auto operand = parse_factor();
            if (!operand) return std::nullopt;
            return opaque(node_weight(**operand) + 2);
        }
        if (is_name("await")) return std::nullopt;
        auto base = parse_atom();
        if (!base) return std::nullopt;
        if (!is_op("**")) return base;
        take();
        // The exponent is a factor again, which allows a sign in "2**-1" and groups to the right:
        // "2**3**2" is 2**(3**2).
        auto exponent = parse_factor();
        if (!exponent) return std::nullopt;
        // In a BinOp the character '^' stands for the power operator "**". A typed "^" is a
        // different operator, taken at binary level 1, and turns opaque.
        return node(MathNode::BinOp{std::move(*base), std::move(*exponent), '^'});
    }

    Result parse_atom() {
        auto a = atom_alone();
        if (!a) return std::nullopt;
        return trailers(std::move(*a));
    }

    // Reads one operand without trailers. Number literals and parentheses have their own methods.
    // Square and curly brackets start no atom here, so they are refused.
    Result atom_alone() {
        const MathToken& k = peek();
        switch (k.kind) {
        case TokenKind::Name:
            if (k.text == "True" || k.text == "False" || k.text == "None") {
                take();
                return node(MathNode::Constant{});
            }
            if (is_keyword(k.text)) return std::nullopt;
            {
                std::string name = k.text;
                take();
                return node(MathNode::Ident{std::move(name)});
            }
        case TokenKind::Number: {
            // The tokenizer takes number tokens greedily, so malformed text such as "2x" reaches
            // this point and is refused here.
            auto literal = parse_number_literal(k.text);
            if (!literal) return std::nullopt;
            take();
            return literal;
        }
        case TokenKind::String:
            while (peek().kind == TokenKind::String) take();
            return node(MathNode::Constant{});
        case TokenKind::Op:
            if (k.text == "...") {
                take();
                return node(MathNode::Constant{});
            }
            if (k.text == "(") return parenthesized();
            return std::nullopt;
        case TokenKind::End: return std::nullopt;
        }
        return std::nullopt;
    }

    // Called with the cursor on the opening parenthesis. What follows decides between an empty
    // tuple, a generator, a grouped expression and a tuple.
    Result parenthesized() {
        take();
        if (is_op(")")) {
            take();
            return opaque(2);
        }
        auto first = parse_element();
        if (!first) return std::nullopt;
        if (is_name("for")) {
            auto comprehension = parse_comprehension(**first);
            if (!comprehension || !is_op(")")) return std::nullopt;
            take();
            return comprehension;
        }
        if (is_op(")")) {
            take();
            // Grouping adds no node and no weight: "(x)" is the same Ident as "x", and so "(f)(x)"
            // still becomes an ordinary Call of f.
            return first;
        }
        std::uint64_t weight = 2 + node_weight(**first);
        while (is_op(",")) {
            take();
            // A comma directly before the closing parenthesis is allowed, and "(x,)" thus becomes
            // a tuple of weight 4.
            if (is_op(")")) break;
            auto next = parse_element();
            if (!next) return std::nullopt;
            weight += node_weight(**next);
        }
        if (!is_op(")")) return std::nullopt;
        take();
        return opaque(weight);
    }

    // Applies calls and attribute accesses from left to right, each taking the previous result as
    // its subject. In "a.b(x)" the attribute first turns opaque with weight 4, and the call then
    // adds 1 and the argument's 2, giving 7.
    Result trailers(MathNodePtr subject) {
        for (;;) {
            if (is_op("(")) {
                auto called = call(std::move(subject));
                if (!called) return std::nullopt;
                subject = std::move(*called);
            } else if (is_op(".")) {
                take();
                if (peek().kind != TokenKind::Name || is_keyword(peek().text)) return std::nullopt;
                take();
                subject = opaque(node_weight(*subject) + 2);
            } else {
                return subject;
            }
        }
    }

    // Takes the callee and parses the argument list from its opening parenthesis. The result is a
    // Call node only when the callee is a bare name and no starred or generator argument occurs;
    // otherwise everything collapses into one weight.
    Result call(MathNodePtr called) {
        take();
        std::uint64_t keyword_weight = 0, star_weight = 0;
        bool positional_refused = false;
        std::vector<MathNodePtr> args;
        // At End the last branch asks parse_test for an argument and gets a failure, so an
        // unclosed list ends the loop.
        while (!is_op(")")) {
            // Telling "n=1" from an argument that merely starts with a name takes one token of
            // lookahead. "==" is a token of its own and does not match.
            if (peek().kind == TokenKind::Name && is_op("=", 1)) {
                take();
                take();
                auto value = parse_test();
                if (!value) return std::nullopt;
                keyword_weight += node_weight(**value) + 1;
                // From here on a plain positional argument is a syntax error, as it is after "**".
                // A single "*" does not set the flag, so "f(*a, b)" is accepted.
                positional_refused = true;
            } else if (is_op("*")) {
                take();
                auto value = parse_test();
                if (!value) return std::nullopt;
                star_weight += node_weight(**value) + 2;
            } else if (is_op("**")) {
                take();
                auto value = parse_test();
                if (!value) return std::nullopt;
                star_weight += node_weight(**value) + 1;
                positional_refused = true;
            } else {
                auto value = parse_test();
                if (!value) return std::nullopt;
                if (is_name("for")) {
                    auto generator = parse_comprehension(**value);
                    if (!generator) return std::nullopt;
                    // The generator's weight is added to the star weight, which is always above
                    // zero then and so forces the opaque result below.
                    star_weight += node_weight(**generator);
                } else {
                    if (positional_refused) return std::nullopt;
                    args.push_back(std::move(*value));
                }
            }
            if (is_op(",")) {
                take();
            } else if (!is_op(")")) {
                return std::nullopt;
            }
        }
        take();
        if (star_weight == 0) {
            // Keyword arguments survive only as a weight on the Call. "f(x, n=y)" keeps x in args
            // and a keyword weight of 3, so node_weight gives 3 + 3 + 2 = 8.
            if (auto* ident = std::get_if<MathNode::Ident>(&called->v))
                return node(MathNode::Call{std::move(ident->name), std::move(args), keyword_weight});
        }
        // The collapsed form still counts the callee and all arguments. "f(*x)" has a star weight
        // of 4, a callee of 2 and 1 for the call, giving 7.
        std::uint64_t weight = keyword_weight + star_weight + node_weight(*called) + 1;
        for (const auto& a : args) weight += node_weight(*a);
        return opaque(weight);
    }

    // Expects the cursor on the first "for", with the element already parsed; the element is read
    // only for its weight. For "x for x in y" that is 2 + 1 for the element and 2 + 2 + 1 for the
    // clause, giving 8.
    Result parse_comprehension(const MathNode& element_node) {
        std::uint64_t weight = node_weight(element_node) + 1;
        while (is_name("for")) {
            take();
            // The target stops at the binary level because parse_not_test would take the following
            // "in" as a comparison.
            auto target = parse_binary_level(0);
            if (!target || !is_name("in")) return std::nullopt;
            take();
            // The iterable and the conditions use the boolean level, since parse_test would read a
            // following "if" as the start of a conditional expression and then demand an "else".
            auto iterable = parse_bool_level(0);
            if (!iterable) return std::nullopt;
            weight += node_weight(**target) + node_weight(**iterable) + 1;
            while (is_name("if")) {
                take();
                auto condition = parse_bool_level(0);
                if (!condition) return std::nullopt;
                weight += node_weight(**condition);
            }
        }
        return opaque(weight);
    }
};

// Knows lowercase letters only, which is enough because parse_number_literal lowers its text
// before asking.
bool hex_digit_or_decimal(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Weighs a tree by recursion, while an opaque node answers from its stored number. "2*x + 1" is 2
// + 1 + 2 = 5 for the product, and the sum adds 2 + 1 for a total of 8.
std::uint64_t node_weight(const MathNode& n) {
    return std::visit(
        [](const auto& v) -> std::uint64_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, MathNode::Ident>) return 2;
            else if constexpr (std::is_same_v<T, MathNode::BinOp>) return 2 + node_weight(*v.left) + node_weight(*v.right);
            else if constexpr (std::is_same_v<T, MathNode::UnaryOp>) return 2 + node_weight(*v.operand);
            else if constexpr (std::is_same_v<T, MathNode::Call>) {
                std::uint64_t w = 3 + v.keyword_weight;
                for (const auto& a : v.args) w += node_weight(*a);
                return w;
            } else if constexpr (std::is_same_v<T, MathNode::Opaque>) return v.weight;
            else return 1;
        },
        n.v);
}

// The list must end with an End token, as tokenize leaves it. The parser accepts only when it
// arrives there, and its loops rely on a last token that no rule consumes. An empty list is
// refused first because peek() needs at least one token.
std::optional<MathNodePtr> parse_math(const std::vector<MathToken>& tokens) {
    if (tokens.empty()) return std::nullopt;
    return Parser(tokens).parse();
}

// Turns the raw text of a number token into an integer, a float or, for imaginary numbers, a plain
// constant. Prefixed forms such as "0x1f" are refused because their letter fails the mantissa
// check.
std::optional<MathNodePtr> parse_number_literal(std::string_view raw) {
    std::string text(raw);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!text.empty() && text.back() == 'j') {
        // The part before the suffix must be a valid literal, but its value is then dropped: "3j"
        // checks "3" and yields a Constant.
        if (!parse_number_literal(std::string_view(text).substr(0, text.size() - 1))) return std::nullopt;
        return node(MathNode::Constant{});
    }
    // With no underscore at either end, the loop below can look at the characters before and after
    // each underscore without leaving the text.
    if (text.empty() || text.front() == '_' || text.back() == '_') return std::nullopt;
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '_') {
            plain.push_back(text[i]);
            continue;
        }
        // Both neighbours must pass the digit test, so "1_000" becomes 1000 while "1__0" and
        // "1_.5" are refused.
        if (!hex_digit_or_decimal(text[i - 1]) || !hex_digit_or_decimal(text[i + 1])) return std::nullopt;
    }
    if (plain.empty()) return std::nullopt;
    if (std::all_of(plain.begin(), plain.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Leading zeros are allowed only when the whole number is zero: "00" gives 0 and "007" is
        // refused.
        if (plain.size() >= 2 && plain[0] == '0' && plain.find_first_not_of('0') != std::string::npos) return std::nullopt;
        // The integer has arbitrary precision, so a long run of digits loses nothing here.
        return node(MathNode::IntLit{mpz_class(plain, 10)});
    }
    const std::size_t e = plain.find('e');
    // Without an exponent e is npos, and substr then returns the whole text as the mantissa.
    std::string_view mantissa = std::string_view(plain).substr(0, e);
    if (e != std::string::npos) {
        std::string_view exponent = std::string_view(plain).substr(e + 1);
        // At most one sign is removed, so "1e+5" passes and "1e+-5" fails the digit check.
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.remove_prefix(1);
        if (exponent.empty() || !std::all_of(exponent.begin(), exponent.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
    }
    // A digit is required on at least one side of the point: ".5" and "5." pass, a lone "." does
    // not.
    if (mantissa.empty() || mantissa == "." || std::count(mantissa.begin(), mantissa.end(), '.') > 1 ||
        !std::all_of(mantissa.begin(), mantissa.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    if (mantissa.find('.') == std::string_view::npos && e == std::string::npos) return std::nullopt;
    // The engine's own reader rounds correctly and gives infinity past the range.
    auto value = parse_number_text(plain);
    if (!value) return std::nullopt;
    return node(MathNode::FloatLit{*value});
}

}  // namespace vel
