// Lists in a question: bracketed lists and runs of numbers ("3, 5 and 7") placed on list
// inputs.
#include "ask/ask.hpp"

#include <algorithm>

namespace vel {
namespace {

// Caps one run. A longer run is cut here and the scan in read_lists goes on after its last number,
// so the rest can become a second list.
constexpr std::size_t max_run = 2000;

// `token` is the bracketed token, or the first number of a run; the words around it are scored to
// choose an input. `value` is moved out when the list is placed.
struct FoundList {
    std::size_t token = 0;
    Json value;
};

// 1 for a flat list, 2 for a list of lists, 0 when it has no usable depth.
int list_depth(const Json& v) {
    if (!v.is_array()) return 0;
    // Depth is judged by first items alone: [] counts as flat and [[]] as a list of lists.
    if (v.items().empty() || !v.items()[0].is_array()) return 1;
    const Json& first = v.items()[0];
    if (first.items().empty() || !first.items()[0].is_array()) return 2;
    return 0;
}

bool shape_fits(const InputSpec& input, int depth) {
    if (input.type == "vector") return depth == 1;
    if (input.type == "matrix" || input.type == "edges") return depth == 2;
    return false;
}

bool list_capable(const Procedure& p) {
    for (const InputSpec& input : p.inputs)
        if (input.type == "edges" || input.type == "vector" || input.type == "matrix") return true;
    return false;
}

// A run of numbers from `start` separated by "," and/or "and"; the tokens it takes.
std::vector<std::size_t> number_run(const ReadState& s, std::size_t start) {
    const Tokens t = s.tokens;
    std::vector<std::size_t> run{start};
    std::size_t last = start;
    while (run.size() < max_run) {
        std::size_t k = last + 1;
        bool comma = false, conj = false;
        if (k < t.size() && t[k].text == ",") {
            comma = true;
            ++k;
        }
        if (k < t.size() && t[k].kind == 0 && t[k].lower == "and") {
            conj = true;
            ++k;
        }
        // `k` now stands past the separators. A number already used, or one inside a unit, ends
        // the run just as a missing separator does.
        if (!(comma || conj) || k >= t.size() || t[k].kind != 1 || s.used[k] || s.units.inside[k]) break;
        if (conj) {
            // A comma after the number that follows "and" means the "and" did not close the list:
            // "1, 2, 3 and 4, 5" gives 1, 2, 3 and leaves 4 and 5 out.
            if (k + 1 < t.size() && t[k + 1].text == ",") break;
            run.push_back(k);
            break;
        }
        run.push_back(k);
        last = k;
    }
    return run;
}

void place_by_order(ReadState& s, std::vector<FoundList>& lists, const std::vector<const InputSpec*>& inputs) {
    std::size_t cursor = 0;
    for (FoundList& list : lists) {
        const int depth = list_depth(list.value);
        std::size_t k = cursor;
        bool taken = false;
        while (k < inputs.size()) {
            if (depth != 0 && shape_fits(*inputs[k], depth)) {
                taken = true;
                break;
            }
            // An optional input of the wrong shape may be passed over, but a required one holds
            // its place, so the list stays unread.
            if (inputs[k]->required) break;
            ++k;
        }
        if (taken) {
            s.place(inputs[k]->symbol, InputValue::json(std::move(list.value)));
            cursor = k + 1;
        } else {
            ++s.reading.unread;
            // Optional inputs passed over on the way stay behind the cursor, so later lists cannot
            // take them.
            cursor = k;
        }
    }
}

}  // namespace

// Collects lists in the order written, then places them by the words around them, or by input
// order where those words do not settle every list. Tokens taken here are marked used, which keeps
// read_numbers from reading them again.
void read_lists(ReadState& s) {
    const Tokens t = s.tokens;
    // Counted before the scan, so that the first of several pairs, as in "(1, 2) (3, 4)", raises
    // the doubt too.
    std::size_t paren_lists = 0;
    for (const QuestionToken& tok : t)
        if (tok.kind == 2 && !tok.text.empty() && tok.text[0] == '(') ++paren_lists;
    const bool capable = list_capable(s.procedure);

    std::vector<FoundList> lists;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (s.used[i]) continue;
        if (t[i].kind == 2) {
            // "[O III]": a name in brackets, with no number, is no list.
            if (std::ranges::none_of(t[i].text, [](char c) { return c >= '0' && c <= '9'; })) continue;
            // ("n_e [x1e18 m^-3]": a header's unit, which states no value.)
            if (header_unit(t, i)) {
                s.used[i] = true;
                continue;
            }
            // ("B = 20 nT [1] ... [1] measured": a footnote's mark, no list.)
            if (footnote_number(t, i)) {
                s.used[i] = true;
                continue;
            }
            if (t[i].text[0] == '(' && paren_lists >= 2)
                s.reading.doubts.push_back("points written as pairs are read only by a documented form");
            if (auto list = parse_number_list(t[i].text))
                lists.push_back({i, std::move(*list)});
            else
                s.reading.doubts.push_back("a list that is not a list of numbers");
            // Marked even when parsing failed: the doubt already accounts for it.
            s.used[i] = true;
        } else if (t[i].kind == 1 && capable && !s.units.inside[i]) {
            auto run = number_run(s, i);
            // Two numbers make no list: "3 and 5" stays unmarked for read_numbers, while "3, 5 and
            // 7" is taken whole.
            if (run.size() >= 3) {
                JsonArray items;
                for (std::size_t k : run) {
                    items.push_back(Json::number(t[k].number));
                    s.used[k] = true;
                }
                lists.push_back({i, Json::array(std::move(items))});
                i = run.back();
            }
        }
    }
    if (lists.empty()) return;

    const std::vector<const InputSpec*> inputs = open_list_inputs(s.procedure.inputs, s.placed);
    if (lists.size() >= 2 && inputs.size() >= 2) {
        std::vector<std::vector<float>> matrix(lists.size(), std::vector<float>(inputs.size(), 0.0f));
        bool any = false;
        for (std::size_t r = 0; r < lists.size(); ++r) {
            const auto context = words_around(t, lists[r].token, 0);
            const int depth = list_depth(lists[r].value);
            for (std::size_t c = 0; c < inputs.size(); ++c) {
                if (depth == 0 || !shape_fits(*inputs[c], depth)) continue;
                matrix[r][c] = context_score(context, input_word_set(*inputs[c]), s.index.idf);
                any = any || matrix[r][c] > 0.0f;
            }
        }
        MarginAssignment a = assign_by_margin(matrix, 1.25f);
        // All or nothing: if one list has no clear input, the pairs found are dropped. No value
        // has been moved yet, so place_by_order still gets them all.
        if (a.open_rows.empty()) {
            for (const auto& [r, c] : a.pairs) s.place(inputs[c]->symbol, InputValue::json(std::move(lists[r].value)));
            return;
        }
        // With all scores zero the words favour no input, and input order is used without a doubt.
        if (any) s.reading.doubts.push_back("which list is which is not clear from the words before them");
    }
    place_by_order(s, lists, inputs);
}

}  // namespace vel
