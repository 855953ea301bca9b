// Reading a question against one capability: explicit statements ("m = 8", "d = 100 pc"),
// then lists, numbers and choices, then the assembly of inputs and needs and the judging.
#include "ask/ask.hpp"

#include "engine/engine_private.hpp"

#include <cmath>
#include <algorithm>

namespace vel {

bool ReadState::has_value(std::string_view symbol) const {
    return std::any_of(placed.begin(), placed.end(), [&](const auto& p) { return p.first == symbol; });
}

bool ReadState::place_stated(const std::string& symbol, InputValue value) {
    if (std::ranges::find(twice, symbol) != twice.end()) return false;
    const auto held = std::ranges::find_if(placed, [&](const auto& p) { return p.first == symbol; });
    if (held == placed.end()) {
        placed.emplace_back(symbol, std::move(value));
        return true;
    }
    reading.doubts.push_back(symbol + " is given twice");
    // Two values of one input: which one the question means is not sure, so neither is kept
    // (the same value twice is kept).
    if (held->second.value != value.value) {
        placed.erase(held);
        twice.push_back(symbol);
        reading.withheld.push_back(symbol);
        return false;
    }
    return true;
}

void ReadState::place(const std::string& symbol, InputValue value) {
    for (auto& p : placed)
        if (p.first == symbol) {
            p.second = std::move(value);
            return;
        }
    placed.emplace_back(symbol, std::move(value));
}

bool kind_dimensioned(const Pack& pack, std::string_view kind) {
    auto found = pack.kinds.find(kind);
    if (found == pack.kinds.end()) return false;
    for (const Exponent& e : found->second.dim)
        if (e.num != 0) return true;
    return false;
}

bool unit_fits_kind(const Pack& pack, std::string_view kind, const Unit& unit) {
    auto found = pack.kinds.find(kind);
    return found != pack.kinds.end() && found->second.dim == unit.dim;
}

bool unit_dimensionless(const Unit& unit) {
    return std::all_of(unit.dim.begin(), unit.dim.end(), [](const Exponent& e) { return e.num == 0; });
}

std::optional<UnitText> input_unit_after(const Pack& pack, const InputSpec& input, Tokens tokens,
                                         const QuestionUnits& units, std::size_t position) {
    const std::optional<UnitText>& unit = units.after[position];
    if (kind_dimensioned(pack, input.kind)) {
        if (unit && unit_fits_kind(pack, input.kind, unit->unit)) return unit;
        // "155.47 W", "33.9 S": a direction letter alone after the number of a longitude or a
        // latitude is the direction of so many degrees, not a watt or a siemens.
        if (!input.hours) {
            const std::size_t next = position + 1;
            const bool letter = next < tokens.size() && tokens[next].kind == token_word && tokens[next].text.size() == 1 &&
                                (!unit || unit->tokens_used == 1);
            if (letter) {
                const char d = tokens[next].text[0];
                static const std::optional<Unit> degree = [] {
                    auto u = parse_unit("deg");
                    return u ? std::optional<Unit>(*u) : std::nullopt;
                }();
                if ((d == 'N' || d == 'S' || d == 'E' || d == 'W') && direction_sign(input, d) && degree &&
                    unit_fits_kind(pack, input.kind, *degree))
                    return UnitText{std::string("deg ") + d, 1, *degree, std::string(1, d)};
            }
        }
        if (input.hours) {
            // "6 h" and "6 hr" are read as times, "6 hours" not at all: for a right
            // ascension they are hours of angle, with the direction after them ("2 h W").
            if (unit && is_hour_unit_text(split_direction(unit->unit_text).first))
                return UnitText{unit->unit_text, unit->tokens_used, hour_of_angle(), unit->direction};
            const std::size_t next = position + 1;
            if (!unit && next < tokens.size() && tokens[next].kind == 0 && is_hour_unit_text(tokens[next].lower)) {
                UnitText hours{tokens[next].lower, 1, hour_of_angle(), {}};
                if (is_direction_token(tokens, next + 1)) {
                    hours.direction = tokens[next + 1].text;
                    hours.unit_text += " " + hours.direction;
                    hours.tokens_used = 2;
                }
                return hours;
            }
        }
        return std::nullopt;
    }
    const std::optional<NamedUnit>& named = input.named_unit;
    if (!named) return std::nullopt;
    if (named->unit && unit && !unit_dimensionless(unit->unit) && unit->unit.dim == named->unit->dim) return unit;
    // A unit known only by its name ("0.5 mag", "0.5 MAG") is that name written after the number.
    const std::size_t next = position + 1;
    if (!named->unit && !unit && next < tokens.size() && tokens[next].kind == 0 &&
        (tokens[next].text == named->text || tokens[next].lower == engine_detail::lower_text(named->text)))
        return UnitText{named->text, 1, Unit{}};
    return std::nullopt;
}

namespace {

bool numeric_type(std::string_view type) { return type.empty() || type == "number" || type == "integer"; }

}  // namespace

std::size_t sexagesimal_end(Tokens t, std::size_t i) {
    // A mark of one letter or sign stands right after its number; a word may stand apart.
    auto mark = [&](std::size_t k, std::initializer_list<std::string_view> marks) {
        return k < t.size() && (!t[k].spaced || count_chars(t[k].lower) > 1) &&
               std::ranges::find(marks, std::string_view(t[k].lower)) != marks.end();
    };
    // (A number of minutes is one however it is written: "-30", "- 30", "-inf", "nan".)
    auto number_end = [&](std::size_t k) -> std::size_t {
        if (k < t.size() && t[k].kind == token_symbol && (t[k].text == "-" || t[k].text == "+" || t[k].text == "\u2212"))
            ++k;
        if (k >= t.size()) return 0;
        if (t[k].kind == token_number) return k + 1;
        if (t[k].kind == token_word && (t[k].lower == "inf" || t[k].lower == "nan" || t[k].lower == "infinity")) return k + 1;
        return 0;
    };
    const bool degrees = mark(i + 1, {"\u00b0", "deg", "degree", "degrees"});
    // ("3' 20\"": minutes of arc and their seconds, written with marks, are one angle too.)
    if (!degrees && mark(i + 1, {"\u2032", "'"}) && !t[i + 1].spaced)
        if (const std::size_t after_seconds = number_end(i + 2);
            after_seconds && after_seconds == i + 3 && mark(after_seconds, {"\u2033", "\""}))
            return after_seconds + 1;
    if (!degrees && !mark(i + 1, {"h"})) return 0;
    const std::initializer_list<std::string_view> minutes = {"\u2032", "'", "m", "min", "arcmin"};
    const std::size_t after_minutes = number_end(i + 2);
    if (!after_minutes || !mark(after_minutes, minutes)) return 0;
    if (const std::size_t after_seconds = number_end(after_minutes + 1);
        after_seconds && mark(after_seconds, {"\u2033", "\"", "''", "s", "sec", "arcsec"}))
        return after_seconds + 1;
    return after_minutes + 1;
}


bool in_expression(Tokens t, std::size_t j) {
    if (j >= t.size()) return false;
    auto op = [&](std::size_t k) {
        return k < t.size() && t[k].kind == token_symbol && !t[k].spaced &&
               (t[k].text == "*" || t[k].text == "/" || t[k].text == "^");
    };
    auto operand = [&](std::size_t k) { return k < t.size() && (t[k].kind == token_number || op(k)); };
    if (op(j + 1) && operand(j + 2)) return true;
    return j >= 2 && t[j - 1].kind == token_symbol && !t[j].spaced &&
           (t[j - 1].text == "*" || t[j - 1].text == "/" || t[j - 1].text == "^") && !t[j - 1].spaced &&
           (t[j - 2].kind == token_number || t[j - 2].text == "*");
}

namespace {

bool ends_word_value(const QuestionToken& next) {
    // "particle = proton (km)": a unit the answer is asked in follows.
    if (next.text.size() == 1 && std::string_view("!,.;?:(").find(next.text[0]) != std::string_view::npos) return true;
    return next.lower == "and";
}

// The input an explicit statement names: the one whose symbol is the word exactly, else
// the first whose symbol matches it without regard to case. Three capabilities take
// symbols that differ only in case (m and M, d and D, a and A), so "m = 10, M = 5" must
// give each its own value.
//
// A symbol written in the case the model gives to another quantity of the same kind ("M",
// the absolute magnitude, for m, the apparent one) is that other quantity's; where the
// model writes no such symbol, the case does not matter ("m = 10 Msun" is the mass M).
const InputSpec* stated_input(const QuestionIndex& index, const Procedure& p, const QuestionToken& word) {
    for (const InputSpec& input : p.inputs)
        if (input.symbol == word.text) return &input;
    bool other_case = false;
    for (const InputSpec& input : p.inputs)
        if (engine_detail::lower_text(input.symbol) == word.lower) {
            if (!symbol_of_another_case(index, word.text, input)) return &input;
            other_case = true;
        }
    // "Ω_m = 0.3", "M_* = 1 Msun": the symbol in another spelling.
    return other_case ? nullptr : input_spelled(p, word.text);
}

// The input the symbol would name but for its case.
const InputSpec* input_of_another_case(const Procedure& p, const QuestionToken& word) {
    for (const InputSpec& input : p.inputs)
        if (input.symbol != word.text && engine_detail::lower_text(input.symbol) == word.lower) return &input;
    return nullptr;
}

// The declared choice that a stated word is a form of ("protons" for proton), else the
// word as written, which the engine refuses with the list of choices.
std::string declared_choice(const InputSpec& input, const std::string& word) {
    if (input.type != "choice") return word;
    const std::vector<std::string> words = choice_words(word);
    for (const std::string& choice : input.choices)
        if (spells_choice(words, choice)) return choice;
    return word;
}

}  // namespace

namespace {

// One statement of a value for the symbol at token `i`: the value starts at token `first`,
// after the "=" or ":" at token `link` ("m = 8", and each symbol of "(ra1, dec1) = (150
// deg, 10 deg)").
void read_statement(ReadState& s, std::size_t i, std::size_t link, std::size_t first) {
    const Tokens t = s.tokens;
    const Pack& pack = s.model;
    const InputSpec* input = stated_input(s.index, s.procedure, t[i]);
    // "The Sun has T = 5772 K and R = 1 Rsun": the symbol of a star's quantity where the
    // capability writes the star's ("T_star", "R_star").
    if (!input && t[i].kind == token_word)
        if (const std::optional<StatementOwner> owner = statement_owner(s, i, true)) {
            const std::string_view thing = thing_class(normalize_word(without_apostrophes(t[owner->token].lower)));
            if (!thing.empty())
                for (const InputSpec& candidate : s.procedure.inputs)
                    if (engine_detail::lower_text(candidate.symbol) == t[i].lower + "_" + std::string(thing)) input = &candidate;
        }
    std::size_t j = first;
    // ("T = ~165 K", "mu = about 2.22 g/mol", "r1 = exactly 7000 km": how near the figure is says
    // nothing against it.)
    // ("a = a mere 17.8 au", "T = a measured 1e6 K".)
    if (j + 2 < t.size() && t[j + 2].kind == token_number && word_in(t[j], {"a", "an"}) && word_in(t[j + 1], {"mere", "measured"})) j += 2;
    while (j + 1 < t.size() && t[j + 1].kind == token_number &&
           ((t[j].kind == token_symbol && listed(t[j].text, {"~", "\u2248"})) ||
            (t[j].kind == token_word && listed(t[j].lower, {"about", "around", "approximately", "approx", "roughly", "nearly",
                                                             "almost", "some", "exactly", "precisely", "circa", "ca", "just"}))))
        ++j;
    // "dec = minus 20 deg": the sign word belongs to the number after it.
    const bool sign_said = t[j].kind == 0 && sign_word(t[j].lower) && j + 1 < t.size() && t[j + 1].kind == 1;
    if (sign_said) ++j;
    if (!input) {
        if (s.index.input_symbols.contains(t[i].lower) && (t[j].kind == 1 || t[j].kind == 2)) {
            s.used[j] = true;
            ++s.reading.unread;
            if (const InputSpec* other = input_of_another_case(s.procedure, t[i]))
                s.reading.doubts.push_back(t[i].text + " is the symbol of another quantity than " + other->symbol);
        }
        return;
    }
    const std::size_t doubts_before = s.reading.doubts.size();
    std::optional<InputValue> value;
    std::size_t unit_used = 0;
    bool percent = false;
    if (t[j].kind == 0) {
        if (input->type == "choice" || input->type == "text") {
            if (j + 1 == t.size() || ends_word_value(t[j + 1]))
                value = InputValue::text(declared_choice(*input, t[j].text));
            else
                s.reading.doubts.push_back(input->symbol + " is written as an expression this reader does not read");
        }
    } else if (t[j].kind == 1) {
        if (numeric_type(input->type) && sexagesimal_end(t, j)) {
            // "dec = 38° 47′": the reading of the numbers says why it is no value.
            return;
        }
        if (numeric_type(input->type) && (s.units.inside[j] || in_expression(t, j))) {
            // 'ratio = 2^10', 'H0 = 2**10', 'd = 3*10': the number is a part of an expression
            // this reader does not read, not the value.
            s.reading.doubts.push_back(input->symbol + " is written as an expression this reader does not read");
        } else if (numeric_type(input->type)) {
            const auto& unit = s.units.after[j];
            const auto fit = input_unit_after(pack, *input, t, s.units, j);
            if (fit) {
                check_direction(s, *input, *fit);
                unit_used = fit->tokens_used;
                value = InputValue::text(stated_number_text(s, *input, j, &*fit));
            } else if (kind_dimensioned(pack, input->kind)) {
                // "L = 3.828e33 erg s^-1": a unit written that this reader does not read is said
                // to be so; only a bare number needs a unit of its kind.
                std::string written;
                for (std::size_t k = j + 1; k < t.size() && k < j + 6; ++k) {
                    if (t[k].kind == token_number && !(k > 0 && (t[k - 1].text == "^" || t[k - 1].text == "-"))) break;
                    if (t[k].kind == token_symbol && (t[k].text == "," || t[k].text == ";" || t[k].text == "." ||
                                                      t[k].text == ":" || t[k].text == "?" || t[k].text == "(" || t[k].text == ")"))
                        break;
                    if (t[k].kind == token_word && (is_stop_word(t[k].lower) || is_clause_word(t[k].lower))) break;
                    written += (written.empty() || !t[k].spaced ? "" : " ") + t[k].text;
                }
                if (unit && !unit_fits_kind(pack, input->kind, unit->unit)) written.clear();
                s.reading.doubts.push_back(written.empty() || unit
                                               ? input->symbol + " needs a unit of its kind"
                                               : input->symbol + " is written in '" + written + "', a unit this reader does not read");
            } else if (!unit || unit_dimensionless(unit->unit)) {
                double x = stated_number(s, *input, j);
                if (j + 1 < t.size() && t[j + 1].text == "%") {
                    x = x / 100.0;
                    percent = true;
                }
                // A number past the doubles keeps its text (with the sign its word
                // gives), so that the refusal quotes it as the question wrote it.
                std::string written = t[j].text;
                if (std::signbit(x) && !written.starts_with('-')) written = "-" + written;
                value = std::isfinite(x) ? InputValue::floating(x) : InputValue::text(written);
            } else {
                s.reading.doubts.push_back(input->symbol + " is a pure number, but a unit is written after it");
            }
        }
    } else if (t[j].kind == 2) {
        if (!numeric_type(input->type))
            if (auto list = parse_number_list(t[j].text)) value = InputValue::json(std::move(*list));
    }
    if (!value) {
        // "A = nan", "z = -inf", "A = foo": the question gives this number input a value
        // that is no number. Passing over it would answer with the input's default, as
        // if the question had not given it at all. (After a colon a word is a title or
        // a phrase: "flux ratio: ratio = 10".)
        if (numeric_type(input->type) && t[link].text == "=" && s.reading.doubts.size() == doubts_before)
            s.reading.doubts.push_back(input->symbol + " is written as an expression this reader does not read");
        return;
    }
    // "radius ratio = 100" for the flux ratio: the words before the symbol make it the
    // name of another quantity, which the input is not.
    if (i > 0 && t[i - 1].kind == 0) {
        // The words right before the symbol ("radius ratio", "day of the month"), not a
        // group of where it is ("the Hubble parameter at z = 2" states z).
        StatedName named = name_ending_at(s, i + 1, false);
        if (named.words.size() > 1 && !name_names(named.words, input_name_words(*input)) &&
            other_quantity_named(s.index, named.words, s.procedure.key, input->symbol)) {
            // "day of the month = 1": the name may be another input's of this capability.
            const InputSpec* named_input = nullptr;
            for (const InputSpec& other : s.procedure.inputs)
                if (&other != input && !s.has_value(other.symbol) &&
                    name_names(named.words, input_name_words(other)) &&
                    named.words.contains(input_head_word(other)))
                    named_input = named_input ? nullptr : &other;
            if (!named_input || named_input->type != input->type || named_input->kind != input->kind) {
                s.reading.doubts.push_back(t[j].text + " is stated as the '" + named.text + "', which is not " +
                                           input->symbol);
                s.used[j] = true;
                ++s.reading.unread;
                return;
            }
            input = named_input;
        }
    }
    // "T_e = 2e6 K" where the question asks of protons: a species subscript on the symbol, or a
    // species word before it, names whose the value is.
    {
        WordSet species;
        const std::string written = t[i].lower;
        const std::string own = engine_detail::lower_text(input->symbol);
        if (written.size() > own.size() && written.starts_with(own)) {
            std::string_view rest = std::string_view(written).substr(own.size());
            if (rest.starts_with('_') || rest.starts_with(',')) rest.remove_prefix(1);
            if (const std::string_view named = subscript_species(rest); !named.empty()) insert_word(species, std::string(named));
        }
        if (i > 0 && t[i - 1].kind == token_word)
            if (const std::string w = normalize_word(without_apostrophes(t[i - 1].lower)); species_word(w)) {
                insert_word(species, w == "nuclei" ? std::string("nucleus") : w);
                s.value_words[i - 1] = true;
            }
        // ("a proton has v_perp = 2e6 m/s": the species the statement is said of.)
        if (species.empty()) {
            std::size_t k = i;
            while (k > 0 && word_in(t[k - 1], {"has", "have", "had", "with", "moving", "moves", "at", "its"})) --k;
            if (k < i && k > 0 && t[k - 1].kind == token_word)
                if (const std::string w = normalize_word(without_apostrophes(t[k - 1].lower)); species_word(w))
                    insert_word(species, w == "nuclei" ? std::string("nucleus") : w);
        }
        if (species.empty()) species = clause_species(s, i, *input);
        if (auto why = species_conflict(s, species, *input, t[j].text)) {
            s.reading.doubts.push_back(std::move(*why));
            s.used[i] = s.used[link] = s.used[j] = true;
            ++s.reading.unread;
            return;
        }
    }
    // "(The other paper used H0 = 73.)": a value its clause says is another thing's.
    std::optional<std::string> away = paired_input(*input) ? std::nullopt : other_thing_clause(s, j);
    if (!away && !paired_input(*input)) away = other_place_clause(s, j);
    if (auto why = std::move(away)) {
        s.reading.doubts.push_back(std::move(*why));
        s.used[i] = s.used[link] = s.used[j] = true;
        ++s.reading.unread;
        return;
    }
    // "whose planet has R = 1.2 Rjup", "the primary's L = 20 Lsun": the thing it is stated of.
    // A symbol that spells its thing ("Mars with T_star = 5772 K") says whose it is itself,
    // unless a possessive or the clause's thing says otherwise ("For object B, T_star = ...").
    {
        const bool symbol_names_thing = std::ranges::any_of(split_at(t[i].lower, '_'), [](std::string_view piece) {
            const std::string_view c = thing_class(normalize_word(piece));
            return !c.empty() && c != "orbit";
        });
        std::optional<std::size_t> owner;
        bool direct = false;
        if (const std::optional<StatementOwner> found = statement_owner(s, i, true); found && (found->strong || !symbol_names_thing)) {
            owner = found->token;
            direct = found->link == OwnerLink::direct || found->strong;
        }
        const std::string owner_word = owner ? normalize_word(without_apostrophes(t[*owner].lower)) : std::string();
        const OwnerVerdict verdict = owner_fit(s, owner, *input);
        std::string doubt;
        // The input's own symbol outweighs a thing only listed or spoken of around it ("the planet
        // with Rp = 1 Rjup and Rs = 1 Rsun").
        if (!owner_word.empty() && direct && !verdict.sure && !symbol_names_thing && owner_conflicts(owner_word, *input))
            doubt = t[j].text + " is stated of the " + owner_written(owner_word) + ", which " + input->symbol +
                    " is not a quantity of";
        else if (verdict.fit != OwnerFit::fits) {
            doubt = owner_doubt(s, verdict, t[j].text, owner, *input);
            // Surely another thing's than the asked one, it is no value the answer lacks.
            if (verdict.fit == OwnerFit::another_thing && owner && s.things.instance_of(*owner) && s.things.asked &&
                verdict.thing == *s.things.asked) {
                s.asides.push_back(std::move(doubt));
                s.reading.accounted.emplace_back(j, "another thing's value");
                s.used[i] = s.used[link] = s.used[j] = true;
                return;
            }
        }
        if (!doubt.empty()) {
            s.reading.doubts.push_back(std::move(doubt));
            s.used[i] = s.used[link] = s.used[j] = true;
            ++s.reading.unread;
            return;
        }
    }
    if (t[j].kind == token_number && set_aside_unheld(s, j, *input)) {
        s.used[i] = s.used[link] = true;
        return;
    }
    s.place_stated(input->symbol, std::move(*value));
    s.used[i] = s.used[link] = s.used[j] = s.used[first] = true;
    s.given_names[i] = true;
    for (std::size_t k = 1; k <= unit_used && j + k < t.size(); ++k) s.used[j + k] = s.unit_words[j + k] = true;
    if (percent) s.used[j + 1] = true;
}

// "(ra1, dec1) = (150 deg, 10 deg)", "(z, H0) = (1, 70)": symbols in parentheses, then
// their values in parentheses, in the same order. Each value goes to the symbol written in
// its place; values that do not pair one to one with the symbols go nowhere, since which
// is which would be a guess.
void read_tuple_statements(ReadState& s) {
    const Tokens t = s.tokens;
    for (std::size_t open = 0; open + 4 < t.size(); ++open) {
        if (t[open].text != "(" || t[open + 1].kind != token_word) continue;
        std::vector<std::size_t> symbols;
        std::size_t k = open + 1;
        while (k < t.size() && t[k].kind == token_word) {
            symbols.push_back(k);
            if (k + 1 < t.size() && t[k + 1].text == ",") k += 2;
            else break;
        }
        if (symbols.size() < 2 || k + 2 >= t.size() || t[k + 1].text != ")") continue;
        const std::size_t link = k + 2;
        const bool linked = t[link].text == "=" || t[link].text == ":" ||
                            (t[link].kind == token_word && (t[link].lower == "is" || t[link].lower == "are"));
        if (!linked || link + 1 >= t.size()) continue;
        if (std::ranges::none_of(symbols, [&](std::size_t at) { return stated_input(s.index, s.procedure, t[at]); }))
            continue;
        auto written = [&] {
            std::string out = "(";
            for (std::size_t n = 0; n < symbols.size(); ++n) out += (n ? ", " : "") + t[symbols[n]].text;
            return out + ")";
        };
        auto refuse = [&](const std::vector<std::size_t>& numbers) {
            for (std::size_t at : numbers) s.used[at] = true;
            s.reading.unread += static_cast<std::uint32_t>(numbers.size());
            s.reading.doubts.push_back("the values written for " + written() +
                                       " do not pair one to one with its symbols");
        };
        for (std::size_t at : symbols) s.used[at] = true;
        s.used[link] = true;
        std::size_t v = link + 1;
        if (t[v].kind == token_list) {
            // Numbers alone: "(1, 70)".
            s.used[v] = true;
            std::optional<Json> list = parse_number_list(t[v].text);
            if (!list || !list->is_array() || list->items().size() != symbols.size()) {
                s.reading.unread += 1;
                s.reading.doubts.push_back("the values written for " + written() +
                                           " do not pair one to one with its symbols");
                continue;
            }
            for (std::size_t n = 0; n < symbols.size(); ++n) {
                const InputSpec* input = stated_input(s.index, s.procedure, t[symbols[n]]);
                const Json& item = list->items()[n];
                if (!input || !item.is_number()) {
                    ++s.reading.unread;
                    continue;
                }
                if (kind_dimensioned(s.model, input->kind)) {
                    s.reading.doubts.push_back(input->symbol + " needs a unit of its kind");
                    ++s.reading.unread;
                    continue;
                }
                const double x = *json_number_f64(item.number_text());
                s.place_stated(input->symbol, input->type == "integer" && x == std::trunc(x) && std::abs(x) < 9e15
                                           ? InputValue::integer(static_cast<std::int64_t>(x))
                                           : InputValue::floating(x));
            }
            continue;
        }
        if (t[v].text != "(") continue;
        // "(150 deg, -10 deg)": a number, the unit written after it, and a comma or the end.
        std::vector<std::size_t> values;
        std::vector<std::size_t> numbers;
        bool whole = true;
        std::size_t at = v + 1;
        while (at < t.size()) {
            std::size_t number = at;
            if (t[number].kind == token_word && sign_word(t[number].lower) && number + 1 < t.size() &&
                t[number + 1].kind == token_number)
                ++number;
            if (t[number].kind != token_number) {
                whole = false;
                break;
            }
            values.push_back(at);
            numbers.push_back(number);
            std::size_t next = number + 1;
            if (s.units.after[number]) next += s.units.after[number]->tokens_used;
            else if (next < t.size() && t[next].kind == token_word && t[next].text != "," && !is_stop_word(t[next].lower))
                ++next;  // a unit of hours or a named unit ("6 h", "0.5 mag")
            if (next >= t.size()) {
                whole = false;
                break;
            }
            if (t[next].text == ")") {
                at = next;
                break;
            }
            if (t[next].text != ",") {
                whole = false;
                break;
            }
            at = next + 1;
        }
        if (!whole || at >= t.size() || t[at].text != ")" || values.size() != symbols.size()) {
            // The numbers up to the closing parenthesis are the values written for the tuple.
            std::vector<std::size_t> inside;
            for (std::size_t n = v + 1; n < t.size() && t[n].text != ")"; ++n)
                if (t[n].kind == token_number && !s.units.inside[n]) inside.push_back(n);
            refuse(inside);
            continue;
        }
        s.used[v] = s.used[at] = true;
        for (std::size_t n = 0; n < symbols.size(); ++n) {
            if (stated_input(s.index, s.procedure, t[symbols[n]])) {
                read_statement(s, symbols[n], link, values[n]);
            } else {
                s.used[numbers[n]] = true;
                ++s.reading.unread;
            }
        }
    }
}

}  // namespace

void read_explicit_statements(ReadState& s) {
    const Tokens t = s.tokens;
    read_tuple_statements(s);
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != 0 || (t[i + 1].text != "=" && t[i + 1].text != ":") || s.used[i] || s.used[i + 2]) continue;
        // ("Kepler-22b: 2.38 Rearth": a letter glued to a number ends a name; it is no symbol.)
        if (i > 0 && !t[i].spaced && t[i - 1].kind == token_number && t[i + 1].text == ":") continue;
        read_statement(s, i, i + 1, i + 2);
    }
}

Reading read_for_capability(const Model& model, const QuestionIndex& index, const Procedure& procedure,
                            Tokens tokens) {
    return read_for_capability(model, index, procedure, tokens, question_units(tokens));
}

// "A galaxy's H-alpha line is observed at 705 nm. The rest wavelength of H-gamma is 434.0 nm.": the values
// of the inputs that are a line's ("observed wavelength of the line"), said of two different lines, are no
// pair. The first such input keeps its value; another's, of another line, goes, and the reading says so.
static void check_line_pairs(ReadState& s) {
    std::vector<std::size_t> of_line;  // the inputs that are a line's, in their order
    for (std::size_t c = 0; c < s.procedure.inputs.size(); ++c)
        if (engine_detail::lower_text(s.procedure.inputs[c].meaning).find("of the line") != std::string::npos) of_line.push_back(c);
    if (of_line.size() < 2) return;
    Reading held;
    held.inputs = clone_inputs(s.placed);
    std::vector<std::pair<std::size_t, std::size_t>> tokens;  // (input, token) of the inputs that are a line's
    for (const auto& [i, k] : placed_numbers(s.tokens, held, s.units, &s.procedure))
        for (std::size_t c : of_line)
            if (s.placed[i].first == s.procedure.inputs[c].symbol) tokens.emplace_back(c, k);
    std::ranges::sort(tokens);
    if (tokens.size() < 2) return;
    const std::optional<LineName> first = line_of_figure(s.tokens, tokens[0].second);
    if (!first) return;
    for (std::size_t h = 1; h < tokens.size(); ++h) {
        const std::optional<LineName> line = line_of_figure(s.tokens, tokens[h].second);
        if (!line || line->key == first->key) continue;
        s.reading.doubts.push_back(s.tokens[tokens[0].second].text + " is of " + first->written + " and " + s.tokens[tokens[h].second].text +
                                   " of " + line->written + ": the two wavelengths are of different lines");
        std::erase_if(s.placed, [&](const auto& p) { return p.first == s.procedure.inputs[tokens[h].first].symbol; });
    }
}

Reading read_for_capability(const Model& model, const QuestionIndex& index, const Procedure& procedure,
                            Tokens tokens, const QuestionUnits& units) {
    return read_for_capability(model, index, procedure, tokens, units, number_roles(model, tokens, units));
}

Reading read_for_capability(const Model& model, const QuestionIndex& index, const Procedure& procedure,
                            Tokens tokens, const QuestionUnits& units, const NumberRoles& roles) {
    std::vector<bool> choices = choice_tokens(procedure, tokens);
    std::vector<bool> stated = stated_input_tokens(tokens, choices);
    unmark_asked_results(procedure, tokens, stated);
    ReadState s{model,
                index,
                procedure,
                tokens,
                units,
                std::vector<bool>(tokens.size(), false),
                units.inside,
                {},
                Reading{},
                std::move(stated),
                std::move(choices),
                {},
                {},
                number_labels(procedure, tokens),
                std::vector<bool>(tokens.size(), false)};
    s.reading.key = procedure.key;
    s.reading.takes_clock = std::ranges::any_of(procedure.inputs, [](const InputSpec& in) {
        return in.symbol == "hour" || in.symbol == "minute" || in.symbol == "second";
    });
    s.reading.takes_date = std::ranges::any_of(procedure.inputs, [](const InputSpec& in) {
        return in.symbol == "year" || in.symbol == "month" || in.symbol == "day";
    });
    s.roles = &roles;
    s.asking = asking_sentence(tokens);
    s.things = question_things(tokens, units.inside);
    s.value_words.assign(tokens.size(), false);
    s.given_names.assign(tokens.size(), false);
    // The last number that is a value, and whether words that could name it follow it.
    for (std::size_t i = tokens.size(); i-- > 0;) {
        if (tokens[i].kind != token_number || units.inside[i]) continue;
        std::size_t next = i + 1 + (units.after[i] ? units.after[i]->tokens_used : 0);
        s.names_follow = next < tokens.size() && tokens[next].kind == token_word &&
                         !is_stop_word(without_apostrophes(tokens[next].lower)) &&
                         !is_clause_word(without_apostrophes(tokens[next].lower)) && !place_word(tokens[next].lower);
        break;
    }
    // A number the question says may be wrong is no value.
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (tokens[k].doubted && tokens[k].kind == token_number && !s.used[k]) {
            s.used[k] = true;
            // (A value said to be wrong beside one of its kind the question states as it is: "an earlier
            // release gave 4 mas, which was superseded; the parallax is now 5 mas". The reading answers
            // with that one, and says what the other was where it stops anyway.)
            // (A pure number, by the name said of both: "gave 3.75 for the redshift, which was superseded;
            // the redshift is now 3".)
            const auto named_alike = [&](std::size_t j) {
                const auto words_of = [&](std::size_t v, std::size_t from, std::size_t to) {
                    WordSet out;
                    for (std::size_t x = from; x < to && x < tokens.size(); ++x)
                        if (x != v && tokens[x].kind == token_word && !is_stop_word(tokens[x].lower) &&
                            !is_clause_word(tokens[x].lower) && count_chars(tokens[x].lower) > 2)
                            out.insert(normalize_word(without_apostrophes(tokens[x].lower)));
                    return out;
                };
                const WordSet own = words_of(k, k >= 5 ? k - 5 : 0, k + 5);
                const WordSet other = words_of(j, j >= 5 ? j - 5 : 0, j);
                return std::ranges::any_of(other, [&](const std::string& w) {
                    return own.contains(w) && !listed(w, {"now", "value", "figure", "release", "earlier", "superseded"});
                });
            };
            const bool replaced = tokens[k].doubted == 1 && [&] {
                for (std::size_t j = k + 1; j < tokens.size(); ++j)
                    if (tokens[j].kind == token_number && !tokens[j].doubted && !units.inside[j] &&
                        (units.after[k] ? units.after[j] && units.after[j]->unit.dim == units.after[k]->unit.dim
                                        : !units.after[j] && named_alike(j)))
                        return true;
                return false;
            }();
            if (replaced) {
                s.asides.push_back("the question says " + tokens[k].text + " was wrong or replaced, so this reader does not use it");
                // (A superseded figure is the old one, which the one after it replaces; a slip is a
                // rejected value.)
                for (std::size_t j = k >= 6 ? k - 6 : 0; j < tokens.size() && j < k + 8; ++j)
                    if (word_in(tokens[j], {"superseded", "replaced", "revised", "updated", "outdated", "earlier", "previous",
                                            "old", "older", "former"})) {
                        s.reading.accounted.emplace_back(k, "a value the question replaces");
                        break;
                    }
                continue;
            }
            ++s.reading.unread;
            std::string doubt =
                tokens[k].doubted == 2   ? tokens[k].text + " may be the value the question changes, which this reader cannot tell"
                : tokens[k].doubted == 3 ? "this reader cannot tell which stated value " + tokens[k].text + " replaces"
                                         : "the question says " + tokens[k].text + " may be wrong, so this reader does not use it";
            if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(std::move(doubt));
        }
    // "a few hundred thousand solar masses": a number said in words that is not read whole is
    // no value, and no piece of it is one; where it counts things ("tens of thousands of
    // stars") it is no value the question lacks either.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!tokens[k].in_words || s.used[k]) continue;
        s.used[k] = true;
        if (tokens[k].in_words == in_words_months) {
            // ("a 6-month orbit": a month is of 28 to 31 days.)
            std::string said = written_text(tokens[k]);
            for (std::size_t j = k + 1; j < tokens.size() && j <= k + 2; ++j) {
                said += (tokens[j].spaced ? " " : "") + tokens[j].text;
                if (tokens[j].kind == token_word) break;
            }
            ++s.reading.unread;
            s.reading.doubts.push_back("'" + said + "' counts months, which are no one span of time: no value");
            continue;
        }
        std::size_t next = k + 1;
        if (next < tokens.size() && word_in(tokens[next], {"of"})) ++next;
        const bool counts = !units.after[k] && next < tokens.size() && tokens[next].kind == token_word &&
                            !is_stop_word(tokens[next].lower) && !unit_in_words(tokens, next);
        if (counts) continue;
        ++s.reading.unread;
        s.reading.doubts.push_back("the number in words '" + tokens[k].text +
                                   "' was not read: this reader reads a number said in words only where it reads it whole");
    }
    // "temperature 1.200 K": a dot before three digits that end in zeros may part thousands, as
    // many languages write them (1200), or end a number given to three places (1.2); which one
    // the question means is not sure.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& w = tokens[k];
        if (w.kind != token_number || s.used[k] || units.inside[k]) continue;
        const std::string_view x = w.text;
        const std::size_t dot = x.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot > 3 || x.size() != dot + 4 || x[0] == '0' ||
            !x.ends_with("00") || !std::ranges::all_of(x.substr(0, dot), [](char ch) { return ch >= '0' && ch <= '9'; }) ||
            !std::ranges::all_of(x.substr(dot + 1), [](char ch) { return ch >= '0' && ch <= '9'; }))
            continue;
        s.used[k] = true;
        ++s.reading.unread;
        s.reading.doubts.push_back(std::string(x) + " may be " + std::string(x.substr(0, dot)) + std::string(x.substr(dot + 1)) +
                                   " with a dot between its thousands, or " + std::string(x.substr(0, dot + 2)) +
                                   ", which this reader cannot tell");
    }
    // "M_bol = inf", "-7. = inf", "R_p = \infty": a value stated as no number leaves its input
    // with none, and the number it is said to equal is not read in its place.
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        const QuestionToken& w = tokens[k];
        const bool no_number = (w.kind == token_word && (w.lower == "inf" || w.lower == "infinity" || w.lower == "nan" ||
                                                         w.lower == "+inf" || w.lower == "-inf")) ||
                               w.text == "\u221e";
        if (!no_number) continue;
        const QuestionToken& before = tokens[k - 1];
        const bool stated = before.text == "=" || before.text == ":" || before.text == "\u2248" || before.text == "~" ||
                            (before.kind == token_word && (before.lower == "is" || before.lower == "was" || before.lower == "be" ||
                                                           before.lower == "equals" || before.lower == "of"));
        // ("A = nan": a symbol's statement says so itself.)
        if (!stated || (before.text == "=" && k >= 2 && tokens[k - 2].kind == token_word)) continue;
        s.used[k] = true;
        ++s.reading.unread;
        std::string doubt = "the question states '" + w.text + "' as a value, which is no number";
        if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(std::move(doubt));
        std::size_t n = k - 1;
        if (before.text == "=" && n > 0 && tokens[n - 1].text == ".") --n;
        if (before.text == "=" && n > 0 && tokens[n - 1].kind == token_number) s.used[n - 1] = true;
    }
    set_aside_whole_numbers(s);
    set_aside_roles(s);
    set_aside_other_parts(s);
    read_relative_changes(s);
    read_stamps(s);
    if (tokens.size() >= 3) read_explicit_statements(s);
    read_lists(s);
    read_numbers(s);
    place_stamps(s);
    check_line_pairs(s);
    say_roles(s);
    contest_ties(s);
    check_relative_changes(s);
    check_relative_values(s);
    check_asked_today(s);
    read_choices(s);
    check_assumed_species(s);
    check_sign_words(s);
    check_assumptions(s);
    check_modifiers(s);
    judge_reading(s);
    if (!s.reading.complete())
        for (std::string& aside : s.asides) s.reading.doubts.push_back(std::move(aside));
    s.reading.role_blocked = blocked_by_roles(s);
    // The words this reading read, for the accounting of the whole question.
    std::vector<bool>& read = s.reading.read_words;
    read.assign(tokens.size(), false);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const auto at = [k](const std::vector<bool>& v) { return k < v.size() && v[k]; };
        read[k] = at(s.used) || at(s.unit_words) || at(s.choice_words) || at(s.relative_words) || at(s.part_labels) ||
                  at(s.labels) || at(roles.words);
        if (const NumberRoleSpan* span = roles.at(k))
            for (std::size_t j = span->first; j < span->end && j < tokens.size(); ++j) read[j] = true;
    }
    for (const ReadState::TieRole& tie : s.tie_roles)
        for (std::size_t j = tie.span.first; j < tie.span.end && j < tokens.size(); ++j) read[j] = true;
    // What each number set aside is, where the reading knows.
    std::vector<std::pair<std::size_t, std::string>>& accounted = s.reading.accounted;
    const auto account = [&](std::size_t k, std::string what) {
        if (!what.empty() && std::ranges::none_of(accounted, [&](const auto& a) { return a.first == k; }))
            accounted.emplace_back(k, std::move(what));
    };
    for (const ReadState::TieRole& tie : s.tie_roles) account(tie.token, role_kind(tie.span));
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (const NumberRoleSpan* span = roles.at(k)) account(k, role_kind(*span));
        if (tokens[k].doubted && tokens[k].kind == token_number) account(k, "a rejected value");
        if ((k < s.labels.size() && s.labels[k]) || (k < s.part_labels.size() && s.part_labels[k])) account(k, "a label");
        if (tokens[k].in_words) account(k, "a count");
    }
    return std::move(s.reading);
}

}  // namespace vel
