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

bool sign_text(std::string_view s) { return s == "+" || s == "-" || s == "\u2212"; }

// An offset written right after a time, with no zone's name: "+02:00", "-05", "+0200". Glued to
// the time any offset is one; after a blank only one of four figures or with its minutes ("+0200",
// "+02:00"), as mail headers write it, not a sign that may open another value. One past it, or k.
std::size_t bare_offset_end(Tokens t, std::size_t k) {
    if (k >= t.size()) return k;
    std::size_t e = k;
    std::string_view figures;
    if (t[k].kind == token_symbol && sign_text(t[k].text) && k + 1 < t.size() && !t[k + 1].spaced &&
        t[k + 1].kind == token_number) {
        figures = t[k + 1].text;
        e = k + 2;
    } else if (t[k].kind == token_number && (t[k].text.starts_with('+') || t[k].text.starts_with('-'))) {
        figures = std::string_view(t[k].text).substr(1);
        e = k + 1;
    } else {
        return k;
    }
    if (!digits(figures, 1, 2) && !digits(figures, 4, 4)) return k;
    bool minutes = figures.size() == 4;
    if (figures.size() <= 2 && e + 1 < t.size() && t[e].text == ":" && !t[e].spaced && !t[e + 1].spaced &&
        number_with(t[e + 1], 2, 2)) {
        e += 2;
        minutes = true;
    }
    if (t[k].spaced && !minutes) return k;
    return e;
}

// The zone after a stamp's time: "Z" written onto it, "UT", "UTC", "GMT" after a blank, a zone's
// offset ("UTC+3", one token already), or an offset alone ("+02:00").
std::size_t zone_end(Tokens t, std::size_t k) {
    if (k >= t.size()) return k;
    if (t[k].stamp == stamp_zone) return k + 1;
    if (t[k].kind != token_word) return bare_offset_end(t, k);
    if (!t[k].spaced && (t[k].text == "Z" || t[k].text == "z")) return k + 1;
    if (t[k].spaced && (t[k].text == "UT" || t[k].text == "UTC" || t[k].text == "GMT")) return k + 1;
    return k;
}

// "pm", "PM", "am", "p.m.", "a.m." at token k, after a time: one past its tokens and 'a' or 'p';
// k and 0 where none. (The point after "p.m" is the abbreviation's, unless a sentence that a
// capital opens follows it.)
std::pair<std::size_t, char> meridiem_at(Tokens t, std::size_t k) {
    if (k >= t.size() || t[k].kind != token_word) return {k, 0};
    const std::string& w = t[k].lower;
    if (w == "am" || w == "pm") return {k + 1, w[0]};
    if ((w == "a" || w == "p") && k + 2 < t.size() && t[k + 1].text == "." && !t[k + 1].spaced && !t[k + 2].spaced &&
        t[k + 2].lower == "m") {
        std::size_t end = k + 3;
        if (end + 1 < t.size() && t[end].text == "." && !t[end].spaced) {
            const std::string& next = t[end + 1].text;
            const bool opens = t[end + 1].kind == token_word && next.size() > 1 && next[0] >= 'A' && next[0] <= 'Z' &&
                               next[1] >= 'a' && next[1] <= 'z';
            if (!opens) ++end;
        }
        return {end, w[0]};
    }
    return {k, 0};
}

// A time on the twelve-hour clock whose hours are at token i: "8:30 pm", "8 pm", "8.30 p.m.";
// one past its meridiem, or 0. `sure` where the meridiem cannot be a unit ("8 pm" may be eight
// picometres; "8:30 pm", "8 p.m." and "8 PM" are times).
std::size_t twelve_hour_end(Tokens t, std::size_t i, bool& sure) {
    if (i >= t.size() || t[i].kind != token_number) return 0;
    std::size_t e = time_end(t, i, false);
    sure = e != 0;
    if (e == 0) {
        const std::string_view x = t[i].text;
        const std::size_t dot = x.find('.');
        const bool hours = dot == std::string_view::npos ? digits(x, 1, 2)
                                                          : digits(x.substr(0, dot), 1, 2) && digits(x.substr(dot + 1), 2, 2);
        if (!hours) return 0;
        e = i + 1;
    }
    const auto [end, meridiem] = meridiem_at(t, e);
    if (meridiem == 0) return 0;
    sure = sure || end > e + 1 || t[e].text == "PM" || t[e].text == "AM";
    return end;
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
        bool sure = false;
        if (const std::size_t time = time_end(t, end, true); time && !t[end].spaced)
            end = zone_end(t, meridiem_at(t, time).first);
        else if (const std::size_t twelve = end < t.size() && t[end].spaced ? twelve_hour_end(t, end, sure) : 0)
            end = zone_end(t, twelve);
        else if (const std::size_t spaced_time = end < t.size() && t[end].spaced ? time_end(t, end, false) : 0)
            end = zone_end(t, spaced_time);
        if (end < t.size() && !t[end].spaced && (t[end].kind == token_number || t[end].kind == token_word)) continue;
        QuestionToken stamp;
        stamp.kind = token_word;
        stamp.stamp = stamp_date;
        stamp.spaced = t[i].spaced;
        for (std::size_t k = i; k < end; ++k)
            stamp.text += (k > i && t[k].spaced ? " " : "") + (t[k].stamp == stamp_zone ? t[k].text : written_text(t[k]));
        stamp.lower = stamp.text;
        for (char& c : stamp.lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        tokens[i] = std::move(stamp);
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

void read_zone_offsets(std::vector<QuestionToken>& tokens) {
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Tokens t(tokens);
        if (t[i].kind != token_word || (t[i].text != "UTC" && t[i].text != "UT" && t[i].text != "GMT") || t[i + 1].spaced)
            continue;
        std::string offset;
        std::size_t e = 0;
        if (t[i + 1].kind == token_symbol && sign_text(t[i + 1].text) && i + 2 < t.size() && !t[i + 2].spaced &&
            number_with(t[i + 2], 1, 4)) {
            offset = (t[i + 1].text == "+" ? "+" : "-") + t[i + 2].text;
            e = i + 3;
        } else if (t[i + 1].kind == token_number && (t[i + 1].text.starts_with('+') || t[i + 1].text.starts_with('-')) &&
                   digits(std::string_view(t[i + 1].text).substr(1), 1, 4)) {
            offset = t[i + 1].text;
            e = i + 2;
        } else {
            continue;
        }
        if (e + 1 < t.size() && t[e].text == ":" && !t[e].spaced && !t[e + 1].spaced && number_with(t[e + 1], 2, 2)) {
            offset += ":" + t[e + 1].text;
            e += 2;
        }
        // (Not the start of a longer run: "UTC+3.5", "UTC+3h".)
        if (e < t.size() && !t[e].spaced && (t[e].kind == token_number || t[e].kind == token_word)) continue;
        QuestionToken zone;
        zone.kind = token_word;
        zone.stamp = stamp_zone;
        zone.spaced = t[i].spaced;
        zone.text = t[i].text + offset;
        zone.lower = zone.text;
        for (char& c : zone.lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        zone.written = offset;
        tokens[i] = std::move(zone);
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(e));
    }
}

void read_twelve_hour_clocks(std::vector<QuestionToken>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Tokens t(tokens);
        if (t[i].kind != token_number || t[i].stamp || (i > 0 && !t[i].spaced && t[i - 1].kind != token_symbol) ||
            (i > 0 && t[i - 1].text == ":"))
            continue;
        bool sure = false;
        const std::size_t end = twelve_hour_end(t, i, sure);
        if (end == 0) continue;
        // ("at 8 pm", "8 pm UT": where "pm" may be a unit, the words around it say it is a time.)
        if (!sure) {
            const bool before = i > 0 && (word_in(t[i - 1], {"at", "by", "until", "till", "from", "after", "before", "around",
                                                              "about", "to", "and", "or", "since", "tonight"}) ||
                                          t[i - 1].text == "@" || t[i - 1].text == "~");
            const bool zone_after = end < t.size() && (t[end].stamp == stamp_zone || word_in(t[end], {"ut", "utc", "gmt", "local"}) ||
                                                       (t[end].text.size() >= 3 && t[end].text.size() <= 4 &&
                                                        std::ranges::all_of(t[end].text, [](char c) { return c >= 'A' && c <= 'Z'; }) &&
                                                        t[end].text.back() == 'T'));
            if (!before && !zone_after) continue;
        }
        // (Its zone is part of it: "9 pm UTC-5", "8:30 pm UT".)
        const std::size_t zoned = zone_end(t, end);
        if (zoned < t.size() && !t[zoned].spaced && (t[zoned].kind == token_number || t[zoned].kind == token_word)) continue;
        QuestionToken clock;
        clock.kind = token_word;
        clock.stamp = stamp_clock;
        clock.spaced = t[i].spaced;
        bool figures = true;
        for (std::size_t k = i; k < zoned; ++k) {
            clock.text += (k > i && t[k].spaced ? " " : "") + (t[k].stamp == stamp_zone ? t[k].text : written_text(t[k]));
            // (Written as its figures, "8:30" of "8:30 pm", as a list of the numbers names it.)
            figures = figures && (t[k].kind == token_number || t[k].text == ":");
            if (figures && (t[k].kind == token_number || (k + 1 < end && t[k + 1].kind == token_number)))
                clock.written += written_text(t[k]);
        }
        clock.lower = clock.text;
        for (char& c : clock.lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        tokens[i] = std::move(clock);
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(zoned));
    }
}

namespace {

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap_year(y) ? 29 : days[m - 1];
}

// The date `shift` days on, across the ends of months and years.
void shift_date(int& y, int& m, int& d, int shift) {
    for (; shift > 0; --shift)
        if (++d > days_in_month(y, m)) {
            d = 1;
            if (++m > 12) m = 1, ++y;
        }
    for (; shift < 0; ++shift)
        if (--d < 1) {
            if (--m < 1) m = 12, --y;
            d = days_in_month(y, m);
        }
}

// "+3", "-05:00", "+0200", "+5:30": minutes east of universal time; none where it is no offset or
// beyond 14 hours.
std::optional<int> offset_minutes(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int sign = 1;
    if (s.starts_with("\u2212")) sign = -1, s.remove_prefix(3);
    else if (s[0] == '+' || s[0] == '-') sign = s[0] == '-' ? -1 : 1, s.remove_prefix(1);
    else return std::nullopt;
    int hours = 0, minutes = 0;
    if (const std::size_t colon = s.find(':'); colon != std::string_view::npos) {
        if (!digits(s.substr(0, colon), 1, 2) || !digits(s.substr(colon + 1), 2, 2)) return std::nullopt;
        hours = whole_of(s.substr(0, colon)), minutes = whole_of(s.substr(colon + 1));
    } else if (digits(s, 4, 4)) {
        hours = whole_of(s.substr(0, 2)), minutes = whole_of(s.substr(2));
    } else if (digits(s, 1, 2)) {
        hours = whole_of(s);
    } else {
        return std::nullopt;
    }
    if (minutes > 59 || hours * 60 + minutes > 14 * 60) return std::nullopt;
    return sign * (hours * 60 + minutes);
}

struct Run {
    std::string_view text;
    std::size_t begin = 0, end = 0;
};

// The parts of a stamp's text, its date first where `dated`; `apart` the offset the question says
// of it elsewhere, which its own zone overrides.
StampParts parts_of(std::string_view text, bool dated, std::optional<int> apart = std::nullopt) {
    StampParts out;
    std::vector<Run> runs;  // the runs of digits
    for (std::size_t k = 0; k < text.size();) {
        if (!(text[k] >= '0' && text[k] <= '9')) {
            ++k;
            continue;
        }
        std::size_t e = k;
        while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
        runs.push_back({text.substr(k, e - k), k, e});
        k = e;
    }
    const auto after = [&](std::size_t r) { return runs[r].end < text.size() ? text[runs[r].end] : '\0'; };
    const std::size_t next = dated ? 3 : 0;  // the run of the hours
    if (dated && runs.size() < 3) return out;
    // The date: year first, or day first with dots, or year last in an order no one can be sure of
    // where both of the others could be a month.
    if (dated) {
        int year = whole_of(runs[2].text), month = 0, day = 0;
        if (runs[0].text.size() == 4) {
            year = whole_of(runs[0].text), month = whole_of(runs[1].text), day = whole_of(runs[2].text);
        } else if (after(0) == '.') {
            // ("04.03.2026": "04.03" and ".2026", the fraction its own run.)
            day = whole_of(runs[0].text), month = whole_of(runs[1].text);
        } else if (const int a = whole_of(runs[0].text), b = whole_of(runs[1].text); a > 12 && b <= 12) {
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
    if (runs.size() <= next) return out;
    // The time: its hours, its minutes after ":" (or "." on the twelve-hour clock), its seconds with
    // their fraction ("30.5"); then what is written after it.
    const auto joined = [&](std::size_t r, std::string_view marks) {
        return r + 1 < runs.size() && runs[r + 1].begin == runs[r].end + 1 && marks.find(after(r)) != std::string_view::npos;
    };
    int hour = whole_of(runs[next].text), minute = 0;
    double second = 0.0;
    bool minutes = false, seconds = false;
    std::size_t pos = runs[next].end;
    if (joined(next, ":.") && runs[next + 1].text.size() == 2) {
        minute = whole_of(runs[next + 1].text);
        minutes = true;
        pos = runs[next + 1].end;
        if (joined(next + 1, ":") && runs[next + 2].text.size() == 2) {
            std::string sec(runs[next + 2].text);
            pos = runs[next + 2].end;
            if (joined(next + 2, ".")) {
                sec += "." + std::string(runs[next + 3].text);
                pos = runs[next + 3].end;
            }
            second = std::strtod(sec.c_str(), nullptr);
            seconds = true;
        }
    }
    std::string_view rest = text.substr(pos);
    const auto skip = [&] {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    };
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto letter = [&](std::size_t k) { return k < rest.size() && ((rest[k] >= 'a' && rest[k] <= 'z') || (rest[k] >= 'A' && rest[k] <= 'Z')); };
    skip();
    char meridiem = 0;
    if (!rest.empty() && (lower(rest[0]) == 'a' || lower(rest[0]) == 'p')) {
        std::size_t k = 1;
        if (k < rest.size() && rest[k] == '.') ++k;
        if (k < rest.size() && lower(rest[k]) == 'm') {
            ++k;
            if (k < rest.size() && rest[k] == '.') ++k;
            if (!letter(k)) meridiem = lower(rest[0]), rest.remove_prefix(k);
        }
    }
    skip();
    std::optional<int> offset;
    bool bad = false;
    if (rest == "Z" || rest == "z") {
        out.utc = true;
    } else if (rest.starts_with("UTC") || rest.starts_with("UT") || rest.starts_with("GMT")) {
        out.utc = true;
        rest.remove_prefix(rest.starts_with("UT") && !rest.starts_with("UTC") ? 2 : 3);
        if (!rest.empty()) {
            offset = offset_minutes(rest);
            bad = !offset;
        }
    } else if (!rest.empty()) {
        offset = offset_minutes(rest);
        bad = !offset;
        out.utc = !bad;
    }
    if (!out.utc && apart) offset = apart;
    // The twelve-hour clock has hours 1 to 12: "12 am" is 00, "12 pm" is 12, "8 pm" is 20.
    int shift = 0;
    if (meridiem != 0) {
        if (hour < 1 || hour > 12) bad = true;
        else if (meridiem == 'a') hour = hour == 12 ? 0 : hour;
        else hour = hour == 12 ? 12 : hour + 12;
    } else if (hour == 24) {
        // (24:00 is the end of the day, the next day's start.)
        if (minute == 0 && second == 0.0) hour = 0, shift = 1;
        else bad = true;
    }
    if (hour > 23 || minute > 59 || second >= 61.0 || (!minutes && meridiem == 0)) bad = true;
    if (bad) {
        out.unread = true;
        return out;
    }
    if (offset) {
        int total = hour * 60 + minute - *offset;
        const int days = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
        total -= days * 1440;
        shift += days;
        hour = total / 60, minute = total % 60;
        out.utc = true;
    }
    out.hour = hour;
    out.minute = minute;
    if (seconds) out.second = second;
    if (shift != 0) {
        if (out.year) {
            int y = *out.year, m = *out.month, d = *out.day;
            if (d > days_in_month(y, m)) {
                out.unread = true;
                return out;
            }
            shift_date(y, m, d, shift);
            out.year = y, out.month = m, out.day = d;
        } else {
            out.day_shift = shift;
        }
    }
    return out;
}

}  // namespace

StampParts stamp_parts(std::string_view text) { return parts_of(text, true); }

StampParts clock_parts(std::string_view text, std::optional<int> offset) { return parts_of(text, false, offset); }

std::optional<int> zone_offset_minutes(std::string_view text) {
    for (std::string_view zone : {"UTC", "GMT", "UT"})
        if (text.starts_with(zone)) return offset_minutes(text.substr(zone.size()));
    return offset_minutes(text);
}

namespace {

// A time written with a zone's offset ("9 pm UTC-5", "8:30 pm +02:00").
bool offset_written(std::string_view text) {
    const std::size_t meridiem = text.find_last_of("mM");
    return meridiem != std::string_view::npos && text.find_first_of("+-", meridiem) != std::string_view::npos;
}

}  // namespace

bool year_before_era(Tokens t, std::size_t k) {
    if (k + 1 >= t.size() || t[k].kind != token_number || !digits(t[k].text, 1, 4) || t[k + 1].kind != token_word) return false;
    if (t[k + 1].lower == "bc" || t[k + 1].lower == "bce") return true;
    // ("B.C.", "B.C.E.")
    return t[k + 1].lower == "b" && k + 3 < t.size() && t[k + 2].text == "." && !t[k + 2].spaced && t[k + 3].lower == "c" &&
           !t[k + 3].spaced;
}

bool clock_moves_date(Tokens t) {
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].stamp == stamp_zone || (t[k].stamp == stamp_clock && offset_written(t[k].text))) return true;
        if (t[k].kind == token_number && t[k].text == "24" && (k == 0 || t[k - 1].text != ":") && time_end(t, k, false) &&
            t[k + 2].text == "00")
            return true;
    }
    return false;
}

namespace {

// The stamps of the question, and the time of day on its own that a capability taking one may
// read into its parts: the only one the question writes.
struct Stamps {
    std::vector<std::size_t> at;            // the dates
    std::vector<std::size_t> zones;         // the zones' offsets said apart
    std::vector<std::size_t> clock_stamps;  // the times on the twelve-hour clock
    std::size_t clocks = 0;                 // times of day written apart from the dates
    std::optional<std::size_t> clock;       // the one read into its parts
    std::size_t clock_end = 0;
};

Stamps stamps_of(const ReadState& s) {
    const Tokens t = s.tokens;
    Stamps out;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].stamp == stamp_date) out.at.push_back(k);
        if (t[k].stamp == stamp_zone) out.zones.push_back(k);
    }
    if (!s.reading.takes_clock) return out;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].stamp == stamp_clock) {
            ++out.clocks;
            out.clock_stamps.push_back(k);
            out.clock = k, out.clock_end = k + 1;
        } else if (const std::size_t end = (k == 0 || t[k - 1].text != ":") ? time_end(t, k, false) : 0) {
            ++out.clocks;
            out.clock = k, out.clock_end = end;
            k = end - 1;
        }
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
    const Tokens t = s.tokens;
    const Stamps found = stamps_of(s);
    // ("What was the date in Tokyo (UTC+9) then?": a zone's offset said apart where the capability
    // gives a date or a time and takes none asks its answer on that zone, which it does not give;
    // elsewhere it says when, as a stamp does.)
    const bool gives_time = std::ranges::any_of(s.procedure.outputs, [](const OutputSpec& out) {
        return out.symbol == "year" || out.symbol == "month" || out.symbol == "day" || out.symbol == "hour";
    });
    if (!s.reading.takes_clock && gives_time)
        for (std::size_t k : found.zones) {
            ++s.reading.unread;
            s.reading.unplaced_stamps.push_back(k);
            s.reading.doubts.push_back("'" + t[k].text + "' names a zone's time, which this capability neither takes nor gives");
        }
    if (!s.reading.takes_date && !s.reading.takes_clock) return;
    if (found.at.empty() && found.clock_stamps.empty() && !found.clock) return;
    bool unsure = false;
    // (The times on the twelve-hour clock and the offsets are listed whole, as the dates are.)
    const auto list_whole = [&](std::size_t k) {
        if (std::ranges::find(s.reading.unplaced_stamps, k) != s.reading.unplaced_stamps.end()) return;
        ++s.reading.unread;
        s.reading.unplaced_stamps.push_back(k);
    };
    const auto leave_all = [&](const std::string& doubt) {
        for (std::size_t k : found.at) list_whole(k);
        for (std::size_t k : found.clock_stamps) list_whole(k);
        // (The time of day is listed whole, as a time the capability takes.)
        if (found.clock && !t[*found.clock].stamp) ++s.reading.unread;
        if (found.at.size() + found.clock_stamps.size() + (found.clock ? 1 : 0) > 0)
            for (std::size_t k : found.zones) list_whole(k);
        if (!doubt.empty() && std::ranges::find(s.reading.doubts, doubt) == s.reading.doubts.end()) s.reading.doubts.push_back(doubt);
    };
    // (Times on the twelve-hour clock beside another time: which one is meant is not sure.)
    if (!found.clock_stamps.empty() && !found.clock) {
        leave_all("");
        return;
    }
    if (found.at.empty() && !found.clock) return;
    std::string written;
    for (std::size_t k : found.at) written += (written.empty() ? "'" : (k == found.at.back() ? " and '" : ", '")) + t[k].text + "'";
    // The zone the time is on, where the question says it apart from the stamp: an offset ("(UTC+3)")
    // is read; a zone's name alone ("EST", "local time") is not.
    std::optional<int> apart;
    std::string zone_unread;
    for (std::size_t k : found.zones) {
        const std::optional<int> minutes = zone_offset_minutes(t[k].text);
        if (!minutes) zone_unread = "'" + t[k].text + "' is no zone's offset: offsets run from -14 to +14 hours";
        else if (apart && *apart != *minutes) zone_unread = "this reader cannot tell which of the zones the question names its time is on";
        else apart = minutes;
    }
    const std::string zone = local_zone(t);
    const bool named_zone = !zone.empty() && std::ranges::none_of(found.zones, [&](std::size_t k) { return t[k].text == zone; });
    // ("planned for 2026-03-04, moved to 2026-03-05", "first was 2023-09-14 03:00, second ... at 05:00",
    // "Obs 1: 2023-03-14. Obs 2: sometime in April 2023": which date the question means is not sure.)
    const std::string stamp_text = found.at.size() == 1 ? t[found.at[0]].text : std::string();
    const std::optional<StampParts> own = found.at.size() == 1 ? std::optional(stamp_parts(stamp_text)) : std::nullopt;
    const bool other_date = std::ranges::any_of(t, [](const QuestionToken& x) { return month_word(x); });
    if (found.at.size() > 1 || (own && (other_date || (own->hour && found.clocks > 0)))) {
        leave_all("this reader cannot tell which date the question means of those it states (" + written + ")");
        return;
    }
    // ("JD for 2030-06-01 at 00:00 - no, make that 2031": beside a value this reader could not place,
    // the stamp may be what that value changes.)
    if (s.reading.unread > 0) {
        leave_all("");
        return;
    }
    const bool own_zone = own && own->utc;
    if (!zone_unread.empty() && !own_zone) {
        leave_all(zone_unread);
        return;
    }
    if (!own_zone && !apart && named_zone && (own || found.clock)) {
        leave_all((own ? written : "the time") + " is of " + zone + ", which this reader does not turn into universal time");
        return;
    }
    const std::optional<StampParts> parts =
        own ? std::optional(parts_of(stamp_text, true, own_zone ? std::nullopt : apart)) : std::nullopt;
    if (parts && parts->unread) {
        leave_all(written + " writes a time of day that has no reading (a twelve-hour time of hours 1 to 12, a minute below 60, "
                            "an offset within 14 hours)");
        return;
    }
    if (parts && s.reading.takes_date && !parts->year) {
        leave_all(written + " may give its day first or its month first, which this reader cannot tell");
        return;
    }
    // The time of day written apart, on the stamp's date or on one the question says in words.
    std::optional<StampParts> clock;
    if (found.clock) {
        std::string time;
        for (std::size_t j = *found.clock; j < found.clock_end; ++j) time += (j > *found.clock && t[j].spaced ? " " : "") + t[j].text;
        clock = parts_of(time, false, apart);
        const std::string quoted = "'" + (t[*found.clock].stamp ? t[*found.clock].text : time) + "'";
        if (clock->unread) {
            leave_all(quoted + " is no time of day this reader can read (a twelve-hour time has hours 1 to 12)");
            return;
        }
        // (Off universal time, or at 24:00, the day in words is another day in universal time, which
        // this reader does not count.)
        if ((!parts || !parts->year) &&
            (clock->day_shift != 0 || apart || named_zone || (t[*found.clock].stamp && offset_written(t[*found.clock].text)))) {
            if (t[*found.clock].stamp) list_whole(*found.clock);
            else ++s.reading.unread;
            for (std::size_t k : found.zones) list_whole(k);
            clock.reset();
        }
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
        // (The offset the time was read on is part of what it says.)
        if (apart && !own_zone)
            for (std::size_t k : found.zones) s.reading.stamp_inputs.emplace_back(k, "hour");
    };
    if (parts && s.reading.takes_date) {
        int y = *parts->year, m = *parts->month, d = *parts->day;
        if (clock && clock->day_shift != 0) shift_date(y, m, d, clock->day_shift);
        put(found.at[0], "year", InputValue::integer(y));
        put(found.at[0], "month", InputValue::integer(m));
        put(found.at[0], "day", InputValue::integer(d));
    }
    if (parts && parts->hour && s.reading.takes_clock) put_time(found.at[0], *parts);
    if (clock && clock->hour) put_time(*found.clock, *clock);
    if (unsure) leave_all("");
}

}  // namespace vel
