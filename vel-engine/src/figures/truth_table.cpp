// The truth table of logic written as text. Nothing is evaluated here: every row is the
// capability's own answer for the text with the row's truth values written in, either
// into the user's assignment list or in place of a formula's variables.
#include "figures/kinds.hpp"

#include "num/num.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

std::string fg(double x) { return answer_number(x, 4); }

// A boolean reads as 1 or 0, a finite number as itself; anything else has no value.
std::optional<double> logic_value(const Json& value) {
    if (value.is_bool()) return value.as_bool() ? 1.0 : 0.0;
    return json_finite(value);
}

// The first output with this symbol decides: if its value is neither boolean nor a finite number
// the result is none, and later outputs of the same name are not consulted.
std::optional<double> chosen_value(const SampleOutputs& outputs, std::string_view symbol) {
    for (const SampleOutput& o : outputs)
        if (o.symbol == symbol) return logic_value(o.value);
    return std::nullopt;
}

// Runs the capability once on `inputs` and reads a single output from its answer. A failed run, an
// absent symbol and a value that is not logical all come back as none, so callers treat them alike
// as a row without a value.
std::optional<double> sample_value(SampleContext& ctx, const InputList& inputs, std::string_view symbol) {
    auto answer = eval_sample(ctx, inputs);
    if (!answer) return std::nullopt;
    return chosen_value(sample_outputs(*ctx.model, ctx.key, *answer), symbol);
}

// The inverse of row_bits: the first variable is the most significant bit. Bits {1, 0, 1} go 1,
// then 2, then 5, so they name row 5. Both functions must keep this order, or the ring would land
// on the wrong row.
std::size_t row_of(const std::vector<int>& bits) {
    std::size_t r = 0;
    for (int b : bits) r = (r << 1) | static_cast<std::size_t>(b & 1);
    return r;
}

// The user gives the truth values: every other row is sampled, the user's own is the answer.
std::optional<FigureParts> assignment_path(SampleContext& ctx, const FigureContext& fc, const TextInput& input,
                                           const std::vector<Assignment>& assignments) {
    // Points into fc.outputs. The primary output wins if it has a logic value; failing that, the
    // first output that has one is tabulated.
    const SampleOutput* chosen = nullptr;
    for (const SampleOutput& o : fc.outputs)
        if (o.symbol == fc.primary && logic_value(o.value)) {
            chosen = &o;
            break;
        }
    if (!chosen)
        for (const SampleOutput& o : fc.outputs)
            if (logic_value(o.value)) {
                chosen = &o;
                break;
            }
    if (!chosen) return std::nullopt;

    // Filled in step, so position i in both lists is the same variable, and the order of the
    // assignments in the text becomes the column order.
    std::vector<std::string> variables;
    std::vector<int> user_bits;
    for (const Assignment& a : assignments) {
        variables.push_back(a.name);
        // The offsets index input.text itself, so `assignments` must have been read from exactly
        // this text.
        user_bits.push_back(truth_of(std::string_view(input.text).substr(a.value_start, a.value_end - a.value_start)));
    }
    const std::size_t n = variables.size();
    const std::size_t rows = std::size_t{1} << n;
    // The user's own row needs no sample, hence the + 1: three variables make 8 rows and need 7
    // samples. Too small a budget gives no figure instead of a partly filled one.
    if (samples_left(ctx) + 1 < rows) return std::nullopt;
    const std::size_t user_row = row_of(user_bits);
    const std::optional<double> user_value = logic_value(chosen->value);

    TruthColumn column{chosen->symbol, {}};
    for (std::size_t r = 0; r < rows; ++r) {
        std::optional<double> v;
        // Reusing the answer already shown to the user saves a sample and keeps the ringed row in
        // agreement with it.
        if (r == user_row) {
            v = user_value;
        } else {
            const std::string text = rewrite_assignments(input.text, assignments, row_bits(n, r));
            v = sample_value(ctx, inputs_with_text(*fc.user_inputs, input.symbol, text), chosen->symbol);
        }
        // A row without a value is still pushed, marked absent, because a row's index in the
        // column is its truth assignment; skipping it would shift the rows after it.
        column.rows.push_back(RowValue{v.has_value(), v.value_or(0.0)});
    }
    std::size_t present = 0, nonzero = 0;
    for (const RowValue& rv : column.rows) {
        // The booleans add as 0 or 1. An absent row carries the filler value 0.0, so `present` has
        // to be tested before its value means anything.
        present += rv.present;
        nonzero += rv.present && rv.value != 0;
    }
    // With fewer than two computed rows there is nothing to compare, so no figure is drawn.
    if (present < 2) return std::nullopt;

    // Four variables still make a list of 16 rows; from five on, 32 or more, the rows are laid out
    // as a map.
    const bool map = n >= 5;
    FigureParts parts;
    parts.body = map ? draw_karnaugh_map(variables, column.rows, user_row, fc.heading)
                     : draw_truth_table(variables, {column}, user_row, fc.heading);
    parts.title = "Truth table: " + chosen->symbol + " for every value of " + cut_between_words(join_texts(variables, ", "), 40);
    parts.caption = capitalize_first(strip_parenthetical(output_title(fc.outputs, chosen->symbol))) + " for each of the " +
                    std::to_string(rows) + " assignments of 0 and 1 to " + join_texts(variables, ", ") +
                    (map ? " (cells ordered as a Karnaugh map)" : "") + ", each computed with that assignment as " +
                    input.symbol + " and your other inputs as entered; " + std::to_string(nonzero) + " of " +
                    std::to_string(rows) + " give a nonzero value. " + (map ? "Ringed cell" : "Ringed row") +
                    ": your " + input.symbol + " (" + cut_between_words(input.text, 40) + ") gives " + chosen->symbol +
                    " = " + (user_value ? fg(*user_value) : std::string()) + ".";
    return parts;
}

// The row that an answer object of variable truth values names, when one does.
std::optional<std::pair<std::string, std::size_t>> answer_ring(const SampleOutputs& outputs,
                                                               const std::vector<std::string>& variables) {
    const std::size_t n = variables.size();
    for (const SampleOutput& o : outputs) {
        if (!o.value.is_object()) continue;
        const JsonObject& members = o.value.members();
        // An empty object would otherwise pass as row 0, and one with more members than there are
        // variables cannot be a plain assignment.
        if (members.empty() || members.size() > n) continue;
        // Variables that the object leaves out stay 0, so a partial assignment still names one
        // row.
        std::vector<int> bits(n, 0);
        bool ok = true;
        for (const auto& [name, v] : members) {
            const auto at = std::find(variables.begin(), variables.end(), name);
            // One unknown name or one value that is neither boolean nor a finite number
            // disqualifies the whole object; the search then moves on to the next output.
            if (at == variables.end()) {
                ok = false;
                break;
            }
            int bit = 0;
            if (v.is_bool())
                bit = v.as_bool();
            else if (auto x = json_finite(v))
                bit = *x != 0;
            else {
                ok = false;
                break;
            }
            bits[static_cast<std::size_t>(at - variables.begin())] = bit;
        }
        if (ok) return std::pair(o.symbol, row_of(bits));
    }
    return std::nullopt;
}

// The capability computes from formulas: probe its constants, find the formulas that move
// its answer, then solve every row with the row's constants in place of the variables.
std::optional<FigureParts> formula_path(SampleContext& ctx, const FigureContext& fc, const std::vector<TextInput>& texts) {
    // Unlike assignment_path, this path takes boolean outputs only, since the answer is read as a
    // signal of whether a formula was true or false.
    const SampleOutput* chosen = nullptr;
    for (const SampleOutput& o : fc.outputs)
        if (o.symbol == fc.primary && o.value.is_bool()) {
            chosen = &o;
            break;
        }
    if (!chosen)
        for (const SampleOutput& o : fc.outputs)
            if (o.value.is_bool()) {
                chosen = &o;
                break;
            }
    if (!chosen) return std::nullopt;
    const std::string symbol = chosen->symbol;
    const std::string title_text = output_title(fc.outputs, symbol);

    const std::vector<FormulaInput> formulas = formula_inputs(texts);
    if (formulas.empty()) return std::nullopt;
    std::vector<std::string> variables;
    for (const FormulaInput& f : formulas)
        for (const VariableOccurrence& o : f.occurrences) variables.push_back(o.name);
    // Sorting must come first because unique drops only adjacent duplicates: the names b, a, a, c
    // become a, b, c. The sorted order fixes which bit of a row number belongs to which variable.
    std::sort(variables.begin(), variables.end());
    variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    const std::size_t n = variables.size();
    // Six variables already mean 64 rows, and each column takes one sample per row.
    if (n > 6 || n == 0) return std::nullopt;
    const std::size_t rows = std::size_t{1} << n;
    // The least that is needed: one probe plus one full column.
    if (samples_left(ctx) < rows + 1) return std::nullopt;

    const InputList& user = *fc.user_inputs;
    // The words for the constants are found by trial. If the capability gives no usable answer
    // with "1" in the formulas, "true" is tried, and the pair that worked is used in every later
    // substitution.
    std::string true_text = "1", false_text = "0";
    std::optional<double> pv = solve_with_formula_text(user, formulas, symbol, true_text, ctx);
    if (!pv) {
        true_text = "true";
        false_text = "false";
        pv = solve_with_formula_text(user, formulas, symbol, true_text, ctx);
        if (!pv) return std::nullopt;
    }
    // The reference point for the columns below: all formulas are true here, and `pv` is the
    // answer that goes with it.
    const InputList base = set_formula_inputs(user, formulas, true_text);

    // Formulas whose value can be read off the answer. The pointers refer to elements of
    // `formulas`, which must stay unchanged while they are in use.
    std::vector<const FormulaInput*> responsive;
    for (const FormulaInput& f : formulas) {
        const std::uint64_t s = samples_left(ctx);
        // What would remain after this probe; the test for 0 keeps the unsigned subtraction from
        // wrapping round.
        const std::uint64_t spare = s == 0 ? 0 : s - 1;
        // A formula is probed only if samples would remain for the columns already accepted, its
        // own column and the answer's column. With 8 rows and nothing accepted yet that is 2 * 8 =
        // 16 after the probe, so at least 17 before it.
        if (spare < (responsive.size() + 2) * rows) continue;
        // Makes this one formula false while the others stay true. If the answer differs from
        // `pv`, the change comes from this formula alone, and the answer reveals its value.
        auto v = sample_value(ctx, inputs_with_text(base, f.symbol, false_text), symbol);
        if (v && *v != *pv) responsive.push_back(&f);
    }

    // Writes row r into a formula's text. With variables a and b, row 2 has bits {1, 0}, so a is
    // replaced by the true text and b by the false text.
    auto instantiate = [&](const FormulaInput& f, std::size_t r) {
        const std::vector<int> bits = row_bits(n, r);
        return instantiate_formula(f.text, f.occurrences, true_text, false_text,
                                   [&](std::string_view name) { return variable_bit(variables, bits, name); });
    };
    std::vector<TruthColumn> columns;
    for (const FormulaInput* f : responsive) {
        TruthColumn column{f->symbol, {}};
        for (std::size_t r = 0; r < rows; ++r) {
            auto v = sample_value(ctx, inputs_with_text(base, f->symbol, instantiate(*f, r)), symbol);
            // The cell holds the formula's value, not the answer's: the same answer as with the
            // constant true means the formula is true in this row. That also holds for a
            // capability whose answer is false when the formula is true.
            column.rows.push_back(RowValue{v.has_value(), v && *v == *pv ? 1.0 : 0.0});
        }
        columns.push_back(std::move(column));
    }
    // A single formula that moves the answer already says everything in its own column. Otherwise
    // a last column gives the answer itself, with all formulas set to the same row at once.
    if (!(formulas.size() == 1 && columns.size() == 1)) {
        TruthColumn column{symbol, {}};
        for (std::size_t r = 0; r < rows; ++r) {
            InputList inputs = user;
            for (const FormulaInput& f : formulas) inputs = inputs_with_text(inputs, f.symbol, instantiate(f, r));
            auto v = sample_value(ctx, inputs, symbol);
            column.rows.push_back(RowValue{v.has_value(), v.value_or(0.0)});
        }
        columns.push_back(std::move(column));
    }
    // At least one column needs two computed rows for the figure to show anything.
    if (!has_two_values(columns)) return std::nullopt;

    const auto ring = answer_ring(fc.outputs, variables);
    std::size_t k = 0;
    // Counts over the last column, which is the answer's column, or the formula's own when it
    // stands alone; the caption below words the count to match.
    for (const RowValue& rv : columns.back().rows) k += rv.present && rv.value != 0;
    const bool map = n >= 5;
    const std::optional<std::size_t> ring_row = ring ? std::optional(ring->second) : std::nullopt;

    std::vector<std::string> symbols;
    for (const FormulaInput& f : formulas) symbols.push_back(f.symbol);
    FigureParts parts;
    // The map has room for one value per cell and shows the last column only, whereas the table
    // shows them all.
    parts.body = map ? draw_karnaugh_map(variables, columns.back().rows, ring_row, fc.heading)
                     : draw_truth_table(variables, columns, ring_row, fc.heading);
    parts.title = "Truth table of " + cut_between_words(join_texts(symbols, " and "), 30) + " over " +
                  cut_between_words(join_texts(variables, ", "), 30);
    std::string caption = "Every assignment of true (1) and false (0) to " + join_texts(variables, ", ") + " (" +
                          std::to_string(rows) + " " + (map ? "cells, ordered as a Karnaugh map" : "rows") +
                          "), each computed with the variables of " + join_texts(symbols, " and ") +
                          " replaced by those values. ";
    std::vector<std::string> formula_labels;
    for (const TruthColumn& c : columns)
        if (c.label != symbol) formula_labels.push_back(c.label);
    const std::string r_text = std::to_string(rows);
    // Only the formula's own column was built, so the count is described as rows that make the
    // formula true.
    if (formula_labels.size() == 1 && columns.back().label != symbol) {
        caption += "Column " + formula_labels[0] + ": the formula's value in that row; " + std::to_string(k) + " of " +
                   r_text + " rows make it true.";
    } else {
        // On a map the formula columns are not drawn, so the caption leaves them out.
        if (!map && !formula_labels.empty())
            caption += "Columns " + join_texts(formula_labels, ", ") + ": each formula's value in that row; ";
        caption += "column " + symbol + " (" + lowercase_leading_word(title_text) +
                   "): the answer for that row's values alone; " + std::to_string(k) + " of " + r_text +
                   " rows give true.";
    }
    if (ring) {
        std::vector<std::string> named;
        const std::vector<int> bits = row_bits(n, ring->second);
        // Lists all n variables, including any the answer object omitted, which read as 0 here
        // just as in answer_ring.
        for (std::size_t i = 0; i < n; ++i) named.push_back(variables[i] + " = " + (bits[i] ? "1" : "0"));
        caption += " Ringed: " + ring->first + " (" + join_texts(named, ", ") + ").";
    }
    parts.caption = std::move(caption);
    return parts;
}

}  // namespace

// Returns a pointer into fc.inputs_info, valid only as long as that list, or null when no input
// has the symbol.
const InputInfo* input_info_of(const FigureContext& fc, std::string_view symbol) {
    for (const InputInfo& info : fc.inputs_info)
        if (info.symbol == symbol) return &info;
    return nullptr;
}

std::optional<Arg> coerced_input(const InputInfo& info, const InputValue& value) {
    if (!info.decl) return std::nullopt;
    auto r = coerce_input(*info.decl, value);
    if (!r) return std::nullopt;
    return std::move(*r);
}

std::string join_texts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// Keeps the order of the user's inputs. Inputs without a known description or of a type other than
// "text" are passed over.
std::vector<TextInput> text_inputs(const FigureContext& fc) {
    std::vector<TextInput> out;
    if (!fc.user_inputs) return out;
    for (const auto& [symbol, value] : *fc.user_inputs) {
        const InputInfo* info = input_info_of(fc, symbol);
        if (!info || info->type != "text") continue;
        if (auto text = input_value_text(value)) out.push_back(TextInput{symbol, std::move(*text)});
    }
    return out;
}

std::vector<FormulaInput> formula_inputs(const std::vector<TextInput>& texts) {
    std::vector<FormulaInput> out;
    for (const TextInput& t : texts) {
        // Stops after three formulas. Texts that do not read as formulas are skipped and do not
        // count towards the three.
        if (out.size() == 3) break;
        if (auto formula = read_boolean_formula(t.text))
            out.push_back(FormulaInput{t.symbol, t.text, std::move(formula->occurrences)});
    }
    return out;
}

// Works on a copy, so the user's inputs stay as entered and can serve as the start of each new
// substitution.
InputList set_formula_inputs(const InputList& user_inputs, const std::vector<FormulaInput>& formulas,
                             std::string_view text) {
    InputList inputs = user_inputs;
    for (const FormulaInput& f : formulas) inputs = inputs_with_text(inputs, f.symbol, text);
    return inputs;
}

std::optional<double> solve_with_formula_text(const InputList& user_inputs, const std::vector<FormulaInput>& formulas,
                                              std::string_view chosen, std::string_view text, SampleContext& ctx) {
    return sample_value(ctx, set_formula_inputs(user_inputs, formulas, text), chosen);
}

// The bits of a row number, first variable most significant: for n = 3, row 5 gives {1, 0, 1}.
// Counting rows upwards therefore changes the last variable fastest.
std::vector<int> row_bits(std::size_t n, std::size_t row) {
    std::vector<int> bits(n);
    for (std::size_t i = 0; i < n; ++i) bits[i] = static_cast<int>((row >> (n - 1 - i)) & 1U);
    return bits;
}

// The two rows must be in the same column; they need to be present, not different from each other.
bool has_two_values(const std::vector<TruthColumn>& columns) {
    for (const TruthColumn& c : columns) {
        std::size_t present = 0;
        for (const RowValue& r : c.rows) present += r.present;
        if (present >= 2) return true;
    }
    return false;
}

// The first text that reads as assignments settles the path: its result is returned even when it
// is none, without trying formulas. Both paths dereference fc.user_inputs, so the null check has
// to come first.
std::optional<FigureParts> truth_table_figure(SampleContext& ctx, const FigureContext& fc) {
    if (!fc.user_inputs) return std::nullopt;
    const std::vector<TextInput> texts = text_inputs(fc);
    if (fc.outputs.empty()) return std::nullopt;
    for (const TextInput& t : texts)
        if (auto assignments = read_assignments(t.text)) return assignment_path(ctx, fc, t, *assignments);
    return formula_path(ctx, fc, texts);
}

}  // namespace vel
