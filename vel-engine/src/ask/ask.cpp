// The question reader's entry: limits, documented questions, the reader's own readings,
// their ranking and the choice of reply.
#include "ask/ask.hpp"
#include "json/utf8.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

namespace vel {
namespace {

constexpr std::size_t question_length_limit = 2000;
constexpr std::size_t token_limit = 400;
constexpr std::size_t documented_match_limit = 17;
constexpr std::size_t query_word_limit = 60;
constexpr std::size_t candidates_examined = 12;
constexpr float candidate_floor = 0.3f;
constexpr float rival_factor = 1.2f;
constexpr float same_quantity_factor = 2.0f;
constexpr float clear_lead_factor = 1.5f;
constexpr std::size_t alternatives_limit = 4;
constexpr std::size_t debug_line_limit = 8;

struct DocumentedMatch {
    const DocumentedQuestion* question;
    InputList inputs;
};

std::string join(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

bool same_reading(const DocumentedMatch& a, const DocumentedMatch& b) {
    if (a.question->target != b.question->target) return false;
    if (a.inputs.size() != b.inputs.size()) return false;
    for (std::size_t i = 0; i < a.inputs.size(); ++i) {
        if (a.inputs[i].first != b.inputs[i].first) return false;
        if (!json_equal(input_to_json(a.inputs[i].second), input_to_json(b.inputs[i].second))) return false;
    }
    return true;
}

std::optional<AskReply> documented_reply(const Model& model, const QuestionIndex& index, Tokens tokens,
                                         Tokens trimmed, const QuestionUnits& units) {
    std::vector<DocumentedMatch> matches;
    // Only a solved documented question settles the reply: one recorded as invalid,
    // missing an input or unreadable is a question about its capability, which the
    // reader's own work names and answers with the engine's own message.
    for (const DocumentedQuestion& dq : index.documented_questions) {
        if (dq.key.empty()) continue;
        if (auto inputs = match_documented_question(dq, trimmed)) {
            matches.push_back({&dq, std::move(*inputs)});
            if (matches.size() == documented_match_limit) break;
        }
    }
    if (matches.empty()) return std::nullopt;

    std::vector<std::string> keys;
    for (const DocumentedMatch& m : matches) keys.push_back(m.question->key);
    sort_strings(keys);
    dedup_strings(keys);

    const bool agree = keys.size() == 1 && std::all_of(matches.begin() + 1, matches.end(), [&](const DocumentedMatch& m) {
                           return same_reading(matches[0], m);
                       });
    if (agree) {
        const DocumentedMatch& first = matches[0];
        Reading reading;
        reading.key = first.question->key;
        reading.inputs = clone_inputs(first.inputs);
        reading.target = first.question->target;
        // (A question that names no result asks the capability's primary one; one that converts
        // names the result in the unit it converts to.)
        // (Where it names outputs alike and does not tell them apart, "altitude" of upper and lower
        // culmination, the documented reading answers what the capability gives first, as it
        // always did: its primary result, which the reply names.)
        if (const Procedure* p = find_capability(model.procedures, reading.key)) {
            reading.target = find_asked_output(*p, tokens);
            if (!reading.target) reading.target = output_in_converted_unit(*p, tokens);
            if (!reading.target && !p->primary.empty()) reading.target = p->primary;
        }
        return reading_result(model, reading, "form", {}, tokens, &index, &units);
    }
    AskReply reply = ask_outcome_reply(
        "AMBIGUOUS",
        "This question matches documented questions of different capabilities, or reads its values differently: choose one.");
    set_member(reply, "alternatives", Json::array(alternatives_json(model, keys)));
    set_member(reply, "reading", Json::string("form"));
    return reply;
}

bool same_key_order(const Reading& a, const Reading& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.key < b.key;
}

bool debug_enabled() {
    const char* v = std::getenv("VEL_ASK_DEBUG");
    return v && std::strcmp(v, "1") == 0;
}

std::string quoted(std::string_view item) {
    std::string out = "\"";
    for (char c : item) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string quoted_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += quoted(items[i]);
    }
    return out + "]";
}

}  // namespace

std::optional<std::vector<QuestionToken>> read_asking_idioms(Tokens tokens) {
    // "how far" asks a distance, "how fast" a speed, "how old" an age: the adjective after
    // "how" is the quantity it asks, as the capabilities' texts name it.
    struct Idiom {
        std::string_view adjective;
        std::string_view quantity;
    };
    static constexpr Idiom idioms[] = {{"far", "distance"},    {"old", "age"},
                                       {"hot", "temperature"}, {"massive", "mass"},    {"heavy", "mass"},
                                       {"dense", "density"},   {"deep", "depth"},      {"luminous", "luminosity"},
                                       {"high", "altitude"},   {"fast", "speed"},
                                       {"wide", "size"},      {"big", "size"}};
    std::optional<std::vector<QuestionToken>> out;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != 0 || tokens[i].lower != "how" || tokens[i + 1].kind != 0) continue;
        // "how many times more light", "how much more light": a ratio of the two.
        auto comparative = [&](std::size_t k) {
            return k < tokens.size() && tokens[k].kind == token_word &&
                   (tokens[k].lower == "more" || tokens[k].lower == "less" || tokens[k].lower.ends_with("er"));
        };
        if (tokens[i + 1].lower == "many" && i + 2 < tokens.size() && tokens[i + 2].lower == "times" && comparative(i + 3)) {
            if (!out) out.emplace(tokens.begin(), tokens.end());
            (*out)[i + 2].lower = "ratio";
            continue;
        }
        if (tokens[i + 1].lower == "much" && comparative(i + 2)) {
            if (!out) out.emplace(tokens.begin(), tokens.end());
            (*out)[i + 1].lower = "ratio";
            continue;
        }
        const Idiom* idiom = nullptr;
        for (const Idiom& d : idioms)
            if (tokens[i + 1].lower == d.adjective) idiom = &d;
        if (!idiom) continue;
        // ("How big does the Moon look?": a size as seen; "How big is a red dwarf?" may ask its radius.)
        if (idiom->adjective == "big" &&
            !(i + 2 < tokens.size() && listed(tokens[i + 2].lower, {"does", "do", "did", "would", "will", "should"}) &&
              std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i + 3),
                          tokens.begin() + static_cast<std::ptrdiff_t>(std::min(tokens.size(), i + 9)), [](const QuestionToken& x) {
                              return x.kind == token_word && listed(x.lower, {"look", "appear", "seem"});
                          })))
            continue;
        // "How far apart are two stars?" asks an angle on the sky, not a distance.
        if (idiom->adjective == "far" && i + 2 < tokens.size() && tokens[i + 2].lower == "apart") continue;
        // ("How fast is it receding?": a velocity along the line of sight, whose sign the words say and
        // the reader does not check; it stays unread.)
        if (idiom->adjective == "fast" &&
            std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i + 2),
                        tokens.begin() + static_cast<std::ptrdiff_t>(std::min(tokens.size(), i + 8)), [](const QuestionToken& x) {
                            return x.kind == token_word &&
                                   listed(x.lower, {"receding", "recede", "recedes", "approaching", "approach", "approaches", "away"});
                        }))
            continue;
        if (!out) out.emplace(tokens.begin(), tokens.end());
        // (The text stays as written, for messages to quote.)
        (*out)[i + 1].lower = std::string(idiom->quantity);
    }
    // "Where on the horizon does it rise?", "Where does Vega set?", "From latitude 35 S, where does a star
    // at declination -10 deg rise on the horizon?", "At which point of the horizon does it set?": the place on
    // the horizon where a body rises or sets is its azimuth there.
    const auto sentence_mark = [&](std::size_t k) {
        return tokens[k].kind == token_symbol && listed(tokens[k].text, {".", "?", "!", ";"});
    };
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != token_word) continue;
        // (The word that asks: "where", or "which point" of the horizon.)
        std::size_t asked = i;
        if (listed(tokens[i].lower, {"which", "what"}) && tokens[i + 1].kind == token_word &&
            listed(tokens[i + 1].lower, {"point", "place", "spot", "direction", "bearing"}))
            asked = i + 1;
        else if (tokens[i].lower != "where")
            continue;
        // (Opening its sentence, or its clause after an opening phrase, "From latitude 35 S, where ...";
        // not "the azimuth where a star rises".)
        std::size_t opener = i;
        if (asked != i && i > 0 && tokens[i - 1].kind == token_word && listed(tokens[i - 1].lower, {"at", "on", "in", "from", "to"}))
            --opener;
        const bool opens = opener == 0 || (tokens[opener - 1].kind == token_symbol && listed(tokens[opener - 1].text, {".", "?", "!", ";", ":", ","}));
        if (!opens) continue;
        // (A clause after a comma asks only in the form of a question: "..., where does it rise".)
        const bool after_comma = opener > 0 && tokens[opener - 1].text == ",";
        bool rises = false, question = false;
        for (std::size_t k = asked + 1; k < tokens.size() && k < asked + 30 && !rises; ++k) {
            if (sentence_mark(k)) break;
            question = question || (tokens[k].kind == token_word &&
                                    listed(tokens[k].lower, {"does", "do", "did", "will", "would", "can", "could", "should"}));
            rises = tokens[k].kind == token_word &&
                    listed(tokens[k].lower, {"rise", "rises", "rising", "rose", "set", "sets", "setting"}) &&
                    // ("a star of declination -10 deg set on ...": not the noun of "a set of stars".)
                    !(k + 1 < tokens.size() && tokens[k + 1].kind == token_word && tokens[k + 1].lower == "of");
        }
        if (!rises || (after_comma && !question)) continue;
        if (!out) out.emplace(tokens.begin(), tokens.end());
        (*out)[asked].lower = "azimuth";
        // ("which point of the horizon": the point on it, no azimuth of the horizon's own.)
        if (asked + 2 < tokens.size() && tokens[asked + 1].lower == "of" && listed(tokens[asked + 2].lower, {"the", "horizon"}))
            (*out)[asked + 1].lower = "on";
    }
    // "how far away": the distance, once.
    if (out)
        for (std::size_t i = 1; i < out->size(); ++i)
            if ((*out)[i].kind == 0 && (*out)[i].lower == "away" && (*out)[i - 1].lower == "distance" &&
                ((*out)[i - 1].text == "far" || (*out)[i - 1].text == "Far" || (*out)[i - 1].text == "FAR"))
                out->erase(out->begin() + static_cast<std::ptrdiff_t>(i));
    return out;
}

std::string debug_line(const Reading& r) {
    std::string line = r.key;
    if (line.size() < 40) line.append(40 - line.size(), ' ');
    char score[64];
    std::snprintf(score, sizeof score, "%7.3f", static_cast<double>(r.score));
    line += " score ";
    line += score;
    line += " complete ";
    line += r.complete() ? "true" : "false";
    line += " needs " + quoted_list(r.needs);
    line += " unread " + std::to_string(r.unread);
    line += " doubt " + quoted_list(r.doubts);
    line += " target ";
    line += r.target ? "Some(" + quoted(*r.target) + ")" : std::string("None");
    return line + "\n";
}

std::vector<std::vector<QueryVariant>> question_query_words(Tokens trimmed) {
    std::vector<std::vector<QueryVariant>> out;
    WordSet taken;
    for (const QuestionToken& t : trimmed) {
        if (out.size() >= query_word_limit) break;
        if (t.kind != 0) continue;
        std::string n = normalize_word(without_apostrophes(t.lower));
        if (is_stop_word(n) || taken.contains(n)) continue;
        insert_word(taken, n);
        out.push_back({QueryVariant{std::move(n), 1.0f}});
    }
    return out;
}

std::optional<std::vector<std::string>> asked_quantity_words(const Model& model, const Reading& reading) {
    const Procedure* p = find_capability(model.procedures, reading.key);
    if (!p || !reading.target) return std::nullopt;
    const OutputSpec* out = nullptr;
    for (const OutputSpec& o : p->outputs)
        if (o.symbol == *reading.target) {
            out = &o;
            break;
        }
    if (!out) return std::nullopt;
    const auto& tokens = model_text_tokens(out->meaning);
    std::vector<std::string> words;
    for (const std::string& w : phrase_words(tokens, 0, tokens.size()).head) words.push_back(normalize_word(w));
    if (words.empty()) return std::nullopt;
    return words;
}

void keep_relation_readings(std::vector<Reading>& readings, const std::vector<Relation>& relations) {
    std::erase_if(readings, [&](const Reading& r) {
        return std::none_of(relations.begin(), relations.end(), [&](const Relation& rel) { return rel.key == r.key; });
    });
}

RivalWalk::RivalWalk(const Model& model, std::vector<const Reading*> later, const Reading& first)
    : model_(model), later_(std::move(later)), first_(first), first_words_(asked_quantity_words(model, first)) {}

const Reading* RivalWalk::next_rival_reading() {
    while (at_ < later_.size()) {
        const Reading* r = later_[at_++];
        if (r->score * rival_factor >= first_.score) return r;
        bool same = r->target && first_.target && *r->target == *first_.target;
        if (!same) {
            auto words = asked_quantity_words(model_, *r);
            same = words && first_words_ && *words == *first_words_;
        }
        if (same && r->score * same_quantity_factor >= first_.score) return r;
    }
    return nullptr;
}

std::variant<std::vector<QuestionToken>, AskReply> question_tokens(const Model& model, const QuestionIndex& index,
                                                                   std::string_view question) {
    if (count_chars(question) > question_length_limit)
        return ask_outcome_reply("INVALID_INPUT",
                                 "The question is longer than " + std::to_string(question_length_limit) + " characters.");
    // The other marks that end a line (a vertical tab, a form feed, a next-line control, the
    // Unicode line and paragraph separators) end it as "\n" does: "ra = 42\u2028164 km" is two
    // lines, not the thousands of 42 164.
    const std::string contracted = read_emoticons(read_contractions(with_line_feeds(question)), index);
    question = contracted;
    // A line break or a tab of a pasted table or list parts its lines and fields as a ";" does:
    // "Region A: n = 5 cm^-3\nRegion B: ..." is two statements and a last line that asks.
    std::string parted;
    std::vector<std::uint8_t> line_ends;  // each ";" of `parted`, in order: how a line's end put it in, or 0
    // (A carriage return alone ends a line too: "N = 4\r144" is two lines, not 4144.)
    const bool lines = question.find_first_of("\n\t\r") != std::string_view::npos;
    if (lines) {
        parted.reserve(question.size() + 16);
        std::size_t line_start = 0;  // where the line being copied starts in `parted`
        for (std::size_t i = 0; i < question.size(); ++i) {
            const char c = question[i];
            if (c == '\n' || c == '\t' || (c == '\r' && (i + 1 == question.size() || question[i + 1] != '\n'))) {
                std::size_t end = parted.size();
                while (end > 0 && (parted[end - 1] == ' ' || parted[end - 1] == '\r')) --end;
                const char last = end > 0 ? parted[end - 1] : '\0';
                parted.resize(end);
                const bool marked = last == '\0' || last == '.' || last == ';' || last == ':' || last == ',' || last == '?' || last == '!';
                // (A line's own end, not a tab between the fields of a table.)
                std::uint8_t kind = line_break_mark;
                if (!marked && c != '\t') {
                    const std::size_t next_end = question.find_first_of("\n\r", i + 1);
                    kind = line_break_kind(std::string_view(parted).substr(std::min(line_start, parted.size())),
                                           question.substr(i + 1, next_end == std::string_view::npos ? std::string_view::npos : next_end - i - 1));
                }
                const bool joins = !marked && kind == line_break_joins;
                // (The break is kept, a blank to the tokens, so that they know which one opens a line;
                // a line that runs on into the next opens none, nor does a table's next field.)
                if (joins || c == '\t')
                    parted += marked || joins ? " " : " ; ";
                else
                    parted += marked ? "\n" : " ;\n";
                if (!marked && !joins) line_ends.push_back(kind);
                if (c != '\t') line_start = parted.size();
                continue;
            }
            if (c == ';') line_ends.push_back(0);
            parted += c;
        }
    }
    const std::string_view text = lines ? std::string_view(parted) : question;
    const bool tex = written_in_tex(text);
    std::vector<QuestionToken> all = tex ? tokenize_question(read_tex(text)) : tokenize_question(without_emphasis(text));
    if (!tex) read_figure_marks(all);
    if (lines && !tex && std::ranges::any_of(line_ends, [](std::uint8_t kind) { return kind != 0; })) {
        std::vector<QuestionToken*> marks;
        for (QuestionToken& x : all)
            if (x.kind == token_symbol && x.text == ";") marks.push_back(&x);
        // (Only where each ";" is a token of its own, as it is but inside a pasted list.)
        if (marks.size() == line_ends.size())
            for (std::size_t m = 0; m < marks.size(); ++m) marks[m]->line_end = line_ends[m];
    }
    // ("planet 2's transit": the possessive of a number is no word of its own.)
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i - 1].kind != token_number || all[i].spaced) continue;
        if (all[i].kind == token_word && (all[i].lower == "'s" || all[i].lower == "\u2019s"))
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
        else if (all[i].kind == token_symbol && (all[i].text == "'" || all[i].text == "\u2019") && i + 1 < all.size() &&
                 !all[i + 1].spaced && all[i + 1].kind == token_word && all[i + 1].lower == "s")
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(i + 2));
    }
    if (all.size() >= token_limit) return ask_outcome_reply("INVALID_INPUT", "The question is too long to read.");
    if (all.empty()) return ask_outcome_reply("UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.");
    // "h naught sixty seven": the Hubble constant's symbol as it is said.
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].kind == token_word && all[i].lower == "h" && all[i + 1].kind == token_word &&
            (all[i + 1].lower == "naught" || all[i + 1].lower == "nought")) {
            all[i].text = "H0";
            all[i].lower = "h0";
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
    // ("absolute magnitude \"-2.5\"", "T = '−63 °C'", "«12 mas»": quotation marks around a number, or
    // a number and its unit, are no part of it.)
    for (std::size_t i = 0; i + 2 < all.size(); ++i) {
        const auto quote = [&](std::size_t k) {
            return all[k].kind == token_symbol && listed(all[k].text, {"\"", "'", "`"});
        };
        if (!quote(i) || all[i + 1].kind != token_number || all[i + 1].spaced) continue;
        // ("30'36''": a mark glued to the number before it is that number's minutes, no quotation.)
        if (i > 0 && !all[i].spaced && all[i - 1].kind == token_number) continue;
        std::size_t close = 0;
        for (std::size_t j = i + 2; j < all.size() && j < i + 8 && close == 0; ++j) {
            if (all[j].kind == token_symbol && listed(all[j].text, {".", ";", "?", "!", ",", "(", ")"}) &&
                !(j + 1 < all.size() && !all[j + 1].spaced && all[j + 1].kind != token_symbol))
                break;
            if (quote(j)) {
                if (all[j].text != all[i].text || all[j].spaced) break;
                close = j;
            }
        }
        if (close == 0) continue;
        all[i + 1].spaced = all[i].spaced;
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(close));
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // ("a 10^\"6 G field": a stray quotation mark inside a power of ten is no part of it.)
    for (std::size_t i = 0; i + 3 < all.size(); ++i)
        if (all[i].kind == token_number && all[i].text == "10" && all[i + 1].text == "^" && !all[i + 1].spaced &&
            all[i + 2].kind == token_symbol && listed(all[i + 2].text, {"\"", "'", "`"}) && !all[i + 2].spaced &&
            all[i + 3].kind == token_number && !all[i + 3].spaced && all[i + 3].text.size() <= 3 &&
            std::ranges::all_of(all[i + 3].text, [](char c) { return c >= '0' && c <= '9'; })) {
            all[i].written = all[i].text + "^" + all[i + 2].text + all[i + 3].text;
            all[i].text = all[i].lower = "10^" + all[i + 3].text;
            all[i].number = std::pow(10.0, all[i + 3].number);
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i + 1), all.begin() + static_cast<std::ptrdiff_t>(i + 4));
        }
    read_zone_offsets(all);
    read_date_stamps(all);
    read_twelve_hour_clocks(all);
    read_grouped_numbers(all);
    read_time_spans(all);
    // "a 2-year circular orbit", "a 1.2-m telescope": a number joined to its unit by a hyphen.
    for (std::size_t i = 0; i + 2 < all.size(); ++i)
        if (all[i].kind == token_number && all[i + 1].text == "-" && !all[i + 1].spaced && all[i + 2].kind == token_word &&
            !all[i + 2].spaced && (unit_symbol_in_words(Tokens(all).subspan(i + 2, 1), 0) || parse_unit(all[i + 2].text))) {
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i + 1));
            all[i + 1].spaced = 1;
        }
    read_whole_numbers(all);
    // "> The parallax is 4 mas.": a ">" that opens a line quotes it, as mail and forums do; it is no
    // sign of a bound.
    for (std::size_t i = 0; i < all.size();)
        if (all[i].kind == token_symbol && all[i].text == ">" &&
            (i == 0 || (lines && all[i - 1].kind == token_symbol && listed(all[i - 1].text, {";", ".", "!", "?"}))) &&
            i + 1 < all.size() &&
            ((all[i + 1].kind == token_word && (i == 0 || (all[i + 1].text[0] >= 'A' && all[i + 1].text[0] <= 'Z'))) ||
             (all[i + 1].kind == token_symbol && all[i + 1].text == ">")))
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    // "up to date", "up to the minute": one word that says the figure holds now, not "up" of a change
    // nor "to" of a new value.
    for (std::size_t i = 0; i + 2 < all.size(); ++i) {
        if (all[i].kind != token_word || all[i].lower != "up" || all[i + 1].lower != "to") continue;
        const bool date = all[i + 2].lower == "date";
        const bool minute = i + 3 < all.size() && all[i + 2].lower == "the" && listed(all[i + 3].lower, {"minute", "moment", "second"});
        if (!date && !minute) continue;
        const std::size_t end = i + (date ? 3 : 4);
        std::string written;
        for (std::size_t j = i; j < end; ++j) written += (j > i ? " " : "") + all[j].text;
        all[i].text = written;
        all[i].lower = "up-to-date";
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i + 1), all.begin() + static_cast<std::ptrdiff_t>(end));
    }
    // ("no change from the last release": the figure holds, unchanged.)
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].kind == token_word && all[i].lower == "no" && all[i + 1].kind == token_word &&
            listed(all[i + 1].lower, {"change", "changes"})) {
            all[i].text += " " + all[i + 1].text;
            all[i].lower = "unchanged";
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
    // ("unchanged from the previous release", "no change since the last data release": the figure it
    // is the same as, which is said of no value.)
    const auto source_noun = [](const QuestionToken& w) {
        return w.kind == token_word && listed(w.lower, {"release", "run", "version", "catalogue", "catalog", "edition", "data",
                                                        "measurement", "update", "revision", "report", "survey", "night",
                                                        "observation", "observations", "reading", "estimate", "paper"});
    };
    for (std::size_t i = 0; i + 3 < all.size(); ++i) {
        if (all[i].kind != token_word || all[i].lower != "unchanged" || !listed(all[i + 1].lower, {"from", "since"})) continue;
        std::size_t j = i + 2;
        if (listed(all[j].lower, {"the", "our", "its", "their", "my", "your"})) ++j;
        if (j + 1 >= all.size() || !listed(all[j].lower, {"previous", "last", "earlier", "prior", "original", "first", "old"}) ||
            !source_noun(all[j + 1]))
            continue;
        const std::size_t end = j + 2 < all.size() && source_noun(all[j + 2]) ? j + 3 : j + 2;
        for (std::size_t k = i + 1; k < end; ++k) all[i].text += " " + all[k].text;
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i + 1), all.begin() + static_cast<std::ptrdiff_t>(end));
    }
    // ("The stellar radius of 1.05 Rsun was dropped from the table on 8 June", "were removed": a value
    // taken out, where its clause says no new one, as "deleted" says it; not "dropped to 4 K", "was
    // dropped by 2 K".)
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].kind != token_word || !listed(all[i].lower, {"dropped", "removed"}) ||
            !listed(all[i - 1].lower, {"was", "were", "been", "got"}))
            continue;
        bool out = true;
        for (std::size_t j = i + 1; j < all.size() && out; ++j) {
            if (all[j].kind == token_symbol && listed(all[j].text, {".", ";", "?", "!"})) break;
            const bool day = all[j].kind == token_number && all[j].text.size() <= 2 &&
                             ((j + 1 < all.size() && month_word(all[j + 1])) || month_word(all[j - 1]));
            if (((all[j].kind == token_number || all[j].kind == token_list) && !day) ||
                (all[j].kind == token_word && listed(all[j].lower, {"to", "by", "with", "and", "but", "instead"})))
                out = false;
        }
        // (The value is the subject's, in the clause: not "the outliers were removed".)
        bool subject = false;
        for (std::size_t j = i - 1; j-- > 0 && out && !subject;) {
            if ((all[j].kind == token_symbol && listed(all[j].text, {".", ";", "?", "!", ","})) ||
                (all[j].kind == token_word && listed(all[j].lower, {"and", "but", "while", "whereas", "which", "that"})))
                break;
            const bool day = all[j].kind == token_number && all[j].text.size() <= 2 &&
                             (month_word(all[j + 1]) || (j > 0 && month_word(all[j - 1])));
            subject = (all[j].kind == token_number || all[j].kind == token_list) && !day;
        }
        if (out && subject) all[i].lower = "deleted";
    }
    // "max. 68 km/s/Mpc", "approx. 5 mas", "ca. 2 Msun": the period of an abbreviation ends no
    // sentence where a number, a unit or a word in small letters goes on; "approx." and "ca." say
    // "about".
    for (std::size_t i = 0; i + 2 < all.size(); ++i)
        if (all[i].kind == token_word && all[i + 1].kind == token_symbol && all[i + 1].text == "." && !all[i + 1].spaced &&
            listed(all[i].lower, {"max", "min", "lim", "nom", "approx", "ca", "est", "prelim", "req", "tgt", "typ",
                                  "avg", "meas", "obs", "calc", "ref", "resp", "incl", "excl", "eq", "eqn", "fig", "sec", "sect",
                                  "ch", "pp", "pg", "no"}) &&
            (all[i + 2].kind == token_number ||
             (all[i + 2].kind == token_word && !all[i + 2].text.empty() && !(all[i + 2].text[0] >= 'A' && all[i + 2].text[0] <= 'Z')) ||
             (all[i + 2].kind == token_symbol && listed(all[i + 2].text, {"-", "+", "~", "\u2212"})))) {
            if (all[i].lower == "approx" || all[i].lower == "ca") all[i].lower = "about";
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
    // "obj: M31 | dist 778 kpc | size 3 deg": a bar between fields parts them as a ";" does.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == token_symbol && all[i].text == "|" && all[i].spaced && i + 1 < all.size() && all[i + 1].spaced)
{
            all[i].text = all[i].lower = ";";
            all[i].written = "|";
        }
    read_spoken_marks(all);
    std::vector<std::string> labels = set_aside_speaker_lines(all);
    read_occasions(all);
    // Greetings, thanks and remarks that say nothing of the question are set aside.
    // (Not in a table, whose cells the reader reads by their places.)
    if (question.find('\t') == std::string_view::npos && question.find('|') == std::string_view::npos)
        set_aside_plain_sentences(all, index, model);
    read_asked_back(all);
    // (An update in the shorthand of notes, "was 12 nT, now 15 nT", "4 mas → ?", says all it says by
    // its marks and words: none of them is left for the accounting to read.)
    std::vector<std::pair<std::string, std::string>> updated = read_value_updates(all);
    // (The words the readers of corrections and changes below take out of the question, which the
    // accounting of its words still reads.)
    std::vector<QuestionToken> before = all;
    read_starred_symbols(all);
    read_unit_spellings(all);
    read_angle_marks(all);
    // The numbers the readers below take out, with what each is: a reply that answers lists them.
    std::vector<std::pair<std::string, std::string>> taken;
    for (auto& value : updated) taken.push_back(std::move(value));
    for (std::string& label : labels) taken.emplace_back(std::move(label), "a label");
    // (Each number with the word after it and what is glued to that, "1e19|m|^-3"; whether that
    // word is its unit is asked only of a number taken out.)
    const auto numbers_of = [](const std::vector<QuestionToken>& t) {
        std::vector<std::string> out;
        for (std::size_t k = 0; k < t.size(); ++k) {
            // (A span of time said in words goes with the clause that says it: "two hours later".)
            if (span_of_time_words(t, k)) out.push_back("\x1e" + t[k].text + " " + t[k + 1].text);
            if (t[k].kind != token_number && t[k].kind != token_list) continue;
            // (Not the power of a unit: "m^-3", "cm-3".)
            if (k > 0 && !t[k].spaced &&
                (t[k - 1].text == "^" || (k > 1 && listed(t[k - 1].text, {"-", "\u2212", "+"}) &&
                                           (t[k - 2].text == "^" || t[k - 2].kind == token_word))))
                continue;
            // (The day of a date: "on 20 April", "April 20".)
            const bool day = t[k].kind == token_number && t[k].text.size() <= 2 &&
                             ((k + 1 < t.size() && month_word(t[k + 1])) || (k > 0 && month_word(t[k - 1])));
            std::string key = (day ? "\x1d" : "") + written_text(t[k]);
            key += '\x1f';
            if (k + 1 < t.size() && t[k + 1].kind == token_word) {
                std::size_t j = k + 1;
                key += t[j].text;
                key += '\x1f';
                // ("km/s", "m^-3", "W*m^-2": the unit as written, to its last letter.)
                while (j + 1 < t.size() && !t[j + 1].spaced &&
                       (t[j + 1].kind == token_number || listed(t[j + 1].text, {"^", "-", "\u2212", "/", "*"}) ||
                        (t[j + 1].kind == token_word && listed(t[j].text, {"/", "*"}))))
                    key += t[++j].text;
            }
            out.push_back(std::move(key));
        }
        return out;
    };
    const auto quote_of = [](const std::string& key) {
        const std::vector<std::string_view> parts = split_at(key, '\x1f');
        std::string quote(parts[0]);
        if (parts.size() >= 3 && !parts[1].empty() && parse_unit(std::string(parts[1])))
            quote += " " + std::string(parts[1]) + std::string(parts[2]);
        return quote;
    };
    std::vector<std::string> numbers = numbers_of(all);
    const auto taken_as = [&](std::string_view what) {
        std::vector<std::string> now = numbers_of(all);
        if (now.size() >= numbers.size() && now == numbers) return;
        std::vector<std::string> left = now;
        for (const std::string& n : numbers)
            if (auto it = std::ranges::find(left, n); it != left.end()) left.erase(it);
            else if (n.starts_with('\x1e')) taken.emplace_back(n.substr(1), "a span of time");
            else if (n.starts_with('\x1d')) taken.emplace_back(quote_of(n.substr(1)), "a date");
            else taken.emplace_back(quote_of(n), std::string(what));
        numbers = std::move(now);
    };
    read_since(all);
    taken_as("the time a value holds since");
    drop_attached_uncertainties(all);
    taken_as("an uncertainty");
    drop_supposed_cases(all);
    taken_as("a supposed case");
    drop_rejected_values(all, model);
    taken_as("a rejected value");
    read_units_per(all, model);
    numbers = numbers_of(all);
    read_changed_values(all, model);
    taken_as("a value the question replaces");
    note_taken_numbers(std::move(taken), all);
    note_taken_words(std::move(before), all);
    // "a gas giant", "an ice giant", "a super-Earth": planets, whatever their last word names.
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if ((all[i].lower == "gas" || all[i].lower == "ice") && all[i + 1].lower == "giant") all[i + 1].lower = "planet";
    return all;
}

AskReply ask_question(const Model& model, std::string_view question) {
    // The reading solves once, at the default precision like the compute entry.
    const DefaultPrecisionScope precision;
    const std::shared_ptr<const QuestionIndex> shared = question_index(model);
    const QuestionIndex& index = *shared;
    auto read = question_tokens(model, index, question);
    if (AskReply* refused = std::get_if<AskReply>(&read)) return std::move(*refused);
    const std::vector<QuestionToken>& all = std::get<std::vector<QuestionToken>>(read);
    const Tokens tokens(all);

    auto [start, end] = trim_request_words(tokens);
    const Tokens trimmed = tokens.subspan(start, end - start);

    // (A question that changes a stated value relative to itself, or doubts one, is read by the
    // reader's own rules, which leave that value out; a documented question's form would not.)
    // (Nor is one that states a number that is no value: a bound, a rate, a change ...)
    const QuestionUnits units = question_units(tokens);
    const NumberRoles roles = number_roles(model, tokens, units);
    const bool changes_values = std::ranges::any_of(all, [](const QuestionToken& t) { return t.doubted != 0; }) ||
                                !relative_changes(tokens, units).empty() || roles.any;
    if (!changes_values)
        if (auto reply = documented_reply(model, index, tokens, trimmed, units)) return std::move(*reply);

    // "How far away is it?" asks a distance: the reader reads the word so, as it reads the
    // words of a capability's texts.
    std::vector<QuestionToken> read_as_asked;
    if (std::optional<std::vector<QuestionToken>> idioms = read_asking_idioms(tokens)) {
        read_as_asked = std::move(*idioms);
        const Tokens read(read_as_asked);
        const auto [from, to] = trim_request_words(read);
        return read_question(model, index, read, read.subspan(from, to - from));
    }
    return read_question(model, index, tokens, trimmed, &units, &roles);
}

AskReply read_question(const Model& model, const QuestionIndex& index, Tokens tokens, Tokens trimmed,
                       const QuestionUnits* units_read, const NumberRoles* roles_read) {
    const auto candidates = score_capabilities(index, question_query_words(trimmed));
    if (candidates.empty())
        return ask_outcome_reply("UNRECOGNIZED_FORMAT",
                                 "No capability of this model matches these words. Search the capabilities or use one "
                                 "of the documented examples.");

    const float best = candidates[0].score;
    std::vector<Reading> readings;
    std::vector<std::string> reasons;
    const bool has_relations = !model.relations.empty();
    if (has_relations) {
        RelationReadings rr = read_against_relations(model, index, tokens, candidates);
        readings = std::move(rr.readings);
        reasons = std::move(rr.reasons);
    }

    const float floor = best * candidate_floor;
    // (Read once for the question, or here where the question was read again, as its idioms ask.)
    std::optional<QuestionUnits> own_units;
    if (!units_read) units_read = &own_units.emplace(question_units(tokens));
    const QuestionUnits& units = *units_read;
    std::optional<NumberRoles> own_roles;
    if (!roles_read) roles_read = &own_roles.emplace(number_roles(model, tokens, units));
    const NumberRoles& roles = *roles_read;
    for (std::size_t c = 0; c < candidates.size() && c < candidates_examined; ++c) {
        if (candidates[c].score < floor) break;
        const Procedure* p = find_capability(model.procedures, index.entries[candidates[c].entry].key);
        if (!p) continue;
        Reading r = read_for_capability(model, index, *p, tokens, units, roles);
        r.score = candidates[c].score + r.read_score;
        for (const std::string& reason : reasons)
            if (reason.starts_with("the wording")) r.doubts.push_back(reason);
        readings.push_back(std::move(r));
    }

    std::vector<std::string> fallback;
    for (std::size_t c = 0; c < candidates.size() && c < alternatives_limit; ++c)
        fallback.push_back(index.entries[candidates[c].entry].key);
    return rank_readings(model, std::move(readings), tokens, reasons, fallback, &roles, &index, &units);
}

AskReply rank_readings(const Model& model, std::vector<Reading> readings, Tokens tokens,
                       const std::vector<std::string>& reasons, const std::vector<std::string>& fallback_keys,
                       const NumberRoles* roles, const QuestionIndex* index, const QuestionUnits* units) {
    const bool has_relations = !model.relations.empty();
    std::stable_sort(readings.begin(), readings.end(), same_key_order);

    if (const std::optional<std::string> piece = negation_piece(tokens, roles ? *roles : NumberRoles{}))
        for (Reading& r : readings)
            r.doubts.push_back("the word '" + *piece + "' changes the meaning in a way this reader does not read");

    if (has_relations)
        for (const Reading& r : readings)
            if (r.complete() && std::any_of(model.relations.begin(), model.relations.end(),
                                            [&](const Relation& rel) { return rel.key == r.key; })) {
                keep_relation_readings(readings, model.relations);
                break;
            }

    if (!readings.empty() && debug_enabled()) {
        std::string lines;
        for (std::size_t i = 0; i < readings.size() && i < debug_line_limit; ++i) lines += debug_line(readings[i]);
        std::fwrite(lines.data(), 1, lines.size(), stderr);
    }

    if (readings.empty()) {
        AskReply reply = ask_outcome_reply(
            "OUT_OF_SCOPE", "No capability of this model reads this question" +
                                (reasons.empty() ? std::string() : " (" + join(reasons, "; ") + ")") +
                                ". Search the capabilities, or use a documented example.");
        set_member(reply, "alternatives", Json::array(alternatives_json(model, fallback_keys)));
        return reply;
    }

    auto first_complete = std::find_if(readings.begin(), readings.end(), [](const Reading& r) { return r.complete(); });
    if (first_complete == readings.end()) {
        // (A reading that lacks only what the numbers that are no values would have given is the
        // one the question means: its form opens, holding the values that are.)
        const auto blocked = std::ranges::find_if(readings, [](const Reading& r) { return r.role_blocked; });
        const Reading& top = blocked != readings.end() ? *blocked : readings[0];
        std::vector<std::string> others;
        for (std::size_t i = 0; i < readings.size() && others.size() < alternatives_limit; ++i)
            if (readings[i].key != top.key) others.push_back(readings[i].key);
        return reading_result(model, top, "reader", alternatives_json(model, others), tokens, index, units);
    }

    const Reading& c0 = *first_complete;
    std::vector<const Reading*> later;
    for (auto it = first_complete + 1; it != readings.end(); ++it)
        if (it->complete()) later.push_back(&*it);
    RivalWalk walk(model, std::move(later), c0);
    std::vector<std::string> rival_keys;
    while (const Reading* r = walk.next_rival_reading()) rival_keys.push_back(r->key);
    if (!rival_keys.empty()) {
        AskReply reply = reading_result(model, c0, "reader", alternatives_json(model, rival_keys), tokens, index, units);
        std::vector<std::string> all_keys{c0.key};
        all_keys.insert(all_keys.end(), rival_keys.begin(), rival_keys.end());
        set_member(reply, "outcome", Json::string("AMBIGUOUS"));
        remove_member(reply, "answer");
        remove_member(reply, "unplaced");
        set_member(reply, "message",
                   Json::string("This question can be read by several capabilities (" + join(all_keys, ", ") +
                                "): choose one."));
        return reply;
    }

    // A reading that finds no place for some stated value ("d = 1000 pc" of a distance it
    // computes) is no rival of one that places every value the question states.
    const Reading& top = readings[0];
    // (A reading that finds no result the question asks is no rival.)
    if (top.key != c0.key && top.unread == 0 && top.target && top.score >= clear_lead_factor * c0.score) {
        AskReply reply = reading_result(model, top, "reader", alternatives_json(model, {c0.key}), tokens, index, units);
        set_member(reply, "outcome", Json::string("AMBIGUOUS"));
        remove_member(reply, "answer");
        remove_member(reply, "unplaced");
        set_member(reply, "message", Json::string("This could be " + capability_name_kind(model, top.key).first + " or " +
                                                  capability_name_kind(model, c0.key).first + ": choose one."));
        return reply;
    }
    return reading_result(model, c0, "reader", {}, tokens, index, units);
}

}  // namespace vel
