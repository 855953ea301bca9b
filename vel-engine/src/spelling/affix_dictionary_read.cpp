// Reading hunspell dictionaries into the compact stems and rules of affix_dictionary.hpp: the
// affix file's directives and PFX/SFX rules (ordered as hunspell orders them), and every stem of
// every word list with its hidden capitalised form, kept once in one block of records.
#include "spelling/affix_dictionary.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace vel::spelling {

// Takes fresh, zero-filled pages from the system. mmap refuses a length of zero, so an empty
// request still maps one byte's worth; unmap_pages rounds up in the same way and must be given the
// same byte count as the mapping was made with.
void* map_pages(std::size_t bytes) {
    void* p = ::mmap(nullptr, std::max<std::size_t>(bytes, 1), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void unmap_pages(void* p, std::size_t bytes) { ::munmap(p, std::max<std::size_t>(bytes, 1)); }

// Decodes UTF-8 into 16-bit units. A malformed sequence yields 0xfffd and decoding goes on after
// the bytes consumed so far; a four-byte lead ends the result there. C3 A9 gives 0x00e9, and E2 80
// 99 gives h = 0x20 with low byte 0x19, so 0x2019.
std::vector<std::uint16_t> utf8_to_units(std::string_view text) {
    std::vector<std::uint16_t> out;
    out.reserve(text.size());
    // Reading past the end gives 0, which fails the continuation test, so a sequence cut off by
    // the end of the text becomes 0xfffd without a read out of bounds.
    const auto byte = [&](std::size_t i) -> unsigned char { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = byte(i);
        std::uint16_t u = 0xfffd;
        switch (b & 0xf0) {
        case 0x80:
        case 0x90:
        case 0xa0:
        case 0xb0:
            break;
        case 0xc0:
        case 0xd0:
            if ((byte(i + 1) & 0xc0) == 0x80) {
                u = static_cast<std::uint16_t>((((b & 0x1f) >> 2) << 8) |
                                               static_cast<unsigned char>((b << 6) + (byte(i + 1) & 0x3f)));
                ++i;
            }
            break;
        case 0xe0:
            if ((byte(i + 1) & 0xc0) == 0x80) {
                const unsigned h = static_cast<unsigned char>(((b & 0x0f) << 4) + ((byte(i + 1) & 0x3f) >> 2));
                // The second byte is consumed before the third is tested, so a lead with one good
                // continuation and a bad third byte leaves a single 0xfffd for the two bytes, and
                // the third is then decoded afresh.
                ++i;
                if ((byte(i + 1) & 0xc0) == 0x80) {
                    u = static_cast<std::uint16_t>((h << 8) | static_cast<unsigned char>((byte(i) << 6) + (byte(i + 1) & 0x3f)));
                    ++i;
                }
            }
            break;
        case 0xf0:
            // (Hunspell keeps nothing of a word past a character beyond 16 bits.)
            out.push_back(0xfffd);
            return out;
        default:
            u = b;
        }
        out.push_back(u);
    }
    return out;
}

// Works on the high and low byte of each unit: from 0x0800 three bytes, from 0x0080 two, below
// that one. 0x00e9 has h = 0 and l = 0xe9, giving 0xc0 + 3 and 0x80 + 0x29, that is C3 A9. A
// 0xfffd left by utf8_to_units is written out as EF BF BD, not as the bytes it came from.
std::string units_to_utf8(std::span<const std::uint16_t> units) {
    std::string out;
    out.reserve(units.size() * 2);
    for (std::uint16_t u : units) {
        const unsigned h = u >> 8, l = u & 0xff;
        if (h >= 0x08) {
            out.push_back(static_cast<char>(0xe0 + (h >> 4)));
            out.push_back(static_cast<char>(0x80 + ((h & 0xf) << 2) + (l >> 6)));
            out.push_back(static_cast<char>(0x80 + (l & 0x3f)));
        } else if (h != 0 || (l & 0x80)) {
            out.push_back(static_cast<char>(0xc0 + (h << 2) + (l >> 6)));
            out.push_back(static_cast<char>(0x80 + (l & 0x3f)));
        } else {
            out.push_back(static_cast<char>(l));
        }
    }
    return out;
}

std::uint16_t lower_unit(std::uint16_t c) {
    const UChar32 l = u_tolower(c);
    // A mapping that falls outside 16 bits cannot be held in a unit, so the character then stays
    // as it was.
    return l <= 0xffff ? static_cast<std::uint16_t>(l) : c;
}

std::uint16_t upper_unit(std::uint16_t c) {
    const UChar32 u = u_toupper(c);
    return u <= 0xffff ? static_cast<std::uint16_t>(u) : c;
}

// Counts capitals (units that change when lowered) and neutral units (no case difference, such as
// digits and apostrophes). "London" is init_cap, "3G" all_cap since 1 capital + 1 neutral = 2,
// "CIA's" huh_init_cap since 3 + 1 is short of 5, and "iPod" huh_cap.
CapType cap_type(std::span<const std::uint16_t> units) {
    std::size_t ncap = 0, nneutral = 0;
    for (std::uint16_t u : units) {
        const std::uint16_t l = lower_unit(u);
        if (u != l) ++ncap;
        if (upper_unit(u) == l) ++nneutral;
    }
    // This also takes the empty word, so units[0] below has something to read.
    if (ncap == 0) return no_cap;
    const bool firstcap = units[0] != lower_unit(units[0]);
    // Tested before all_cap, so a lone capital such as "A" counts as init_cap.
    if (ncap == 1 && firstcap) return init_cap;
    if (ncap == units.size() || ncap + nneutral == units.size()) return all_cap;
    if (ncap > 1 && firstcap) return huh_init_cap;
    return huh_cap;
}

// Finds the first stem at index i or later that belongs to this object's dictionary. The index
// found is returned in homonym, so asking again from homonym + 1 gives the next one. A default
// Stem means there are no more.
Stem Homonyms::from(unsigned i) const {
    if (entries_ == nullptr) return {};
    const unsigned count = entries_[0];
    const std::uint8_t* p = entries_ + 1;
    for (unsigned k = 0; k < count; ++k) {
        // An entry's first byte holds the dictionary in its top two bits, a long-form mark in 0x20
        // and five bits of flag set number. 0x45 is dictionary 1, set 5; 0x21 0x2c is dictionary
        // 0, set (1 << 8) | 0x2c = 300.
        const unsigned b0 = *p++;
        unsigned set = b0 & 0x1f;
        if (b0 & 0x20) set = (set << 8) | *p++;
        // Skipping comes after the second byte has been read, since the entries vary in length and
        // p must stand at the next one.
        if (k < i || (b0 >> 6) != dictionary_) continue;
        // A set's flags run up to the start of the next set; StoreBuilder::finish adds a closing
        // offset so that the last set has an end too.
        const std::uint32_t begin = store_->flag_sets[set], end = store_->flag_sets[set + 1];
        Stem s;
        s.flags = store_->flag_pool.data() + begin;
        s.nflags = static_cast<std::uint16_t>(end - begin);
        s.homonym = static_cast<std::uint8_t>(k);
        s.len = len_;
        s.found = true;
        return s;
    }
    return {};
}

namespace {

// Steps over the stems of a word.
const std::uint8_t* skip_entries(const std::uint8_t* p) {
    unsigned count = *p++;
    while (count-- > 0) p += (*p & 0x20) ? 2 : 1;
    return p;
}

}  // namespace

// Searches the sorted, front-coded words: a binary search over the first words of blocks, then a
// scan through one block. Records hold the count of bytes shared with the word before, the count
// of remaining bytes, those bytes, and the stems. The dictionary does not narrow the search, so a
// word found may still give no stem from Homonyms::from when just another list has it.
Homonyms StemStore::lookup(std::string_view word, unsigned dictionary) const {
    // Lengths are stored in one byte and StoreBuilder::add leaves out longer words, so nothing
    // above 255 bytes can be found.
    if (blocks.empty() || word.size() > 255) return {};
    const auto first_word = [&](std::size_t b) {
        // A block's first record shares nothing with the word before it, so its remaining bytes
        // are the whole word.
        const std::uint8_t* p = data.data() + blocks[b];
        return std::string_view(reinterpret_cast<const char*>(p + 2), p[1]);
    };
    // The last block whose first word is not after the word, among those of its first byte.
    const unsigned char first = word.empty() ? 0 : static_cast<unsigned char>(word[0]);
    std::size_t lo = first_byte_blocks[first], hi = first_byte_blocks[first + 1u];
    if (lo > 0) --lo;  // (the block before may hold the first words of this byte)
    // Reached with lo still 0 when the first block already starts with a later byte than the word
    // sought.
    if (hi <= lo) return {};
    // If some block in the range starts at or before the word, lo ends on the last such one. The
    // comparison goes by unsigned bytes, as does the sort in StoreBuilder::finish; the two must
    // agree.
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (first_word(mid) <= word) lo = mid;
        else hi = mid;
    }
    const std::uint8_t* p = data.data() + blocks[lo];
    const std::uint8_t* end = lo + 1 < blocks.size() ? data.data() + blocks[lo + 1] : data.data() + data.size();
    // Through the block, knowing how many first bytes the word before had in common with the word
    // sought: a word sharing fewer with its predecessor is past it, one sharing more is still before.
    std::size_t match = 0;
    // Seeking "cattle" among "cat", "cater", "cattle": "cat" sets match to 3; "cater" shares 3 and
    // its 'e' is below 't', so match stays 3; "cattle" shares 3 and its rest "tle" completes the
    // word.
    while (p < end) {
        const std::size_t shared = p[0], rest = p[1];
        const std::uint8_t* text = p + 2;
        // From here p stands at the stem count, which is what Homonyms takes and what skip_entries
        // expects.
        p += 2 + rest;
        if (shared < match) break;
        if (shared == match) {
            std::size_t k = 0;
            while (k < rest && match + k < word.size() && text[k] == static_cast<unsigned char>(word[match + k])) ++k;
            if (k == rest && match + k == word.size()) return Homonyms(this, p, dictionary, word.size());
            // The stored word sorts after the one sought, either because the sought word ends
            // inside it or because its next byte is greater. The words are in order, so no later
            // record can match.
            if (k < rest && (match + k == word.size() || text[k] > static_cast<unsigned char>(word[match + k]))) break;
            match += k;
        }
        p = skip_entries(p);
    }
    return {};
}

std::size_t StemStore::bytes() const {
    return data.capacity() + blocks.capacity() * sizeof(std::uint32_t) + flag_pool.capacity() * sizeof(Flag) +
           flag_sets.capacity() * sizeof(std::uint32_t);
}

std::size_t AffixDictionaries::bytes() const {
    std::size_t n = store.bytes();
    for (const AffixRules& r : rules_)
        for (const auto* side : {&r.prefixes, &r.suffixes})
            for (const Affix& a : *side) n += sizeof(Affix) + a.strip.capacity() + a.append.capacity() + a.key.capacity() + a.cond.capacity();
    return n;
}

namespace {

using Text = PageVector<char>;

// Reads the whole file at the size fstat reports. A read may return less than asked, hence the
// loop; an interrupted call is tried again, and an end of file before that size counts as failure.
// An empty file succeeds with empty text.
bool read_file(const std::string& path, Text& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (ok && done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

// The lines of a file as hunspell reads them: without their line end (and a carriage return).
template <class F>
void for_each_line(const Text& text, F&& f) {
    // Stops as soon as f returns false. A last line without a newline is still passed on, and a
    // newline at the very end adds no empty line after it. The views given to f point into text.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n') ++end;
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!f(line)) return;
        start = end + 1;
    }
}

// Fields separated by blanks and tabs.
std::vector<std::string_view> fields(std::string_view line) {
    // Runs of separators count as one, so no field is empty. The fields are views into the line
    // and live no longer than its text.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The length hunspell counts for a condition: a group is one, and so is each byte that is ASCII
// or continues a UTF-8 character.
int condition_length(std::string_view cond) {
    // "[^aeiou]y" counts 2. A two-byte character counts 1, as its lead byte is left out, but a
    // three-byte one counts 2 for its two continuation bytes.
    int l = 0;
    bool group = false;
    for (char ch : cond) {
        if (ch == '[') {
            group = true;
            ++l;
        } else if (ch == ']') {
            group = false;
        } else if (!group && (!(ch & 0x80) || (ch & 0xc0) == 0x80)) {
            ++l;
        }
    }
    return l;
}

// A suffix's condition as hunspell keeps it: reversed, groups and their negation turned round.
void reverse_condition(std::string& piece) {
    if (piece.empty()) return;
    // Reversing the bytes alone would leave the brackets facing the wrong way and the '^' at the
    // wrong end of its group. "[^aeiou]y" first becomes "y]uoiea^[", and the loop, walking from
    // the back, turns that into "y[^uoiea]".
    std::reverse(piece.begin(), piece.end());
    bool neg = false;
    for (auto k = piece.rbegin(); k != piece.rend(); ++k) {
        switch (*k) {
        case '[':
            // k is a reverse iterator, so k - 1 is the byte visited just before, one place to the
            // right.
            if (neg) *(k - 1) = '[';
            else *k = ']';
            break;
        case ']':
            *k = '[';
            // While neg is set, the group's bytes have each moved one place right over the old
            // '^', which frees the place after the opening bracket for the new one.
            if (neg) *(k - 1) = '^';
            neg = false;
            break;
        case '^':
            // The opening bracket of the group has already been turned into ']', so a '^' right
            // after it marks a negated group; elsewhere in such a group it is moved like an
            // ordinary byte.
            if (*(k - 1) == ']') neg = true;
            else if (neg) *(k - 1) = *k;
            break;
        default:
            if (neg) *(k - 1) = *k;
        }
    }
}

// The affixes of one side put in hunspell's order: a sorted list of each first byte of the key,
// with the links that skip the keys the word cannot start with.
void order_affixes(std::vector<Affix>& affixes, std::array<int, 256>& start) {
    // Links are indices into affixes, with -1 for none, so the vector must not be reordered or
    // have entries removed afterwards. The fields next_eq and next_ne serve first as the two
    // children of a search tree and are later overwritten with the skip links.
    start.fill(-1);
    for (int e = 0; e < static_cast<int>(affixes.size()); ++e) {
        Affix& a = affixes[e];
        // Affixes that add nothing have no first byte, so they form a plain list under start[0],
        // the latest entry first. The passes below begin at 1 and leave that list alone.
        if (a.key.empty()) {
            a.next = start[0];
            start[0] = e;
            continue;
        }
        int& root = start[static_cast<unsigned char>(a.key[0])];
        if (root < 0) {
            root = e;
            continue;
        }
        for (int ptr = root;;) {
            Affix& at = affixes[ptr];
            // Smaller and equal keys go down next_eq, greater ones down next_ne. Of two equal keys
            // the one inserted later therefore comes earlier in the finished list.
            int& child = std::strcmp(a.key.c_str(), at.key.c_str()) <= 0 ? at.next_eq : at.next_ne;
            if (child < 0) {
                child = e;
                break;
            }
            ptr = child;
        }
    }
    // The tree read in order, as one list.
    const auto in_order = [&](auto&& self, int ptr, int nptr) -> int {
        if (ptr < 0) return nptr;
        // The list is built from its tail: the greater keys first, then this affix in front of
        // them, then the smaller keys in front of this one. The result ascends by key.
        nptr = self(self, affixes[ptr].next_ne, nptr);
        affixes[ptr].next = nptr;
        return self(self, affixes[ptr].next_eq, ptr);
    };
    for (int i = 1; i < 256; ++i) start[i] = in_order(in_order, start[i], -1);
    // True when s1 begins s2, with a '.' in s1 standing for any byte.
    const auto subset = [](const std::string& s1, const std::string& s2) {
        std::size_t i = 0;
        while (i < s1.size() && (s1[i] == (i < s2.size() ? s2[i] : '\0') || s1[i] == '.')) ++i;
        return i == s1.size();
    };
    for (int i = 1; i < 256; ++i) {
        for (int ptr = start[i]; ptr >= 0; ptr = affixes[ptr].next) {
            // next_eq leads to the following affix if its key extends this one, and next_ne to the
            // first later affix whose key does not. For "da", "dab", "de": "da" gets next_eq "dab"
            // and next_ne "de", while "dab" gets no next_eq and next_ne "de".
            Affix& a = affixes[ptr];
            int nptr = a.next;
            for (; nptr >= 0; nptr = affixes[nptr].next)
                if (!subset(a.key, affixes[nptr].key)) break;
            a.next_ne = nptr;
            a.next_eq = -1;
            if (a.next >= 0 && subset(a.key, affixes[a.next].key)) a.next_eq = a.next;
        }
        // The last affix of a run that extends some key loses its next_ne. In the example "dab" is
        // reached through "da", so the word begins with "da" and "de" cannot match; its link
        // becomes -1. This needs the links of the whole list set first, hence a second pass.
        for (int ptr = start[i]; ptr >= 0; ptr = affixes[ptr].next) {
            int nptr = affixes[ptr].next, mptr = -1;
            for (; nptr >= 0; nptr = affixes[nptr].next) {
                if (!subset(affixes[ptr].key, affixes[nptr].key)) break;
                mptr = nptr;
            }
            if (mptr >= 0) affixes[mptr].next_ne = -1;
        }
    }
}

// The directives that bear only on suggestions, on a spelling program's own tokenising, or that
// name the dictionary.
bool ignored_directive(std::string_view d) {
    // A directive that is neither here nor handled in read_rules makes the whole affix file
    // refused, so adding a name here means its effect is dropped without notice.
    static constexpr std::string_view names[] = {
        "TRY",   "KEY",           "NOSUGGEST",     "REP",         "MAP",     "PHONE",       "WORDCHARS", "MAXNGRAMSUGS",
        "NOSPLITSUGS", "SUGSWITHDOTS", "MAXCPDSUGS", "MAXDIFF", "ONLYMAXDIFF", "NAME", "VERSION", "HOME", "DESCRIPTION",
    };
    return std::find(std::begin(names), std::end(names), d) != std::end(names);
}

// Reads an affix file; false with `why` for one this reader cannot follow exactly.
bool read_rules(const Text& text, AffixRules& rules, std::string& why) {
    // A header line sets pending and table, and that many following lines are then read as its
    // entries. Blank lines and comments are passed over before the count is touched.
    std::size_t pending = 0;  // entry lines still to come of the last table header
    std::string table;        // its directive
    bool first = true, utf8 = false;
    Affix header;
    bool failed = false;
    // Returning false from the line callback stops for_each_line, which reports nothing itself;
    // failed carries the outcome past it.
    const auto refuse = [&](std::string reason) {
        why = std::move(reason);
        failed = true;
        return false;
    };
    for_each_line(text, [&](std::string_view line) {
        if (first && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        first = false;
        const std::vector<std::string_view> f = fields(line);
        if (f.empty() || f[0][0] == '#') return true;
        const std::string_view d = f[0];
        if (pending > 0) {
            --pending;
            if (d != table) return refuse("a " + table + " table is cut short");
            if (table == "ICONV") {
                if (f.size() < 3) return refuse("an ICONV line without its two strings");
                std::string pattern(f[1]), to(f[2]);
                if (pattern.find('_') != std::string::npos || to.find('_') != std::string::npos)
                    return refuse("an ICONV string with '_'");
                auto& conv = rules.input_conversions;
                auto it = std::find_if(conv.begin(), conv.end(), [&](const auto& c) { return c.first == pattern; });
                // A repeated pattern takes the later replacement, so patterns stay unique in the
                // list, which is kept sorted by their bytes.
                if (it != conv.end()) it->second = to;
                else conv.emplace_back(pattern, to);
                std::stable_sort(conv.begin(), conv.end(),
                                 [](const auto& a, const auto& b) { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
                return true;
            }
            if (table == "COMPOUNDRULE") {
                if (f.size() < 2 || f[1].find('(') != std::string_view::npos)
                    return refuse("a COMPOUNDRULE this reader does not follow");
                std::vector<Flag> rule;
                // Flags are single bytes here, and a byte such as '*' is stored in the rule as it
                // stands.
                for (char ch : f[1]) rule.push_back(static_cast<unsigned char>(ch));
                rules.compound_rules.push_back(std::move(rule));
                return true;
            }
            // A PFX or SFX entry.
            if (f.size() < 5 || f[1].size() != 1 || static_cast<unsigned char>(f[1][0]) != header.flag)
                return refuse("a " + table + " entry this reader does not follow");
            // The copy brings the flag and the cross mark from the header; the entry supplies the
            // rest. In the file "0" stands for an empty strip or append.
            Affix a = header;
            a.strip = f[2] == "0" ? std::string() : std::string(f[2]);
            if (f[3].find('/') != std::string_view::npos) return refuse("an affix with continuation classes");
            a.append = f[3] == "0" ? std::string() : std::string(f[3]);
            std::string cond(f[4]);
            const bool prefix = table == "PFX";
            if (!a.strip.empty() && cond != ".") {
                // A condition that the stripped text itself fulfils need not be tested again:
                // stripping "y" under condition "y" leaves ".", while "[^aeiou]y" is kept. This
                // compares against the unreversed strip, so it must come before reverse_condition.
                const bool redundant = prefix ? std::strncmp(a.strip.c_str(), cond.c_str(), cond.size()) == 0
                                              : a.strip.size() >= cond.size() &&
                                                    a.strip.compare(a.strip.size() - cond.size(), cond.size(), cond) == 0;
                if (redundant) cond = ".";
            }
            if (!prefix) reverse_condition(cond);
            if (cond != ".") {
                a.numconds = condition_length(cond);
                a.cond = cond;
            }
            // Keys of suffixes are reversed, so "ies" is filed as "sei" and order_affixes groups
            // suffixes by the last byte they add, as it groups prefixes by the first.
            a.key = a.append;
            if (!prefix) std::reverse(a.key.begin(), a.key.end());
            (prefix ? rules.prefixes : rules.suffixes).push_back(std::move(a));
            return true;
        }
        if (d == "SET") {
            if (f.size() < 2 || f[1] != "UTF-8") return refuse("an encoding other than UTF-8");
            utf8 = true;
        } else if (d == "FLAG" || d == "AF" || d == "AM") {
            // FLAG changes how flags are written and AF and AM replace them or the descriptions
            // with numbers; the rest of the reader takes each byte as one flag.
            return refuse("the directive " + std::string(d));
        } else if (d == "LANG") {
            if (f.size() < 2 || f[1].substr(0, 2) != "en") return refuse("a language other than English");
        } else if (d == "ONLYINCOMPOUND") {
            if (f.size() < 2 || f[1].size() != 1) return refuse("an ONLYINCOMPOUND flag this reader does not follow");
            rules.only_in_compound = static_cast<unsigned char>(f[1][0]);
        } else if (d == "COMPOUNDMIN") {
            if (f.size() < 2) return refuse("COMPOUNDMIN without its number");
            // atoi gives 0 for text that is no number, so such a value, like 0 or a negative one,
            // becomes 1.
            rules.compound_min = std::max(1, std::atoi(std::string(f[1]).c_str()));
        } else if (d == "ICONV" || d == "COMPOUNDRULE") {
            // A table read before has left at least one entry, since a count below 1 is refused,
            // so a filled list is enough to tell that this is a second table.
            if (f.size() < 2 || (d == "ICONV" ? !rules.input_conversions.empty() : !rules.compound_rules.empty()))
                return refuse("a second " + std::string(d) + " table");
            const int n = std::atoi(std::string(f[1]).c_str());
            if (n < 1) return refuse("an empty " + std::string(d) + " table");
            pending = static_cast<std::size_t>(n);
            table = d;
        } else if (d == "PFX" || d == "SFX") {
            // "SFX G Y 2" gives flag 'G', cross set, and two entries to come.
            if (f.size() < 4 || f[1].size() != 1) return refuse("a " + std::string(d) + " header this reader does not follow");
            const int n = std::atoi(std::string(f[3]).c_str());
            if (n < 1) return refuse("a " + std::string(d) + " header without entries");
            header = Affix{};
            header.flag = static_cast<unsigned char>(f[1][0]);
            header.cross = f[2][0] == 'Y';
            pending = static_cast<std::size_t>(n);
            table = d;
        } else if (!ignored_directive(d)) {
            return refuse("the directive " + std::string(d));
        }
        return true;
    });
    if (failed) return false;
    // The file ended with table lines still owed; the check inside the callback sees just a wrong
    // directive.
    if (pending > 0) return refuse("a " + table + " table is cut short");
    if (!utf8) return refuse("an encoding other than UTF-8");
    // Ordering waits until the vectors are complete, because their links and starts are indices
    // into them.
    order_affixes(rules.prefixes, rules.prefix_start);
    order_affixes(rules.suffixes, rules.suffix_start);
    return true;
}

// One stem as a word list gives it, before the stems of a word are put together.
struct Event {
    // An offset rather than a pointer, as the buffer of words may move while it grows.
    std::uint32_t text = 0;  // offset in the words' text
    std::uint8_t len = 0;
    std::uint8_t dictionary = 0;
    std::uint8_t hidden = 0;
    std::uint16_t flags = 0;  // flag set
    // Order of adding across the lists, which settles the order of homonyms in finish.
    std::uint32_t seq = 0;
};

// Gathers the stems of the lists and packs them into a StemStore. Call add_list for each list,
// then finish once; events refer to their text by offset in words_ and to their flags by index in
// sets_, where equal flag lists are held once.
class StoreBuilder {
public:
    bool add_list(const Text& dic, unsigned dictionary, std::string& why);
    void finish(StemStore& store);

private:
    bool add(std::string_view word, std::vector<Flag> flags, unsigned dictionary, bool hidden, std::string& why);
    PageVector<Event> events_;
    Text words_;
    std::unordered_map<std::string, std::uint16_t> set_ids_;
    std::vector<std::vector<Flag>> sets_;
};

bool StoreBuilder::add(std::string_view word, std::vector<Flag> flags, unsigned dictionary, bool hidden, std::string& why) {
    if (word.size() > 255) return true;  // (no question has such a word)
    // The bytes of the flag list serve as its key. add_list sorts the flags of a line, so "SM" and
    // "MS" end in the same set.
    std::string key(reinterpret_cast<const char*>(flags.data()), flags.size() * sizeof(Flag));
    auto [it, fresh] = set_ids_.try_emplace(std::move(key), static_cast<std::uint16_t>(sets_.size()));
    if (fresh) {
        // An entry in the store has 5 + 8 = 13 bits for the set number, so 0x2000 sets is the most
        // it can name.
        if (sets_.size() >= 0x2000) {
            why = "too many different flag sets";
            return false;
        }
        sets_.push_back(std::move(flags));
    }
    Event e;
    e.text = static_cast<std::uint32_t>(words_.size());
    e.len = static_cast<std::uint8_t>(word.size());
    e.dictionary = static_cast<std::uint8_t>(dictionary);
    e.hidden = hidden;
    e.flags = it->second;
    e.seq = static_cast<std::uint32_t>(events_.size());
    words_.insert(words_.end(), word.begin(), word.end());
    events_.push_back(e);
    return true;
}

bool StoreBuilder::add_list(const Text& dic, unsigned dictionary, std::string& why) {
    // (Room for both lists' stems and their text at once, so that the buffers grow seldom.)
    events_.reserve(events_.size() + dic.size() / 8);
    words_.reserve(words_.size() + dic.size());
    bool first = true, ok = true;
    for_each_line(dic, [&](std::string_view line) {
        if (first) {
            first = false;
            if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            // The count has to be there and be positive, but it is not compared with the number of
            // lines that follow.
            if (std::atoi(std::string(line).c_str()) <= 0) {
                why = "a word list without its count";
                ok = false;
            }
            return ok;
        }
        std::string ts(line);
        // A morphological description after a blank before its first "xx:" field, or a tab.
        std::size_t dp_pos = 0;
        while ((dp_pos = ts.find(':', dp_pos)) != std::string::npos) {
            // Looks for a two-letter field name with a blank before it. In "walk/S po:verb" the
            // colon is at 9 and the blank at 6, so dp_pos becomes 7 and the line is cut to its
            // first 6 bytes, "walk/S". A colon inside a word, as in "12:30", is passed over.
            if (dp_pos > 3 && (ts[dp_pos - 3] == ' ' || ts[dp_pos - 3] == '\t')) {
                for (dp_pos -= 3; dp_pos > 0 && (ts[dp_pos - 1] == ' ' || ts[dp_pos - 1] == '\t'); --dp_pos) {
                }
                dp_pos = dp_pos == 0 ? std::string::npos : dp_pos + 1;
                break;
            }
            ++dp_pos;
        }
        const std::size_t tab = ts.find('\t');
        // Whichever cut comes first wins. In both cases dp_pos is one past the place to cut, which
        // the resize takes back.
        if (tab != std::string::npos && (dp_pos == std::string::npos || tab < dp_pos)) dp_pos = tab + 1;
        if (dp_pos != std::string::npos) ts.resize(dp_pos - 1);
        // The flags after the first slash that no backslash escapes.
        std::size_t ap_pos = ts.find('/');
        while (ap_pos != std::string::npos) {
            if (ap_pos == 0) {
                ++ap_pos;
                continue;
            }
            // In "km\/h/S" the slash at 3 is escaped: the backslash goes, the search resumes at 3
            // and finds the slash at 4, giving "km/h" with flag S.
            if (ts[ap_pos - 1] != '\\') break;
            ts.erase(ap_pos - 1, 1);
            ap_pos = ts.find('/', ap_pos);
        }
        std::vector<Flag> flags;
        // A slash with nothing before or after it, as in a line of just "/", ends with ap_pos
        // equal to the size and is kept as a word without flags.
        if (ap_pos != std::string::npos && ap_pos != ts.size()) {
            for (std::size_t i = ap_pos + 1; i < ts.size(); ++i) flags.push_back(static_cast<unsigned char>(ts[i]));
            std::sort(flags.begin(), flags.end());
            ts.resize(ap_pos);
        }
        std::vector<std::uint16_t> units = utf8_to_units(ts);
        const CapType captype = units.empty() ? no_cap : cap_type(units);
        if (!add(ts, flags, dictionary, false, why)) return ok = false;
        // A stem in capitals or mixed capitals is a word in capitals too when capitalised only at
        // its start ("OpenOffice.org": OPENOFFICE.ORG; "CIA's": CIA'S), through a hidden stem.
        if (captype == huh_cap || captype == huh_init_cap || (captype == all_cap && !flags.empty())) {
            // "CIA's" is stored once as listed and once hidden as "Cia's". Here units cannot be
            // empty, since an empty word was given no_cap. A word in capitals without flags, such
            // as a bare "NATO", gets no hidden stem.
            for (std::uint16_t& u : units) u = lower_unit(u);
            units[0] = upper_unit(units[0]);
            // The added flag gives the hidden stem a flag set of its own, apart from that of the
            // listed stem.
            flags.push_back(only_upcase_flag);
            if (!add(units_to_utf8(units), std::move(flags), dictionary, true, why)) return ok = false;
        }
        return true;
    });
    return ok;
}

void StoreBuilder::finish(StemStore& store) {
    const auto word = [&](const Event& e) { return std::string_view(words_.data() + e.text, e.len); };
    // Sorting by word brings homonyms from all lists together, then by list, then in order of
    // adding. seq differs between events, so the result is fully determined even though std::sort
    // is not stable.
    std::sort(events_.begin(), events_.end(), [&](const Event& a, const Event& b) {
        if (const int c = word(a).compare(word(b)); c != 0) return c < 0;
        if (a.dictionary != b.dictionary) return a.dictionary < b.dictionary;
        return a.seq < b.seq;
    });
    // The stems of each word in each list, as hunspell's table keeps them: a hidden stem only
    // where the word has none yet, and a stem of the list itself takes a hidden one's place.
    struct Kept {
        std::uint16_t flags;
        std::uint8_t dictionary;
        bool hidden;
    };
    std::vector<Kept> kept;
    // Calls emit once per distinct word with its surviving stems. It is run three times, for the
    // uses, the sizes and the writing, and must give the same result each time, so events_ may not
    // change in between. The vector is reused, so emit must not keep a reference to it.
    const auto each_word = [&](auto&& emit) {
        for (std::size_t i = 0; i < events_.size();) {
            std::size_t j = i;
            while (j < events_.size() && word(events_[j]) == word(events_[i])) ++j;
            kept.clear();
            for (std::size_t k = i; k < j; ++k) {
                const Event& e = events_[k];
                // kept is grouped by dictionary, so walking back over the last group tells whether
                // this list has a stem for the word already.
                std::size_t first = kept.size();
                while (first > 0 && kept[first - 1].dictionary == e.dictionary) --first;
                const bool any = first < kept.size();
                if (e.hidden) {
                    if (!any) kept.push_back({e.flags, e.dictionary, true});
                } else if (any && kept.back().hidden) {
                    kept.back() = {e.flags, e.dictionary, false};
                } else {
                    kept.push_back({e.flags, e.dictionary, false});
                }
            }
            // The number of stems is written in one byte.
            if (kept.size() > 255) kept.resize(255);
            emit(word(events_[i]), kept);
            i = j;
        }
    };
    // Flag sets numbered by use, the most used first.
    std::vector<std::uint32_t> uses(sets_.size(), 0);
    std::size_t words = 0;
    each_word([&](std::string_view, const std::vector<Kept>& k) {
        ++words;
        for (const Kept& h : k) ++uses[h.flags];
    });
    std::vector<std::uint16_t> order(sets_.size()), number(sets_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint16_t>(i);
    // Sets numbered below 32 take one byte per stem instead of two, so the common ones go first.
    // With uses 3, 9, 5 the order is 1, 2, 0, and number, its inverse, is 2, 0, 1.
    std::stable_sort(order.begin(), order.end(), [&](std::uint16_t a, std::uint16_t b) { return uses[a] > uses[b]; });
    for (std::size_t i = 0; i < order.size(); ++i) number[order[i]] = static_cast<std::uint16_t>(i);
    // Produces the records through whatever put does with them. The first run merely counts, so
    // that the second fills buffers reserved at their exact size.
    const auto write = [&](auto&& put) {
        std::size_t n = 0;
        std::string_view previous;
        each_word([&](std::string_view w, const std::vector<Kept>& k) {
            std::size_t shared = 0;
            // A block's first word is written in full, sharing nothing, so that lookup can begin
            // there without the words before it.
            if (n++ % StemStore::block_words == 0) {
                put.block();
            } else {
                while (shared < w.size() && shared < previous.size() && w[shared] == previous[shared]) ++shared;
            }
            previous = w;
            // After "cat", the word "cater" is written as 3, 2, 'e', 'r', then its stem count and
            // stems.
            put.byte(static_cast<std::uint8_t>(shared));
            put.byte(static_cast<std::uint8_t>(w.size() - shared));
            for (std::size_t c = shared; c < w.size(); ++c) put.byte(static_cast<std::uint8_t>(w[c]));
            put.byte(static_cast<std::uint8_t>(k.size()));
            for (const Kept& h : k) {
                // Set 300 of dictionary 1 becomes 0x40 | 0x20 | 1 = 0x61 followed by 0x2c.
                // Homonyms::from and skip_entries read this layout and must change along with it.
                const unsigned set = number[h.flags];
                if (set < 32) {
                    put.byte(static_cast<std::uint8_t>((h.dictionary << 6) | set));
                } else {
                    put.byte(static_cast<std::uint8_t>((h.dictionary << 6) | 0x20 | (set >> 8)));
                    put.byte(static_cast<std::uint8_t>(set & 0xff));
                }
            }
        });
    };
    struct Count {
        std::size_t bytes = 0, blocks = 0;
        void block() { ++blocks; }
        void byte(std::uint8_t) { ++bytes; }
    } count;
    write(count);
    store.data.reserve(count.bytes);
    store.blocks.reserve(count.blocks);
    struct Put {
        StemStore& store;
        // Called before the block's first byte is written, so the current size is the offset where
        // it starts.
        void block() { store.blocks.push_back(static_cast<std::uint32_t>(store.data.size())); }
        void byte(std::uint8_t b) { store.data.push_back(b); }
    } put{store};
    write(put);
    // For each byte, the first block whose first word starts with it or a byte after it.
    const auto first_byte = [&](std::size_t b) {
        const std::uint8_t* p = store.data.data() + store.blocks[b];
        // An empty first word has no byte and sorts before the others, hence -1.
        return p[1] == 0 ? -1 : static_cast<int>(p[2]);
    };
    std::size_t b = 0;
    // b moves just forward, as the first bytes ascend with the blocks. The extra entry at 256 is
    // the number of blocks, which lookup needs as the upper bound for words starting with 0xff.
    for (int c = 0; c <= 256; ++c) {
        while (b < store.blocks.size() && first_byte(b) < c) ++b;
        store.first_byte_blocks[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(b);
    }
    std::size_t pool = 0;
    for (const auto& s : sets_) pool += s.size();
    store.flag_pool.reserve(pool);
    store.flag_sets.reserve(sets_.size() + 1);
    // The sets are laid out by their new numbers, the ones written into the stems, so a stem's
    // number indexes flag_sets directly.
    for (std::uint16_t i : order) {
        store.flag_sets.push_back(static_cast<std::uint32_t>(store.flag_pool.size()));
        store.flag_pool.insert(store.flag_pool.end(), sets_[i].begin(), sets_[i].end());
    }
    store.flag_sets.push_back(static_cast<std::uint32_t>(store.flag_pool.size()));
    (void)words;
}

}  // namespace

// Reads the affix file and word list of each dictionary in turn, and returns null with the reason
// in why as soon as one cannot be used. A dictionary's place in files is the number stored with
// its stems and also the index of its rules in rules_.
std::unique_ptr<AffixDictionaries> AffixDictionaries::read(std::span<const Files> files, std::string& why) {
    // A stem has two bits for its dictionary, so 0 to 3 is the whole range.
    if (files.empty() || files.size() > 4) {
        why = "no dictionary, or more than four";
        return nullptr;
    }
    auto out = std::make_unique<AffixDictionaries>();
    StoreBuilder builder;
    for (unsigned d = 0; d < files.size(); ++d) {
        Text aff, dic;
        if (!read_file(files[d].aff, aff) || !read_file(files[d].dic, dic)) {
            why = "cannot read " + files[d].aff + " or " + files[d].dic;
            return nullptr;
        }
        AffixRules rules;
        if (!read_rules(aff, rules, why)) {
            why = files[d].aff + ": " + why;
            return nullptr;
        }
        if (!builder.add_list(dic, d, why)) {
            why = files[d].dic + ": " + why;
            return nullptr;
        }
        out->rules_.push_back(std::move(rules));
    }
    // Packing waits for the last list, because a word found in several lists is stored once with
    // the stems of them all.
    builder.finish(out->store);
    return out;
}

}  // namespace vel::spelling
