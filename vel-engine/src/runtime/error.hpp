// The runtime's errors: the kinds a failed operation reports with Python's message, the
// result type of every operation, and the one exception of the engine.
#pragma once

#include <cstdint>
#include <exception>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace vel {

enum class ErrorKind : std::uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

struct PyError {
    ErrorKind kind;
    std::string message;  // empty for ZeroDivision, Overflow and Index

    // "ZeroDivision", or Value("math domain error") with the message quoted and escaped.
    std::string diagnostic() const;
    friend bool operator==(const PyError&, const PyError&) = default;
};

class PyValue;
struct PatternObject;
struct MatchObject;
using PyResult = std::expected<PyValue, PyError>;

// A text in double quotes as debug lines write it: backslash, quote, tab, CR, LF and NUL
// escaped, other non-printing characters and combining marks as \u{hex}.
std::string debug_quoted(std::string_view text);

// Whether a character prints as it is: not the controls, format characters (U+200B,
// U+00AD), separators other than the blank (U+00A0, U+2028), surrogates, private-use and
// unassigned code points, which would otherwise hide in a message. Every letter, mark,
// number, punctuation and symbol of every script prints.
bool prints_as_is(char32_t c);

inline std::unexpected<PyError> fail(ErrorKind kind, std::string message = {}) {
    return std::unexpected(PyError{kind, std::move(message)});
}

// The refusal of an integer this runtime does not hold or take: an exact result over its
// bound, or a big int where a 64-bit one is needed.
inline std::unexpected<PyError> beyond_64_bits() { return fail(ErrorKind::Unsupported, "an integer beyond 64 bits"); }

// The one exception of the engine: a defect that stops the computation (a container read
// while it is written, for example). The worker that runs the computation catches it.
struct AbnormalStop : std::exception {
    explicit AbnormalStop(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

}  // namespace vel
