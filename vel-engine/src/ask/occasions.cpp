// A figure said of a named occasion or period: "During the eclipse the field was 20 nT", "the
// parallax in the first data release", "before the upgrade". It is that occasion's value: a
// question about now or about another occasion has no value of it, and one about the same occasion
// does ("What was the magnetic pressure during the eclipse?"). The present is no other occasion
// ("at the moment", "tonight", "in the current release"), nor is a coordinate epoch ("J2000").
#include "ask/ask.hpp"

#include <algorithm>

namespace vel {
namespace {

// A noun of an occasion or a period: an event, a release or version, a stage of an orbit.
bool occasion_noun(std::string_view w) {
    return listed(w, {"eclipse", "flare", "flares", "opposition", "conjunction", "release", "version", "upgrade", "outburst",
                      "transit", "apparition", "campaign", "commissioning", "passage", "perihelion", "aphelion", "perigee",
                      "apogee", "periastron", "storm", "maximum", "minimum", "dimming", "discovery", "burst", "explosion",
                      "supernova", "nova", "merger", "launch", "flyby", "fly-by", "encounter", "occultation", "edition",
                      "revision", "recalibration", "repair", "servicing", "refit", "retrofit", "outage", "shutdown",
                      "eruption", "event", "episode", "season", "cycle", "era", "decade", "century", "epoch", "expedition",
                      "mission", "session", "outbursts", "eclipses", "impact", "collision", "flash", "preprint"});
}

// A word that makes the occasion the present one ("the current release", "this session").
bool present_word(std::string_view w) {
    return listed(w, {"current", "present", "latest", "ongoing", "this", "today's", "tonight's", "todays", "tonights", "now",
                      "running", "live", "newest"});
}

// A year written whole ("2019", "1995"), which says which occasion, or since when.
bool year_number(const QuestionToken& x) {
    return x.kind == token_number && x.number >= 1000 && x.number <= 2999 && x.number == static_cast<double>(static_cast<long>(x.number));
}

bool article_word(std::string_view w) { return listed(w, {"the", "a", "an", "its", "their", "our", "my", "his", "her"}); }

struct Occasion {
    std::size_t first = 0, end = 0;  // its words, opener included
    std::string key;                 // its words after the opener, without articles ("last opposition")
    // A version or a stage named by a token or a word of its own ("in v2", "pre-refit", "at its peak",
    // "as of 2019"): an occasion only of a figure said in the past tense.
    bool stage = false;
};

// A release named by its token ("v2", "rc1", "DR3", "EDR3").
bool version_token(const QuestionToken& x) {
    if (x.kind != token_word) return false;
    const std::string_view w = x.lower;
    for (std::string_view prefix : {"v", "rc", "dr", "edr"})
        if (w.size() > prefix.size() && w.starts_with(prefix) &&
            std::ranges::all_of(w.substr(prefix.size()), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    return false;
}

// A stage of an event named by the word of its point ("at its peak", "at the start").
bool stage_noun(std::string_view w) { return listed(w, {"peak", "start", "beginning", "onset", "height", "outset"}); }

// "pre-refit", "pre-launch", "pre-Gaia": before an occasion, or a mission named by its name, in one word.
bool before_occasion_word(const QuestionToken& x) {
    // (And the acts a figure is taken before in one word, "pre-burn", which "the speed before the burn"
    // names a quantity by.)
    const std::string_view rest = x.lower.size() > 4 ? std::string_view(x.lower).substr(4) : std::string_view();
    return x.kind == token_word && x.lower.starts_with("pre-") && !rest.empty() &&
           (occasion_noun(rest) || listed(rest, {"burn", "collapse", "maneuver", "manoeuvre"}) || (x.text[4] >= 'A' && x.text[4] <= 'Z'));
}

// The tokens after a release's token or word that are its number ("v2.1", "build 12", "version 2.1.0"):
// one past the last.
std::size_t version_end(Tokens t, std::size_t j) {
    std::size_t end = j + 1;
    if (t[j].kind == token_word && listed(t[j].lower, {"build", "version", "release", "revision", "rev", "patch"}) && end < t.size() &&
        t[end].kind == token_number)
        ++end;
    // (".1", ".0" glued on: "v2.1", "2.1.0".)
    while (end < t.size() && t[end].kind == token_number && !t[end].spaced && t[end].text.starts_with('.')) ++end;
    return end;
}

bool clause_mark(const QuestionToken& x) {
    return x.kind == token_symbol && listed(x.text, {".", "!", "?", ";", ",", ":", "(", ")", "\u2014"});
}

// The occasion an opener at k names ("during the eclipse", "at the last opposition", "in the first
// release", "before the upgrade"), or none.
std::optional<Occasion> occasion_at(Tokens t, std::size_t k, bool since = false) {
    if (!since && before_occasion_word(t[k])) return Occasion{k, k + 1, t[k].lower, true};
    // ("as of 2019", "as at March 2018": the date a figure was given on.)
    if (!since && k + 2 < t.size() && t[k].kind == token_word && t[k].lower == "as" && t[k + 1].kind == token_word &&
        listed(t[k + 1].lower, {"of", "at"}) && (year_number(t[k + 2]) || t[k + 2].stamp || month_word(t[k + 2]) ||
                                                 (t[k + 2].kind == token_number && k + 3 < t.size() && month_word(t[k + 3])))) {
        std::size_t end = k + 3;
        while (end < t.size() && end < k + 6 && (year_number(t[end]) || month_word(t[end]) || t[end].stamp ||
                                                 (t[end].kind == token_number && t[end].number <= 31)))
            ++end;
        Occasion o{k, end, "", true};
        for (std::size_t m = k + 2; m < end; ++m) o.key += (o.key.empty() ? "" : " ") + t[m].lower;
        return o;
    }
    if (t[k].kind != token_word ||
        !(since ? t[k].lower == "since" : listed(t[k].lower, {"during", "at", "in", "before"})))
        return std::nullopt;
    // ("in v2", "in rc1", "in build 12", "In 2.1.0": a release by its token; "at its peak": a stage.)
    if (!since && k + 1 < t.size()) {
        std::size_t j = k + 1;
        if (j < t.size() && t[j].kind == token_word && article_word(t[j].lower)) ++j;
        if (j < t.size() && t[k].lower == "in" &&
            (version_token(t[j]) ||
             // ("in beta 3", "in the beta": a release before the first.)
             (t[j].kind == token_word && listed(t[j].lower, {"beta", "alpha"}) &&
              ((j + 1 < t.size() && t[j + 1].kind == token_number) || (j > k + 1 && j + 1 < t.size() && t[j + 1].kind == token_symbol))) ||
             (t[j].kind == token_word && listed(t[j].lower, {"build", "revision", "rev", "patch"}) && j + 1 < t.size() &&
              t[j + 1].kind == token_number) ||
             (j == k + 1 && t[j].kind == token_number && j + 1 < t.size() && t[j + 1].kind == token_number && !t[j + 1].spaced &&
              t[j + 1].text.starts_with('.')))) {
            Occasion o{k, version_end(t, j), "", true};
            for (std::size_t m = j; m < o.end; ++m) o.key += t[m].lower;
            return o;
        }
        if (j < t.size() && t[k].lower == "at" && t[j].kind == token_word && stage_noun(t[j].lower))
            return Occasion{k, j + 1, t[j].lower, true};
        // ("at closest approach", "at first light")
        if (j + 1 < t.size() && t[k].lower == "at" && t[j].kind == token_word && t[j + 1].kind == token_word &&
            ((t[j].lower == "closest" && t[j + 1].lower == "approach") || (t[j].lower == "first" && t[j + 1].lower == "light")))
            return Occasion{k, j + 2, t[j].lower + " " + t[j + 1].lower, true};
    }
    std::optional<std::size_t> noun;
    bool present = false;
    for (std::size_t j = k + 1; j < t.size() && j <= k + 6; ++j) {
        const QuestionToken& x = t[j];
        if (clause_mark(x)) break;
        // (A year names which one, "the 2019 perihelion passage", and so does a release's number, "the 2.0
        // release"; any other number is a figure.)
        if (x.kind == token_number) {
            const bool release = j + 1 < t.size() && t[j + 1].kind == token_word &&
                                 listed(t[j + 1].lower, {"release", "version", "edition", "build", "revision"});
            if (!year_number(x) && !release) break;
            continue;
        }
        if (x.kind != token_word) break;
        // ("the upgrade the parallax": a second article opens another phrase.)
        if (article_word(x.lower)) {
            if (j > k + 1) break;
            continue;
        }
        // ("epoch 2000.0", "J2000": a coordinate epoch, no occasion.)
        if (x.lower == "epoch" && j + 1 < t.size() && t[j + 1].kind == token_number) return std::nullopt;
        if (present_word(x.lower)) present = true;
        if (x.lower == "moment") present = true;
        if (occasion_noun(x.lower)) noun = j;
        // (A verb or a clause word ends the phrase: "before the field was measured".)
        if (listed(x.lower, {"was", "is", "were", "are", "had", "has", "it", "we", "i", "they", "of", "when", "which", "that"})) break;
    }
    if (!noun || present) return std::nullopt;
    // ("in the first data release of Gaia": the words of its noun phrase up to its noun; "in catalogue
    // version 2": with the number that names it.)
    Occasion o;
    o.first = k;
    o.end = version_end(t, *noun);
    for (std::size_t m = k + 1; m < o.end; ++m)
        if (!(t[m].kind == token_word && article_word(t[m].lower))) o.key += (o.key.empty() ? "" : " ") + t[m].lower;
    return o;
}

// The sentence [first, end) tells a figure in the past tense ("was", "had", "gave", "read", "showed",
// "was listed as") and nothing that carries it on to now ("was revised to", "was updated to", "and it still
// is").
bool past_and_gone(Tokens t, std::size_t first, std::size_t end) {
    bool past = false;
    for (std::size_t k = first; k < end; ++k) {
        if (t[k].kind != token_word) continue;
        const std::string_view w = t[k].lower;
        if (listed(w, {"still", "remains", "remain", "remained", "unchanged", "stands"})) return false;
        if (listed(w, {"revised", "updated", "changed", "corrected", "raised", "lowered", "increased", "decreased", "bumped",
                       "set", "fixed", "adjusted", "moved", "refined"}) &&
            k + 1 < end && t[k + 1].kind == token_word && t[k + 1].lower == "to")
            return false;
        past = past || listed(w, {"was", "were", "had", "gave", "read", "showed", "listed", "measured", "stood", "reached",
                                  "reported", "came", "sat", "peaked", "hit"});
    }
    return past;
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> occasion_near(Tokens tokens, std::size_t figure) {
    // (In the sentence of the figure.)
    for (const auto& [first, end] : sentence_spans(tokens, true))
        if (figure >= first && figure < end)
            for (std::size_t k = first; k < end; ++k)
                if (const std::optional<Occasion> o = occasion_at(tokens, k)) return std::pair{o->first, o->end};
    return std::nullopt;
}

void read_since(std::vector<QuestionToken>& tokens) {
    if (std::ranges::none_of(tokens, [](const QuestionToken& x) { return x.kind == token_word && x.lower == "since"; })) return;
    const Tokens t(tokens);
    const auto [ask_first, ask_end] = asking_sentence(t);
    // (A question that asks of a year or an occasion of its own is read as it is: the value may not
    // hold then.)
    for (std::size_t k = ask_first; k < ask_end; ++k)
        if (year_number(t[k]) || occasion_at(t, k)) return;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        if (t[k].kind != token_word || t[k].lower != "since" || (k >= ask_first && k < ask_end)) continue;
        // (Said of a figure or a clause, not the rest of a quantity's name: "the time since perihelion".)
        if (k > 0 && !(clause_mark(t[k - 1]) || t[k - 1].kind == token_number ||
                       (t[k - 1].kind == token_word && (listed(t[k - 1].lower, {"been", "held", "remained", "stayed", "ever",
                                                                                 "unchanged", "constant", "steady", "stable"}) ||
                                                        parse_unit(t[k - 1].text)))))
            continue;
        // "since 2015", "since the upgrade", "since the 2016 data release".
        const QuestionToken& y = t[k + 1];
        if (year_number(y) && (k + 2 == t.size() || clause_mark(t[k + 2]) || t[k + 2].kind == token_word)) {
            spans.emplace_back(k, k + 2);
            continue;
        }
        if (auto o = occasion_at(t, k, true); o && (o->end == t.size() || clause_mark(t[o->end]) || t[o->end].kind == token_word))
            spans.emplace_back(o->first, o->end);
    }
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        std::size_t end = it->second;
        // (With the comma that sets it apart: "Since 2015, the parallax ...".)
        if (end < tokens.size() && tokens[end].kind == token_symbol && tokens[end].text == "," &&
            (it->first == 0 || clause_mark(tokens[it->first - 1])))
            ++end;
        const std::uint8_t spaced = tokens[it->first].spaced;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(it->first), tokens.begin() + static_cast<std::ptrdiff_t>(end));
        if (it->first < tokens.size()) tokens[it->first].spaced = spaced ? spaced : tokens[it->first].spaced;
    }
}

void read_occasions(std::vector<QuestionToken>& tokens) {
    // (Most questions name no occasion: look for a noun of one first.)
    if (std::ranges::none_of(tokens, [](const QuestionToken& x) {
            return x.kind == token_word && (occasion_noun(x.lower) || version_token(x) || stage_noun(x.lower) ||
                                            before_occasion_word(x) ||
                                            listed(x.lower, {"as", "build", "revision", "rev", "patch", "beta", "alpha", "closest", "light"}));
        }))
        return;
    const Tokens t(tokens);
    const auto [ask_first, ask_end] = asking_sentence(t);
    if (ask_first >= ask_end) return;
    const std::vector<std::pair<std::size_t, std::size_t>> sentences = sentence_spans(t, true);
    // What the sentence that asks asks of: now or another date, another occasion, or no time.
    std::vector<Occasion> asked;
    bool now = false;
    // (Of now itself, "now", "today", "currently", "at present": a stage's figure is no value of it.)
    bool asks_now = false;
    for (std::size_t k = ask_first; k < ask_end; ++k) {
        // (Or another date: "on 2026-03-04", "on 4 March".)
        if (t[k].stamp || month_word(t[k])) now = true;
        if (t[k].kind != token_word) continue;
        if (auto o = occasion_at(t, k)) {
            asked.push_back(*o);
            continue;
        }
        const std::string_view w = t[k].lower;
        now = now || listed(w, {"now", "today", "currently", "presently", "nowadays", "tonight", "present", "current"}) ||
              (w == "moment" && k >= 2 && t[k - 1].lower == "the" && t[k - 2].lower == "at") ||
              (w == "days" && k >= 1 && t[k - 1].lower == "these");
    }
    // (In the whole sentence of the asking word: "What distance does the current catalogue give?".)
    for (const auto& [first, end] : sentences)
        if (ask_first >= first && ask_first < end)
            for (std::size_t k = first; k < end; ++k)
                asks_now = asks_now || (t[k].kind == token_word &&
                                        listed(t[k].lower, {"now", "today", "currently", "presently", "nowadays", "present", "current",
                                                            "latest", "newest"}));
    if (!now && !asks_now && asked.empty()) return;
    std::vector<bool> other_time(t.size(), false);
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        const auto [first, end] = sentences[s];
        if (first >= ask_first && first < ask_end) continue;
        for (std::size_t k = first; k < end; ++k) {
            const std::optional<Occasion> o = occasion_at(t, k);
            if (!o) continue;
            // The same occasion the question asks of: its value.
            if (std::ranges::any_of(asked, [&](const Occasion& a) { return a.key == o->key; })) continue;
            // (A version or a stage is another time only of a figure said in the past, where the question
            // asks of now, and where no word carries the figure on to now: "was revised to 4 mas", "and it
            // still is".)
            if (o->stage && !(asks_now && past_and_gone(t, first, end))) {
                k = o->end - 1;
                continue;
            }
            // Its figures: those of its sentence, and under a heading that names it ("Readings taken
            // during the eclipse:"), those of the sentences it heads.
            std::size_t last = s + 1;
            bool figures = false;
            for (std::size_t m = first; m < end; ++m) figures = figures || t[m].kind == token_number || t[m].kind == token_list;
            if (t[end - 1].text == ":" && !(figures && std::ranges::any_of(t.begin() + static_cast<std::ptrdiff_t>(o->end),
                                                                         t.begin() + static_cast<std::ptrdiff_t>(end),
                                                                         [](const QuestionToken& x) { return x.kind == token_number; })))
                while (last < sentences.size() && sentences[last].first < ask_first) ++last;
            for (std::size_t r = s; r < last; ++r)
                for (std::size_t m = sentences[r].first; m < sentences[r].second; ++m)
                    if ((t[m].kind == token_number || t[m].kind == token_list) && !(m >= o->first && m < o->end)) {
                        other_time[m] = true;
                    }
            k = o->end - 1;
        }
    }
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (other_time[k] && !tokens[k].marked) tokens[k].marked = figure_other_time;
}

}  // namespace vel
