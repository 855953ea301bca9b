// Spans of time written in several units: "1 hour, 30 minutes", "1 h 30 min", "3d 12h", "5 d 3 h
// 12 min", "2h30m", "40 yr 6 months", "2 days 18 hours 30 minutes", and spans counted in weeks or
// fortnights ("a 3-week orbit"). Read number by number, each part would be a value of its own: the
// hours on the hour angle and the minutes on nothing, the 3 of "3-week" on an eccentricity. A span
// is one value, the sum of its parts, in a unit the engine reads; a span of months alone is no one
// value (a month is 28 to 31 days), and its number none of the question's.
#include "ask/ask.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vel {
namespace {

// The units of time by rank, largest first; the engine reads each but the month and the week.
struct TimeUnit {
    int rank;
    std::string_view symbol;  // as the engine reads it; empty where it reads none
    double seconds;
    int below;  // a later part counts fewer of it than this (0: any)
};
constexpr double day = 86400.0;
constexpr std::array<TimeUnit, 8> time_units = {{{0, "yr", 365.25 * day, 0},
                                                 {1, "", 365.25 * day / 12.0, 12},
                                                 {2, "", 14.0 * day, 0},
                                                 {3, "", 7.0 * day, 0},
                                                 {4, "d", day, 0},
                                                 {5, "h", 3600.0, 24},
                                                 {6, "min", 60.0, 60},
                                                 {7, "s", 1.0, 60}}};

// The unit a word of time names; "m" is a minute only after hours ("2 h 30 m"), else a metre.
const TimeUnit* unit_of(std::string_view w, int after) {
    static constexpr std::pair<std::string_view, int> words[] = {
        {"yr", 0},     {"yrs", 0},    {"year", 0},       {"years", 0},    {"month", 1},  {"months", 1},   {"mo", 1},
        {"fortnight", 2}, {"fortnights", 2}, {"week", 3}, {"weeks", 3},   {"wk", 3},     {"wks", 3},      {"d", 4},
        {"day", 4},    {"days", 4},   {"h", 5},          {"hr", 5},       {"hrs", 5},    {"hour", 5},     {"hours", 5},
        {"min", 6},    {"mins", 6},   {"minute", 6},     {"minutes", 6},  {"s", 7},      {"sec", 7},      {"secs", 7},
        {"second", 7}, {"seconds", 7}};
    if (w == "m") return after == 5 ? &time_units[6] : nullptr;
    for (const auto& [word, rank] : words)
        if (word == w) return &time_units[static_cast<std::size_t>(rank)];
    return nullptr;
}

bool plain_figures(std::string_view s) {
    bool point = false;
    for (char c : s) {
        if (c == '.' && !point) point = true;
        else if (c < '0' || c > '9') return false;
    }
    return !s.empty() && s.front() != '.' && s.back() != '.';
}

// One part of a span: its number and its unit; the tokens from its number to its unit.
struct Part {
    double number = 0.0;
    const TimeUnit* unit = nullptr;
    std::size_t first = 0, unit_token = 0;
};

// "h30m", "h30m15s": the tokenizer keeps a unit, the next part's figures and its unit as one word.
std::vector<std::pair<std::string, std::string>> glued_parts(std::string_view w) {
    std::vector<std::pair<std::string, std::string>> out;  // (figures, unit) after the first unit
    std::size_t k = 0;
    while (k < w.size() && w[k] >= 'a' && w[k] <= 'z') ++k;
    while (k < w.size()) {
        std::size_t f = k;
        while (k < w.size() && ((w[k] >= '0' && w[k] <= '9') || w[k] == '.')) ++k;
        std::size_t u = k;
        while (k < w.size() && w[k] >= 'a' && w[k] <= 'z') ++k;
        if (f == u || u == k) return {};
        out.emplace_back(std::string(w.substr(f, u - f)), std::string(w.substr(u, k - u)));
    }
    return out;
}

std::string figures(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", x);
    return buffer;
}

}  // namespace

void read_time_spans(std::vector<QuestionToken>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Tokens t(tokens);
        if (t[i].kind != token_number || t[i].stamp || !std::isfinite(t[i].number) || t[i].number < 0.0) continue;
        if (i > 0 && !t[i].spaced && (t[i - 1].kind == token_number || t[i - 1].kind == token_word)) continue;
        // The parts, each a number and its unit, in falling units.
        std::vector<Part> parts;
        std::size_t k = i, end = i;
        bool hyphen = false;
        double glued_seconds = 0.0;
        const TimeUnit* glued_unit = nullptr;  // the last unit of a glued word ("m" of "h30m")
        while (k < t.size() && t[k].kind == token_number && std::isfinite(t[k].number) && t[k].number >= 0.0 &&
               (parts.empty() || plain_figures(t[k].text))) {
            std::size_t u = k + 1;
            // ("3-week": a number joined to its unit by a hyphen.)
            const bool joined = parts.empty() && u + 1 < t.size() && t[u].text == "-" && !t[u].spaced && !t[u + 1].spaced;
            if (joined) ++u;
            if (u >= t.size() || t[u].kind != token_word) break;
            const int after = parts.empty() ? -1 : parts.back().unit->rank;
            const TimeUnit* unit = unit_of(t[u].lower, after);
            std::vector<std::pair<std::string, std::string>> more;
            // ("2h30m": the unit, the minutes and theirs in one word.)
            if (!unit && !t[u].spaced) {
                std::size_t letters = 0;
                while (letters < t[u].lower.size() && t[u].lower[letters] >= 'a' && t[u].lower[letters] <= 'z') ++letters;
                more = glued_parts(t[u].lower);
                if (!more.empty()) unit = unit_of(std::string_view(t[u].lower).substr(0, letters), after);
            }
            if (!unit || (!parts.empty() && unit->rank <= after)) break;
            // (A later part counts fewer of its unit than the one before holds: "1 h 30 min", not "1 h 90 min".)
            if (!parts.empty() && unit->below != 0 && t[k].number >= unit->below) break;
            if (!more.empty()) {
                int rank = unit->rank;
                double sum = 0.0;
                const TimeUnit* last = nullptr;
                for (const auto& [number, word] : more) {
                    const TimeUnit* next = unit_of(word, rank);
                    const double x = std::strtod(number.c_str(), nullptr);
                    if (!next || next->rank <= rank || !plain_figures(number) || (next->below != 0 && x >= next->below)) {
                        last = nullptr;
                        break;
                    }
                    sum += x * next->seconds;
                    rank = next->rank;
                    last = next;
                }
                if (!last) break;
                glued_seconds = sum;
                glued_unit = last;
            }
            hyphen = joined;
            parts.push_back({t[k].number, unit, k, u});
            end = u + 1;
            if (glued_unit) break;
            k = end;
            // (Between parts a blank; a comma or "and" only between units written out ("1 hour, 30
            // minutes"): "3 d, 12 h" may as well be a list of two values.)
            const bool spelled = t[u].lower.size() > 3;
            if (spelled && k < t.size() && t[k].text == ",") ++k;
            if (spelled && k < t.size() && t[k].kind == token_word && t[k].lower == "and") ++k;
        }
        if (parts.empty()) continue;
        const bool weeks = parts.size() == 1 && !glued_unit && (parts[0].unit->rank == 2 || parts[0].unit->rank == 3);
        const bool months = parts[0].unit->rank != 0 &&
                            std::ranges::any_of(parts, [](const Part& p) { return p.unit->rank == 1; });
        if (parts.size() == 1 && !glued_unit && !weeks && !months) continue;
        // ("fading 3 weeks after peak", "2 weeks after 14 February": weeks counted from another time,
        // which the readers of relative times read as they are.)
        if (parts.size() == 1 && end < t.size() && word_in(t[end], {"after", "before", "later", "ago", "earlier", "since"}))
            continue;
        // A number written after the span glued to it ("3d 12h5") is no span of these.
        if (end < t.size() && !t[end].spaced && (t[end].kind == token_number || t[end].kind == token_word)) continue;
        if (months) {
            // ("a 6-month orbit", "2 months 3 days": no one value; its number is none of the question's.)
            tokens[i].number = std::numeric_limits<double>::quiet_NaN();
            tokens[i].in_words = in_words_months;
            continue;
        }
        double seconds = glued_seconds;
        for (const Part& p : parts) seconds += p.number * p.unit->seconds;
        // The unit it is written in: a span of hours stays in hours, which the angles of hours read
        // too; another is in its first unit the engine reads where the sum is short in it, else in
        // the first smaller one in which it is ("2 days 18 hours 30 minutes" is 66.5 h); weeks in days.
        std::vector<const TimeUnit*> candidates;
        for (const Part& p : parts) candidates.push_back(p.unit);
        if (glued_unit) candidates.push_back(glued_unit);
        const TimeUnit* unit = nullptr;
        for (const TimeUnit* c : candidates) {
            if (c->symbol.empty()) continue;
            if (!unit) unit = c;
            const double x = seconds / c->seconds * 1e6;
            if (c->rank == 5 || std::fabs(x - std::round(x)) < 1e-6) {
                unit = c;
                break;
            }
        }
        if (!unit) unit = &time_units[4];
        const std::size_t last = parts.back().unit_token;
        std::string written;
        for (std::size_t j = i; j < last; ++j)
            if (!(hyphen && j + 1 == last)) written += (j > i && t[j].spaced ? " " : "") + written_text(t[j]);
        QuestionToken number = t[i];
        number.number = seconds / unit->seconds;
        number.text = number.lower = figures(number.number);
        number.written = written;
        // The unit: the engine's symbol, written as the question writes the last unit ("-week" joined).
        QuestionToken symbol = t[last];
        symbol.written = (hyphen ? "-" : "") + written_text(t[last]);
        symbol.text = symbol.lower = std::string(unit->symbol);
        symbol.kind = token_word;
        if (hyphen) symbol.spaced = 0;
        tokens[i] = std::move(number);
        tokens[i + 1] = std::move(symbol);
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 2), tokens.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

}  // namespace vel
