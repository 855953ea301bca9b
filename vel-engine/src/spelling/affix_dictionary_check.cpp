// The spelling check of a word against one dictionary, as hunspell 1.7 makes it (its spell,
// checkword, affix and compound checks), over the compact stems and rules of affix_dictionary.hpp.
// Everything that bears only on suggestions, or on directives the reader refuses, is left out.
#include "spelling/affix_dictionary.hpp"

#include <algorithm>
#include <cstring>

namespace vel::spelling {
namespace {

// What a check learned of the word on the way (hunspell's info bits that matter here).
constexpr int initial_capital = 1 << 4;  // the word as written has an initial capital only

// This is the size of the `rwords` array in check_word, and compound_check recurses only while
// wordnum + 2 is below it. The deepest call so has wordnum and wnum 98 and writes at most
// words[99], the last slot. Raising the recursion limit alone would write past the array.
constexpr int max_compound_words = 100;

// One word against one dictionary. `spell` converts the input and hands it to `spell_cleaned`,
// which picks the capitalisations to try; each goes through `check_word`: the stems as listed,
// then affixes, then compounds. Where all fail, `spell_cleaned` cuts the word at its breaks and
// calls `spell` on the pieces. The object holds no state of the word, only references, so the
// store and the rules must outlive it.
class Checker {
public:
    Checker(const StemStore& store, const AffixRules& rules, unsigned d) : store_(store), rules_(rules), d_(d) {}

    bool spell(const std::string& word) const;

private:
    bool spell_cleaned(const std::string& word) const;
    Stem check_word(const std::string& word, int info) const;
    // With `compound_end` true, the word is the last part of a compound: only suffixes are tried,
    // and stems flagged as only for compounds are let through.
    Stem affix_check(const char* word, int len, bool compound_end = false) const;
    Stem prefix_check(const char* word, int len) const;
    Stem prefix_entry_check(const Affix& a, const char* word, int len) const;
    // With `cross` true, `prefix` is the prefix already taken off, and a stem must carry the flags
    // of both affixes.
    Stem suffix_check(const char* word, int len, bool cross, const Affix* prefix, bool compound_end = false) const;
    Stem suffix_entry_check(const Affix& a, const char* word, int len, bool cross, const Affix* prefix, bool compound_end) const;
    // `words` is null until a first stem fits a rule; `rwords` is the caller's array that it then
    // points to. What returns is the first part's stem, whose length the calling level uses.
    Stem compound_check(const std::string& word, short wordnum, short wnum, Stem* words, Stem* rwords) const;
    bool compound_rule_check(Stem** words, short wnum, const Stem& rv, Stem* def, bool all) const;
    bool word_pair_check(const char* word, int len) const;
    // The word ends at its first null byte. compound_check relies on this: it writes a null into
    // its buffer to look up the first part alone.
    Homonyms lookup(const char* word) const { return store_.lookup(std::string_view(word, std::strlen(word)), d_); }

    const StemStore& store_;
    const AffixRules& rules_;
    unsigned d_;
};

// Hunspell's "is a leading subset" of affix keys (a dot in the key stands for any byte).
bool is_subset(const char* s1, const char* s2) {
    // The key must be used up for a match, so an empty key fits any word, while a word that ends
    // before its key does not match a literal byte of it.
    while ((*s1 == *s2 || *s1 == '.') && *s1 != '\0') {
        ++s1;
        ++s2;
    }
    return *s1 == '\0';
}

// `s1` is read forwards and the word backwards from its last byte, `len` keeping the walk inside
// the word. The suffix "ing" has the key "gni", which meets the g, n and i of "going" in that
// order.
bool is_rev_subset(const char* s1, const char* end_of_s2, int len) {
    while (len > 0 && *s1 != '\0' && (*s1 == *end_of_s2 || *s1 == '.')) {
        ++s1;
        --end_of_s2;
        --len;
    }
    return *s1 == '\0';
}

// The next byte of a condition, or null at its end.
const char* next_char(const std::string& cond, const char* p) {
    // Null is passed through, so the loops below can step on without a test of their own, and a
    // null `p` means that the whole condition has been read.
    if (p == nullptr) return nullptr;
    ++p;
    return p < cond.data() + cond.size() ? p : nullptr;
}

// A prefix's condition on the start of the stem, with hunspell's reading of groups and of UTF-8.
bool prefix_condition(const Affix& a, const char* st) {
    if (a.numconds == 0) return true;
    // Inside a bracket group `pos` is the place in the stem where the group is tried, so that each
    // member can start again from there; it is null outside groups.
    const char* pos = nullptr;
    bool neg = false, ingroup = false;
    const char* p = a.cond.data();
    while (true) {
        switch (*p) {
        case '\0':
            return true;
        case '[':
            neg = false;
            ingroup = false;
            p = next_char(a.cond, p);
            pos = st;
            break;
        case '^':
            p = next_char(a.cond, p);
            neg = true;
            break;
        case ']':
            // A plain group needs a member that matched and a negated one needs none, so equal
            // values mean failure. For [^ae] and a stem at "b", neg is true and ingroup false, and
            // the check goes on.
            if (neg == ingroup) return false;
            pos = nullptr;
            p = next_char(a.cond, p);
            // A matching member has already moved `st` on. After a negated group nothing has, so
            // the whole character is stepped over here, its continuation bytes included.
            if (!ingroup && *st)
                for (++st; (*st & 0xc0) == 0x80; ++st) {
                }
            // The stem has run out while there is still condition to meet.
            if (*st == '\0' && p) return false;
            break;
        case '.':
            // Outside a group the dot takes one whole character; inside a group it falls through
            // and is compared as an ordinary byte.
            if (!pos) {
                p = next_char(a.cond, p);
                for (++st; (*st & 0xc0) == 0x80; ++st) {
                }
                if (*st == '\0' && p) return false;
                break;
            }
            [[fallthrough]];
        default:
            if (*st == *p) {
                ++st;
                p = next_char(a.cond, p);
                // The byte just matched belongs to a character of several bytes, so its
                // continuation bytes must match as well. If one differs inside a group, `st` goes
                // back to `pos` for the next member; outside a group the condition fails.
                if (*(st - 1) & 0x80) {
                    while (p && (*p & 0xc0) == 0x80) {
                        if (*p != *st) {
                            if (!pos) return false;
                            st = pos;
                            break;
                        }
                        p = next_char(a.cond, p);
                        ++st;
                    }
                    // `st` has left `pos` only if the whole character matched. The other members
                    // are then skipped up to the closing bracket.
                    if (pos && st != pos) {
                        ingroup = true;
                        while (p && *p != ']' && (p = next_char(a.cond, p)) != nullptr) {
                        }
                    }
                } else if (pos) {
                    ingroup = true;
                    while (p && *p != ']' && (p = next_char(a.cond, p)) != nullptr) {
                    }
                }
            } else if (pos) {
                // This member of the group does not match, so the next one is tried at the same
                // place in the stem.
                p = next_char(a.cond, p);
            } else {
                return false;
            }
        }
        if (!p) return true;
    }
}

// A suffix's condition on the end of the stem (the condition is kept reversed), read backwards
// from `st` (one past the end) down to `beg`.
bool suffix_condition(const Affix& a, const char* st, const char* beg) {
    // The order of a condition's parts is reversed, but a group still opens with [ and its ^
    // follows. "[^aeiou]y" is read as "y[^aeiou]": on "happy" the y matches and `st` moves back to
    // the p, no vowel equals it, the negated group holds, and the condition ends there with true.
    if (a.numconds == 0) return true;
    const char* pos = nullptr;
    bool neg = false, ingroup = false;
    const char* p = a.cond.data();
    --st;
    // Counts which part of the condition is being met. A group member that matches in part number
    // `numconds`, the last, settles the answer without reading on.
    int i = 1;
    while (true) {
        switch (*p) {
        case '\0':
            return true;
        case '[':
            p = next_char(a.cond, p);
            pos = st;
            break;
        case '^':
            p = next_char(a.cond, p);
            neg = true;
            break;
        case ']':
            // Only a plain group without a match fails here; a member that matches in a negated
            // group has already returned false below.
            if (!neg && !ingroup) return false;
            ++i;
            // No member moved `st`, so the character that the negated group accepted is stepped
            // over backwards: first its continuation bytes, then its first byte.
            if (!ingroup) {
                for (; st >= beg && (*st & 0xc0) == 0x80; --st) {
                }
                --st;
            }
            pos = nullptr;
            neg = false;
            ingroup = false;
            p = next_char(a.cond, p);
            if (st < beg && p) return false;
            break;
        case '.':
            if (!pos) {
                p = next_char(a.cond, p);
                for (--st; st >= beg && (*st & 0xc0) == 0x80; --st) {
                }
                // The start of the stem is reached, which is a match only if the condition ends
                // here too.
                if (st < beg) return p == nullptr;
                if (*st & 0x80) {
                    --st;
                    if (st < beg) return p == nullptr;
                }
                break;
            }
            [[fallthrough]];
        default:
            if (*st == *p) {
                p = next_char(a.cond, p);
                if (*st & 0x80) {
                    --st;
                    while (p && st >= beg) {
                        if (*p != *st) {
                            if (!pos) return false;
                            st = pos;
                            break;
                        }
                        // Read backwards, a character's lead byte comes last. The loop stops on it
                        // with `st` still there, and the steps below move past it.
                        if ((*p & 0xc0) != 0x80) break;
                        p = next_char(a.cond, p);
                        --st;
                    }
                    if (pos && st != pos) {
                        // A member of a negated group matched, so the condition fails at once.
                        if (neg) return false;
                        if (i == a.numconds) return true;
                        ingroup = true;
                        while (p && *p != ']' && (p = next_char(a.cond, p)) != nullptr) {
                        }
                        --st;
                    }
                    if (p && *p != ']') p = next_char(a.cond, p);
                } else if (pos) {
                    if (neg) return false;
                    if (i == a.numconds) return true;
                    ingroup = true;
                    while (p && *p != ']' && (p = next_char(a.cond, p)) != nullptr) {
                    }
                    --st;
                }
                // Outside a group one literal character has been met: count it and move to the one
                // before. In a group the count goes up at the closing bracket instead.
                if (!pos) {
                    ++i;
                    --st;
                }
                // The stem is used up with condition left over. A closing bracket is let through
                // because its own case still has to end the group.
                if (st < beg && p && *p != ']') return false;
            } else if (pos) {
                p = next_char(a.cond, p);
            } else {
                return false;
            }
        }
        if (!p) return true;
    }
}

// A stem put together in a buffer on the stack where it fits (a word checked is under 300 bytes).
class StemText {
public:
    // The text is `a` followed by `b`: for a prefix the strip and the rest of the word, for a
    // suffix the other way round. With the three extra bytes, up to 509 bytes fit in `local_`.
    // `text_` points into the object itself, so a StemText must be used where it was built; a copy
    // would point into the first one's buffer.
    StemText(std::string_view a, std::string_view b) : size_(a.size() + b.size()) {
        // (One byte before the text, so that a suffix condition read backwards past its start meets
        // a byte no condition holds, and two after it: its end, and one for a prefix condition's
        // dot that steps past the end.)
        char* p = size_ + 3 <= sizeof(local_) ? local_ : (heap_.assign(size_ + 3, '\0'), heap_.data());
        p[0] = '\0';
        std::memcpy(p + 1, a.data(), a.size());
        std::memcpy(p + 1 + a.size(), b.data(), b.size());
        p[1 + size_] = p[2 + size_] = '\0';
        text_ = p + 1;
    }
    const char* c_str() const { return text_; }
    std::string_view view() const { return {text_, size_}; }
    std::size_t size() const { return size_; }

private:
    char local_[512];
    std::string heap_;
    const char* text_ = nullptr;
    std::size_t size_;
};

Stem Checker::prefix_entry_check(const Affix& a, const char* word, int len) const {
    // What is left of the word once the append is off. For "unhappy" with the append "un" that is
    // 7 - 2 = 5 bytes, "happy". The caller has already matched the append, so only its length is
    // used here.
    const int tmpl = len - static_cast<int>(a.append.size());
    // A word that is nothing but the affix has no stem.
    if (tmpl <= 0) return {};
    const StemText tmpword(a.strip, std::string_view(word + a.append.size(), static_cast<std::size_t>(tmpl)));
    if (!prefix_condition(a, tmpword.c_str())) return {};
    const Homonyms found = lookup(tmpword.c_str());
    // Homonyms differ in their flags, so each is asked whether it takes this prefix.
    for (Stem he = found.first(); he; he = found.after(he))
        if (he.has(a.flag)) return he;
    // The prefix matched but no stem of its own: perhaps a suffix too, where both may combine.
    if (a.cross)
        if (Stem he = suffix_check(tmpword.c_str(), tmpl + static_cast<int>(a.strip.size()), true, &a)) return he;
    return {};
}

Stem Checker::prefix_check(const char* word, int len) const {
    // Affixes that append nothing fit any word, so they are tried first and each in turn. A
    // negative index ends a list.
    for (int e = rules_.prefix_start[0]; e >= 0; e = rules_.prefixes[e].next)
        if (Stem rv = prefix_entry_check(rules_.prefixes[e], word, len)) return rv;
    // The other prefixes are reached by the word's first byte. A key that matches leads on through
    // `next_eq`, one that does not through `next_ne`, which passes over entries that cannot match
    // either. Exchanging the two links would lose affixes.
    int e = rules_.prefix_start[static_cast<unsigned char>(*word)];
    while (e >= 0) {
        const Affix& a = rules_.prefixes[e];
        if (is_subset(a.key.c_str(), word)) {
            if (Stem rv = prefix_entry_check(a, word, len)) return rv;
            e = a.next_eq;
        } else {
            e = a.next_ne;
        }
    }
    return {};
}

Stem Checker::suffix_entry_check(const Affix& a, const char* word, int len, bool cross, const Affix* prefix,
                                 bool compound_end) const {
    // With a prefix already off, only a suffix that allows cross products may follow.
    if (cross && !a.cross) return {};
    const int tmpl = len - static_cast<int>(a.append.size());
    // Besides an empty remainder, this turns away a stem with fewer bytes than the condition has
    // parts, since each part takes at least one byte.
    if (tmpl <= 0 || tmpl + static_cast<int>(a.strip.size()) < a.numconds) return {};
    // For "happiness" with the append "iness" and the strip "y", tmpl is 9 - 5 = 4, and "happ" and
    // "y" make "happy".
    const StemText tmpword(std::string_view(word, static_cast<std::size_t>(tmpl)), a.strip);
    if (!suffix_condition(a, tmpword.c_str() + tmpword.size(), tmpword.c_str())) return {};
    const Homonyms found = lookup(tmpword.c_str());
    for (Stem he = found.first(); he; he = found.after(he)) {
        // The stem must take this suffix, also the prefix in a cross product, and must not be one
        // kept for compounds unless this is a compound's last part.
        if (he.has(a.flag) && (!cross || (prefix != nullptr && he.has(prefix->flag))) &&
            (compound_end || rules_.only_in_compound == 0 || !he.has(rules_.only_in_compound)))
            return he;
    }
    return {};
}

Stem Checker::suffix_check(const char* word, int len, bool cross, const Affix* prefix, bool compound_end) const {
    for (int e = rules_.suffix_start[0]; e >= 0; e = rules_.suffixes[e].next)
        if (Stem rv = suffix_entry_check(rules_.suffixes[e], word, len, cross, prefix, compound_end)) return rv;
    // An empty word has no last byte to choose a list by.
    if (len == 0) return {};
    int e = rules_.suffix_start[static_cast<unsigned char>(word[len - 1])];
    while (e >= 0) {
        const Affix& a = rules_.suffixes[e];
        if (is_rev_subset(a.key.c_str(), word + len - 1, len)) {
            if (Stem rv = suffix_entry_check(a, word, len, cross, prefix, compound_end)) return rv;
            e = a.next_eq;
        } else {
            e = a.next_ne;
        }
    }
    return {};
}

// The last part of a compound takes no prefix, and its stem may be one only for compounds.
Stem Checker::affix_check(const char* word, int len, bool compound_end) const {
    // A word with both a prefix and a suffix is found through prefix_check, which calls
    // suffix_check itself. The suffix_check below takes no prefix into account.
    if (!compound_end)
        if (Stem rv = prefix_check(word, len)) return rv;
    return suffix_check(word, len, false, nullptr, compound_end);
}

// Whether the stems found so far, `rv` the last, follow a COMPOUNDRULE (all: to its end).
bool Checker::compound_rule_check(Stem** words, short wnum, const Stem& rv, Stem* def, bool all) const {
    // Remembers that this call set `*words` to `def`. On failure it is put back to null, so that
    // the caller sees a compound not yet begun.
    bool w = false;
    if (*words == nullptr) {
        w = true;
        *words = def;
    }
    if (*words == nullptr) return false;
    // One entry for each * or ? that took stems: `pp` is the place in the rule after the operator,
    // `wp` the first stem taken and `num` how many were taken. Giving one back means lowering
    // `num`.
    struct Backtrack {
        std::size_t pp = 0;
        short wp = 0;
        short num = 0;
    };
    std::vector<Backtrack> btinfo(1);
    short bt = 0;
    (*words)[wnum] = rv;
    // A failed stem must not stay in the array: compound_check reads a filled slot as a part that
    // was accepted.
    const auto fail = [&] {
        (*words)[wnum] = Stem{};
        if (w) *words = nullptr;
        return false;
    };
    if (rv.nflags == 0) return fail();
    bool any = false;
    for (const std::vector<Flag>& rule : rules_.compound_rules)
        for (Flag f : rule)
            if (f != '*' && f != '?' && rv.has(f)) {
                any = true;
                break;
            }
    // No rule mentions a flag of this stem, so matching the rules can be skipped.
    if (!any) return fail();
    // Each rule is matched like a small regular expression over the stems 0 to `wnum`, `pp`
    // walking the rule and `wp` the stems. Take the rule n*1t and stems flagged {n}, {n,1}, {t}:
    // n* takes two stems, 1 fails on the third, one stem is given back, then 1 fits the second and
    // t the third, and the rule is filled.
    for (const std::vector<Flag>& rule : rules_.compound_rules) {
        std::size_t pp = 0;
        short wp = 0;
        bool ok = true, ok2 = true;
        do {
            while (pp < rule.size() && wp <= wnum) {
                if (pp + 1 < rule.size() && (rule[pp + 1] == '*' || rule[pp + 1] == '?')) {
                    // A ? may take one stem, a * all that are left; both take as many as carry the
                    // flag.
                    const short wend = rule[pp + 1] == '?' ? wp : wnum;
                    ok2 = true;
                    pp += 2;
                    btinfo[bt].pp = pp;
                    btinfo[bt].wp = wp;
                    while (wp <= wend) {
                        if (!(*words)[wp].nflags || !(*words)[wp].has(rule[pp - 2])) {
                            ok2 = false;
                            break;
                        }
                        ++wp;
                    }
                    // Stems are left after the repeat, so the rest of the rule has to account for
                    // them.
                    if (wp <= wnum) ok2 = false;
                    btinfo[bt].num = static_cast<short>(wp - btinfo[bt].wp);
                    // A repeat that took nothing has nothing to give back, and its entry is reused
                    // by the next one.
                    if (btinfo[bt].num > 0) {
                        ++bt;
                        btinfo.resize(static_cast<std::size_t>(bt) + 1);
                    }
                    if (ok2) break;
                } else {
                    ok2 = true;
                    if (!(*words)[wp] || !(*words)[wp].nflags || !(*words)[wp].has(rule[pp])) {
                        ok = false;
                        break;
                    }
                    ++pp;
                    ++wp;
                    // The rule is used up while stems remain.
                    if (rule.size() == pp && !(wp > wnum)) ok = false;
                }
            }
            if (ok && ok2) {
                // What is left of the rule may still be optional: pairs of a flag and * or ? are
                // passed over, and if nothing else remains the rule is filled.
                std::size_t r = pp;
                while (rule.size() > r && r + 1 < rule.size() && (rule[r + 1] == '*' || rule[r + 1] == '?')) r += 2;
                if (rule.size() <= r) return true;
            }
            if (bt) do {
                    ok = true;
                    // The last repeat gives back one stem and matching resumes after its operator.
                    // When it has none left to give, its entry is dropped and the repeat before it
                    // is tried.
                    --btinfo[bt - 1].num;
                    pp = btinfo[bt - 1].pp;
                    wp = static_cast<short>(btinfo[bt - 1].wp + btinfo[bt - 1].num);
                } while (btinfo[bt - 1].num < 0 && --bt);
        } while (bt);
        // With `all` false, a rule that is not filled yet is enough, since further parts may
        // follow.
        if (ok && ok2 && (!all || rule.size() <= pp)) return true;
        while (ok && ok2 && rule.size() > pp && pp + 1 < rule.size() && (rule[pp + 1] == '*' || rule[pp + 1] == '?'))
            pp += 2;
        if (ok && ok2 && rule.size() <= pp) return true;
    }
    return fail();
}

// A compound that is two words of the dictionary with a space between is refused.
bool Checker::word_pair_check(const char* word, int len) const {
    // The text is read up to its null byte, not up to `len`, so a caller can test the start of a
    // longer buffer by cutting it with a null.
    if (len <= 2) return false;
    std::string candidate(word);
    for (std::size_t i = 1; i < candidate.size(); ++i) {
        // A space goes only between whole characters. For "alot" the candidates are "a lot", "al
        // ot" and "alo t".
        if ((word[i] & 0xc0) == 0x80) continue;
        candidate.insert(i, 1, ' ');
        if (lookup(candidate.c_str()).first() ||
            affix_check(candidate.c_str(), static_cast<int>(candidate.size())))
            return true;
        // The space comes out again before the next place is tried.
        candidate.erase(i, 1);
    }
    return false;
}

// Hunspell's compound check, for affix files whose only compounding is COMPOUNDRULE. `words` is
// the array of the parts found so far (null before the first), shared down the recursion.
Stem Checker::compound_check(const std::string& word, short wordnum, short wnum, Stem* words, Stem* rwords) const {
    // compound_rule_check may set `words` during one split; each new split starts again from the
    // value this level was given.
    Stem* const oldwords = words;
    const int len = static_cast<int>(word.size());
    // The first and one past the last place a first part may end, in whole characters.
    int cmin = 0, cmax = len;
    // With compound_min 1, "10th" gives cmin 1 and cmax 4, so it is split after 1, 2 or 3 bytes.
    // With 3 it gives cmin 3 and cmax 2, and no split is tried.
    for (int k = 0; k < rules_.compound_min && cmin < len; ++k)
        for (++cmin; cmin < len && (word[cmin] & 0xc0) == 0x80; ++cmin) {
        }
    for (int k = 0; k < rules_.compound_min - 1 && cmax >= 0; ++k)
        for (--cmax; cmax >= 0 && (word[cmax] & 0xc0) == 0x80; --cmax) {
        }
    std::string st = word;
    for (int i = cmin; i < cmax; ++i) {
        for (; (st[i] & 0xc0) == 0x80; ++i) {
        }
        if (i >= cmax) return {};
        words = oldwords;
        // The rules are consulted only when this is not 0. At the start of a compound the first
        // pass has 0 and accepts no stem, and the loop's end raises it to 1 for a second pass.
        // Further down `words` is set, and one pass with 1 does.
        int onlycpdrule = words ? 1 : 0;
        do {
            const short oldwordnum = wordnum;
            // The loop runs once; a `break` gives up this split and still reaches the lines below
            // that restore `wordnum` and the byte at `i`.
            do {
                st[i] = '\0';
                const Homonyms first_part = lookup(st.c_str());
                Stem rv = first_part.first();
                // Looks for the first homonym that can begin or continue a rule. The call that
                // succeeds has also stored it in words[wnum].
                while (rv && !(onlycpdrule && ((!words && !wordnum && compound_rule_check(&words, wnum, rv, rwords, false)) ||
                                               (words && compound_rule_check(&words, wnum, rv, rwords, false)))))
                    rv = first_part.after(rv);
                if (!rv || rv.has(only_upcase_flag)) break;
                if (!(words && words[wnum])) break;
                const Stem rv_first = rv;
                // The byte has to be back before the rest is looked up, since the rest begins with
                // it.
                st[i] = word[i];
                do {
                    // First the rest as one listed word, then as a word with a suffix, both of
                    // which must fill a rule to its end; only then is it split further.
                    const Homonyms rest = lookup(st.c_str() + i);
                    rv = rest.first();
                    while (rv && !(words && compound_rule_check(&words, static_cast<short>(wnum + 1), rv, nullptr, true)))
                        rv = rest.after(rv);
                    if (rv && words && words[wnum + 1]) return rv_first;
                    if (rv && rv.has(only_upcase_flag)) return {};
                    if (words) {
                        const char* tail = word.c_str() + i;
                        rv = affix_check(tail, static_cast<int>(std::strlen(tail)), true);
                        if (rv && compound_rule_check(&words, static_cast<short>(wnum + 1), rv, nullptr, true))
                            return rv_first;
                    }
                    rv = wordnum + 2 < max_compound_words
                             ? compound_check(st.substr(i), static_cast<short>(wordnum + 1), static_cast<short>(wnum + 1),
                                              words, rwords)
                             : Stem{};
                    if (rv) {
                        // The split holds, but the whole word may still be two dictionary words
                        // run together.
                        if (word_pair_check(word.c_str(), len)) return {};
                        // (The rest's first part is a word that the rest starts with, as hunspell
                        // checks, so the word up to its end is tried as a pair too.)
                        const char r = st[i + rv.len];
                        st[i + rv.len] = '\0';
                        const bool pair = word_pair_check(st.c_str(), i + rv.len);
                        st[i + rv.len] = r;
                        // This `continue` goes to the `while (false)` and so leaves the inner
                        // loop: the split is given up and the next one tried.
                        if (pair) continue;
                        return rv_first;
                    }
                } while (false);
            } while (false);
            wordnum = oldwordnum;
            st[i] = word[i];
        } while (!rules_.compound_rules.empty() && wordnum == 0 && onlycpdrule++ < 1);
    }
    return {};
}

Stem Checker::check_word(const std::string& w, int info) const {
    if (w.empty()) return {};
    const char* word = w.c_str();
    const int len = static_cast<int>(w.size());
    const Homonyms found = lookup(word);
    Stem he = found.first();
    // Passes over homonyms that are no word here: those only for compounds and, where the word was
    // written with just an initial capital, the hidden capitalised forms. "Nasa" so fails on the
    // hidden form that stems from "NASA".
    while (he && ((rules_.only_in_compound && he.has(rules_.only_in_compound)) ||
                  ((info & initial_capital) && he.has(only_upcase_flag))))
        he = found.after(he);
    if (he) return he;
    he = affix_check(word, len);
    // The same two rules hold for a stem reached through affixes; here the word is turned down
    // without asking for another stem.
    if (he && ((rules_.only_in_compound && he.has(rules_.only_in_compound)) ||
               ((info & initial_capital) && he.has(only_upcase_flag))))
        he = {};
    if (he) return he;
    if (!rules_.compound_rules.empty()) {
        // One array for the whole recursion, on the stack of this call; the `words` pointers below
        // point into it.
        std::array<Stem, max_compound_words> rwords{};
        return compound_check(w, 0, 0, nullptr, rwords.data());
    }
    return {};
}

// Also called for the pieces of a word broken at hyphens, so each piece goes through the
// conversions and the number check again.
bool Checker::spell(const std::string& word) const {
    if (word == "<?xml?>") return true;
    if (word.size() >= 300) return false;
    // Input conversion: each place takes the longest pattern that hunspell's search finds there.
    std::string converted;
    bool changed = false;
    const auto& table = rules_.input_conversions;
    if (!table.empty()) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            int p1 = 0, p2 = static_cast<int>(table.size()) - 1, found = -1;
            while (p1 <= p2) {
                const int m = (p1 + p2) / 2;
                const std::string& pattern = table[static_cast<std::size_t>(m)].first;
                // Only as many bytes as the pattern has are compared, so 0 means that the word
                // goes on with the pattern here. The search needs the table sorted by pattern.
                const int c = std::strncmp(word.c_str() + i, pattern.c_str(), pattern.size());
                if (c < 0) p2 = m - 1;
                else if (c > 0) p1 = m + 1;
                else {
                    found = m;
                    // A longer pattern with the same beginning sorts later, so the search goes on
                    // to the right after a match.
                    p1 = m + 1;
                }
            }
            if (found >= 0) {
                converted += table[static_cast<std::size_t>(found)].second;
                // The loop's own step adds the last byte: after a pattern of 3 bytes, `i` goes up
                // by 2 here and by 1 there.
                i += table[static_cast<std::size_t>(found)].first.size() - 1;
                changed = true;
            } else {
                converted.push_back(word[i]);
            }
        }
    }
    return spell_cleaned(changed ? converted : word);
}

bool Checker::spell_cleaned(const std::string& in) const {
    // Leading blanks off, trailing dots off and remembered (an abbreviation may be listed with one).
    const char* q = in.c_str();
    while (*q == ' ') ++q;
    std::size_t nl = std::strlen(q);
    std::size_t abbv = 0;
    while (nl > 0 && q[nl - 1] == '.') {
        --nl;
        ++abbv;
    }
    // Nothing but blanks and dots, or nothing at all, counts as spelled.
    if (nl == 0) return true;
    std::string scw(q, nl);
    std::vector<std::uint16_t> sunicw = utf8_to_units(scw);
    const CapType captype = cap_type(sunicw);
    const std::size_t wl = scw.size();

    // Numbers with dots, dashes and commas between their digits.
    {
        // `num` says that the last byte was a digit, `sep` that it was a separator. "1,234.5"
        // passes; "1,,2" stops at the second comma, "-5" at its first byte, and "5-" ends with
        // `num` false.
        bool num = false, sep = false;
        std::size_t i = 0;
        for (; i < wl; ++i) {
            if (scw[i] >= '0' && scw[i] <= '9') {
                num = true;
                sep = false;
            } else if (scw[i] == ',' || scw[i] == '.' || scw[i] == '-') {
                if (sep || i == 0) break;
                sep = true;
                num = false;
            } else {
                break;
            }
        }
        if (i == wl && num) return true;
    }

    // `scw` and `sunicw` hold the same word in two forms, and both must change together.
    const auto lower_all = [&] {
        for (std::uint16_t& u : sunicw) u = lower_unit(u);
        scw = units_to_utf8(sunicw);
    };
    const auto capital_first = [&](std::string& text, std::vector<std::uint16_t>& units) {
        if (!units.empty()) units[0] = upper_unit(units[0]);
        text = units_to_utf8(units);
    };

    Stem rv;
    int info = 0;
    switch (captype) {
    case huh_cap:
    case huh_init_cap:
    case no_cap:
        // Words without capitals or with mixed ones are tried just as written, then with one dot
        // put back if any were taken off, for entries listed with their dot.
        rv = check_word(scw, info);
        if (abbv && !rv) rv = check_word(scw + ".", info);
        break;
    case all_cap:
    case init_cap: {
        bool done = false;
        if (captype == all_cap) {
            rv = check_word(scw, info);
            if (!rv && abbv) rv = check_word(scw + ".", info);
            // Prefixes cut off by an apostrophe, capitalised after it (SANT'ELIA: Sant'Elia).
            if (!rv) {
                const std::size_t apos = scw.find('\'');
                if (apos != std::string::npos) {
                    lower_all();
                    // An apostrophe at the end leaves nothing to capitalise after it.
                    if (apos < scw.size() - 1) {
                        std::string part1 = scw.substr(0, apos + 1), part2 = scw.substr(apos + 1);
                        std::vector<std::uint16_t> part1u = utf8_to_units(part1), part2u = utf8_to_units(part2);
                        capital_first(part2, part2u);
                        scw = part1 + part2;
                        sunicw = part1u;
                        sunicw.insert(sunicw.end(), part2u.begin(), part2u.end());
                        rv = check_word(scw, info);
                        // The first try was "sant'Elia"; this one is "Sant'Elia".
                        if (!rv) {
                            capital_first(scw, sunicw);
                            rv = check_word(scw, info);
                        }
                    }
                }
            }
            done = static_cast<bool>(rv);
        }
        if (done) break;
        const bool idot = static_cast<unsigned char>(scw[0]) == 0xc4 && scw.size() > 1 &&
                          static_cast<unsigned char>(scw[1]) == 0xb0;
        if (captype == all_cap) {
            lower_all();
            capital_first(scw, sunicw);
            if (idot) scw.replace(0, 1, "\xc4\xb0");
        }
        // A word in capitals may match a hidden capitalised form, one written with an initial
        // capital may not, hence the different `info`.
        rv = check_word(scw, captype == init_cap ? initial_capital : info);
        if (rv || idot) break;
        lower_all();
        std::string u8buffer = scw;
        // The lower-case form is kept in `u8buffer`, while `scw` goes back to its capitalised
        // form, which is what the breaks below cut up.
        capital_first(scw, sunicw);
        rv = check_word(u8buffer, info);
        if (abbv && !rv) {
            u8buffer.push_back('.');
            rv = check_word(u8buffer, info);
            if (!rv) {
                // The capitalised form with its dot comes last, under the same rule for hidden
                // forms as above.
                u8buffer = scw;
                u8buffer.push_back('.');
                rv = check_word(u8buffer, captype == init_cap ? initial_capital : info);
            }
        }
        break;
    }
    }
    if (rv) return true;

    // Broken at its hyphens: every part a word.
    const std::vector<std::string>& breaks = rules_.word_breaks;
    if (breaks.empty()) return false;
    const std::size_t n = scw.size();
    int nbr = 0;
    for (const std::string& b : breaks)
        for (std::size_t pos = 0; (pos = scw.find(b, pos)) != std::string::npos; pos += b.size()) ++nbr;
    // Each break can lead to further calls of `spell` that break their pieces again, so a word
    // with ten or more is refused outright.
    if (nbr >= 10) return false;
    for (const std::string& b : breaks) {
        const std::size_t plen = b.size();
        // A pattern of one byte has no anchor beside its text and is left to the loop below.
        if (plen == 1 || plen > n) continue;
        // ^ ties a pattern to the start and $ to the end. With "-$" and "foo-", n is 4 and plen 2:
        // the hyphen is compared at 3, and `spell` gets the first 3 bytes.
        if (b[0] == '^' && scw.compare(0, plen - 1, b, 1, plen - 1) == 0 && spell(scw.substr(plen - 1))) return true;
        if (b[plen - 1] == '$' && scw.compare(n - plen + 1, plen - 1, b, 0, plen - 1) == 0 &&
            spell(scw.substr(0, n - plen + 1)))
            return true;
    }
    // In "mother-in-law" the hyphens are at 6 and 9. The first pass cuts at 9, into "mother-in"
    // and "law", the second at 6, into "mother" and "in-law".
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& b : breaks) {
            const std::size_t plen = b.size();
            std::size_t found = scw.find(b);
            // Both pieces must have at least one byte. A pattern not found gives npos, which fails
            // the second test.
            if (found > 0 && found < n - plen) {
                // First at the second break, so that a listed word with a break in it is found.
                if (pass == 0) {
                    const std::size_t found2 = scw.find(b, found + 1);
                    if (found2 > 0 && found2 < n - plen) found = found2;
                }
                if (!spell(scw.substr(found + plen))) continue;
                if (spell(scw.substr(0, found))) return true;
            }
        }
    }
    return false;
}

}  // namespace

// The flags must be sorted for the binary search. A stem without flags is an empty range and has
// none.
bool Stem::has(Flag f) const { return std::binary_search(flags, flags + nflags, f); }

bool AffixDictionaries::spelled_by(unsigned d, std::string_view word) const {
    // (Hunspell reads a word as the C string it holds.)
    const std::size_t nul = word.find('\0');
    const std::string w(word.substr(0, nul));
    // `d` indexes the rules without a check, so it must be below dictionaries().
    return Checker(store, rules_[d], d).spell(w);
}

bool AffixDictionaries::spelled(std::string_view word) const {
    // The first dictionary that spells the word settles it. Each judges the word as a whole, so
    // the parts of a compound or a hyphened word cannot come from different dictionaries.
    for (unsigned d = 0; d < rules_.size(); ++d)
        if (spelled_by(d, word)) return true;
    return false;
}

}  // namespace vel::spelling
