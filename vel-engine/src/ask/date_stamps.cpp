// Dates and time stamps written in digits: "2026-03-04", "2026/03/04", "04.03.2026", with a time
// after a blank or a "T" ("2026-03-04 21:15:30", "2026-03-04T21:15:30Z", "2026/03/04 21:15 UT").
// The tokenizer cuts them into numbers and signs, and each piece would be read as a value of
// its own (a year for an extinction coefficient, a "-03" for a magnitude). Each is one token,
// a word that states no value; a capability that takes a date or a time of day reads it into
// its parts, where the parts are sure.
#include "ask/ask.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vel {
namespace {

bool digits(std::string_view s, std::size_t least, std::size_t most) {
    return s.size() >= least && s.size() <= most && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

int whole_of(std::string_view s) {
    int x = 0;
    std::from_chars(s.data(), s.data() + s.size(), x);
    return x;
}

bool number_with(const QuestionToken& t, std::size_t least, std::size_t most) {
    return t.kind == token_number && digits(t.text, least, most);
}

bool separator(const QuestionToken& t) { return t.kind == token_symbol && (t.text == "-" || t.text == "/"); }

// The end of a date that starts at token i, or 0: "2026-03-04", "2026/03/04", "04/03/2026" (year
// last), "04.03.2026" (read by the tokenizer as "04.03" and ".2026").
std::size_t date_end(Tokens t, std::size_t i) {
    const auto glued = [&](std::size_t k) { return k < t.size() && !t[k].spaced; };
    if (number_with(t[i], 4, 4) || number_with(t[i], 1, 2)) {
        const bool year_first = t[i].text.size() == 4;
        if (!glued(i + 4) || !separator(t[i + 1]) || !glued(i + 1) || !glued(i + 2) || !glued(i + 3) ||
            t[i + 3].text != t[i + 1].text || !number_with(t[i + 2], 1, 2))
            return 0;
        if (year_first ? !number_with(t[i + 4], 1, 2) : !number_with(t[i + 4], 4, 4)) return 0;
        return i + 5;
    }
    // ("04.03.2026")
    const std::string_view a = t[i].text;
    const std::size_t dot = a.find('.');
    if (t[i].kind != token_number || dot == std::string_view::npos || !digits(a.substr(0, dot), 1, 2) ||
        !digits(a.substr(dot + 1), 1, 2) || !glued(i + 1) || t[i + 1].kind != token_number || t[i + 1].text.size() != 5 ||
        t[i + 1].text[0] != '.' || !digits(std::string_view(t[i + 1].text).substr(1), 4, 4))
        return 0;
    return i + 2;
}

// The end of a time of day "21:15", "21:15:30", "21:15:30.5" whose hours are at token i (or the
// "T21" of a stamp), or 0.
std::size_t time_end(Tokens t, std::size_t i, bool after_t) {
    if (i >= t.size()) return 0;
    const bool hours = after_t ? (t[i].kind == token_word && (t[i].text[0] == 'T' || t[i].text[0] == 't') &&
                                  digits(std::string_view(t[i].text).substr(1), 1, 2))
                               : number_with(t[i], 1, 2);
    if (!hours || i + 2 >= t.size() || t[i + 1].text != ":" || t[i + 1].spaced || t[i + 2].spaced ||
        !number_with(t[i + 2], 2, 2))
        return 0;
    std::size_t end = i + 3;
    if (end + 1 < t.size() && t[end].text == ":" && !t[end].spaced && !t[end + 1].spaced && t[end + 1].kind == token_number &&
        t[end + 1].text.size() >= 2 && digits(std::string_view(t[end + 1].text).substr(0, 2), 2, 2) &&
        (t[end + 1].text.size() == 2 || (t[end + 1].text[2] == '.' && digits(std::string_view(t[end + 1].text).substr(3), 1, 9))))
        end += 2;
    return end;
}

// The zone after a stamp's time: "Z" written onto it, or "UT", "UTC", "GMT" after a blank.
std::size_t zone_end(Tokens t, std::size_t k) {
    if (k >= t.size() || t[k].kind != token_word) return k;
    if (!t[k].spaced && (t[k].text == "Z" || t[k].text == "z")) return k + 1;
    if (t[k].spaced && (t[k].text == "UT" || t[k].text == "UTC" || t[k].text == "GMT")) return k + 1;
    return k;
}

}  // namespace

void read_date_stamps(std::vector<QuestionToken>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // ("[2026-03-04 21:15:30] zenith angle 35 deg": a log line's stamp in brackets.)
        if (tokens[i].kind == token_list && tokens[i].text.size() > 9 && tokens[i].text.size() < 48 && tokens[i].text[0] == '[') {
            std::vector<QuestionToken> inner = tokenize_question(std::string_view(tokens[i].text).substr(1, tokens[i].text.size() - 2));
            read_date_stamps(inner);
            if (inner.size() == 1 && inner[0].stamp) {
                inner[0].spaced = tokens[i].spaced;
                tokens[i] = std::move(inner[0]);
            }
            continue;
        }
        const Tokens t(tokens);
        // (Not a piece of a longer run: "1-2-3-4", "v2026-03-04".)
        if (t[i].kind != token_number || (i > 0 && !t[i].spaced && (t[i - 1].kind == token_number || t[i - 1].kind == token_word ||
                                                                      separator(t[i - 1]))))
            continue;
        std::size_t end = date_end(t, i);
        if (end == 0) continue;
        if (end < t.size() && !t[end].spaced && (t[end].kind == token_number || separator(t[end]))) continue;
        if (const std::size_t time = time_end(t, end, true); time && !t[end].spaced) end = zone_end(t, time);
        else if (const std::size_t spaced_time = end < t.size() && t[end].spaced ? time_end(t, end, false) : 0)
            end = zone_end(t, spaced_time);
        if (end < t.size() && !t[end].spaced && (t[end].kind == token_number || t[end].kind == token_word)) continue;
        QuestionToken stamp;
        stamp.kind = token_word;
        stamp.stamp = 1;
        stamp.spaced = t[i].spaced;
        for (std::size_t k = i; k < end; ++k) stamp.text += (k > i && t[k].spaced ? " " : "") + written_text(t[k]);
        stamp.lower = stamp.text;
        for (char& c : stamp.lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        tokens[i] = std::move(stamp);
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

namespace {

// The parts of a stamp's text, its date first where `dated`.
StampParts parts_of(std::string_view text, bool dated) {
    StampParts out;
    std::vector<std::string_view> runs;  // the runs of digits, with their fractions
    std::vector<char> after;             // the character after each run
    for (std::size_t k = 0; k < text.size();) {
        if (!(text[k] >= '0' && text[k] <= '9')) {
            ++k;
            continue;
        }
        std::size_t e = k;
        while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
        runs.push_back(text.substr(k, e - k));
        after.push_back(e < text.size() ? text[e] : '\0');
        k = e;
    }
    out.utc = text.ends_with("Z") || text.ends_with("z") || text.ends_with(" UT") || text.ends_with(" UTC") ||
              text.ends_with(" GMT");
    const std::size_t next = dated ? 3 : 0;  // the run of the hours
    if (dated && runs.size() < 3) return out;
    // The date: year first, or day first with dots, or year last in an order no one can be sure of
    // where both of the others could be a month.
    if (dated) {
        int year = whole_of(runs[2]), month = 0, day = 0;
        if (runs[0].size() == 4) {
            year = whole_of(runs[0]), month = whole_of(runs[1]), day = whole_of(runs[2]);
        } else if (after[0] == '.') {
            // ("04.03.2026": "04.03" and ".2026", the fraction its own run.)
            day = whole_of(runs[0]), month = whole_of(runs[1]);
        } else if (const int a = whole_of(runs[0]), b = whole_of(runs[1]); a > 12 && b <= 12) {
            day = a, month = b;
        } else if (b > 12 && a <= 12) {
            month = a, day = b;
        }
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            out.year = year;
            out.month = month;
            out.day = day;
        }
    }
    if (runs.size() >= next + 2) {
        out.hour = whole_of(runs[next]);
        out.minute = whole_of(runs[next + 1]);
        if (runs.size() >= next + 3) {
            // (The seconds with their fraction: "30.5" is the runs "30" and "5".)
            std::string second(runs[next + 2]);
            if (after[next + 2] == '.' && runs.size() >= next + 4) second += "." + std::string(runs[next + 3]);
            out.second = std::strtod(second.c_str(), nullptr);
        }
        if (*out.hour > 23 || *out.minute > 59 || out.second.value_or(0.0) >= 61.0) out.hour.reset(), out.minute.reset(), out.second.reset();
    }
    return out;
}

}  // namespace

StampParts stamp_parts(std::string_view text) { return parts_of(text, true); }

namespace {

// The stamps of the question, and the time of day on its own that a capability taking one may
// read into its parts: the only one the question writes, not on a twelve-hour clock ("9:15 pm").
struct Stamps {
    std::vector<std::size_t> at;
    std::size_t clocks = 0;                 // times of day written apart from the stamps
    std::optional<std::size_t> clock;       // the one read into its parts
    std::size_t clock_end = 0;
};

Stamps stamps_of(const ReadState& s) {
    const Tokens t = s.tokens;
    Stamps out;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (t[k].stamp) out.at.push_back(k);
    if (!s.reading.takes_clock) return out;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (const std::size_t end = (k == 0 || t[k - 1].text != ":") ? time_end(t, k, false) : 0) {
            ++out.clocks;
            const bool twelve_hours = end < t.size() && word_in(t[end], {"am", "pm", "a", "p"});
            if (!twelve_hours) out.clock = k, out.clock_end = end;
            k = end - 1;
        }
    if (out.clocks != 1 || !s.reading.takes_date) out.clock.reset();
    return out;
}

}  // namespace

void read_stamps(ReadState& s) {
    const Stamps found = stamps_of(s);
    for (std::size_t k : found.at) s.used[k] = true;
    if (found.clock)
        for (std::size_t j = *found.clock; j < found.clock_end; ++j) s.used[j] = true;
}

void place_stamps(ReadState& s) {
    if (!s.reading.takes_date && !s.reading.takes_clock) return;
    const Tokens t = s.tokens;
    const Stamps found = stamps_of(s);
    if (found.at.empty() && !found.clock) return;
    bool unsure = false;
    const auto leave_all = [&](const std::string& doubt) {
        for (std::size_t k : found.at) {
            ++s.reading.unread;
            s.reading.unplaced_stamps.push_back(k);
        }
        // (The time of day is listed whole, as a time the capability takes.)
        if (found.clock) ++s.reading.unread;
        if (!doubt.empty() && std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(doubt);
    };
    std::string written;
    for (std::size_t k : found.at) written += (written.empty() ? "'" : (k == found.at.back() ? " and '" : ", '")) + t[k].text + "'";
    // ("planned for 2026-03-04, moved to 2026-03-05", "first was 2023-09-14 03:00, second ... at 05:00",
    // "Obs 1: 2023-03-14. Obs 2: sometime in April 2023": which date the question means is not sure.)
    const std::optional<StampParts> parts = found.at.size() == 1 ? std::optional(stamp_parts(t[found.at[0]].text)) : std::nullopt;
    const bool other_date = std::ranges::any_of(t, [](const QuestionToken& x) { return month_word(x); });
    if (found.at.size() > 1 || (parts && (other_date || (parts->hour && found.clocks > 0)))) {
        leave_all("this reader cannot tell which date the question means of those it states (" + written + ")");
        return;
    }
    // ("JD for 2030-06-01 at 00:00 - no, make that 2031": beside a value this reader could not place,
    // the stamp may be what that value changes.)
    if (s.reading.unread > 0) {
        leave_all("");
        return;
    }
    const std::string zone = local_zone(t);
    if (parts && !parts->utc && !zone.empty()) {
        leave_all(written + " is of " + zone + ", which this reader does not turn into universal time");
        return;
    }
    if (parts && s.reading.takes_date && !parts->year) {
        leave_all(written + " may give its day first or its month first, which this reader cannot tell");
        return;
    }
    const auto takes = [&](std::string_view symbol) {
        return std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& in) { return in.symbol == symbol; });
    };
    // (Each value with the token it is read from.)
    const auto put = [&](std::size_t from, const std::string& symbol, InputValue value) {
        if (!takes(symbol)) return;
        if (s.place_stated(symbol, std::move(value))) s.reading.stamp_inputs.emplace_back(from, symbol);
        else unsure = true;
    };
    // (The seconds only where the time writes them: "21:15" leaves them at their default.)
    const auto put_time = [&](std::size_t from, const StampParts& time) {
        put(from, "hour", InputValue::integer(*time.hour));
        put(from, "minute", InputValue::integer(*time.minute));
        if (const std::optional<double> second = time.second)
            put(from, "second", *second == std::trunc(*second) ? InputValue::integer(static_cast<std::int64_t>(*second))
                                                               : InputValue::floating(*second));
    };
    if (parts && s.reading.takes_date) {
        put(found.at[0], "year", InputValue::integer(*parts->year));
        put(found.at[0], "month", InputValue::integer(*parts->month));
        put(found.at[0], "day", InputValue::integer(*parts->day));
    }
    if (parts && parts->hour && s.reading.takes_clock) put_time(found.at[0], *parts);
    if (found.clock) {
        std::string time;
        for (std::size_t j = *found.clock; j < found.clock_end; ++j) time += t[j].text;
        if (const StampParts read = parts_of(time, false); read.hour && zone.empty()) {
            put_time(*found.clock, read);
        } else {
            ++s.reading.unread;
        }
    }
    if (unsure) leave_all("");
}

}  // namespace vel
