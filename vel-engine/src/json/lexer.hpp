// The lexical layer of JSON text: blanks, strings, numbers and the three words. The tree
// reader and the readers that go straight into records share it, so both report the
// same faults at the same places.
#pragma once

#include "json/json.hpp"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace vel::json_lex {

// A fault and where it ends: the index just past the offending character, or the end of
// the text. `locate` turns that into the line and column users see.
struct LexFault {
    const char* description;
    std::size_t end;
};
template <class T>
using Lexed = std::expected<T, LexFault>;

inline constexpr const char* eof_value = "EOF while parsing a value";
inline constexpr const char* eof_list = "EOF while parsing a list";
inline constexpr const char* eof_object = "EOF while parsing an object";
inline constexpr const char* eof_string = "EOF while parsing a string";

// The index of the first character at or after `pos` that is not a blank, tab, line
// feed or carriage return.
std::size_t skip_blanks(std::string_view s, std::size_t pos);

// A string from just past its opening quotation mark; `pos` ends just past the closing
// one. Escapes are decoded (a surrogate pair to one character) and the text must be
// well-formed UTF-8.
Lexed<std::string> read_string_body(std::string_view s, std::size_t& pos);

// A number's text, verbatim, from its first character ('-' or a digit).
Lexed<std::string> read_number_text(std::string_view s, std::size_t& pos);

// One of null, true and false, whose first letter is at `pos`.
Lexed<void> read_word(std::string_view s, std::size_t& pos, std::string_view word);

// The line (from 1) and column (characters, the fault's own included) of a fault
// ending at `end`.
JsonError locate(std::string_view s, std::size_t end, std::string description);
inline JsonError locate(std::string_view s, const LexFault& fault) { return locate(s, fault.end, fault.description); }

}  // namespace vel::json_lex
