// The reader's reply: an outcome with its message, or the reply of one reading with the
// request the desktop can send, and either what is missing or the answer of one solve.
#include "ask/ask.hpp"
#include "engine/engine_private.hpp"
#include "engine/solve.hpp"
#include "json/utf8.hpp"
#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vel {
namespace {

std::string join(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

// The answer object exactly as the compute entry writes it.
Json answer_object(const Answer& answer) {
    auto parsed = parse_json(answer_reply_json(answer));
    return parsed ? std::move(*parsed) : Json::object();
}

// The answer's value, unit and phrase made those of the output `target` among its values, where
// it gives one: what a caller reads as the answer is then the result the question asked for.
void answer_for_target(const Model& model, std::string_view key, Answer& answer, const std::string& target) {
    if (answer.solved_for == target) return;
    const auto given = std::ranges::find_if(answer.values, [&](const OutputValue& o) { return o.symbol == target; });
    if (given == answer.values.end()) return;
    answer.value = given->value.is_number() ? json_number_f64(given->value.number_text()) : std::nullopt;
    answer.unit = given->unit;
    if (const Procedure* p = find_capability(model.procedures, key))
        for (const OutputSpec& o : p->outputs)
            if (o.symbol == target) answer.phrase = o.meaning;
    answer.solved_for = target;
    answer.target = target;
}

// The sign a word or a direction gave a value is no other number ("30 S" is -30).
bool same_size(double stated, double placed) {
    if (!std::isfinite(stated) || !std::isfinite(placed)) return false;
    const double a = std::fabs(stated), b = std::fabs(placed);
    return std::fabs(a - b) <= 1e-12 * std::max(a, b);
}

// A text value that begins with the number as the reader reads it ("0,5 m" of '0,5', "1e400 K"
// of a number past the doubles), its sign aside.
bool text_begins_with(std::string_view text, std::string_view number) {
    if (text.starts_with('-') && !number.starts_with('-')) text.remove_prefix(1);
    if (!text.starts_with(number)) return false;
    std::size_t at = number.size();
    if (at == text.size()) return true;
    if (!is_white_space(next_char(text, at))) return false;
    // (Not the "1" of "1 * 10^5 m/s" or "2 x 10^6 K": the number goes on with its power of ten.)
    const std::size_t rest = text.find_first_not_of(' ', at);
    if (rest == std::string_view::npos) return true;
    std::string_view after = text.substr(rest);
    if (after.starts_with('x') || after.starts_with('X')) {
        after.remove_prefix(1);
        while (after.starts_with(' ')) after.remove_prefix(1);
        if (after.starts_with("10")) return false;
    }
    return text[rest] != '*' && !text.substr(rest).starts_with("\u00d7");
}

// A text the form holds read as a number and a unit, once for all the numbers matched against it.
struct HeldText {
    std::optional<LeadingNumber> lead;
    std::optional<Unit> unit;
    bool lead_read = false, unit_read = false;
};

// How surely the placed value holds the stated number, 0 when it does not:
//   3  a text that begins with the number as the reader reads it ("0,5 m", "1e400 K"),
//   2  the same number, or the one a text begins with as the engine reads a quantity
//      ("3.9*10^26 W", "10^6 K", "-118.3 deg W"),
//   1  only as the percentage a "%" after it says, or as a whole number.
int holds(const QuestionToken& token, bool percent, const InputValue& value, const Unit* unit, HeldText* read = nullptr) {
    const double x = token.number;
    if (const double* f = value.as_float()) {
        if (same_size(x, *f)) return 2;
        return percent && same_size(x, *f * 100.0) ? 1 : 0;
    }
    if (const std::int64_t* i = value.as_int()) {
        if (!std::isfinite(x)) return 0;
        const double whole = std::fabs(static_cast<double>(*i));
        if (std::fabs(x) == whole) return 2;
        return std::trunc(std::fabs(x)) == whole ? 1 : 0;
    }
    if (const std::string* text = value.as_text()) {
        HeldText here;
        if (read == nullptr) read = &here;
        if (!read->lead_read) {
            read->lead_read = true;
            read->lead = read_leading_number(*text);
        }
        const std::optional<LeadingNumber>& lead = read->lead;
        // (The unit the form holds it in, where the number is written with one: "M = 1 Msun, r = 1
        // au" holds the 1 au in r, not the 1 Msun.)
        if (unit && lead && !read->unit_read) {
            read->unit_read = true;
            if (std::expected<Unit, std::string> u = parse_unit(trim_chars(std::string_view(*text).substr(lead->length), is_white_space)))
                read->unit = *u;
        }
        const std::optional<Unit>& held = read->unit;
        // ("D = 1391400 km" held as "1391400000 m": the same size in another unit.)
        if (unit && held) {
            if (!(held->dim == unit->dim)) return 0;
            // (In the stated unit: "1e308 Gyr" in seconds is past the doubles.)
            // (As written, in a unit of its kind: "2e308 T", a number past the doubles, is held whole.)
            if (text_begins_with(*text, token.text)) {
                const bool same = unit->offset == held->offset && same_size(x, lead->value * (held->scale / unit->scale));
                return same || !std::isfinite(x) || !std::isfinite(lead->value) ? 3 : 0;
            }
            const bool same = unit->offset == held->offset && same_size(x, lead->value * (held->scale / unit->scale));
            return same ? 1 : 0;
        }
        if (text_begins_with(*text, token.text)) return 3;
        return lead && same_size(x, lead->value) ? 2 : 0;
    }
    if (const Json* json = value.as_json(); json != nullptr && token.kind == token_list) {
        const std::optional<Json> list = parse_number_list(token.text);
        return list && json_equal(*list, *json) ? 3 : 0;
    }
    return 0;
}

// "the 6th", "1st-contact": a number read as a place in a row is the last a value of the
// same size is taken from ("6th-magnitude stars (6.0 each)" places the 6.0).
bool ordinal(Tokens tokens, std::size_t k) {
    if (k + 1 >= tokens.size() || tokens[k + 1].spaced || tokens[k + 1].kind != token_word) return false;
    const std::string_view w = tokens[k + 1].lower;
    if (w.size() < 2 || (w.size() > 2 && w[2] != '-')) return false;
    const std::string_view end = w.substr(0, 2);
    return end == "st" || end == "nd" || end == "rd" || end == "th";
}

Json strings_json(std::vector<std::string> items) {
    JsonArray values;
    for (std::string& v : items) values.push_back(Json::string(std::move(v)));
    return Json::array(std::move(values));
}

Json unplaced_json(Tokens tokens, const Reading& reading) { return strings_json(unplaced_values(tokens, reading)); }

}  // namespace

namespace {

// How the list of numbers not placed quotes a token: as written, but "[10^6 cm^-3]" (a table's
// header, brackets around one number and its unit) by its number.
std::string unplaced_quote(const QuestionToken& t) {
    if (t.kind != token_list || t.text.size() < 3 || t.text.find(',') != std::string::npos) return written_text(t);
    const std::string_view inner = std::string_view(t.text).substr(1, t.text.size() - 2);
    std::size_t n = 0;
    while (n < inner.size() && std::string_view("0123456789.eE^+-*").find(inner[n]) != std::string_view::npos) ++n;
    const std::string_view rest = inner.substr(n);
    if (n == 0 || inner[0] == 'e' || inner[0] == 'E' || rest.empty() || rest[0] != ' ') return written_text(t);
    return std::string(inner.substr(0, n));
}

}  // namespace

// The hours or the minutes of a time of day written "08:00", "23:59:60".
bool clock_part(Tokens tokens, std::size_t k) {
    const auto digits = [&](std::size_t j) {
        return j < tokens.size() && tokens[j].kind == token_number && tokens[j].text.size() == 2 &&
               std::ranges::all_of(tokens[j].text, [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto colon = [&](std::size_t j) { return j < tokens.size() && tokens[j].text == ":" && !tokens[j].spaced; };
    // (The minutes may open a row of comma-separated values: "08:00,5.1,6.2".)
    const auto minutes = [&](std::size_t j) {
        return digits(j) || (j < tokens.size() && tokens[j].kind == token_number && tokens[j].text.size() > 3 &&
                             tokens[j].text[2] == ',' && std::isdigit(static_cast<unsigned char>(tokens[j].text[0])) &&
                             std::isdigit(static_cast<unsigned char>(tokens[j].text[1])));
    };
    if (!digits(k) && !(tokens[k].kind == token_number && tokens[k].text.size() == 1 && colon(k + 1) && minutes(k + 2)))
        return false;
    return (colon(k + 1) && minutes(k + 2) && !tokens[k + 2].spaced) || (k >= 2 && colon(k - 1) && !tokens[k].spaced && tokens[k - 2].kind == token_number);
}

std::optional<std::string> header_unit(Tokens tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.kind != token_list || t.text.size() < 3 || t.text[0] != '[' || t.text.find(',') != std::string::npos) return std::nullopt;
    // (After the name it is of, or opening a column's header.)
    if (k > 0 && tokens[k - 1].kind != token_word && !(tokens[k - 1].kind == token_symbol && listed(tokens[k - 1].text, {";", "\n"})))
        return std::nullopt;
    std::string_view inner = std::string_view(t.text).substr(1, t.text.size() - 2);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    // The scale: "x1e18", "× 10^6", "*1e3", "10^6", "1e18", "10³".
    if (inner.starts_with("x") || inner.starts_with("*")) inner.remove_prefix(1);
    else if (inner.starts_with("\u00d7")) inner.remove_prefix(2);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    const std::string_view first = inner.substr(0, inner.find(' '));
    const bool scaled = first.size() < inner.size() &&
                        (first.starts_with("10^") || first.starts_with("1e") || first.starts_with("1E") ||
                         (first.size() > 2 && first.starts_with("10") && static_cast<unsigned char>(first[2]) >= 0x80));
    std::string_view unit = scaled ? inner.substr(first.size()) : inner;
    const std::vector<QuestionToken> read = tokenize_question("1 " + std::string(unit));
    if (read.size() < 2) return std::nullopt;
    const QuestionUnits units = question_units(read);
    if (!units.after[0] || units.after[0]->tokens_used + 1 != read.size()) return std::nullopt;
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    return scaled ? std::string(first) + " " + std::string(unit) : std::string();
}

namespace {

// Each input holds one stated number, matched surest first: "30 kpc" is not taken for an
// Om of 0.3 as a percentage before "0.3" itself is, nor "1st" for "1.0 Rjup" before "1.0".
// (Where two inputs hold the same value, "The declination of object 1 is 0 deg ... The right ascension
// of object 1 is 0 deg", the one whose name the words before the number say, where the capability
// is known.)
std::vector<std::pair<std::size_t, std::size_t>> match_placed(Tokens tokens, const Reading& reading,
                                                              std::vector<std::size_t> stated, const QuestionUnits& units,
                                                              const Procedure* procedure = nullptr) {
    const auto named_before = [&](std::size_t k, std::size_t i) {
        if (procedure == nullptr) return 0;
        const InputSpec* in = nullptr;
        for (const InputSpec& x : procedure->inputs)
            if (x.symbol == reading.inputs[i].first) in = &x;
        if (in == nullptr) return 0;
        const std::vector<QuestionToken>& meaning = model_text_tokens(in->meaning);
        const std::string symbol = engine_detail::lower_text(in->symbol);
        int count = 0;
        for (std::size_t j = k; j-- > 0 && j + 8 > k;) {
            const QuestionToken& w = tokens[j];
            // (Over a label's number, "object 1", to the mark before.)
            if (w.kind == token_symbol && listed(w.text, {".", ";", ",", "?", "!"})) break;
            // ("of object 2 equal to 0 deg": a label's small number after its word.)
            const bool label = w.kind == token_number && w.text.size() <= 2 && j >= 1 && tokens[j - 1].kind == token_word &&
                               !(j < units.after.size() && units.after[j]);
            if (w.kind == token_number && !label &&
                (j + 1 >= tokens.size() || tokens[j + 1].kind != token_word ||
                 !listed(tokens[j + 1].lower, {"is", "was", "has", "at", "of"})))
                break;
            // (The label tells "object 2" from "object 1".)
            if (label)
                for (const QuestionToken& m : meaning)
                    if (m.kind == token_number && m.text == w.text) count += 2;
            if (w.kind != token_word) continue;
            if (w.lower == symbol) count += 2;
            for (const QuestionToken& m : meaning)
                if (m.kind == token_word && !is_stop_word(m.lower) && m.lower == w.lower) ++count;
        }
        return count;
    };
    // (A number the reading set aside, knowing what it is, holds no input where another of the
    // same size may: "a lens at z = 0.3; ... Ωm = 0.3".)
    // (Nor the day of a date where a value of its size is stated too: "On 3 March ... replaced by 3 Lsun".)
    std::ranges::stable_partition(stated, [&](std::size_t k) {
        return std::ranges::none_of(reading.accounted, [&](const auto& a) { return a.first == k; }) &&
               !date_number(tokens, units, k);
    });
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::vector<bool> input_taken(reading.inputs.size(), false), placed(stated.size(), false);
    // How surely each stated number is each input's value, worked out once (-1 while not yet).
    std::vector<std::int8_t> sureness_of(stated.size() * reading.inputs.size(), -1);
    std::vector<HeldText> texts(reading.inputs.size());
    const auto held_as = [&](std::size_t s, std::size_t i) {
        std::int8_t& h = sureness_of[s * reading.inputs.size() + i];
        if (h < 0) {
            const std::size_t k = stated[s];
            const bool percent = k + 1 < tokens.size() && tokens[k + 1].text == "%";
            h = static_cast<std::int8_t>(holds(tokens[k], percent, reading.inputs[i].second,
                                               k < units.after.size() && units.after[k] ? &units.after[k]->unit : nullptr,
                                               &texts[i]));
        }
        return static_cast<int>(h);
    };
    // (The parts of a date stamp are held from the stamp, not from a number of their size: "at 10:00
    // UT two days after 2024-01-10".)
    for (std::size_t i = 0; i < reading.inputs.size(); ++i)
        input_taken[i] = std::ranges::any_of(reading.stamp_inputs, [&](const auto& s) {
            return s.second == reading.inputs[i].first && s.first < tokens.size() && tokens[s.first].stamp;
        });
    for (bool ordinals : {false, true})
        for (int sureness = 3; sureness >= 1; --sureness)
            for (std::size_t s = 0; s < stated.size(); ++s) {
                const std::size_t k = stated[s];
                if (placed[s] || ordinal(tokens, k) != ordinals) continue;
                std::optional<std::size_t> best;
                std::vector<std::size_t> tied;
                for (std::size_t i = 0; i < reading.inputs.size(); ++i)
                    if (!input_taken[i] && held_as(s, i) == sureness) {
                        if (!best) best = i;
                        if (procedure == nullptr) break;
                        tied.push_back(i);
                    }
                if (tied.size() > 1) {
                    int best_named = -1;
                    for (std::size_t i : tied)
                        if (const int named = named_before(k, i); named > best_named) {
                            best = i;
                            best_named = named;
                        }
                }
                // (Nor one whose name the words before it do not say, where they say another's that
                // holds it less surely: "The eccentricity of the orbit is 0" is e's, not nu1's "0 rad".)
                if (best && procedure != nullptr && named_before(k, *best) == 0)
                    for (std::size_t i = 0; i < reading.inputs.size(); ++i)
                        if (!input_taken[i] && i != *best && held_as(s, i) > 0 && named_before(k, i) >= 2) {
                            best = i;
                            break;
                        }
                if (best) {
                    input_taken[*best] = placed[s] = true;
                    out.emplace_back(*best, k);
                }
            }
    return out;
}

}  // namespace

namespace {

// A word of capitals, or capitals and digits: "NGC", "SS", "HD", "Q".
bool capital_letters(std::string_view w) {
    return !w.empty() && std::ranges::all_of(w, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }) &&
           w[0] >= 'A' && w[0] <= 'Z';
}

struct TakenNumbers {
    std::vector<std::pair<std::string, std::string>> numbers;
    std::vector<std::string> left;  // the number tokens left, as written
};
thread_local TakenNumbers taken_numbers_read;

std::vector<std::string> number_texts(Tokens tokens) {
    std::vector<std::string> out;
    for (const QuestionToken& t : tokens)
        if (t.kind == token_number || t.kind == token_list) out.push_back(t.text);
    return out;
}

}  // namespace

bool span_of_time_words(Tokens tokens, std::size_t k) {
    return k + 1 < tokens.size() && tokens[k].kind == token_word &&
           listed(tokens[k].lower, {"two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"}) &&
           listed(tokens[k + 1].lower, {"seconds", "minutes", "hours", "days", "nights", "weeks", "months", "years"});
}

void note_taken_numbers(std::vector<std::pair<std::string, std::string>> taken, const std::vector<QuestionToken>& after) {
    taken_numbers_read.numbers = std::move(taken);
    taken_numbers_read.left = taken_numbers_read.numbers.empty() ? std::vector<std::string>{} : number_texts(Tokens(after));
}

std::vector<std::pair<std::string, std::string>> taken_numbers(Tokens tokens) {
    if (taken_numbers_read.numbers.empty() || number_texts(tokens) != taken_numbers_read.left) return {};
    return taken_numbers_read.numbers;
}

std::vector<std::pair<std::string, std::string>> set_aside_values(Tokens tokens, const Reading& reading, const QuestionUnits& units) {
    std::vector<std::pair<std::string, std::string>> out = taken_numbers(tokens);
    std::vector<std::size_t> numbers;
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if ((tokens[k].kind == token_number || tokens[k].kind == token_list) && !units.inside[k]) numbers.push_back(k);
    std::vector<bool> placed(tokens.size(), false);
    for (const auto& [input, k] : match_placed(tokens, reading, numbers, units)) placed[k] = true;
    for (const auto& [k, input] : reading.stamp_inputs) {
        placed[k] = true;
        // (The minutes and seconds of a time held from its hour: "10:00".)
        for (std::size_t j = k; j + 2 < tokens.size() && tokens[j + 1].text == ":" && !tokens[j + 1].spaced && clock_part(tokens, j + 2);
             j += 2)
            placed[j + 2] = true;
    }
    const auto quote = [&](std::size_t k) {
        std::string q = written_text(tokens[k]);
        if (units.after[k])
            for (std::size_t j = k + 1; j <= k + units.after[k]->tokens_used && j < tokens.size(); ++j)
                q += (tokens[j].spaced ? " " : "") + written_text(tokens[j]);
        return q;
    };
    std::size_t clock_end = 0;
    std::optional<bool> before_change;  // (asked once, of the first number that needs it)
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        if (placed[k] || k < clock_end) continue;
        if (span_of_time_words(tokens, k)) {
            out.emplace_back(t.text + " " + tokens[k + 1].text, "a span of time");
            continue;
        }
        // (A time or a zone whole as the question writes it: "9 pm UTC-5".)
        if (t.stamp) {
            out.emplace_back(t.text, "a date or time");
            continue;
        }
        if ((t.kind != token_number && t.kind != token_list) || units.inside[k]) continue;
        if (t.kind == token_list && std::ranges::none_of(t.text, [](char c) { return c >= '0' && c <= '9'; })) continue;
        // ("B = 20 nT [1] ... [1] measured": a footnote's mark, no value of the question.)
        if (footnote_number(tokens, k)) {
            const bool bracketed = k >= 1 && footnote_mark_length(tokens, k - 1) == 3;
            out.emplace_back(bracketed ? "(" + written_text(t) + ")" : written_text(t), "a footnote mark");
            continue;
        }
        std::string what;
        if (header_unit(tokens, k)) what = "the scale of a unit";
        else if (t.kind == token_list && !parse_number_list(t.text) && prose_list(t.text)) what = "a remark";
        else if (std::ranges::find(reading.no_values, k) != reading.no_values.end()) what = "a label";
        else if (t.kind == token_number && k > 0 && !t.spaced && t.text.starts_with('.') &&
                 (tokens[k - 1].kind == token_word || tokens[k - 1].kind == token_number))
            what = "a piece of a word";
        else if (t.kind == token_number && clock_part(tokens, k)) {
            // ("09:15": the time whole, as written.)
            std::string time = written_text(t);
            std::size_t j = k;
            while (j + 2 < tokens.size() && tokens[j + 1].text == ":" && !tokens[j + 1].spaced && clock_part(tokens, j + 2)) {
                time += ":" + written_text(tokens[j + 2]);
                j += 2;
            }
            clock_end = j + 1;
            out.emplace_back(std::move(time), "a time of day");
            continue;
        } else if (date_number(tokens, units, k)) {
            what = "a date";
        } else if (auto a = std::ranges::find_if(reading.accounted, [&](const auto& x) { return x.first == k; });
                   a != reading.accounted.end()) {
            what = a->second;
        } else if (t.kind == token_number && (reference_label(tokens, units, k) || label_like_number(tokens, k) ||
                                              (k > 0 && tokens[k - 1].kind == token_word && capital_letters(tokens[k - 1].text)))) {
            // ("NGC 1316", "SS 433", "frame 0412", "Question 3 of 8": a number of a name.)
            what = "a label";
        } else if (t.kind == token_number && !units.after[k] && t.text.size() == 4 && t.number >= 1000 && t.number < 3000 &&
                   std::ranges::all_of(t.text, [](char c) { return c >= '0' && c <= '9'; }) && k > 0 &&
                   (listed(tokens[k - 1].lower, {"in", "since", "from", "of", "by", "until", "during", "around", "circa", "the",
                                                 "our", "my", "(", "before", "after"}) ||
                    month_word(tokens[k - 1]))) {
            // ("In 2019 we measured", "the 2022 revision", "our 2022 spectra": a year.)
            what = "a year";
        } else if (t.kind == token_number && !units.after[k] && t.number >= 0 && t.number == std::floor(t.number) &&
                   k + 1 < tokens.size() && tokens[k + 1].kind == token_word && tokens[k + 1].lower.size() > 2 &&
                   tokens[k + 1].lower.ends_with('s')) {
            // ("9 students", "40 frames", "5 spectra co-added" is not: "3 companions".)
            what = "a count";
        } else if (before_change ? *before_change : *(before_change = asks_before_change(tokens))) {
            what = "a value of another time";
        }
        // (A label is the number alone: "TOI-700 d" names no 700 days.)
        out.emplace_back(what == "a label" ? written_text(t) : quote(k), what);
    }
    return out;
}

std::vector<std::pair<std::size_t, std::size_t>> placed_numbers(Tokens tokens, const Reading& reading,
                                                                 const QuestionUnits& units, const Procedure* procedure) {
    std::vector<std::size_t> stated;
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if ((tokens[k].kind == token_number || tokens[k].kind == token_list) && !units.inside[k] && !footnote_number(tokens, k))
            stated.push_back(k);
    return match_placed(tokens, reading, stated, units, procedure);
}

std::vector<std::string> unplaced_values(Tokens tokens, const Reading& reading) {
    const QuestionUnits units = question_units(tokens);
    std::vector<std::size_t> stated;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        // ("2026-03-04 21:15": a date or time stamp whole, where the reading took it for its parts
        // and could not place them.)
        if (t.stamp && std::ranges::find(reading.unplaced_stamps, k) != reading.unplaced_stamps.end()) stated.push_back(k);
        if (t.kind != token_number && t.kind != token_list) continue;
        // ("[O III]": brackets around words hold no number.)
        if (t.kind == token_list && std::ranges::none_of(t.text, [](char c) { return c >= '0' && c <= '9'; })) continue;
        // ("n_e [x1e18 m^-3]": a header's unit and scale.)
        if (header_unit(tokens, k)) continue;
        // ("[pencil: see lecture 9]": a remark in brackets, which the accounting of the words reads.)
        if (t.kind == token_list && !parse_number_list(t.text) && prose_list(t.text)) continue;
        if (std::ranges::find(reading.no_values, k) != reading.no_values.end()) continue;
        // ("B = 20 nT [1] ... [1] typical value": a footnote's mark.)
        if (footnote_number(tokens, k)) continue;
        // The "3" of "cm^-3" spells a unit, not a value.
        if (k < units.inside.size() && units.inside[k]) continue;
        // ("Rp = inf.5-Rearth, ..., b = 0.5": a fraction glued to the word before it is a piece of a word
        // that is no number, not a number of the question; no input holds it, whatever input holds its
        // value.)
        // ("P = 1e+308.5-d": nor one glued to a number before it, a piece of a number no one reads.)
        if (t.kind == token_number && k > 0 && !t.spaced && t.text.starts_with('.') &&
            (tokens[k - 1].kind == token_word || tokens[k - 1].kind == token_number))
            continue;
        // ("at 08:00 and 09:30": a time of day is one time, not numbers of the question.)
        if (t.kind == token_number && !reading.takes_clock && clock_part(tokens, k)) continue;
        if (!reading.takes_date && date_number(tokens, units, k)) continue;
        stated.push_back(k);
    }
    std::vector<bool> placed(stated.size(), false);
    std::vector<std::size_t> numbers;
    for (std::size_t k : stated)
        if (!tokens[k].stamp) numbers.push_back(k);
    for (const auto& [input, k] : match_placed(tokens, reading, numbers, units)) placed[static_cast<std::size_t>(std::ranges::find(stated, k) - stated.begin())] = true;
    std::vector<std::string> out;
    std::size_t clock_end = 0;  // past the parts of a time of day or an angle already named whole
    for (std::size_t s = 0; s < stated.size(); ++s) {
        const std::size_t k = stated[s];
        if (placed[s] || k < clock_end) continue;
        if (tokens[k].stamp) {
            out.push_back(written_text(tokens[k]));
            continue;
        }
        // ("JD for 15 March 2024, 08:30 UT?": a time of day whole, as written, "08:30".)
        if (clock_part(tokens, k) && k + 2 < tokens.size() && tokens[k + 1].text == ":") {
            std::string time = written_text(tokens[k]);
            std::size_t j = k;
            while (j + 2 < tokens.size() && tokens[j + 1].text == ":" && !tokens[j + 1].spaced && clock_part(tokens, j + 2)) {
                time += ":" + written_text(tokens[j + 2]);
                j += 2;
            }
            clock_end = j + 1;
            out.push_back(std::move(time));
            continue;
        }
        // ("RA 10h 20m 30s": a value in a base of sixty whole, as written, one value.)
        if (const std::size_t end = sexagesimal_end(tokens, k); end > k + 2) {
            bool part_placed = false;
            for (std::size_t s2 = s + 1; s2 < stated.size() && stated[s2] < end; ++s2) part_placed = part_placed || placed[s2];
            if (!part_placed) {
                std::string whole;
                for (std::size_t j = k; j < end; ++j) whole += (j > k && tokens[j].spaced ? " " : "") + written_text(tokens[j]);
                clock_end = end;
                out.push_back(std::move(whole));
                continue;
            }
        }
        // ("H-beta,510.4,486.13", "2015,8.1": numbers a row of comma-separated values writes, which no
        // thousands make; one token that holds no number, listed as the numbers it writes.)
        // ("5. x 10^ 1": a power of ten written with blanks, which is read as no number: listed whole,
        // no piece of it.)
        {
            std::size_t j = k + 1;
            if (j < tokens.size() && tokens[j].text == "." && !tokens[j].spaced) ++j;
            if (j + 3 < tokens.size() && listed(tokens[j].lower, {"x", "\u00d7", "*"}) && tokens[j + 1].text == "10" &&
                tokens[j + 2].text == "^" && tokens[j + 3].kind == token_number) {
                std::string whole;
                for (std::size_t m = k; m <= j + 3; ++m) whole += (m > k && tokens[m].spaced ? " " : "") + written_text(tokens[m]);
                clock_end = j + 4;
                out.push_back(std::move(whole));
                continue;
            }
        }
        // ("transparency 4/5": two numbers with a slash between them and no blank are one figure, which
        // the question writes whole; a list names it as written, no piece of it.)
        if (tokens[k].kind == token_number && s + 1 < stated.size() && stated[s + 1] == k + 2 && !placed[s + 1] &&
            tokens[k + 1].kind == token_symbol && tokens[k + 1].text == "/" && !tokens[k + 1].spaced && !tokens[k + 2].spaced &&
            !(k + 3 < tokens.size() && tokens[k + 3].kind == token_symbol && listed(tokens[k + 3].text, {"/", "*", "^"}) &&
              !tokens[k + 3].spaced) &&
            !(k > 0 && tokens[k - 1].kind == token_symbol && listed(tokens[k - 1].text, {"/", "*", "^"}) && !tokens[k].spaced)) {
            out.push_back(unplaced_quote(tokens[k]) + "/" + unplaced_quote(tokens[k + 2]));
            clock_end = k + 3;
            continue;
        }
        const std::string quote = unplaced_quote(tokens[k]);
        if (tokens[k].kind == token_number && !std::isfinite(tokens[k].number) && quote.find(',') != std::string::npos &&
            quote.find(' ') == std::string::npos) {
            std::vector<std::string> cells;
            for (std::size_t from = 0; from <= quote.size();) {
                const std::size_t comma = std::min(quote.find(',', from), quote.size());
                cells.push_back(quote.substr(from, comma - from));
                from = comma + 1;
            }
            const auto digits = [](std::string_view c) {
                return !c.empty() && std::ranges::all_of(c, [](char x) { return x >= '0' && x <= '9'; });
            };
            const bool thousands = cells.front().size() <= 3 && digits(cells.front()) &&
                                   std::all_of(cells.begin() + 1, cells.end(), [&](const std::string& c) {
                                       return (c.size() == 3 && digits(c)) ||
                                              (c.size() > 4 && c[3] == '.' && digits(std::string_view(c).substr(0, 3)));
                                   });
            const bool fraction_inside =
                std::any_of(cells.begin(), cells.end() - 1, [](const std::string& c) { return c.find('.') != std::string::npos; });
            // ("08:00,5.1,6.2": the first cell the minutes of a time of day, which is no number here.)
            const bool minutes = !reading.takes_clock && k >= 2 && tokens[k - 1].text == ":" && !tokens[k - 1].spaced &&
                                 tokens[k - 2].kind == token_number && cells.front().size() == 2;
            // ("1234,5", "1.234,5": a decimal comma after digits, or after thousands parted by points, is
            // one number written as some languages write it, which the reader does not read.)
            const bool point_groups = [&] {
                const std::string_view c = cells.front();
                std::size_t at = c.find('.');
                if (at == std::string_view::npos || at == 0 || at > 3 || !digits(c.substr(0, at))) return false;
                for (; at < c.size(); at += 4)
                    if (c[at] != '.' || !digits(c.substr(at + 1, 3)) || c.substr(at + 1, 3).size() != 3) return false;
                return true;
            }();
            const bool decimal_comma = cells.size() == 2 && digits(cells.back()) && (digits(cells.front()) || point_groups);
            if (!thousands && !decimal_comma && (fraction_inside || minutes || cells.front().size() > 3 || cells.size() > 2) &&
                std::ranges::none_of(cells, [](const std::string& c) { return c.empty(); })) {
                for (std::size_t c = minutes ? 1 : 0; c < cells.size(); ++c) out.push_back(std::move(cells[c]));
                continue;
            }
        }
        // ("declination minus twenty three": a number said all in words, with the word of its sign.)
        if (k > 0 && tokens[k - 1].kind == token_word && listed(tokens[k - 1].lower, {"minus", "negative"}) &&
            std::ranges::none_of(quote, [](char c) { return c >= '0' && c <= '9'; })) {
            out.push_back(tokens[k - 1].text + " " + quote);
            continue;
        }
        // ("1 hour, 30 minutes", "10h 20m 30s": a span in several units made one number, listed with
        // its last unit as written.)
        if (tokens[k].kind == token_number && k + 1 < tokens.size() && tokens[k + 1].kind == token_word &&
            !tokens[k + 1].written.empty() &&
            std::ranges::any_of(tokens[k].written, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); })) {
            out.push_back(quote + (tokens[k + 1].spaced ? " " : "") + tokens[k + 1].written);
            continue;
        }
        out.push_back(quote);
    }
    return out;
}

void set_member(Json& object, std::string_view key, Json value) {
    JsonObject& members = object.members();
    for (JsonMember& m : members)
        if (m.first == key) {
            m.second = std::move(value);
            return;
        }
    members.emplace_back(std::string(key), std::move(value));
}

void remove_member(Json& object, std::string_view key) {
    JsonObject& members = object.members();
    auto it = std::find_if(members.begin(), members.end(), [&](const JsonMember& m) { return m.first == key; });
    if (it == members.end()) return;
    // The last member takes the removed one's place; only the last member is ever removed.
    if (it + 1 != members.end()) *it = std::move(members.back());
    members.pop_back();
}

std::pair<std::string, std::string> capability_name_kind(const Model& model, std::string_view key) {
    for (const Relation& r : model.relations)
        if (r.key == key) return {r.name, "formula"};
    for (const Procedure& p : model.procedures)
        if (p.key == key) return {p.name, "procedure"};
    return {};
}

AskReply ask_outcome_reply(std::string_view code, std::string_view message) {
    return Json::object({{"outcome", Json::string(std::string(code))},
                         {"capability", Json()},
                         {"inputs", Json::object()},
                         {"target", Json()},
                         {"message", Json::string(std::string(message))}});
}

JsonArray alternatives_json(const Model& model, const std::vector<std::string>& keys) {
    JsonArray out;
    out.reserve(keys.size());
    for (const std::string& key : keys)
        out.push_back(Json::object({{"capability", Json::string(key)},
                                    {"name", Json::string(capability_name_kind(model, key).first)}}));
    return out;
}

InputValue clone_input_value(const InputValue& value) { return InputValue{value.value}; }

InputList clone_inputs(const InputList& inputs) {
    InputList out;
    out.reserve(inputs.size());
    for (const auto& [symbol, value] : inputs) out.emplace_back(symbol, clone_input_value(value));
    return out;
}

AskReply reading_result(const Model& model, const Reading& read, std::string_view label, JsonArray alternatives,
                        Tokens tokens, const QuestionIndex* index, const QuestionUnits* units) {
    auto [name, kind] = capability_name_kind(model, read.key);
    // Every word of the question accounted for, or the reply says which is not.
    Reading reading = read;
    reading.inputs = clone_inputs(read.inputs);
    std::shared_ptr<const QuestionIndex> own_index;
    if (!index) index = (own_index = question_index(model)).get();
    std::optional<QuestionUnits> own_units;
    if (!units) units = &own_units.emplace(question_units(tokens));
    account_for_words(model, *index, reading, tokens, *units);

    Json inputs = Json::object();
    for (const auto& [symbol, value] : reading.inputs) set_member(inputs, symbol, input_to_json(value));

    const bool formula = kind == "formula";
    Json request_target = formula && reading.target ? Json::string(*reading.target) : Json();
    Json request = Json::object({{"key", Json::string(reading.key)}, {"inputs", inputs}, {"target", request_target}});

    Json reply = Json::object({{"capability", Json::string(reading.key)},
                               {"name", Json::string(name)},
                               {"kind", Json::string(kind)},
                               {"inputs", inputs},
                               {"target", reading.target ? Json::string(*reading.target) : Json()},
                               {"request", std::move(request)},
                               {"reading", Json::string(std::string(label))}});
    if (!alternatives.empty()) set_member(reply, "alternatives", Json::array(std::move(alternatives)));

    // Every number the question states and the form does not hold, with what it is. One this
    // reader cannot tell what it is may be a value the answer needed: the reply stops at the form.
    std::vector<std::pair<std::string, std::string>> aside;
    std::vector<std::string> untold;
    if (reading.complete()) {
        aside = set_aside_values(tokens, reading, *units);
        for (const auto& [value, what] : aside)
            if (what.empty()) untold.push_back(value);
    }
    if (!reading.complete() || !untold.empty()) {
        std::vector<std::string> problems;
        // The question may well give what is missing in words this reader does not read ("one
        // light-year", "today"): the reader says what it has no value for, not that the question
        // lacks it.
        std::vector<std::string> unread_inputs;
        for (const std::string& n : reading.needs)
            if (std::ranges::find(reading.withheld, n) == reading.withheld.end()) unread_inputs.push_back(n);
        if (!unread_inputs.empty()) problems.push_back("this reader read no value for: " + join(unread_inputs, ", "));
        // The count is that of the list beside it, the numbers the form does not hold as a person
        // reads them: a right ascension "10h 20m 30s" is one, "5, 6 and 7 mas" three.
        std::vector<std::string> unplaced = unplaced_values(tokens, reading);
        if (!unplaced.empty()) problems.push_back(std::to_string(unplaced.size()) + " stated value(s) could not be placed");
        for (const std::string& d : reading.doubts) problems.push_back(d);
        for (const std::string& value : untold) problems.push_back("this reader cannot tell what " + value + " is");
        // (A value read and set aside that no list names, such as a piece of a date: still a value
        // not read.)
        if (problems.empty()) problems.push_back("the question states a value this reader could not read");
        JsonArray needs;
        for (const std::string& n : reading.needs) needs.push_back(Json::string(n));
        set_member(reply, "outcome", Json::string("NEEDS_INPUT"));
        set_member(reply, "needs", Json::array(std::move(needs)));
        set_member(reply, "message", Json::string("This looks like " + name + ", but the question could not be read completely (" +
                                                  join(problems, "; ") + "). Check the inputs and solve it from the form."));
        set_member(reply, "unplaced", strings_json(std::move(unplaced)));
        return reply;
    }

    Answer answer = solve(model, reading.key, reading.inputs, formula ? reading.target : std::nullopt);
    // ("How many magnitudes does the atmosphere take off?" read as the magnitude above the air,
    // of a star whose magnitude the question does not give): a result the values stated give
    // no value of is no answer.
    if (answer.outcome == "SOLVED" && reading.target) {
        const auto given = std::ranges::find_if(answer.values, [&](const OutputValue& o) { return o.symbol == *reading.target; });
        const bool stated_value = answer.value && answer.solved_for == *reading.target;
        if (!stated_value && (given == answer.values.end() || given->value.is_null())) {
            // The inputs left empty, which the asked result may need.
            JsonArray needs;
            std::vector<std::string> empty;
            if (const Procedure* p = find_capability(model.procedures, reading.key))
                for (const InputSpec& in : p->inputs)
                    if (std::ranges::none_of(reading.inputs, [&](const auto& held) { return held.first == in.symbol; })) {
                        needs.push_back(Json::string(in.symbol));
                        empty.push_back(in.symbol);
                    }
            std::vector<std::string> unplaced = unplaced_values(tokens, reading);
            set_member(reply, "outcome", Json::string("NEEDS_INPUT"));
            set_member(reply, "needs", Json::array(std::move(needs)));
            set_member(reply, "message",
                       Json::string("This looks like " + name + ", but the question could not be read completely (the values it "
                                    "states give no value of the asked " + *reading.target +
                                    (empty.empty() ? std::string() : "; the form has no value for " + join(empty, ", ")) +
                                    (unplaced.empty() ? std::string()
                                                      : "; " + std::to_string(unplaced.size()) + " stated value(s) could not be placed") +
                                    "). Check the inputs and solve it from the form."));
            set_member(reply, "unplaced", strings_json(std::move(unplaced)));
            return reply;
        }
    }
    // The answer is the result asked for: "how many light-years is that?" is answered in
    // light-years, not with the capability's own first result in parsecs beside it.
    if (answer.outcome == "SOLVED" && reading.target) answer_for_target(model, reading.key, answer, *reading.target);
    if (answer.outcome == "SOLVED") {
        JsonArray listed;
        for (auto& [value, what] : aside)
            listed.push_back(Json::object({{"value", Json::string(std::move(value))}, {"is", Json::string(std::move(what))}}));
        if (!listed.empty()) set_member(reply, "set_aside", Json::array(std::move(listed)));
    }
    set_member(reply, "outcome", Json::string(answer.outcome));
    set_member(reply, "message", Json::string(answer.outcome == "SOLVED" ? name + "." : answer.message));
    // (The engine's own NEEDS_INPUT stops at the form too.)
    if (answer.outcome == "NEEDS_INPUT") set_member(reply, "unplaced", unplaced_json(tokens, reading));
    set_member(reply, "answer", answer_object(answer));
    return reply;
}

}  // namespace vel
