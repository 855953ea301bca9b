// Capability index and search: the tokenizer and word normaliser that the search and the
// question reader share, the read-only index of a model's capabilities and documented
// questions (built once per model and shared by every thread), query-word expansion and
// scoring, the ranked capability search with its hits JSON, the matching of documented
// questions, and the small readers of request phrases, unit texts and number lists.
//
// Nothing here fails with an error: unreadable input gives an empty result or "nothing".
// Weights and scores are 32-bit floats computed in one fixed order, so equal queries give
// the same bits, the same order and the same printed scores on every machine.
#pragma once

#include "engine/engine.hpp"
#include "engine/units.hpp"
#include "json/json.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace vel {

// ---- tokens ----------------------------------------------------------------------------

inline constexpr std::uint8_t token_word = 0;
inline constexpr std::uint8_t token_number = 1;
inline constexpr std::uint8_t token_list = 2;    // "[...]" as written, or "(1, 2, 3)"
inline constexpr std::uint8_t token_symbol = 3;  // one other character

// Characters of a text that are read; the rest is dropped without notice.
inline constexpr std::size_t question_char_limit = 2000;
// Tokens of a text that are made; the rest is dropped without notice.
inline constexpr std::size_t question_token_limit = 400;

struct QuestionToken {
    std::string lower;  // full Unicode lower case ("(1, 2)" lists keep `text`)
    std::string text;   // as written in the folded text
    double number = std::numeric_limits<double>::quiet_NaN();  // number tokens only
    std::uint8_t spaced = 0;  // first token, or white space right before it
    std::uint8_t kind = token_word;
    // A number the question itself says may be wrong ("one of those tens is wrong", "40 nT but
    // I think that's wrong"): no value to read.
    // (2: a value the question may change, 3: the value it changes to, where this reader cannot
    // tell which one the change replaces.)
    std::uint8_t doubted = 0;
    // A number said in words that is not read whole ("a few hundred thousand"): one token
    // that holds no number, so that no piece of it is read as a value.
    std::uint8_t in_words = 0;
    // A value the question changes to, put in the place of the value it changes ("B = 5 nT, then it
    // rose to 8 nT"): the words around that place were said of the old value.
    std::uint8_t restated = 0;
    // A date or a time stamp written in digits ("2026-03-04", "2026-03-04T21:15:30Z", "04.03.2026
    // 21:15 UT"): one word token, no number of the question, which only a capability that takes a
    // date or a time reads, into its parts.
    std::uint8_t stamp = 0;
    // The ";" put in for the end of a line that ends with no mark of its own ("Old figures\n..."):
    // the line may be a heading over the lines under it; 2 where the line is a sentence of its own
    // ("From the encyclopedia, a free resource\nA star has ..."), which heads nothing.
    std::uint8_t line_end = 0;
    // A number the question marks as no value: struck through ("~~5800 K~~"), crossed ("20 nT ❌"),
    // said in sarcasm ("/s") or in doubt ("20 nT??", "5 mas (?)"); one of the `figure_mark` kinds.
    std::uint8_t marked = 0;
    // A number written whole that is no value of the inputs a question names it by: the size of an
    // instrument in inches, the value of a difference of two symbols ("m - M = 5"), a number in a
    // unit this reader does not read ("1.2 M_foo"); one of the `number_apart` kinds of the reader.
    std::uint8_t apart = 0;
    // The token opens a line of the question: it is its first, or a line break is right before it
    // ("My setup:\n- 8\" Dob": a dash that opens a line is a bullet, no sign).
    std::uint8_t line_start = 0;
    // A number or list as the question writes it, where that is not `text`: "3.9×10^26" of
    // '3.9*10^26', "100,000" of '100000', "two thousand" of '2000'. Empty otherwise.
    std::string written;
    // A value put in the place of the one a change replaces (`restated`, which then counts the tokens
    // of the new value and its unit): what the question wrote in that place, the old value with its
    // unit ("0.6 mag"), for a message to quote it as written. Empty otherwise.
    std::string replaced;
};

// The token as the question writes it.
inline const std::string& written_text(const QuestionToken& token) {
    return token.written.empty() ? token.text : token.written;
}

// Folds typographic characters to ASCII, reads the first 2000 characters and makes at
// most 400 tokens. Invalid UTF-8 reads as U+FFFD.
std::vector<QuestionToken> tokenize_question(std::string_view text);

// ---- words -----------------------------------------------------------------------------

// Distinct words, compared byte for byte.
using WordSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// Greek letter to its name, plural to singular; the word is already lower-cased.
std::string normalize_word(std::string_view word);
// The normalised words of a text that are not stop words, in text order, repeats kept;
// a hyphenated word also gives its pieces.
std::vector<std::string> content_words(std::string_view text);
// The same of a text already tokenized.
std::vector<std::string> content_words(std::span<const QuestionToken> tokens);
// One of the 110 words that matching ignores (exact bytes).
bool is_stop_word(std::string_view word);
// True when the word was not yet in the set.
bool insert_word(WordSet& set, std::string word);
void extend_word_set(WordSet& set, std::vector<std::string> words);

// Ascending byte order, stable.
void sort_strings(std::vector<std::string>& texts);
// Removes every text equal to the one before it.
void dedup_strings(std::vector<std::string>& texts);

// ---- request phrases, unit text, number lists -----------------------------------------

// The span [first, second) of the tokens left after the polite or imperative opening
// ("please", "what is", "tell me the") and the closing sentence marks.
std::pair<std::size_t, std::size_t> trim_request_words(std::span<const QuestionToken> tokens);

struct UnitText {
    std::string unit_text;        // the taken tokens' texts joined ("km/s"; "km*s^-1" for "km s^-1"),
                                  // and the direction after a blank ("deg S")
    std::size_t tokens_used = 0;  // the tokens of the unit and of its direction
    Unit unit;
    std::string direction;        // 'N', 'S', 'E', 'W', 'north', ... written after the unit; empty when none
};
// The longest unit written right after the number token at `position`, read by the
// engine's one unit reader (read_unit_prefix) over whole tokens (and only the first
// `count` tokens), with the direction written after it.
std::optional<UnitText> unit_text_after(std::span<const QuestionToken> tokens, std::size_t count,
                                        std::size_t position);
// The token at `k` is a direction written after a unit ('S' in '33.9 deg S', 'W' in '12°W').
bool is_direction_token(std::span<const QuestionToken> tokens, std::size_t k);
// A mark that opens a quotation or a bracket, which may stand between a factor and its power.
bool opening_mark(std::string_view text);
// A sign of multiplication between a factor and a power ("2 x 10^6", "2 × 10^6").
bool times_sign(std::string_view text);

// The units written after the numbers of a question, read once per question.
struct QuestionUnits {
    std::vector<std::optional<UnitText>> after;  // per token; only a number token has one
    // Per token: it spells a unit or a power and states no value of its own, such as the
    // "3" of "5 cm^-3", the "1" of "5 1/cm^3" or the "10" of "2^10".
    std::vector<bool> inside;
};
QuestionUnits question_units(std::span<const QuestionToken> tokens);

// Elements per level of a number list, and its deepest level.
inline constexpr std::size_t number_list_limit = 2000;
// A written list of numbers ("[1, 2]", "(0.5, 1.5)", "[[1, 2], [3, 4]]", "[1, 2,]") as a
// JSON array of at most three levels with numbers at the bottom; nothing otherwise.
std::optional<Json> parse_number_list(std::string_view text);
// The lenient list reader behind parse_number_list, from `position` (advanced past what
// it read) at nesting `depth` (0 at the top).
std::optional<Json> read_bracket_list(std::span<const char32_t> text, std::size_t& position, int depth);

// ---- documented questions --------------------------------------------------------------

// How the token of a slot becomes an input value.
struct SlotReading {
    struct Plain {
        bool integer = false;  // the documented number is written as an integer
    };
    struct Percent {};
    struct WithUnit {
        std::string unit_text;
        bool negated = false;
        // Not 0 for a documented value written in another unit than the question's ("1 au"
        // documented as "149597870700 m"): the question may then write any unit of the same
        // dimension in this many tokens, and the value keeps the unit written.
        std::size_t unit_tokens = 0;
        Dimension dimension{};
    };
    struct Converted {
        std::string unit_text;  // the documented unit the stated number is converted from
    };
    struct ListItem {
        std::size_t element = 0;
        bool integer = false;
    };
    struct List {};
    struct ListText {
        bool bracketed = false;
    };
    std::variant<Plain, Percent, WithUnit, Converted, ListItem, List, ListText> value;
};

struct DocumentedInput {
    struct Fixed {
        Json value;  // the documented value, or a relation input's SI number
    };
    struct Slot {
        std::size_t token = 0;
        SlotReading reading;
    };
    std::string symbol;
    std::variant<Fixed, Slot> source;
};

struct DocumentedQuestion {
    std::vector<QuestionToken> tokens;  // the question without its request words
    std::vector<bool> unit_mask;        // tokens that spell a slot's unit
    std::string outcome;
    std::string key;  // empty unless "SOLVED"
    std::vector<DocumentedInput> inputs;
    std::optional<std::string> target;
};

// One form of the pack's "forms" as a template for matching; nothing when the form is
// skipped (no question text, a solved form without key or inputs, ...).
std::optional<DocumentedQuestion> index_documented_questions(const Json& form, const Pack& pack);
// Numbers (finite, within 1e-9 relative) or arrays of them pairwise.
bool json_close(const Json& a, const Json& b);
// A read value and a documented value state the same thing (within 1e-6 relative).
bool values_agree(const Json& a, const Json& b, bool relation);
// Position by position: numbers close, everything else by equal text.
bool tokens_agree(std::span<const QuestionToken> a, std::span<const QuestionToken> b);

// The inputs read from the user's tokens (already cut by trim_request_words) when they
// fit the documented question; nothing otherwise.
std::optional<InputList> match_documented_question(const DocumentedQuestion& question,
                                                   std::span<const QuestionToken> tokens);
// A word that reads as a symbol ("m", "Rs", "vPerp", "MeV") and so compares exactly.
bool looks_like_symbol(const QuestionToken& token);
Json input_to_json(const InputValue& value);
// Same variant and content; numbers and strings by their exact text, objects ignoring order.
bool json_equal(const Json& a, const Json& b);

// ---- the question index ----------------------------------------------------------------

struct CapabilityEntry {
    std::string key;
    std::string name;
    std::string topic;  // "_" read as a space; "other" or "formulas" when empty
    std::vector<std::pair<float, WordSet>> word_sets;  // every set, empty ones included
    std::vector<std::string> snippet_texts;
    std::string default_snippet;
    std::string kind;  // "procedure" or "formula"
    // The content words of each snippet text (same order, sorted, without repeats), so
    // a search does not tokenize a capability's texts on every keystroke.
    std::vector<std::vector<std::string>> snippet_words;
};

struct NameWords {
    std::vector<std::string> words;  // sorted, without repeats
    float name_idf = 0.0f;
};

// (type, kind) pairs of a procedure's inputs, sorted.
using InputSignature = std::vector<std::pair<std::string, std::string>>;

struct InputSignatureHash {
    std::size_t operator()(const InputSignature& signature) const noexcept;
};

// Where a word of the vocabulary occurs: its idf and, in entry order, every entry that
// holds it with the largest weight among that entry's sets holding it.
struct WordPostings {
    float idf = 0.0f;
    std::vector<std::pair<std::uint32_t, float>> entries;
};

// A quantity of the model as its texts name it: an input or an output of a capability.
struct QuantityName {
    std::string key;     // the capability's
    std::string symbol;  // as declared
    std::string kind;
    bool input = false;
    // The words its meaning names it by (quantity_name_words), and its symbol in name
    // pieces.
    WordSet words;
};

// The words a meaning names its quantity by: those before a note in parentheses, a
// formula, a number or the unit it is given in ("altitude" of "altitude in degrees
// (geometric)", "distance modulus" of "distance modulus 5 log10(d/10 pc)"), in their
// name pieces, without the symbols in `skipped` (lower-cased: the capability's inputs, as
// the "z" of "age of the universe at z").
WordSet quantity_name_words(std::string_view meaning, const WordSet& skipped);
// The pieces a word names a quantity by: the word normalised and, for a word joined with
// "-" or "_" ("semi-major", "Omega_Lambda"), each piece normalised; stop words left out.
void add_name_pieces(WordSet& set, std::string_view lower_word);
// The name of a Greek letter ("omega" of ω and Ω; "mu" of the micro sign too).
std::optional<std::string_view> greek_letter_name(char32_t c);
// The word with each Greek letter written as its name, set off by "_" from what is written
// beside it ("ω_λ" and "ωλ" are omega_lambda, "Ωm" is omega_m, "λ₀" lambda_0).
std::string greek_letters_named(std::string_view word);

struct QuestionIndex {
    std::vector<CapabilityEntry> entries;  // relations first, then procedures, in pack order
    std::vector<std::string> vocabulary;   // ascending byte order
    std::vector<DocumentedQuestion> documented_questions;
    std::vector<NameWords> name_words;  // one per entry
    TextMap<float> idf;
    WordSet input_symbols;  // lower-cased
    // Every input and output of the model's procedures, in pack order.
    std::vector<QuantityName> quantities;
    // For each word of their names, the quantities it names, by place in `quantities`, ascending.
    TextMap<std::vector<std::uint32_t>> quantities_named_by;
    std::unordered_map<InputSignature, std::vector<std::string>, InputSignatureHash> input_signatures;
    // The words the model names what it computes with: the whole words (a hyphenated word
    // whole, "free-fall") of its capabilities' names and keywords, of what its inputs and
    // outputs are (their meanings before a note) and of their choices, normalised. A word
    // of a question that is none of them ("moving", "seen") says how things are, not which
    // quantity or capability the question is about.
    WordSet naming_words;
    // Every word of every text of the model (names, topics, methods, assumptions, keywords,
    // question templates and worked questions, meanings, choices, symbols, phrase labels and the
    // reader's terms), lower-cased and normalised: the words the reader knows from its model.
    WordSet text_words;
    // Derived from `entries` and `idf` by build_question_index, so that scoring looks a
    // variant up once instead of once per entry and set. An index assembled by hand may
    // leave it empty; scoring then reads the word sets themselves, with the same result.
    TextMap<WordPostings> postings;
};

// The shared index of a model, built on the first call for the model and kept in a
// process-wide cache of at most 64 indexes. Safe on any thread.
std::shared_ptr<const QuestionIndex> question_index(const Model& model);
QuestionIndex build_question_index(const Model& model);
// One (type, kind) pair per input (type "number" when empty), only required ones when
// asked, sorted by type and then kind.
InputSignature input_kind_pairs(const std::vector<InputSpec>& inputs, bool required_only);

// ---- query expansion and scoring -------------------------------------------------------

struct QueryVariant {
    std::string word;
    float weight = 0.0f;  // 1.0 the same word, 0.85 or 0.7 a longer word, 0.65 or 0.5 a near one
};

inline constexpr std::size_t query_variant_limit = 40;

// The vocabulary words a normalised query word may stand for, best first, at most 40.
std::vector<QueryVariant> expand_query_word(const std::vector<std::string>& vocabulary, std::string_view word,
                                            bool last_typed);

struct ScoredEntry {
    std::size_t entry = 0;  // position in QuestionIndex::entries
    float score = 0.0f;     // always above 0
};

// Capabilities matched by one variant list per query word, best first (ties by key).
std::vector<ScoredEntry> score_capabilities(const QuestionIndex& index,
                                            const std::vector<std::vector<QueryVariant>>& variant_lists);

// ---- capability search -----------------------------------------------------------------

inline constexpr std::size_t search_query_char_limit = 200;
inline constexpr std::size_t search_query_word_limit = 12;
inline constexpr std::size_t snippet_char_limit = 160;

// The hits for a search text as compact JSON: [{"key","name","kind","topic","score",
// "snippet"}, ...], best first, at most `limit`; "[]" when nothing matches. Never fails.
std::string search_capabilities(const Model& model, std::string_view query, std::size_t limit);

}  // namespace vel
