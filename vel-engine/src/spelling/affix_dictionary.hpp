// Whether a word is spelled as a hunspell dictionary (an affix file and a list of stems) spells it,
// read into a compact form of our own: every word of the dictionaries once, in byte order, each
// sharing its first bytes with the word before, with the flag sets of its stems; an affix file's
// rules beside. Hunspell's own objects hold each stem in a block of its own with its flags in
// another: the two English dictionaries cost some 18 MB that way and 1.5 MB this way.
//
// The answers are hunspell's (1.7), step for step: the word's capitals, trailing dots, numbers,
// input conversions, prefixes and suffixes tried in hunspell's order, cross products, the hidden
// capitalised forms of stems in capitals, compounds by COMPOUNDRULE and the breaks at hyphens. Only
// the directives that Debian's English affix files use are read; an affix file with any other
// directive that bears on spelling is refused (`read` says why), and the caller keeps hunspell for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vel::spelling {

using Flag = std::uint16_t;
// Hunspell's flag for a stem's capitalised form that is only a word in capitals ("Nasa" of "NASA").
constexpr Flag only_upcase_flag = 65511;

// One PFX or SFX line.
struct Affix {
    Flag flag = 0;
    bool cross = false;    // may combine with an affix of the other side
    std::string strip;     // taken off the stem
    std::string append;    // put on instead
    std::string key;       // what the word must start with (a suffix's append, reversed)
    std::string cond;      // the condition on the stem, reversed for a suffix
    int numconds = 0;
    int next = -1, next_eq = -1, next_ne = -1;  // hunspell's sorted lists of each first byte
};

// One affix file.
struct AffixRules {
    std::vector<Affix> prefixes, suffixes;
    std::array<int, 256> prefix_start{}, suffix_start{};  // [0]: the affixes that append nothing
    Flag only_in_compound = 0;
    int compound_min = 3;
    std::vector<std::vector<Flag>> compound_rules;
    std::vector<std::pair<std::string, std::string>> input_conversions;  // by pattern
    std::vector<std::string> word_breaks{"-", "^-", "-$"};
};

// A stem as the checks see it: the length of its word and its sorted flags; `found` false for no
// stem.
struct Stem {
    const Flag* flags = nullptr;
    std::uint16_t nflags = 0;
    std::uint8_t homonym = 0;  // its place among the stems of its word
    std::uint8_t len = 0;
    bool found = false;
    explicit operator bool() const { return found; }
    bool has(Flag f) const;
};

// The stems of one word in one dictionary, in the order hunspell keeps them (its homonyms).
class Homonyms {
public:
    Homonyms() = default;
    Homonyms(const class StemStore* store, const std::uint8_t* entries, unsigned dictionary, std::size_t len)
        : store_(store), entries_(entries), dictionary_(dictionary), len_(static_cast<std::uint8_t>(len)) {}
    Stem first() const { return from(0); }
    // The homonym after `s` (hunspell's next_homonym), or no stem.
    Stem after(const Stem& s) const { return from(s.homonym + 1u); }

private:
    Stem from(unsigned i) const;
    const StemStore* store_ = nullptr;
    const std::uint8_t* entries_ = nullptr;
    unsigned dictionary_ = 0;
    std::uint8_t len_ = 0;
};

// Pages of their own, mapped and unmapped whole: what the reading needs for a moment goes back to
// the system at once instead of staying in a malloc arena, and leaves malloc's own thresholds alone.
void* map_pages(std::size_t bytes);
void unmap_pages(void* p, std::size_t bytes);

template <class T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(map_pages(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { unmap_pages(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PageAllocator<U>&) const { return true; }
};
template <class T>
using PageVector = std::vector<T, PageAllocator<T>>;

// Every word of every dictionary once, in byte order, in blocks of `block_words` words: each word
// [bytes shared with the word before][its other bytes' count][those bytes], then its stems
// [count][per stem: the dictionary (2 bits), a flag set's number in one byte below 32 or else in
// two (13 bits)]. Flag sets are numbered by how many stems use them, so most take one byte.
class StemStore {
public:
    static constexpr unsigned block_words = 8;
    Homonyms lookup(std::string_view word, unsigned dictionary) const;
    std::size_t bytes() const;

    PageVector<std::uint8_t> data;
    PageVector<std::uint32_t> blocks;  // where each block starts in `data`
    std::array<std::uint32_t, 257> first_byte_blocks{};  // the first block of each first byte
    PageVector<Flag> flag_pool;
    PageVector<std::uint32_t> flag_sets;  // start of each set in the pool, one past the last at the end
};

// Hunspell's decoding of UTF-8 into 16-bit units, quirks and all (a 4-byte sequence ends the word
// with U+FFFD), its encoding back, and its case mapping.
std::vector<std::uint16_t> utf8_to_units(std::string_view text);
std::string units_to_utf8(std::span<const std::uint16_t> units);
std::uint16_t lower_unit(std::uint16_t c);
std::uint16_t upper_unit(std::uint16_t c);
enum CapType { no_cap, init_cap, all_cap, huh_cap, huh_init_cap };
CapType cap_type(std::span<const std::uint16_t> units);

class AffixDictionaries {
public:
    struct Files {
        std::string aff, dic;
    };
    // Reads the dictionaries, or says why not in `why`: a file that cannot be read, or an affix file
    // that uses a directive bearing on spelling that this reader does not implement.
    static std::unique_ptr<AffixDictionaries> read(std::span<const Files> files, std::string& why);

    // Whether any of the dictionaries spells the word; whether dictionary `d` does.
    bool spelled(std::string_view word) const;
    bool spelled_by(unsigned d, std::string_view word) const;
    std::size_t dictionaries() const { return rules_.size(); }
    // The bytes the dictionaries hold.
    std::size_t bytes() const;

    StemStore store;
    std::vector<AffixRules> rules_;
};

}  // namespace vel::spelling
