// What math.cpp and cmath.cpp share: the lookup of a function by name in a table sorted
// by name.
//
// A procedure calls math.sqrt as often as it adds, so the lookup must cost next to
// nothing. Every name of these modules is at most 8 bytes long, and the first 8 bytes of
// a name, zero-padded and read big-endian, order names exactly as the strings do; the
// binary search therefore compares 64-bit keys rather than calling memcmp. The key and
// the length together identify the name.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#else
#include <cmath>
#endif

namespace vel {

inline constexpr std::size_t max_name_key_length = 8;

// `name` is at most 8 bytes long. Built byte by byte in registers: copying a name of
// variable length into a buffer and reading it back as one word stalls the load.
constexpr std::uint64_t name_key(std::string_view name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * (max_name_key_length - 1 - i));
    return key;
}

// The keys of a table whose entries have a `name`, checked sorted and short at compile time.
template <std::size_t N>
struct NameIndex {
    std::array<std::uint64_t, N> keys{};
    std::array<std::uint8_t, N> lengths{};

    template <class Entry>
    consteval explicit NameIndex(const Entry (&table)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            const std::string_view name = table[i].name;
            if (name.empty() || name.size() > max_name_key_length) throw "a table name must be 1 to 8 bytes";
            if (i > 0 && !(table[i - 1].name < name)) throw "a table must be sorted by name";
            keys[i] = name_key(name);
            lengths[i] = static_cast<std::uint8_t>(name.size());
        }
    }

    // The position of `name` in the table, or N when the table has no such name.
    std::size_t find(std::string_view name) const {
        if (name.size() > max_name_key_length) return N;
        const std::uint64_t key = name_key(name);
        const auto it = std::lower_bound(keys.begin(), keys.end(), key);
        const auto i = static_cast<std::size_t>(it - keys.begin());
        // Equal keys with equal lengths are equal names (a NUL inside a name would pad).
        return i < N && *it == key && lengths[i] == name.size() ? i : N;
    }
};

template <class Entry, std::size_t N>
NameIndex(const Entry (&)[N]) -> NameIndex<N>;

// The correctly rounded square root. Without -fno-math-errno the compiler routes
// std::sqrt through the C library's wrapper for errno's sake, a third of the cost of a
// math.sqrt call; our callers have already refused negative arguments, so the bare
// instruction (IEEE's square root, correctly rounded) is all they need.
inline double sqrt_rounded(double x) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
    return std::sqrt(x);
#endif
}

}  // namespace vel
