// A reading of one capability and the numbers that are no values (number_roles): before any
// value is placed they are set aside, so that no rule places one; once the values are placed,
// the reading says what each one is and which input it is no value of.
#include "ask/ask.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

// Another thing's value and a value the question rejects are surely no value of the asked thing
// and case: no reason not to answer with the values that are ("not 5 but 8", "instead of 0.5
// Msun"); the reading says what they are where it stops anyway.
bool aside_role(NumberRole role) { return role == NumberRole::other_thing || role == NumberRole::rejected; }

bool numeric_input(const InputSpec& in) { return in.type.empty() || in.type == "number" || in.type == "integer"; }

}  // namespace

bool number_fits_input(const ReadState& s, std::size_t k, const InputSpec& in) {
    if (!numeric_input(in)) return false;
    if (in.type == "integer" && !(std::isfinite(s.tokens[k].number) && s.tokens[k].number == std::trunc(s.tokens[k].number)))
        return false;
    const Pack& pack = s.model;
    if (kind_dimensioned(pack, in.kind)) return input_unit_after(pack, in, s.tokens, s.units, k).has_value();
    const std::optional<UnitText>& unit = s.units.after[k];
    return !unit || unit_dimensionless(unit->unit) || input_unit_after(pack, in, s.tokens, s.units, k).has_value();
}

namespace {

bool fits_by_unit(const ReadState& s, std::size_t k, const InputSpec& in) { return number_fits_input(s, k, in); }

// The capability's own texts name its input by the word that makes the number a total, an
// average or a change ("total density of hydrogen nuclei", "Plane change delta-v", "mean
// density"): the number is that input's value.
bool names_own_quantity(const ReadState& s, const NumberRoleSpan& span, std::size_t k) {
    const Procedure& p = s.procedure;
    std::vector<std::string_view> words;
    std::string noun;  // (the words below look at it: it lives as long as they do)
    if (span.role == NumberRole::total) {
        if (span.trigger == "peak") return false;
        words = {"total", "combined", "sum", "system", "both"};
    } else if (span.role == NumberRole::average) {
        words = {"mean", "average"};
    } else if (span.role == NumberRole::change && !span.trigger.empty()) {
        // ("Δi = 28.5 deg" is the di of a plane change.)
        if (input_spelled(p, span.trigger)) return true;
        // ("a dust lane dims it by 0.6 mag", "dust adds 0.4 magnitudes": a dimming by dust is the
        // extinction a capability takes.)
        const std::string& v = span.trigger;
        const bool dims = v.starts_with("dim") || v.starts_with("fade") || v.starts_with("fading") || v.starts_with("redden") ||
                          v.starts_with("absorb") || v.starts_with("extinguish") || v.starts_with("add") || v.starts_with("attenuat");
        if (dims)
            for (const InputSpec& in : p.inputs)
                if (fits_by_unit(s, k, in) && std::ranges::find(model_text_words(in.meaning), "extinction") !=
                                                  model_text_words(in.meaning).end())
                    return true;
        noun = normalize_word(span.trigger);
        if (noun == "by" || noun == "factor" || noun == "another" || noun == "additional" || noun == "extra" ||
            noun == "further" || noun == "more")
            return false;
        for (const std::string& w : model_text_words(p.name))
            if (w == noun || w == span.trigger) return true;
        words = {noun, span.trigger};
    } else {
        return false;
    }
    for (const InputSpec& in : p.inputs) {
        if (!fits_by_unit(s, k, in)) continue;
        for (const std::string& w : model_text_words(in.meaning))
            if (std::ranges::find(words, std::string_view(w)) != words.end()) return true;
    }
    return false;
}

// Where the capability takes two values of one quantity that the two ends of a range or of two
// alternatives both fit ("from 0 deg to 90 deg" of two anomalies, "1 au to 5.2 au" of a
// transfer's two radii), the two are its two values.
bool two_values_alike(const ReadState& s, std::size_t k, std::size_t q) {
    const std::vector<InputSpec>& inputs = s.procedure.inputs;
    for (std::size_t a = 0; a < inputs.size(); ++a)
        for (std::size_t b = a + 1; b < inputs.size(); ++b) {
            const InputSpec& x = inputs[a];
            const InputSpec& y = inputs[b];
            // ("between 1.0 and 1.5 au": the first end takes the unit written after the second.)
            const std::size_t a1 = s.units.after[k] ? k : q, b1 = s.units.after[q] ? q : k;
            if (x.kind != y.kind || !fits_by_unit(s, a1, x) || !fits_by_unit(s, b1, x) || !fits_by_unit(s, a1, y) ||
                !fits_by_unit(s, b1, y))
                continue;
            if ((paired_input(x) && paired_input(y)) || input_head_word(x) == input_head_word(y)) return true;
        }
    return false;
}

}  // namespace

void set_aside_roles(ReadState& s) {
    if (!s.roles || !s.roles->any) return;
    const Tokens t = s.tokens;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const NumberRoleSpan* span = s.roles->at(k);
        if (!span || s.used[k]) continue;
        switch (span->role) {
            case NumberRole::total:
            case NumberRole::average:
            case NumberRole::change:
                if (names_own_quantity(s, *span, k)) continue;
                break;
            case NumberRole::other_thing:
                // (Of a capability of two things, "compared with star 2 (m = 5)" states the other's;
                // the body the others go around is none of theirs.)
                // (Not where the question asks of things other than the one it names: "My friend's
                // Dobsonian has a 200 mm mirror. How much more light does my own telescope gather than
                // my eye?")
                if (std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) {
                        return (paired_input(in) && fits_by_unit(s, k, in) && span->trigger != "asked") ||
                               (fits_by_unit(s, k, in) && std::ranges::find(model_text_words(in.meaning), "central") !=
                                                              model_text_words(in.meaning).end());
                    }))
                    continue;
                break;
            case NumberRole::range:
            case NumberRole::alternatives: {
                // The other end of the group.
                std::optional<std::size_t> other;
                for (std::size_t j = 0; j < t.size(); ++j) {
                    const NumberRoleSpan* o = s.roles->at(j);
                    if (j != k && o && o->group == span->group && o->role == span->role) other = j;
                }
                if (other && span->trigger.empty() && t[*other].kind == token_number && t[k].kind == token_number &&
                    two_values_alike(s, std::min(k, *other), std::max(k, *other)))
                    continue;
                break;
            }
            default:
                break;
        }
        s.used[k] = true;
        // (A value surely of another thing than the one asked about is no reason not to answer
        // with the asked thing's own: the reading says whose it is only where it stops anyway.)
        // (A header's scale is no stated value at all.)
        if (span->role == NumberRole::scale) s.reading.no_values.push_back(k);
        else if (!aside_role(span->role)) ++s.reading.unread;
        s.role_numbers.push_back(k);
    }
}

namespace {

// The question asks of a later time than the one its values are stated at: "What will the
// pressure be in 3 hours?", "after 60 seconds", "later", "from now".
bool asks_later(const ReadState& s) {
    const Tokens t = s.tokens;
    const auto [start, end] = s.asking;
    for (std::size_t k = start; k < end && k < t.size(); ++k) {
        if (word_in(t[k], {"later", "afterwards", "afterward", "eventually", "tomorrow", "hence", "thereafter"})) return true;
        if (word_in(t[k], {"from"}) && k + 1 < t.size() && word_in(t[k + 1], {"now"})) return true;
        if (word_in(t[k], {"by"}) && k + 1 < t.size() && word_in(t[k + 1], {"then"})) return true;
        if (t[k].kind == token_number && s.units.after[k]) {
            const Dimension& d = s.units.after[k]->unit.dim;
            if (d[dim_time] == Exponent{1, 1} && std::ranges::count_if(d, [](const Exponent& x) { return x.num != 0; }) == 1 &&
                k > 0 && word_in(t[k - 1], {"in", "after", "within"}))
                return true;
        }
    }
    return false;
}

// Among the inputs a number would fit, the one the words around it (at token `at`, its unit
// `unit_tokens` long) name clearly best; none where nothing tells.
const InputSpec* named_clearly(const ReadState& s, std::size_t at, std::size_t unit_tokens,
                               const std::vector<const InputSpec*>& inputs) {
    const std::vector<WeightedWord> context = words_around(s.tokens, at, unit_tokens);
    float best = 0.0f, second = 0.0f;
    const InputSpec* chosen = nullptr;
    for (const InputSpec* in : inputs) {
        const float score = context_score(context, input_word_set(*in), s.index.idf);
        if (score > best) {
            second = best;
            best = score;
            chosen = in;
        } else if (score > second) {
            second = score;
        }
    }
    return chosen && best > 1.5f * second ? chosen : nullptr;
}

// The input a number that is no value would stand on, among those it fits: the one input, else
// the one the words around it name clearly best ("a latitude of (typo) 45 degrees" is not a value
// of lat, though it would fit a declination as well); none where nothing tells.
const std::string* input_not_held(const ReadState& s, std::size_t k, const std::vector<const InputSpec*>& inputs) {
    if (inputs.size() == 1) return &inputs[0]->symbol;
    if (inputs.empty() || k >= s.tokens.size()) return nullptr;
    const InputSpec* named = named_clearly(s, k, s.units.after[k] ? s.units.after[k]->tokens_used : 0, inputs);
    return named ? &named->symbol : nullptr;
}

}  // namespace

void say_roles(ReadState& s) {
    const Tokens t = s.tokens;
    // "B = 5 nT, growing 1 nT per hour. What will the pressure be in 3 hours?": where the question
    // asks of a later time, the value stated now of what a rate changes is not the one asked about.
    if (std::ranges::any_of(s.role_numbers, [&](std::size_t k) { return s.roles->at(k)->role == NumberRole::rate; }) &&
        asks_later(s))
        for (std::size_t k : s.role_numbers) {
            if (s.roles->at(k)->role != NumberRole::rate || t[k].kind != token_number || !s.units.after[k]) continue;
            for (const InputSpec& in : s.procedure.inputs)
                if (s.has_value(in.symbol) && fits_by_unit(s, k, in)) {
                    s.reading.doubts.push_back("'" + role_quote(t, *s.roles->at(k)) + "' says " + in.symbol +
                                               " changes, and the question asks of a later time than its stated value");
                    s.role_doubts.push_back(s.reading.doubts.back());
                    std::erase_if(s.placed, [&](const auto& p) { return p.first == in.symbol; });
                    s.reading.withheld.push_back(in.symbol);
                }
        }
    std::vector<std::size_t> said;
    for (std::size_t k : s.role_numbers) {
        const NumberRoleSpan& span = *s.roles->at(k);
        if (std::ranges::find(said, span.group) != said.end()) continue;
        // ("Electron density (10^18 m^-3): 4": the value counted in the scale says it, not the scale.)
        if (span.role == NumberRole::scale && std::ranges::any_of(s.role_numbers, [&](std::size_t j) {
                return j != k && s.roles->at(j)->group == span.group && s.roles->at(j)->role == NumberRole::scaled;
            }))
            continue;
        said.push_back(span.group);
        // The input the number would stand on but for what it is: the one its unit fits, an
        // open one before one that holds a value, else the one the words around it name.
        // (The end of a range written with the unit: "between 1 and 2 Mjup" is of masses.)
        std::size_t at = t[span.group].kind == token_number ? span.group : k;
        for (std::size_t j : s.role_numbers)
            if (s.roles->at(j)->group == span.group && s.units.after[j] && !s.units.after[at]) at = j;
        std::vector<const InputSpec*> fitting, open;
        for (const InputSpec& in : s.procedure.inputs)
            if (t[at].kind == token_number && fits_by_unit(s, at, in)) {
                fitting.push_back(&in);
                if (!s.has_value(in.symbol)) open.push_back(&in);
            }
        const InputSpec* input = nullptr;
        // (A share or a factor, "10% larger", fits every pure number alike: only the words around
        // it may name one.)
        const bool relative = at + 1 < t.size() && (t[at + 1].text == "%" || word_in(t[at + 1], {"percent", "times"}));
        if (!relative && open.size() == 1) input = open[0];
        else if (!relative && fitting.size() == 1) input = fitting[0];
        else if (!fitting.empty()) input = named_clearly(s, at, 0, open.empty() ? fitting : open);
        std::string doubt = role_doubt(t, span, input ? &input->symbol : nullptr);
        s.role_doubts.push_back(doubt);
        // (Another thing's value, or a rejected one, where an input it fits has no value: were the
        // reading answered, that input's default would stand in the value's place.)
        if (aside_role(span.role) && !open.empty()) {
            ++s.reading.unread;
            s.blocking_asides.push_back(k);
            if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(std::move(doubt));
        } else if (aside_role(span.role)) {
            if (std::ranges::find(s.asides, doubt) == s.asides.end()) s.asides.push_back(std::move(doubt));
        } else if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) {
            s.reading.doubts.push_back(std::move(doubt));
        }
    }
}

bool set_aside_beside_values(ReadState& s, const std::vector<const InputSpec*>& inputs,
                             const NumberRoleSpan& span) {
    // (Only where the words say whose or which case it is; a word that takes a value back may take
    // back the one before it: "Parallax 3 mas. Forget that, it's 4 mas.")
    if (!aside_role(span.role) || span.about.empty() || inputs.empty() ||
        !std::ranges::all_of(inputs, [&](const InputSpec* in) { return s.has_value(in->symbol); }))
        return false;
    std::string doubt = role_doubt(s.tokens, span, input_not_held(s, span.group, inputs));
    if (std::ranges::find(s.asides, doubt) == s.asides.end()) s.asides.push_back(std::move(doubt));
    return true;
}

std::optional<NumberRoleSpan> tie_fault(const ReadState& s, std::size_t k, const InputSpec& input) {
    std::optional<NumberRoleSpan> span = unheld_tie(s, k, input);
    // ("a dust lane dims it by 0.6 mag" of an extinction, "the total hydrogen density" of a
    // capability that takes the total: the word names the input's own quantity.)
    if (span && (span->role == NumberRole::change || span->role == NumberRole::total || span->role == NumberRole::average) &&
        names_own_quantity(s, *span, k))
        return std::nullopt;
    return span;
}

void say_unheld(ReadState& s, std::size_t k, const std::vector<const InputSpec*>& inputs, NumberRoleSpan span) {
    // (The input it is no value of, where one is sure.)
    std::string doubt = role_doubt(s.tokens, span, input_not_held(s, k, inputs));
    s.role_doubts.push_back(doubt);
    if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(std::move(doubt));
    std::vector<std::string> symbols;
    for (const InputSpec* in : inputs) symbols.push_back(in->symbol);
    s.tie_roles.push_back({k, std::move(symbols), std::move(span)});
}

bool set_aside_unheld(ReadState& s, std::size_t k, const InputSpec& input) {
    std::optional<NumberRoleSpan> span = tie_fault(s, k, input);
    if (!span) return false;
    s.used[k] = true;
    ++s.reading.unread;
    say_unheld(s, k, {&input}, std::move(*span));
    return true;
}

namespace {

// The placed value is the number at token k as the reader writes it: the number's own text, a
// "-" a sign word gave it, then the unit said after it ("1200 pc", "-3.5 deg W"); a bare number
// where no unit follows.
bool same_value(const ReadState& s, const InputValue& v, std::size_t k) {
    const QuestionToken& token = s.tokens[k];
    const std::string said = s.units.after[k] ? " " + s.units.after[k]->unit_text : std::string();
    if (const double* f = v.as_float()) return said.empty() && std::fabs(*f) == std::fabs(token.number);
    if (const std::int64_t* i = v.as_int()) return said.empty() && std::fabs(static_cast<double>(*i)) == std::fabs(token.number);
    const std::string* text = v.as_text();
    if (!text) return false;
    std::string_view rest = *text;
    if (rest.starts_with('-') && !token.text.starts_with('-')) rest.remove_prefix(1);
    if (!rest.starts_with(token.text)) return false;
    rest.remove_prefix(token.text.size());
    return rest.starts_with(said) && (rest.size() == said.size() || rest[said.size()] == ' ');
}

void withdraw(ReadState& s, const std::string& symbol, std::string doubt) {
    const auto held = std::ranges::find_if(s.placed, [&](const auto& p) { return p.first == symbol; });
    if (held == s.placed.end()) return;
    // (Words said first of no input are now said of this one, and once.)
    if (const std::string of = " of " + symbol; doubt.ends_with(of))
        std::erase(s.reading.doubts, doubt.substr(0, doubt.size() - of.size()));
    s.role_doubts.push_back(doubt);
    if (std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(std::move(doubt));
    s.placed.erase(held);
    s.reading.withheld.push_back(symbol);
}

}  // namespace

void contest_ties(ReadState& s) {
    const Tokens t = s.tokens;
    // (A label, "Spectrum 311", is no rival of a value said of the thing it labels.)
    for (const ReadState::TieRole& tie : s.tie_roles)
        if (tie.span.role == NumberRole::unread && tie.span.about != "label")
            for (const std::string& symbol : tie.symbols)
                withdraw(s, symbol, "this reader cannot tell which stated value the question means for " + symbol);
    // "planet radius 1.4 Rjup ... 1.4 Rjup is the 3-sigma ceiling", "a parallax of 7.9 mas ... scratch
    // that, the 7.9 mas came from a frame with a tracking error": a placed value said again where its
    // words say it is no value.
    for (std::size_t p = 0; p < s.placed.size();) {
        const std::string symbol = s.placed[p].first;
        const InputSpec* input = nullptr;
        for (const InputSpec& in : s.procedure.inputs)
            if (in.symbol == symbol) input = &in;
        std::optional<std::string> doubt;
        for (std::size_t k = 0; input && !doubt && k < t.size(); ++k) {
            // (A number another rule read is none of it: "dec1 = 0 deg, ra1 <= 0 deg".)
            if (t[k].kind != token_number || s.units.inside[k] || s.used[k] || !same_value(s, s.placed[p].second, k)) continue;
            const std::optional<NumberRoleSpan> span = tie_fault(s, k, *input);
            // (Not a label that happens to be the same number: "epoch 2: z = 2".)
            if (span && span->about != "label")
                doubt = role_doubt(t, *span, &symbol);
        }
        if (!doubt) {
            ++p;
            continue;
        }
        withdraw(s, symbol, std::move(*doubt));
    }
}

bool blocked_by_roles(const ReadState& s) {
    const auto blocking = std::ranges::count_if(s.role_numbers, [&](std::size_t k) {
                              return !aside_role(s.roles->at(k)->role) && s.roles->at(k)->role != NumberRole::scale;
                          }) +
                          static_cast<std::ptrdiff_t>(s.blocking_asides.size() + s.tie_roles.size());
    if ((s.role_numbers.empty() && s.tie_roles.empty()) || s.reading.unread != static_cast<std::size_t>(blocking)) return false;
    for (const std::string& d : s.reading.doubts)
        if (std::ranges::find(s.role_doubts, d) == s.role_doubts.end()) return false;
    for (const std::string& need : s.reading.needs) {
        const InputSpec* in = nullptr;
        for (const InputSpec& x : s.procedure.inputs)
            if (x.symbol == need) in = &x;
        if (!in || (std::ranges::none_of(s.role_numbers, [&](std::size_t k) {
                        return s.tokens[k].kind == token_number && fits_by_unit(s, k, *in);
                    }) &&
                    std::ranges::none_of(s.tie_roles, [&](const auto& r) { return fits_by_unit(s, r.token, *in); })))
            return false;
    }
    return true;
}

}  // namespace vel
