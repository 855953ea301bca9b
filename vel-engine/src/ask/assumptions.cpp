// A condition the question states against an assumption the capability lists: "an open
// universe" where it assumes a flat one, "an eccentric orbit" where it assumes a circular one,
// "a spinning black hole" where it assumes a non-rotating mass. The answer would be the one
// the assumption gives, not the one the question asks for, so the reading says so; the form
// it opens holds the question's values under that message.
#include "ask/ask.hpp"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

struct Condition {
    // The words the assumption says it with, in order, each within a few words of the last.
    std::vector<std::string_view> assumed;
    // The words a question states the contrary with.
    std::vector<std::string_view> contrary;
    // Where not empty, a contrary word counts only beside one of these ("an open universe",
    // not "an open cluster").
    std::vector<std::string_view> beside;
};

const std::vector<Condition>& conditions() {
    static const std::vector<Condition> table = {
    {{"flat"}, {"open", "closed", "curved", "non-flat", "nonflat"}, {"universe", "cosmology", "model", "geometry", "space"}},
    {{"flat"}, {"curvature"}, {}},
    {{"circular", "orbit"}, {"eccentric", "elliptical", "elliptic", "hyperbolic", "parabolic"}, {}},
    {{"coplanar"}, {"non-coplanar", "noncoplanar"}, {}},
    {{"non-rotating"}, {"rotating", "spinning", "kerr"}, {}},
    {{"uncharged"}, {"charged"}, {}},
    {{"non-relativistic"}, {"relativistic", "ultra-relativistic", "ultrarelativistic"}, {}},
    {{"no", "limb", "darkening"}, {"limb-darkened", "limb-darkening"}, {}},
    {{"no", "limb", "darkening"}, {"limb"}, {"darkening"}},
    {{"no", "refraction"}, {"refraction", "refracted"}, {}},
    {{"no", "extinction"}, {"extinction", "reddening", "reddened"}, {}},
    {{"no", "absorption"}, {"absorption", "absorbed", "extinction"}, {}},
    {{"no", "greenhouse"}, {"greenhouse"}, {}},
    {{"unobstructed"}, {"obstructed", "obstruction"}, {}},
    {{"not", "cosmological"}, {"cosmological"}, {}},
    {{"isothermal"}, {"non-isothermal", "lapse"}, {}},
    {{"isothermal"}, {"falls", "decreases", "drops", "rises", "increases", "varies", "changes"}, {"height", "altitude"}},
    {{"no", "extinction"}, {"absorption", "absorbed", "dust", "dusty", "dims", "dimmed", "obscured"}, {}},
    {{"no", "absorption"}, {"dust", "dusty", "dims", "dimmed", "obscured", "reddening", "reddened"}, {}},
    {{"whole", "sky"}, {"patch", "fraction", "portion", "area", "square", "deg2"}, {}},
    {{"point-mass"}, {"extended", "cluster", "distributed"}, {}},
    {{"impulsive"}, {"low-thrust", "spiral", "spiralling", "spiraling", "continuous", "gradual"}, {}},
    {{"no", "radiation"}, {"radiation"}, {}},
    {{"pressureless"}, {"pressure", "supported", "pressure-supported", "turbulent", "magnetized", "magnetised"}, {}},
    {{"gregorian"}, {"julian"}, {"calendar"}},
    {{"maxwellian"}, {"non-maxwellian", "kappa", "nonthermal", "non-thermal", "suprathermal"}, {}},
    {{"perpendicular"}, {"along", "parallel"}, {"field", "magnetic", "b"}},
    };
    return table;
}

// The assumption's words hold the condition's, in order, each within six words of the last.
bool assumes(const std::vector<QuestionToken>& words, const Condition& c) {
    std::size_t at = 0;
    bool first = true;
    for (std::string_view w : c.assumed) {
        std::size_t k = at;
        const std::size_t limit = first ? words.size() : std::min(words.size(), at + 6);
        // ("circular, coplanar initial and final orbits": a plural is the word.)
        auto same = [&](const std::string& word) {
            return word == w || (word.size() == w.size() + 1 && word.back() == 's' && word.starts_with(w));
        };
        while (k < limit && !(words[k].kind == token_word && same(words[k].lower))) ++k;
        if (k >= limit) return false;
        at = k + 1;
        first = false;
    }
    return true;
}

// A word of the question that says no such thing ("ignoring limb darkening", "no greenhouse").
bool negated(Tokens t, std::size_t i) {
    for (std::size_t k = i; k > 0 && i - k < 3; --k) {
        const std::string& w = t[k - 1].lower;
        if (w == "no" || w == "not" || w == "without" || w == "ignore" || w == "ignoring" || w == "neglect" ||
            w == "neglecting" || w == "neglected" || w == "ignored" || w == "zero" || w == "non" || w == "nor")
            return true;
        if (t[k - 1].kind != token_word) break;
    }
    // "if pressure vanished", "if its pressure suddenly vanished", "with the dust removed".
    for (std::size_t k = i + 1; k < t.size() && k <= i + 3; ++k) {
        if (t[k].kind != token_word) return false;
        const std::string& w = t[k].lower;
        if (w == "vanish" || w == "vanishes" || w == "vanished" || w == "disappears" || w == "disappeared" ||
            w == "removed" || w == "neglected" || w == "ignored" || w == "negligible" || w == "ceased" || w == "ceases" ||
            w == "absent" || w == "gone")
            return true;
    }
    return false;
}

// The stated values of the inputs whose meanings say the assumption ("matter density
// parameter Omega_m (flat universe: ...)", "radius of the initial circular orbit") mean another
// thing in the question's case: the form holds them back.
void withhold(ReadState& s, const std::vector<std::string_view>& assumed) {
    for (const InputSpec& input : s.procedure.inputs) {
        const std::vector<QuestionToken>& words = model_text_tokens(input.meaning);
        const bool says = std::ranges::any_of(words, [&](const QuestionToken& w) {
            return w.kind == token_word && w.lower != "no" && w.lower != "not" &&
                   std::ranges::find(assumed, std::string_view(w.lower)) != assumed.end();
        });
        if (!says) continue;
        std::erase_if(s.placed, [&](const auto& p) { return p.first == input.symbol; });
        s.reading.withheld.push_back(input.symbol);
    }
}

}  // namespace

void check_assumptions(ReadState& s) {
    const Tokens t = s.tokens;
    for (const std::string& assumption : s.procedure.assumptions) {
        const std::vector<QuestionToken>& words = model_text_tokens(assumption);
        for (const Condition& c : conditions()) {
            if (!assumes(words, c)) continue;
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (t[i].kind != token_word || std::ranges::find(c.contrary, std::string_view(t[i].lower)) == c.contrary.end())
                    continue;
                if (negated(t, i)) continue;
                if (!c.beside.empty()) {
                    bool near = false;
                    for (std::size_t k = i + 1; k < t.size() && k <= i + 2; ++k)
                        near = near || (t[k].kind == token_word &&
                                        std::ranges::find(c.beside, std::string_view(t[k].lower)) != c.beside.end());
                    if (!near) continue;
                }
                s.reading.doubts.push_back("the question says '" + t[i].text + "', but this capability assumes " + assumption);
                withhold(s, c.assumed);
                return;
            }
        }
    }
    // "Omega_m = 0.3, Omega_Lambda = 0.5": a dark energy density that with the matter density
    // does not make the flat universe the capability assumes.
    const auto flat = std::ranges::find_if(s.procedure.assumptions, [](const std::string& a) {
        return std::ranges::any_of(model_text_tokens(a), [](const QuestionToken& w) { return w.lower == "flat"; });
    });
    if (flat == s.procedure.assumptions.end()) return;
    std::optional<double> om;
    for (const auto& [symbol, value] : s.placed)
        if (symbol == "Om") {
            if (const double* x = value.as_float()) om = *x;
            if (const std::int64_t* n = value.as_int()) om = static_cast<double>(*n);
        }
    if (!om) return;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != token_word || (t[i + 1].text != "=" && t[i + 1].text != ":") || t[i + 2].kind != token_number) continue;
        const std::optional<std::string_view> named = conventional_name(t[i].text, false);
        if (!named || named->find("dark energy") == std::string_view::npos) continue;
        const double sum = *om + t[i + 2].number;
        if (std::abs(sum - 1.0) > 1e-9) {
            s.reading.doubts.push_back("the question gives " + t[i].text + " = " + t[i + 2].text +
                                       ", which with Om makes no flat universe, but this capability assumes " + *flat);
            withhold(s, {"flat"});
        }
        return;
    }
}

}  // namespace vel

namespace vel {

void check_modifiers(ReadState& s) {
    // "with a 2x Barlow lens", "a 0.63x reducer", "binned 2x2": the optics change the focal
    // length or the pixel the capability takes from the one the question states. Which the
    // question means is not the stated value.
    struct Modifier {
        std::string_view word;
        std::string_view changes;  // a word of the meanings of the inputs it changes
        std::string_view said;     // what the message says it changes
    };
    static constexpr Modifier modifiers[] = {
        {"barlow", "focal", "focal length"},     {"reducer", "focal", "focal length"},
        {"extender", "focal", "focal length"},   {"teleconverter", "focal", "focal length"},
        {"binned", "pixel", "pixel size"},       {"binning", "pixel", "pixel size"},
    };
    const Tokens t = s.tokens;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != token_word) continue;
        const std::string w = normalize_word(without_apostrophes(t[i].lower));
        for (const Modifier& m : modifiers) {
            if (w != m.word && t[i].lower != m.word) continue;
            bool changed = false;
            for (const InputSpec& input : s.procedure.inputs) {
                const std::vector<std::string>& meaning = model_text_words(input.meaning);
                if (std::ranges::find(meaning, std::string(m.changes)) == meaning.end()) continue;
                if (std::ranges::find(meaning, std::string("eyepiece")) != meaning.end() && m.changes == "focal") continue;
                const auto placed = std::ranges::find_if(s.placed, [&](const auto& p) { return p.first == input.symbol; });
                if (placed == s.placed.end()) continue;
                s.placed.erase(placed);
                s.reading.withheld.push_back(input.symbol);
                ++s.reading.unread;
                changed = true;
            }
            if (changed)
                s.reading.doubts.push_back("the question says '" + t[i].text + "', which changes the " + std::string(m.said) +
                                           " from the one it states");
            if (changed) return;
        }
    }
}

}  // namespace vel
