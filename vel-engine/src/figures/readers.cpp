// Readers of input texts and answer values: a number with its unit, a small table of
// numbers, a list of truth-value assignments and the tokens of a boolean formula, with
// the writers that put a row's truth values back into such a text. Nothing here
// evaluates logic: the capability that receives the rewritten text does.
#include "figures/figures.hpp"

#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vel {
namespace {

// Turns untrusted text into checked values by scanning it once from left to right with a byte
// index, and gives none as soon as something does not fit. The assignment and formula readers
// record byte offsets into the text they read, and the two rewriting functions cut the same text
// at those offsets. A caller must therefore pass the identical text to both steps, with the
// records still in the order they were read. Bits travel separately, matched by position for
// assignments and by name for formula variables.
bool ascii_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool word_char(char c) { return ascii_letter(c) || ascii_digit(c) || c == '_'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

}  // namespace

// Splits a text such as "-2.5 m" into -2.5 and "m". The sign, the digits and an optional exponent
// are scanned by hand, so the number's end is known before anything is parsed; what follows it,
// trimmed, becomes the unit.
std::optional<std::pair<double, std::string>> read_number_unit(std::string_view raw) {
    std::string text = with_ascii_minus(trim_white_space(raw));
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // The sign stays outside the parsed range because std::from_chars does not accept a leading
    // plus; it is applied again after parsing.
    const std::size_t number_start = i;
    bool digit = false;
    while (i < text.size() && (ascii_digit(text[i]) || text[i] == '.')) {
        digit = digit || ascii_digit(text[i]);
        ++i;
    }
    // A lone sign or a lone dot has no digit and is refused. Past this point the text has at least
    // one character, so reading text[0] below is valid.
    if (!digit) return std::nullopt;
    // An e belongs to the number only when digits follow it, perhaps after a sign. "2e3m" gives
    // 2000 and "m", while "5eV" keeps 5 and leaves "eV" as the unit.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && ascii_digit(text[j])) {
            while (j < text.size() && ascii_digit(text[j])) ++j;
            i = j;
        }
    }
    const std::string_view number(text.data() + number_start, i - number_start);
    double parsed = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // The scan above accepts several dots, so "1.2.3" gets this far; from_chars then stops after
    // "1.2" and the mismatch with the scanned end refuses it. A value out of range for a double is
    // refused too.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed)) return std::nullopt;
    std::optional<double> value = text[0] == '-' ? -parsed : parsed;
    std::string unit(trim_white_space(std::string_view(text).substr(i)));
    // A rest that begins with an operator or an opening bracket means an expression such as "3*4",
    // not a number with a unit.
    if (!unit.empty() && std::string_view("(*+-/^").find(unit[0]) != std::string_view::npos) return std::nullopt;
    return std::pair(*value, std::move(unit));
}

// Accepts only a full rectangle of 1 to 40 rows by 1 to 40 columns. One bad row refuses the whole
// table; rows are not skipped or padded.
std::optional<std::vector<std::vector<double>>> read_number_rows(const Json& value) {
    if (!value.is_array() || value.items().empty() || value.items().size() > 40) return std::nullopt;
    std::vector<std::vector<double>> rows;
    for (const Json& row : value.items()) {
        if (!row.is_array()) return std::nullopt;
        const std::size_t n = row.items().size();
        // The first row sets the width that later rows must match.
        if (n < 1 || n > 40 || (!rows.empty() && n != rows[0].size())) return std::nullopt;
        auto numbers = finite_number_list(row.items());
        if (!numbers) return std::nullopt;
        rows.push_back(std::move(*numbers));
    }
    return rows;
}

// Reads up to six name and value pairs, joined by ':' or '=' and separated by white space, commas
// or semicolons. The offsets cover the value alone: "p=T, q: 0" gives p with 2 to 3 and q with 8
// to 9, end excluded.
std::optional<std::vector<Assignment>> read_assignments(std::string_view text) {
    if (text.empty() || text.size() > 400) return std::nullopt;
    std::vector<Assignment> out;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && (ascii_space(text[i]) || text[i] == ',' || text[i] == ';')) ++i;
        if (i >= text.size()) break;
        if (!(ascii_letter(text[i]) || text[i] == '_')) return std::nullopt;
        const std::size_t name_start = i;
        while (i < text.size() && word_char(text[i])) ++i;
        std::string name(text.substr(name_start, i - name_start));
        while (i < text.size() && ascii_space(text[i])) ++i;
        if (i >= text.size() || (text[i] != ':' && text[i] != '=')) return std::nullopt;
        ++i;
        while (i < text.size() && ascii_space(text[i])) ++i;
        const std::size_t value_start = i;
        while (i < text.size() && (ascii_letter(text[i]) || ascii_digit(text[i]))) ++i;
        if (i == value_start) return std::nullopt;
        const std::string v = ascii_lower(text.substr(value_start, i - value_start));
        // The value scan takes the whole run of letters and digits, so "1q" is refused here
        // instead of being read as 1.
        if (v != "0" && v != "1" && v != "f" && v != "t" && v != "true" && v != "false") return std::nullopt;
        // A repeated name would leave two values for one variable. The comparison keeps case, so p
        // and P are different names.
        for (const Assignment& a : out)
            if (a.name == name) return std::nullopt;
        if (out.size() >= 6) return std::nullopt;
        out.push_back(Assignment{std::move(name), value_start, i});
        if (i >= text.size()) break;
    }
    // Text made only of separators reaches this point without a pair.
    if (out.empty()) return std::nullopt;
    return out;
}

// Splits the text into tokens without checking grammar: bracket balance and operator placement are
// not examined. "p & q -> p" yields three occurrences, two operators and the variables p and q.
std::optional<BooleanFormula> read_boolean_formula(std::string_view text) {
    if (text.size() > 400) return std::nullopt;
    static constexpr std::string_view operator_words[] = {"or",  "and",  "not",  "xor",    "iff",
                                                          "nor", "nand", "xnor", "implies"};
    static constexpr char32_t operator_chars[] = {U'!', U'&', U'^', U'|', U'~', 0xAC, 0x2192, 0x2194,
                                                  0x21D2, 0x21D4, 0x2227, 0x2228, 0x2295};
    BooleanFormula f;
    std::size_t operators = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char b = text[i];
        if (ascii_letter(b) || b == '_') {
            const std::size_t start = i;
            while (i < text.size() && word_char(text[i])) ++i;
            const std::string word(text.substr(start, i - start));
            const std::string w = ascii_lower(word);
            // Operator and constant words match in any case, but a variable keeps its spelling, so
            // p and P count as two variables.
            if (std::find(std::begin(operator_words), std::end(operator_words), w) != std::end(operator_words))
                ++operators;
            else if (w != "true" && w != "false")
                f.occurrences.push_back(VariableOccurrence{start, i, word});
            continue;
        }
        // These characters count only as the start of "->" or "=>"; a lone minus or equals sign
        // marks arithmetic or an equation, and the text is refused.
        if (b == '-' || b == '=') {
            if (i + 1 < text.size() && text[i + 1] == '>') {
                ++operators;
                i += 2;
                continue;
            }
            return std::nullopt;
        }
        if (b == '<') {
            if (text.substr(i, 3) == "<->" || text.substr(i, 3) == "<=>") {
                ++operators;
                i += 3;
                continue;
            }
            return std::nullopt;
        }
        // A single 0 or 1 is a truth constant. A following digit, letter or dot, as in "10" or
        // "1.5", makes it some other number.
        if (b == '0' || b == '1') {
            if (i + 1 < text.size() && (text[i + 1] == '.' || ascii_letter(text[i + 1]) || ascii_digit(text[i + 1])))
                return std::nullopt;
            ++i;
            continue;
        }
        if (b == '(' || b == ')') {
            ++i;
            continue;
        }
        // Decodes a whole character and moves i past it, so an operator of several bytes is
        // compared as one code point.
        const char32_t c = next_char(text, i);
        if (is_white_space(c)) continue;
        if (std::find(std::begin(operator_chars), std::end(operator_chars), c) != std::end(operator_chars)) {
            ++operators;
            continue;
        }
        return std::nullopt;
    }
    for (const VariableOccurrence& o : f.occurrences) f.variables.push_back(o.name);
    // unique removes only neighbouring duplicates, so the sort must come first. It also makes the
    // variable order independent of where the names appear.
    std::sort(f.variables.begin(), f.variables.end());
    f.variables.erase(std::unique(f.variables.begin(), f.variables.end()), f.variables.end());
    // A lone name without an operator is not taken as a formula. Six variables bound a full truth
    // table at 64 rows.
    if (operators == 0 || f.variables.empty() || f.variables.size() > 6) return std::nullopt;
    return f;
}

// Anything outside the three true spellings, an empty value included, reads as false.
bool truth_of(std::string_view value) {
    const std::string v = ascii_lower(value);
    return v == "true" || v == "1" || v == "t";
}

// Puts new bits in while keeping each value's style: bits 0 and 1 turn "p=T, q: 0" into "p=F, q:
// 1". Names, separators and spacing are copied unchanged.
std::string rewrite_assignments(std::string_view text, const std::vector<Assignment>& assignments,
                                const std::vector<int>& bits) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t k = 0; k < assignments.size(); ++k) {
        const Assignment& a = assignments[k];
        const std::string_view written = text.substr(a.value_start, a.value_end - a.value_start);
        // A bit list shorter than the assignments fills the rest with false.
        const bool bit = k < bits.size() && bits[k] != 0;
        std::string replacement;
        if (written == "0" || written == "1")
            replacement = bit ? "1" : "0";
        else if (written.size() == 1)
            replacement = bit ? "t" : "f";
        else
            replacement = bit ? "true" : "false";
        // "TRUE" becomes "FALSE" and "T" becomes "F"; the branch below turns "True" into "False".
        // Digits fail this test and need no case change.
        const bool all_upper = std::all_of(written.begin(), written.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (all_upper)
            for (char& c : replacement) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        else if (!written.empty() && written[0] >= 'A' && written[0] <= 'Z' && ascii_letter(replacement[0]))
            replacement[0] = static_cast<char>(replacement[0] - 'a' + 'A');
        out.append(text.substr(from, a.value_start - from));
        out += replacement;
        from = a.value_end;
    }
    // The clamp keeps substr from throwing when the last offset lies past the end.
    out.append(text.substr(std::min(from, text.size())));
    return out;
}

// Finds the bit by the name's position in variables; an unknown name or a missing bit gives 0.
int variable_bit(const std::vector<std::string>& variables, const std::vector<int>& bits, std::string_view name) {
    for (std::size_t i = 0; i < variables.size(); ++i)
        if (variables[i] == name) return i < bits.size() ? bits[i] : 0;
    return 0;
}

// Replaces each variable occurrence with one of the two given texts: with "1" and "0", "p -> q"
// for p true and q false becomes "1 -> 0". Occurrences must be in text order and must not overlap,
// since each copied gap starts where the last one ended.
std::string instantiate_formula(std::string_view text, const std::vector<VariableOccurrence>& occurrences,
                                std::string_view true_text, std::string_view false_text,
                                const std::function<int(std::string_view)>& bit_of) {
    std::string out;
    std::size_t from = 0;
    for (const VariableOccurrence& o : occurrences) {
        out.append(text.substr(from, o.start - from));
        out.append(bit_of(o.name) ? true_text : false_text);
        from = o.end;
    }
    out.append(text.substr(std::min(from, text.size())));
    return out;
}

}  // namespace vel
