// The question reader: a question in words becomes a solved answer, the inputs still
// needed, a choice between readings, or an outcome with a message.
//
// `ask_question` is the one entry point. Everything below it is exposed for the tests
// and for the desktop's own readers of the reply; every function here is a pure
// computation over the question's tokens, the read-only model and the shared question
// index, and none of them fails: problems become doubts, needs, unread values or an
// outcome with a whole-sentence message.
#pragma once

#include "engine/engine.hpp"
#include "json/json.hpp"
#include "search/search.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vel {

// The reader's reply: a JSON object that the desktop reads key by key.
using AskReply = Json;

struct NumberRoles;

using Tokens = std::span<const QuestionToken>;

// One reading of a question against one capability.
struct Reading {
    std::string key;
    InputList inputs;                   // in the capability's declared order
    std::vector<std::string> needs;     // required inputs without a value
    std::vector<std::string> doubts;    // why the reading cannot be trusted
    std::optional<std::string> target;  // the asked output
    std::uint32_t unread = 0;           // stated values that found no input
    float score = 0.0f;                 // candidate score + read score (set by the ranking)
    float read_score = 0.0f;
    // Inputs whose stated values the reading holds back, a doubt saying why ("Om" of an open
    // universe): no input the question gives no value of.
    std::vector<std::string> withheld;
    // The reading would be complete but for stated numbers that are no values (a bound, a rate
    // ...): where no reading is complete, the one the question means.
    bool role_blocked = false;
    // The capability takes a time of day ("hour", "minute"): "08:30" states values of it, which
    // the list of numbers not placed names where they find no input.
    bool takes_clock = false;
    // The capability takes a date ("year", "month", "day"): "3 May" states values of it; elsewhere
    // a date is no number of the question.
    bool takes_date = false;
    // The numbers that state no value: a unit's scale in a header ("T_eff (10^3 K)"), a label
    // ("run 12"). No list of numbers not placed names them.
    std::vector<std::size_t> no_values;
    // The date or time stamps (tokens) the reading could not read into the inputs of a date or a
    // time: the list of numbers not placed names them whole.
    std::vector<std::size_t> unplaced_stamps;
    // The inputs a stamp's parts went on (its token, the input): what the stamp says of them says it
    // of their values.
    std::vector<std::pair<std::size_t, std::string>> stamp_inputs;
    // The stated numbers the reading set aside knowing what they are (token, what: "a bound", "a
    // label", "another thing's value"): a reply that answers lists them beside its answer.
    std::vector<std::pair<std::size_t, std::string>> accounted;
    // Per token: the words the reading read as what a number is or is of (its name, its unit,
    // the words of its role, its label): accounted for, whatever list they are in.
    std::vector<bool> read_words;

    bool complete() const { return needs.empty() && doubts.empty() && unread == 0; }
};

// ---- entry and ranking ------------------------------------------------------------------

// Reads a question against the model. Any text gets a reply; at most one request is
// solved. With VEL_ASK_DEBUG=1 the first 8 ranked readings are printed to stderr, and each
// number a reading sets aside for words of its tie with those words (unheld_tie).
AskReply ask_question(const Model& model, std::string_view question);

// The question's tokens, or the refusal of a question too long, too long to read or empty.
std::variant<std::vector<QuestionToken>, AskReply> question_tokens(const Model& model, const QuestionIndex& index,
                                                                   std::string_view question);
// The question's own reading after its documented questions: query, candidates, readings
// and the reply, on the tokens as the reader reads them.
// With the units and what each number is (number_roles) where the caller read them already.
AskReply read_question(const Model& model, const QuestionIndex& index, Tokens tokens, Tokens trimmed,
                       const QuestionUnits* units = nullptr, const NumberRoles* roles = nullptr);
// Numbers written with commas between groups of digits ("12,500", "2,460,000") made one
// number token each; any other run of digits and commas ("12,5") one number token whose
// value is no number, so that no piece of it is placed.
void read_grouped_numbers(std::vector<QuestionToken>& tokens);
// What a number read whole is, apart from a value of the inputs its words name (QuestionToken::apart):
// an instrument's size in inches, the value of a difference of two symbols, a number in a unit this
// reader does not read.
constexpr std::uint8_t number_instrument = 1, number_of_difference = 2, number_in_unread_unit = 3;
// Numbers read whole as the field writes them: a minus sign after a blank ("of − 3"), a fraction after
// the whole ("3½", "3 1/2"), two apostrophes for seconds of arc ("0.5''"), the decimal after a unit's
// mark ("20°.5", "2h.5", "4ᵐ.74"), degree signs that look alike ("25⁰", "34˚", "45º"), a telescope's
// inches ("an 8\" Dob", 203.2 mm), the value of a difference ("m − M = 5") and the units of the
// bodies in spellings of their own ("1.2 M_sol"). A figure it cannot read whole is one token that
// holds no number.
void read_whole_numbers(std::vector<QuestionToken>& tokens);
// Sentences said aside ("Madam,", "Awaiting your early response.", "My daughter wants to know
// because she adores astronomy."), which say nothing of the question, taken out of its tokens.
void set_aside_plain_sentences(std::vector<QuestionToken>& tokens, const QuestionIndex& index, const Model& model);
// The labels of who speaks and of the document a line is written in ("User:", "Assistant:", "Q:",
// "My notebook:", "Observing log:"), the fields of a ticket or a form ("Priority: high", "Status: open",
// "Description:"), the account a message is addressed to ("@skyhelp"), the person whose homework the
// data come from ("My nephew's homework says") and the asker's purpose ("for my school science project",
// "for a science fair"), which say nothing of any figure, taken out of the question's tokens; the text
// after a label is read as any sentence is. The numbers of the fields taken ("Ticket: #4521") are labels,
// returned as written.
std::vector<std::string> set_aside_speaker_lines(std::vector<QuestionToken>& tokens);
// A heading line of an observer's log whose value is words ("Site: the hill behind the farm", "Sky:
// crisp, no cloud", "Equipment: a borrowed reflector"), opening at token k: the tokens set_aside_speaker_lines
// takes, its value and the end of its line included; of an "Object:" or "Target:" line only the label,
// whose value names the thing asked about. 0 where none opens at k, and where the value holds a figure
// ("Aperture: 0.2 m"), asks, or says a figure is no value.
std::size_t log_field_at(const std::vector<QuestionToken>& tokens, std::size_t k);
// Where the value of a field that opens its line at `from` ends: the end of its line, or, in a question of
// one line, the mark that ends it, within `limit` tokens; 0 where it ends in neither.
std::size_t field_value_end(const std::vector<QuestionToken>& tokens, std::size_t from, std::size_t limit);

// The question is an observer's log: a line with such a label ("Site:", "Sky:", "Object:"), or a title
// that names one ("Session log").
bool observing_log(Tokens tokens);
// The number at k is the air's temperature or humidity in a log ("Temperature: 12 °C" on a line of its
// own), no value of the thing observed.
bool air_reading(Tokens tokens, std::size_t k);
// Marks said aloud by a question dictated to a phone ("full stop", "comma", "question mark"),
// written as the marks they name.
void read_spoken_marks(std::vector<QuestionToken>& tokens);
// Dates and time stamps written in digits ("2026-03-04", "2026-03-04T21:15:30Z", "04.03.2026
// 21:15 UT") made one word token each, marked `stamp`: no number of the question.
void read_date_stamps(std::vector<QuestionToken>& tokens);
// The parts of a stamp's text; no date where its order of day and month is not sure
// ("04/03/2026"), no time where it has none.
// The time is in universal time: a twelve-hour time ("8:30 pm") is on the 24-hour clock, a zone's
// offset ("+02:00", "UTC-5") is taken off it, and 24:00 is the start of the next day, the date
// carried over where it crosses midnight.
struct StampParts {
    std::optional<int> year, month, day, hour, minute;
    std::optional<double> second;
    bool utc = false;  // "Z", "UT", "UTC" or "GMT" written after it, or an offset from it
    // A time that has no reading ("13:15 pm", "0:30 am", "24:30", an offset beyond 14 hours): no
    // part of the stamp is to be placed.
    bool unread = false;
    // The days the time moves a date (a time alone: the date is elsewhere).
    int day_shift = 0;
};
StampParts stamp_parts(std::string_view text);
// The same of a time of day alone ("8:30 pm", "20:30+02:00"), with an offset in minutes east of
// universal time that the question says apart ("(UTC+3)").
StampParts clock_parts(std::string_view text, std::optional<int> offset = std::nullopt);
// A zone's offset written apart ("UTC+3", "GMT+1", "UT-05:00", "UTC+5:30"), a token of its own
// (stamp == stamp_zone): its minutes east of universal time, none where it is beyond 14 hours.
std::optional<int> zone_offset_minutes(std::string_view text);
// What a stamp token is (QuestionToken::stamp): a date (with its time), a zone's offset, a time of
// day on the twelve-hour clock.
constexpr std::uint8_t stamp_date = 1, stamp_zone = 2, stamp_clock = 3;
// "UTC+3", "GMT-05:00": a zone's offset made one token (stamp_zone), written as its offset ("+3"):
// no number of the question.
void read_zone_offsets(std::vector<QuestionToken>& tokens);
// "8:30 pm", "8.30 p.m.", "at 8 pm": a time on the twelve-hour clock, apart from a date, made one
// token (stamp_clock), written as its figures ("8:30").
void read_twelve_hour_clocks(std::vector<QuestionToken>& tokens);
// "1 hour, 30 minutes", "3d 12h", "5 d 3 h 12 min", "40 yr 6 months", "a 3-week orbit": a span
// written in several units of time, or in weeks, made one number, the sum, with a unit the engine
// reads ("1.5 h", "3.5 d", "21 d"), written as the question writes it; a span counted in months alone
// is no one value, and its number none of the question's.
void read_time_spans(std::vector<QuestionToken>& tokens);
// A number of a span counted in months (QuestionToken::in_words): no one value.
constexpr std::uint8_t in_words_months = 2;
// "100 BC", "500 BCE": the year at token k is before the era.
bool year_before_era(Tokens tokens, std::size_t k);
// A time of day written whole that is 24:00, or a time the question says on a zone's offset:
// the date said beside it in words is another day in universal time.
bool clock_moves_date(Tokens tokens);
// "9:15 pm EST", "at 22:00 local time", "UTC+2": the clock the question's date is on, where it
// is none of universal time; empty where the question names none.
std::string local_zone(Tokens tokens);
// Numbers said in words ("one hundred fifty million", "a quarter of a million", "2.5 million")
// made one number token each where the whole run is read; a run that is not ("a few hundred
// thousand") one token with no number, marked `in_words`.
void read_number_words(std::vector<QuestionToken>& tokens);
// The tokens with the asking idioms read as the quantity they ask ("how far" asks a
// distance); none when the question has none.
std::optional<std::vector<QuestionToken>> read_asking_idioms(Tokens tokens);

// Ranks the readings of a question (score, then key), adds the negation doubt, prefers
// relations when one reads completely, prints the debug lines and chooses the reply:
// OUT_OF_SCOPE (with the fallback keys as alternatives), the top incomplete reading, a
// choice between rivals or a clear lead, or the first complete reading solved.
AskReply rank_readings(const Model& model, std::vector<Reading> readings, Tokens tokens,
                       const std::vector<std::string>& reasons, const std::vector<std::string>& fallback_keys,
                       const NumberRoles* roles = nullptr, const QuestionIndex* index = nullptr,
                       const QuestionUnits* units = nullptr);

// One weight-1.0 variant per distinct content word of the trimmed question (at most 60).
std::vector<std::vector<QueryVariant>> question_query_words(Tokens trimmed);
// The normalised head words of the asked output's meaning; none for a relation, an
// unknown key, no target, or an empty head.
std::optional<std::vector<std::string>> asked_quantity_words(const Model& model, const Reading& reading);
// Keeps only the readings of relations, in order.
void keep_relation_readings(std::vector<Reading>& readings, const std::vector<Relation>& relations);

// Walks the complete readings after the first complete one and yields its rivals.
class RivalWalk {
public:
    RivalWalk(const Model& model, std::vector<const Reading*> later, const Reading& first);
    const Reading* next_rival_reading();

private:
    const Model& model_;
    std::vector<const Reading*> later_;
    const Reading& first_;
    std::optional<std::vector<std::string>> first_words_;
    std::size_t at_ = 0;
};

// The debug line of one ranked reading.
std::string debug_line(const Reading& reading);

// ---- the reply ------------------------------------------------------------------------

// {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
AskReply ask_outcome_reply(std::string_view code, std::string_view message);
// The reply of one reading; solves it once through the engine when it is complete. A reply
// that stops at the form (NEEDS_INPUT) lists as "unplaced", before "answer", the numbers of
// `tokens` (the question as the reading read it) that no input holds (unplaced_values).
AskReply reading_result(const Model& model, const Reading& reading, std::string_view label, JsonArray alternatives,
                        Tokens tokens, const QuestionIndex* index = nullptr, const QuestionUnits* units = nullptr);
// One {"capability", "name"} object per key, in order, repeats kept.
JsonArray alternatives_json(const Model& model, const std::vector<std::string>& keys);
// (display name, "formula" | "procedure"); both empty for an unknown key.
std::pair<std::string, std::string> capability_name_kind(const Model& model, std::string_view key);
InputList clone_inputs(const InputList& inputs);
InputValue clone_input_value(const InputValue& value);
// Sets a member in place, or appends it; removes a member.
void set_member(Json& object, std::string_view key, Json value);
void remove_member(Json& object, std::string_view key);

// ---- reading against one capability ----------------------------------------------------

Reading read_for_capability(const Model& model, const QuestionIndex& index, const Procedure& procedure,
                            Tokens tokens);
// With the units of the question's numbers (question_units), which depend only on its
// tokens, so that one question reads them once for every capability.
Reading read_for_capability(const Model& model, const QuestionIndex& index, const Procedure& procedure,
                            Tokens tokens, const QuestionUnits& units);
// With what each stated number is (number_roles), read once for the question.
Reading read_for_capability(const Model& model, const QuestionIndex& index, const Procedure& procedure,
                            Tokens tokens, const QuestionUnits& units, const NumberRoles& roles);

// ---- the things a question names ----------------------------------------------------------

// One naming of a thing: "a 0.5 Rsun M dwarf", "the giant", "the primary's", "object A".
struct ThingMention {
    std::size_t first = 0;  // the first token of its noun phrase, its article included
    std::size_t start = 0;  // its first thing word
    std::size_t head = 0;   // its last thing word
    std::size_t end = 0;    // one past its last token (a mark written after it included)
    std::string word;       // the word it goes by, its role where it has one ("companion")
    std::string key;        // that word with its mark ("star#A", "star#lighter")
    std::string written;    // as a message names it ("star A", "lighter star")
    std::string_view cls;   // the class of the word it goes by (thing_class; "body" or "craft" for things of none)
    std::string_view kind;  // the class of its last thing word ("star" of "companion star")
    bool indefinite = false;
    bool possessive = false;
    bool named_by_owner = false;  // a name of its own in a possessive ("Barnard's Star")
    bool placed_mark = false;     // its mark is where it is against another ("the cloud next door")
    bool proper = false;          // named by a name of its own, written as the question does ("Jupiter", "Io")
    // Whose part or companion it is, where the question says so: the mention of the possessive
    // before it ("Jupiter's largest moon"), or the word of the thing after its "of" ("the largest
    // moon of Jupiter", whose words it takes, no thing of its own).
    std::optional<std::size_t> owner_mention;
    std::string of_word;
    std::size_t instance = 0;
};
struct QuestionThing {
    std::string written;
    std::string_view cls;
    std::string_view kind;
    // It goes around another ("Deimos orbits ...", "the Moon's orbital radius", "a planet ...
    // follows an orbit"), or is flown: no central body of the question.
    bool orbiter = false;
    // It is several things of its kind at once ("Two stars have the same luminosity", "both
    // plasmas"): what is said of it is said of each.
    bool several = false;
    bool proper = false;  // a name of its own ("Jupiter"): a message writes it without "the"
    // The thing it is a part or a companion of, where the question names that one too ("the
    // galaxy's halo", "the mirror of the telescope").
    std::optional<std::size_t> part_of;
};
// A thing as a message names it: "the largest moon", "Jupiter".
std::string thing_named(const QuestionThing& thing);
// A spectral line named at a token ("H-alpha", "Hα", "Lyman-alpha", "[O III]", "C IV", "Mg II", "Ca K", "the
// sodium D line", "the 21 cm line"): one past its tokens, the line as one key ("h-alpha", "o iii") and as
// the question writes it. A line is a thing of its own: the wavelengths said of it are its.
struct LineName {
    std::size_t end = 0;
    std::string key, written;
};
std::optional<LineName> spectral_line_at(Tokens t, std::size_t k);
// A line named in one word, lower case ("h-beta", "hβ", "lyman-alpha", "oiii", "civ").
bool line_word(std::string_view lower);
// The line the figure at k is said of: the one named nearest it in its sentence; none where it names none.
std::optional<LineName> line_of_figure(Tokens t, std::size_t k);
// The things a question names, which naming is which thing, and the thing it asks about.
struct QuestionThings {
    std::vector<ThingMention> mentions;
    std::vector<QuestionThing> instances;
    std::vector<int> mention_at;        // per token: the mention whose words hold it, or -1
    std::optional<std::size_t> asked;   // the thing the asked quantity is of, where one is named
    // The asked thing is only what "its" stands for read as the question's first thing, and the
    // question names another thing before what it asks, which "its" may as well stand for.
    bool asked_unsure = false;
    std::optional<std::size_t> centre;  // the thing the others go around ("around Earth"), where one is named
    std::optional<std::size_t> instance_of(std::size_t token) const;
};
// The token names a particle or a small thing that moves around a body ("An electron of mass 9.1e-31 kg
// moves ...", "A 50 g pebble drifts around ..."): a thing of the question that goes around another, as a
// craft does, and no central body.
bool moving_thing(const QuestionThings& things, std::size_t token);
// A small telescope riding on the main one, to find or guide with ("the finder", "a guide
// scope"): a thing of its own, never the instrument a question about the telescope means.
bool finder_scope(const QuestionThing& thing);
// A place of the question's story ("near Mercury", "at 1 au", "in the corona"): what it is
// compared by, and how the question writes it; empty where token k names none.
struct NamedPlace {
    std::string key, written;
    bool region = false;  // a region of space or of a plasma ("the corona"), not a body or a distance
    bool owner = false;   // whose, not where: "my site", "my friend's refractor"
};
NamedPlace named_place(Tokens tokens, std::size_t k, std::size_t end);
// The place the sentence of token `at` names and the other one the asking sentence names, where
// the question asks of another place than the one the token is said of.
std::optional<std::pair<NamedPlace, NamedPlace>> place_apart(Tokens tokens, std::size_t at,
                                                            std::pair<std::size_t, std::size_t> asking);
// `unit_tokens`: the tokens of units after numbers, which name no thing ("2 Rjup").
QuestionThings question_things(Tokens tokens, const std::vector<bool>& unit_tokens);

// A question told in labelled parts ("Region A: ... Region B: ...", "Plasma 1 has ... Plasma 2
// has ...", "A has a parallax of 4.1 mas, B 0.9 mas"): which part each token lies in, the
// labels' own tokens, and the part the question asks about.
struct QuestionParts {
    std::vector<bool> label_tokens;  // the letters and numbers of the labels: no values, symbols or units
    // Per token: where it lies in a part other than the asked one, the pair (that part's label,
    // the asked label) as a message writes them ("region A", "region B"); -1 elsewhere.
    std::vector<int> away;
    std::vector<std::pair<std::string, std::string>> labels;
    std::vector<std::size_t> asked_labels;  // the tokens of the asked label, wherever it is named
    // The question asks of one part by how it compares ("the weaker of the two"), not by its
    // label: every part is away, and may be the asked one.
    bool unsure = false;
};
QuestionParts question_parts(const Model& model, const Procedure& procedure, Tokens tokens, const QuestionUnits& units);

// A change the question makes relative to a stated value ("if its radius were halved", "10%
// larger", "brightens by 0.5 mag", "Triple that luminosity"): its tokens, the names of the
// quantity it changes, the quantity a comparative alone says ("brighter": a magnitude) and
// the words as written.
struct RelativeChange {
    std::size_t first = 0;
    std::size_t end = 0;
    std::vector<std::size_t> name;
    std::string quantity;
    std::string said;
};
std::vector<RelativeChange> relative_changes(Tokens tokens, const QuestionUnits& units);

// What a stated number is, decided once for a question from the words and symbols around it
// and from how its unit goes on, before any reading places a value. Only a value goes on an
// input; every other number is placed nowhere, and the reading says what it is.
enum class NumberRole : std::uint8_t {
    value = 0,
    bound,         // "at most 5 mas", "n >= 1e12 m^-3", "5 mas or less", "an upper limit of 5 mas"
    range,         // "between 0.5 and 0.7", "2-3 mas", "ranging from 0.3 to 0.5", "in the range [0.3, 0.5]"
    alternatives,  // "0.1, or maybe 0.2", "(0.3? 0.25?)"
    rate,          // "10 nT per second", "1e6 m^-3 each second", "at a rate of 2 nT"
    change,        // "increases by 4 nT", "an increase of 300 K", "another 2 Msun", "dT = 300 K"
    difference,    // "3 deg higher than yesterday", "500 K hotter than the Sun", "40% higher"
    uncertainty,   // "+/- 0.3 mas", "known to within 1e15 m^-3", "a standard deviation of 3 nT"
    total,         // "a total mass of 2.5 Msun", "the sum of the two stars' luminosities"
    average,       // "the mean temperature of the two stars"
    other_thing,   // "unlike the Sun (5772 K)", "compared with Vega (m = 0.03)"
    rejected,      // "4 mas turned out to be wrong", "not 5 but 8", "instead of 5"
    scale,         // "in units of 10^20 m^-3"
    scaled,        // the "4" counted in those units
    unread,        // tied to its quantity through a word this reader does not read as giving a value
};
struct NumberRoleSpan {
    NumberRole role = NumberRole::value;
    std::size_t first = 0, end = 0;  // the words that say it, the number and its unit, as the message quotes them
    // The number of a group said as one (a range's two ends): each group gets one message.
    std::size_t group = 0;
    // The word that makes a total, an average or a change ("total", "mean", "change", "dT"): a
    // capability whose own texts name its input so takes the number as that input's value.
    std::string trigger;
    // Whose it is, as the message says: "both stars" of a total, "the Sun" of another thing's
    // value, the scale of a number counted in one.
    std::string about;
    bool asked = false;  // the bound a yes/no question asks about ("Is it more than 100 pc away?")
};
struct NumberRoles {
    std::vector<NumberRoleSpan> of;  // per token; numbers and lists only
    std::vector<bool> words;         // the tokens that say a role: no negation of the sentence ("no more than")
    bool any = false;
    const NumberRoleSpan* at(std::size_t k) const;  // none for a value
};
NumberRoles number_roles(const Model& model, Tokens tokens, const QuestionUnits& units);
// The words of the role as the question writes them ("at most 5 mas").
std::string role_quote(Tokens tokens, const NumberRoleSpan& span);
// What such a number is, in a few words for the list beside an answer ("a bound", "a supposed
// case", "another thing's value").
std::string role_kind(const NumberRoleSpan& span);
// What the reading says of such a number, naming the input it is no value of where one is sure.
std::string role_doubt(Tokens tokens, const NumberRoleSpan& span, const std::string* symbol);
// "2.1 ± 0.1 mas", "(2.1 ± 0.1) mas", "5000 +/- 200 K": the uncertainty written right after a
// value goes, and the value keeps the unit written after it.
void drop_attached_uncertainties(std::vector<QuestionToken>& tokens);
// "not 5 but 8", "215 K (not 210 K)", "0.8 Msun instead of 0.3": a value the question rejects
// for another it says beside it goes, and the other is said as the value (a value rejected with
// none beside it is read by number_roles).
void drop_rejected_values(std::vector<QuestionToken>& tokens, const Model& model);
// "7.5 km per second", "1361 W per m^2", "70 km/s per Mpc", "300 km a second": a unit written with
// "per" (or "a" of a time) that makes a unit of a quantity the model takes, read as that unit
// ("7.5 km/s"); one that makes none is a rate, which number_roles says.
void read_units_per(std::vector<QuestionToken>& tokens, const Model& model);
// A verb that says a quantity went up or down ("increases", "was raised", "fades", "drifts").
bool change_verb_word(const QuestionToken& t);
// A word that says a value was wrong ("wrong", "incorrect", "a typo", "outdated", "misread").
bool rejects_value(const QuestionToken& t);
// The role a word says a number near it has, wherever it stands ("error" an uncertainty,
// "retracted" a rejected value, "dropped" a change, "total" a total); none for any other.
std::optional<NumberRole> word_role(const QuestionToken& t);
// The role of a word of a total or an average alone ("combined", "mean"), as word_role reads it
// where the word says nothing else first (an uncertainty, a rejection, a change).
std::optional<NumberRole> aggregate_role(std::string_view lower_without_apostrophes);
// The first word of the question that may change its meaning in a way the reader does not read
// ("dont", "without"), leaving out the words that say what a number is ("no more than").
std::optional<std::string> negation_piece(Tokens tokens, const NumberRoles& roles);
// The negation at token k says what the asker does not know or cannot do ("I'm not sure how to
// do this one") in a sentence that states no number: nothing of any value.
bool asker_negation(Tokens tokens, std::size_t k);

// What one call of read_for_capability works on; the steps below share it.
struct ReadState {
    const Model& model;
    const QuestionIndex& index;
    const Procedure& procedure;
    Tokens tokens;
    const QuestionUnits& units;
    std::vector<bool> used;
    // The tokens that spell units, not words of the question: those inside the units read
    // after numbers, and the units that a placed value carries ("6 hours", "0.5 mag").
    std::vector<bool> unit_words;
    std::vector<std::pair<std::string, InputValue>> placed;  // symbol -> value, first placement order
    Reading reading;
    // The tokens that state inputs (stated_input_tokens): no words of the asked phrase.
    std::vector<bool> stated;
    // The tokens that write a choice of the capability (choice_tokens): no words it lacks.
    std::vector<bool> choice_words;
    // The sign each placed value states outright, by a sign written or said ("-50", "minus
    // 50") or by a direction ("33.9 deg S", "west longitude 118.3 deg"); 0 for a bare number.
    struct StatedSign {
        std::string symbol;
        int sign = 0;
        std::size_t position = 0;  // the value's number token
    };
    std::vector<StatedSign> stated_signs;
    // The inputs whose values the question states by the input's own name ("an apparent
    // magnitude of 15"), with that name's words: another capability without an input of
    // that name is no reading of these values.
    std::vector<std::pair<std::string, WordSet>> named_inputs;
    // The numbers that label a quantity as the capability names it ("object 1", "star 2"):
    // parts of a name, not values.
    std::vector<bool> labels;
    // The tokens of the names of the values placed on inputs ("a 7000 km circular orbit"):
    // words that say what a value is, none of what the question asks.
    std::vector<bool> value_names;
    // The tokens of the names said before the placed values ("parallax" of "parallax 5 mas"): a
    // result named by them alone is the value given, not one the question asks.
    std::vector<bool> given_names;
    // The things the question names and the one it asks about.
    QuestionThings things{};
    // In a list of values with words between them ("obs 21.2 cm rest 21.106 cm", "1000mm
    // focal 9 um pixels 3000 wide"), whether the words name the value before them: so where
    // the last value has words after it.
    bool names_follow = false;
    // The words of the names of the stated values, placed or not ("an electron temperature of
    // 1e6 K"): a species among them is the value's, no choice of the question's particle.
    std::vector<bool> value_words{};
    // What the reading says of values it leaves out that are surely another thing's than the
    // one asked about ("0.3 is stated of the lens, not of the quasar the question asks
    // about"): said where the reading is incomplete anyway, since such a value is no reason
    // not to answer.
    std::vector<std::string> asides{};

    bool has_value(std::string_view symbol) const;
    void place(const std::string& symbol, InputValue value);
    // A value the question states for the input by its symbol; false where the input was
    // given another value before, which leaves it with neither.
    bool place_stated(const std::string& symbol, InputValue value);
    // The inputs given two different values.
    std::vector<std::string> twice{};
    // The letters and numbers that label the parts of a question told in parts ("Region B",
    // "Plasma 2"): the name of a thing or case, never a value's name, a symbol or a unit.
    std::vector<bool> part_labels{};
    // The labels tell the asked part from the others: two things of one kind named by labels
    // are no reason to doubt whose a value is.
    bool parts_told = false;
    // The changes the question makes relative to stated values, and their tokens.
    std::vector<RelativeChange> relative{};
    std::vector<bool> relative_words{};
    // The sentence that asks (asking_sentence), read once.
    std::pair<std::size_t, std::size_t> asking{0, 0};
    // What the owner of every value is checked against, read once per reading: the clause that
    // compares things ("... than the eye", "keck over hubble"), where one does, and the body a
    // word of the orbit says it goes around ("heliocentric").
    struct Comparison {
        bool compared = false;
        std::size_t start = 0, end = 0;
    };
    mutable std::optional<Comparison> comparison{};
    mutable std::optional<std::string_view> centred_body{};
    // For the words that tie numbers to their values (unheld_tie), read once per reading: where
    // each token's sentence starts and ends, and where the clause that may speak of it again ends.
    mutable std::vector<std::uint32_t> tie_spans{};
    // What each stated number is (number_roles), and the numbers set aside as no values, which
    // the reading names once the others are placed.
    const NumberRoles* roles = nullptr;
    std::vector<std::size_t> role_numbers{};
    std::vector<std::string> role_doubts{};
    std::vector<std::size_t> blocking_asides{};
    // The numbers tied to an input through a word that does not state a value (unheld_tie),
    // each with the input and what the reading says it is.
    struct TieRole {
        std::size_t token = 0;
        std::vector<std::string> symbols;  // the inputs it would stand on but for its tie
        NumberRoleSpan span;
    };
    std::vector<TieRole> tie_roles{};
};

// The input's kind is in the pack with some non-zero exponent.
bool kind_dimensioned(const Pack& pack, std::string_view kind);
// The unit's exponents equal the kind's (dimensioned kinds only).
bool unit_fits_kind(const Pack& pack, std::string_view kind, const Unit& unit);
bool unit_dimensionless(const Unit& unit);
// The unit written after the number at `position` when it is one the input takes: a unit
// of its kind; for a right ascension or an hour angle also hours ("6 h", "6 hours"); for
// a pure number counted in a named unit ("70 km/s/Mpc") a unit of that unit's dimension.
// None when no unit is written or the written one does not fit; a dimensionless unit on
// a pure number is left to the caller, who reads the number as it stands.
std::optional<UnitText> input_unit_after(const Pack& pack, const InputSpec& input, Tokens tokens,
                                         const QuestionUnits& units, std::size_t position);

// A direction written after a value ('33.9 deg S') that the input cannot take: the
// reading gets a doubt naming the letter, since the value without it is another one.
void check_direction(ReadState& state, const InputSpec& input, const UnitText& unit);

// ---- signs and directions in words ------------------------------------------------------

// "minus" and "negative" give -1, "plus" and "positive" +1, any other word 0.
int sign_word(std::string_view lower);
// 'N', 'S', 'E' or 'W' for "north", "southern", "East" ...; with `letters`, also for the
// capitals N, S, E and W written alone. 0 for any other token.
char direction_word(const QuestionToken& token, bool letters);
// The text of the number at `position` as the question states it for `input`: the sign of
// a sign word right before it ("minus 50" is -50), then, with `unit`, the unit and the
// direction written beside the input's name ("west longitude 118.3 deg" is 118.3 deg west).
// A sign stated twice is a doubt. The words read are marked as words of the value.
std::string stated_number_text(ReadState& state, const InputSpec& input, std::size_t position, const UnitText* unit);
// The number at `position` with the sign a word before it states.
double stated_number(ReadState& state, const InputSpec& input, std::size_t position);
// A sign word before the number at `position`, when one stands there and does not join
// two values ("5 minus 2"): its token. None otherwise.
std::optional<std::size_t> sign_word_before(const ReadState& state, std::size_t position);
// The sign and direction words that no placed value took ("a southern star"): a doubt for
// each, unless the value the word stands nearest to in its sentence has that very sign; a
// value that has not leaves the form the reading opens.
void check_sign_words(ReadState& state);

// ---- the quantity a value is named as ---------------------------------------------------

// The words a stated value is named by: the noun phrase that leads to it ("an elevation
// angle of 40 degrees", "the escape speed is 11.2 km/s", "with apparent magnitude 7.2",
// "Omega_Lambda = 0.7"), in name pieces (add_name_pieces), and as written. Empty when it is
// stated with a unit alone ("at 100 pc") or as a value of nothing named ("a value of 3").
//
// The name may also stand after the value ("12 deg altitude", "a 7000 km circular orbit",
// "20 degrees above the horizon"); the thing the value belongs to ("a moon of radius 1700
// km", "the planet's radius", "a 2 Rjup planet", "a star of 1.2 Rsun") is its owner.
struct StatedName {
    WordSet words;
    std::string text;
    std::string written;  // an idiom's words as the question writes them ("above the horizon"); else empty
    std::size_t first = 0;  // its tokens, first to last; none when it is empty
    std::size_t last = 0;
    std::string owner;  // the thing's word, normalised ("planet"); empty when none is said
    // The words written right after the value that describe it (a name or an owner, "7000
    // km circular orbit"): first and one past the last; equal when there are none.
    std::size_t after_first = 0;
    std::size_t after_end = 0;
    // The token of the owner's word, where the question writes it.
    std::optional<std::size_t> owner_at;
    // The owner is a thing written right after another value and its unit, which may be that
    // value's alone ("1200 mm telescope 25 mm eyepiece") or both's ("a 40 Lsun star 25 ly away").
    bool shared = false;
};
StatedName stated_name_of(const ReadState& state, std::size_t position, std::size_t floor = 0);
// The name before the value alone, and the name and owner after it.
StatedName stated_name_before(const ReadState& state, std::size_t position, std::size_t floor = 0);
void name_after(const ReadState& state, std::size_t position, StatedName& name);
// Words of where, not of what ("above", "behind", "away"): a name after a value ends before them.
bool place_word(std::string_view w);
// The word (normalised) is the noun a quantity of the model is named by ("speed", "temperature").
bool quantity_noun(const Model& model, const std::string& word);
// The owner may have the input: the input is its thing's quantity, or, where the input's
// meaning names no thing, the thing the capability is of ("Luminosity of a star").
bool owner_fits_capability(std::string_view owner, const Procedure& procedure, const InputSpec& input);
// The owner is the very thing the input's meaning names ("planet" of "planet mass").
bool owner_is_inputs_thing(std::string_view owner, const InputSpec& input);
// The word a short form people write stands for ("mag" magnitude, "freq" frequency); the
// word itself when it is none.
std::string_view spelled_out(std::string_view word);
// The word with a British spelling written the American way ("ionisation" ionization).
std::string american_spelling(std::string_view word);
// The kind of thing a word (normalised) names, as far as whose quantity a value is goes:
// "star" for a star, the Sun, Sirius, "stellar"; "planet" for a planet, Jupiter, a world;
// "moon", "lens", "source", "eyepiece", "objective" ...; "body" for what may be any of
// them (a body, an object); empty for a word that names no thing.
std::string_view thing_class(std::string_view word);
// The input's meaning makes it a quantity of another thing than the owner ("stellar
// radius" for a value stated of a planet, "mass of the planet or companion" for one of a
// star, "distance to the source" for one of the lens).
bool owner_conflicts(std::string_view owner, const InputSpec& input);
// Whether a value of the thing named at `owner` (a token of the question; none where no thing
// is said) may go on the input, among the things the question names: a value of another
// thing than the one asked about goes on no input of the asked thing, and where two things
// the input may be of are named, a value whose thing is not sure goes on neither's.
enum class OwnerFit { fits, another_thing, not_its, not_stated_of, unsure };
struct OwnerVerdict {
    OwnerFit fit = OwnerFit::fits;
    std::size_t thing = 0;  // the thing the input is of (another_thing), or one the value may be of (unsure)
    std::size_t other = 0;  // (unsure) another it may be of
    // (fits) the things say whose it is outright, whatever the owner's word is: the primary is
    // the companion of the secondary asked about.
    bool sure = false;
};
OwnerVerdict owner_fit(const ReadState& state, std::optional<std::size_t> owner, const InputSpec& input);
// "Planet mass 6e24 kg" beside spacecraft that go around it: the name's thing is the body the
// others go around, whose mass (or size) the input is.
bool central_body_named(const ReadState& state, const WordSet& name, const InputSpec& input);
// The doubt that says so of the value written `value`.
std::string owner_doubt(const ReadState& state, const OwnerVerdict& verdict, std::string_view value,
                        std::optional<std::size_t> owner, const InputSpec& input);
// The thing a statement at token `symbol` ("R = 1.2 Rjup") is of: the thing written right
// before it with a possessive ("the primary's L"), by "has" or "at" ("whose planet has R",
// "a lens at z"), or the thing a clause is about ("For object A, m = 12"). `strong` tells the
// possessive and the clause, which say whose it is even of a symbol that spells another thing.
// How a value is joined to its thing: by the words right before it (a possessive, "has", "at",
// "with", a parenthesis after the thing), by a value it is listed with ("has a 102 mm
// objective and a 714 mm focal length"), or by the clause it stands in.
enum class OwnerLink { direct, joined, clause };
struct StatementOwner {
    std::size_t token = 0;
    bool strong = false;
    OwnerLink link = OwnerLink::direct;
};
// `symbol_written`: the value is stated with the input's symbol ("a lens at z = 0.3"); a plain
// number after "at" is where something is ("a star at 0.04 au"), no value of that thing.
std::optional<StatementOwner> statement_owner(const ReadState& state, std::size_t symbol, bool symbol_written);
// The species a subscript letter names ("e" of "T_e", "p" of "v_th,p", "i" of "omega_pi").
std::string_view subscript_species(std::string_view piece);
// The species the question asks a result of: a species word in what it asks ("the proton
// thermal speed", "rms speed of the protons") or the letter after a result's symbol.
std::optional<std::string> asked_species(const Procedure& procedure, Tokens tokens);
// The species words of a value's name ("electron temperature").
WordSet value_species(const WordSet& name_words);
// The species a clause opens with ("Protons move at v = 400 km/s"), where the input is a
// quantity each species has its own of (a speed, a temperature, a density).
WordSet clause_species(const ReadState& state, std::size_t at, const InputSpec& input);
// Why a value of these species is not the input's, or none: the input's meaning names other
// species, the question asks of another particle, or the capability is for others.
// Why the value at token `at` is another thing's than the one the question asks about, where
// its clause says so by a word of its own ("In the other loop the field is 50 G", "Its
// neighbour has a mean density of ...", "my friend's camera has 3.76 um pixels"); none where
// the question asks of that other one. An input of one of two things (paired_input: "D1",
// "aperture of the second telescope") takes the other one's values too.
std::optional<std::string> other_thing_clause(const ReadState& state, std::size_t at);
bool paired_input(const InputSpec& input);
// Why the value at token `at` is of another place than the one the question asks about, where
// its clause names one ("the field at the magnetopause is 60 nT" of a question about the solar
// wind; "the core field" beside the edge plasma).
std::optional<std::string> other_place_clause(const ReadState& state, std::size_t at);
std::optional<std::string> species_conflict(const ReadState& state, const WordSet& species, const InputSpec& input,
                                            std::string_view value);
// The owner's word as a message writes it ("lens", whose "s" the normaliser takes).
std::string owner_written(std::string_view owner);
// The input is a quantity of such a thing as the owner ("stellar radius" of a star).
bool owner_agrees(std::string_view owner, const InputSpec& input);
// The owner is a thing of another class than every thing the input is of, or where its meaning
// names none, than the one thing its capability's name names ("the planet's temperature" of the
// T of "Luminosity of a star").
bool owner_disagrees(std::string_view owner, const InputSpec& input, const Procedure& procedure);
// A word and the number that labels it ("object 1"), as one word ("object#1").
std::string label_word(const QuestionToken& word, const QuestionToken& number);
// The number tokens that label a quantity the way the capability's meanings do ("of
// object 1", "star 2"), where the question writes the word before them as the meaning does.
std::vector<bool> number_labels(const Procedure& procedure, Tokens tokens);
// The name that ends right before token `end` ("radius" of "radius ratio = 100").
// Without `groups_before`, only groups that "of" opens ("day of the month") are part of
// it, not those of where or when ("the Hubble parameter at z").
// None of its words stands before `floor` (the words of the question's asked phrase).
StatedName name_ending_at(const ReadState& state, std::size_t end, bool groups_before = true, std::size_t floor = 0);
// The words that name an input's own quantity: its meaning outside notes and formulas, and
// its symbol, in name pieces.
WordSet input_name_words(const InputSpec& input);
// The last word of the head of the input's meaning ("day" of "day of the month"),
// normalised: the word its name ends in.
std::string input_head_word(const InputSpec& input);
// Every word of the name is one of the words.
bool name_names(const WordSet& name, const WordSet& words);
// Another quantity the name names than the capability's input `symbol`: a quantity of the
// model (its symbol) or one of the reader's list of quantities the model does not take
// (its name). None when the name names nothing this reader knows.
std::optional<std::string> other_quantity_named(const QuestionIndex& index, const WordSet& name, std::string_view key,
                                                std::string_view symbol);
// `written` differs from the input's symbol only in case and the model writes it, in that
// case, for a quantity of the input's kind ("M", the absolute magnitude, beside m, the
// apparent magnitude): it names that other quantity, not the input.
bool symbol_of_another_case(const QuestionIndex& index, std::string_view written, const InputSpec& input);

// The one input (or output) of the capability whose symbol a question writes in another
// spelling: Greek letters or their names, an underscore more or less, a subscript digit,
// "*" for star ("Ω_m" and "Omega_m" are Om, "λ_rest" lam_rest, "M*" M_star, "Δi" di). An
// input's meaning may write the symbol it goes by ("Omega_m"). None when no symbol or more
// than one is spelled so.
const InputSpec* input_spelled(const Procedure& procedure, std::string_view written);
// "2.1'", "12″": an arcminute or arcsecond mark after a number is that unit.
void read_angle_marks(std::vector<QuestionToken>& tokens);
// A question written with TeX's maths ("$M = 0.5\,M_\odot$", "\theta_E", "$T_{\rm eff}$"), and the
// same question with its commands read as the letters and signs they typeset.
bool written_in_tex(std::string_view question);
std::string read_tex(std::string_view question);
// Contractions joined by another mark than the apostrophe ("isn´t", "isn`t", "itʼs") or by a
// semicolon after one of their first parts ("isn;t", "don;t", "it;s"), written with the apostrophe.
std::string read_contractions(std::string_view text);
// How a line break with no mark before it parts the question (`line` ends there, `next` is the line after
// it): a line with no figure that ends in no word that joins it on ("of", "the", "with"), before a line
// that begins a new sentence (a capital, a field's label, a bullet, an "@", a pictograph), or that ends in
// a pictograph, is a sentence of its own (line_break_sentence), whose words head nothing under it; a line
// that asks and has not ended, before a name the next line goes on with before any verb of its own ("How
// far away is the bright star\nVega if ..."), goes on there (line_break_joins); any other ends as a ";"
// does (line_break_mark).
constexpr std::uint8_t line_break_joins = 0, line_break_mark = 1, line_break_sentence = 2;
std::uint8_t line_break_kind(std::string_view line, std::string_view next);
// Emoticons typed whole between blanks (":)", ":-)", ":(", ":D", ";)", ":P", "xD", "^^", "^_^", "o_O",
// ":'(", and "<3" where no quantity is said before it nor a unit or a number after it), written as
// the pictographs they draw; not where "=" or a unit follows ("Given:D = 5 m", "a parallax <3 mas").
std::string read_emoticons(std::string_view text, const QuestionIndex& index);
// Emphasis around words or a figure says nothing of them ("*not*", "**5 mas**", "`8000 K`", "<b>12</b>"):
// it goes; a strike-through tag becomes the "~~" markdown writes it with.
std::string without_emphasis(std::string_view text);
// What a mark says of a figure (QuestionToken::marked).
constexpr std::uint8_t figure_struck = 1, figure_crossed = 2, figure_sarcasm = 3, figure_doubt = 4, figure_pictured = 5,
                       figure_answered = 6, figure_replaced = 7, figure_other_time = 8, figure_taken_back = 9;
// "~~5800 K~~": the numbers between are struck through, and the tildes go.
void read_figure_marks(std::vector<QuestionToken>& tokens);
// The mark right after a figure whose value ends at e ("20 nT ❌", "20 nT 🙄", "20 nT /s", "5 mas (?)", and
// "20 nT??" where its sentence does not ask), or 0; and a cross right before one.
std::uint8_t mark_after(Tokens tokens, std::size_t e, bool asking);
std::uint8_t cross_before(Tokens tokens, std::size_t first);
// The pictograph at `at` (or after the comma there) ends the sentence that closes at `end`, with only
// pictures and marks after it, and neither crosses nor mocks: said at the end of the question, it
// speaks of the question ("... 1e12 m^-3 🤔", "... 8 mas 😅?"), not of the figure before it.
bool ends_question(Tokens tokens, std::size_t at, std::size_t end);
// "The field is 20 nT? Yes.", "5 mas for the parallax? Laughable.": a figure said with one question
// mark and answered in the next sentence, before the question. An affirmation states it (the mark
// reads as a full stop and the answer goes), a courtesy answers nothing, any other answer takes the
// figure back (figure_answered).
void read_asked_back(std::vector<QuestionToken>& tokens);
// "During the eclipse the field was 20 nT": the figures said of a named occasion or period, where
// the question asks of now or of another occasion, are values of another time (figure_other_time);
// where it asks of the same occasion, they are its values.
void read_occasions(std::vector<QuestionToken>& tokens);
// The occasion named in the sentence of the figure at token `figure` ("during the eclipse"), for a
// message to quote; none where it names none.
std::optional<std::pair<std::size_t, std::size_t>> occasion_near(Tokens tokens, std::size_t figure);
// "since 2015", "since the upgrade": the figure holds from then up to now, which says nothing against
// it where the question asks of now or of no time; the words go.
void read_since(std::vector<QuestionToken>& tokens);
// A sentence that answers no figure asked back: a courtesy ("Thanks!") or a remark on the message
// ("end of voice note sorry its messy").
bool answers_nothing(Tokens tokens, std::size_t start, std::size_t end);
// The end of the sentence that answers a figure asked back, whose value ends at e.
std::size_t answer_end(Tokens tokens, std::size_t e);
std::string_view figure_mark_name(std::uint8_t mark);
// The words are the name of one of those marks ("crossed out", "marked with a pictograph").
bool figure_mark_about(std::string_view about);
// A value the question changes after stating it ("6000 K - sorry, I meant 6500 K", "if z were
// 3 instead", "the temperature rose to 9000 K"): the new value takes the old one's place and
// the words that change it go, so that every reading reads the case the question asks about.
void read_changed_values(std::vector<QuestionToken>& tokens, const Model& model);
// "was 12 nT, now 15 nT", "4 mas → 5 mas", "5 mas (was 4 mas)", a diff's "-" and "+" lines, "went from
// X to Y": the new value takes the old one's place and the old one goes; an update to nothing known
// ("4 mas → ?", "unknown (was 4 mas)") marks the old one replaced (figure_replaced). A later note that
// takes the update back ("(reverted: 0.25 was a typo)") goes, and marks the new value taken back
// (figure_taken_back), or, where it says the old one stands, leaves the old one. The values a new one
// replaced or the question takes back, as written ("4 mas"), with what each is.
std::vector<std::pair<std::string, std::string>> read_value_updates(std::vector<QuestionToken>& tokens);
// "M* = 1.1 Msun": a star written right after a word joins it, as the symbol it spells.
void read_starred_symbols(std::vector<QuestionToken>& tokens);
// "1.2 M☉", "2 R⊕", "1 M_sun": the units of the bodies as astronomers write them, after a
// number, in the spelling the engine reads ("Msun", "Rearth").
void read_unit_spellings(std::vector<QuestionToken>& tokens);
const OutputSpec* output_spelled(const Procedure& procedure, std::string_view written);
// The word is typed in capitals, of three letters at least, as the initials in order of the
// output's meaning from its first word ("LST" of local mean sidereal time).
bool initials_of(const OutputSpec& output, std::string_view written);
// The quantity a symbol stands for by the conventions of the field, where a capability
// does not write it ("δ" and "Dec" are declinations, "φ" a latitude, "n_e" an electron
// density, "T_eff" an effective temperature, "Ω_Λ" a dark energy density; "λ" a longitude
// for an angle, else a wavelength). None for any other symbol.
std::optional<std::string_view> conventional_name(std::string_view written, bool angle);

// A quantity that no capability of the model takes but that a value may be stated as, with
// the kind of the inputs it could be mistaken for ("elevation angle" beside a zenith angle,
// "ion temperature" beside an electron temperature).
struct OtherQuantity {
    std::string_view name;
    std::string_view kind;
};
std::span<const OtherQuantity> other_quantities();
// The names the reader lists as one quantity ("Julian date" and "Julian day count"), in
// name pieces, a group per quantity.
std::span<const std::vector<WordSet>> same_quantity_names();
// A thing a question is about (a star, a planet, a named body), not a quantity.
bool thing_word(std::string_view normalized_word);
// What people fly ("satellite", "craft", "ISS"): it goes around a body and is none itself.
bool craft_word(std::string_view normalized_word);
// A body of the sky of no class of its own, or a part of one that is a thing of its own ("galaxy",
// "cloud", "core", "halo", "nucleus").
bool body_word(std::string_view normalized_word);
// What a question's story is told in parts of ("exercise", "night", "observation"), each with
// values of its own.
bool case_word(std::string_view normalized_word);
// A dash between blanks, which sets a clause apart ("... 35° N — its companion is ...").
bool clause_dash(Tokens tokens, std::size_t k);
// A word that names a species of particle, ion or atom (normalised: "electron", "helium").
bool species_word(std::string_view normalized_word);

// The number at `j` is an operand of "*", "/" or "^" written without spaces ("2**10",
// "3*10"): a part of an expression, no value.
bool in_expression(Tokens tokens, std::size_t j);
// "38° 47′ 24″", "5h 30m 12s": degrees or hours with their minutes (and seconds) after them,
// a value in a base of sixty. The end of its tokens, or 0 where the number at `i` starts
// no such value.
std::size_t sexagesimal_end(Tokens tokens, std::size_t i);
// The stamps of the question are read: no values, but for a capability that takes a date or a
// time of day, which gets their parts where they are sure.
void read_stamps(ReadState& state);
// After the numbers are read: the parts of the one date or time stamp, and of the one time of
// day, go on the inputs of a date and a time, where nothing leaves them unsure.
void place_stamps(ReadState& state);
void read_explicit_statements(ReadState& state);
void read_lists(ReadState& state);
void read_numbers(ReadState& state);
// "the other 10 times faster", "half of that": a value said relative to another, which this
// reader does not read; the form holds none of the question's values.
void check_relative_values(ReadState& state);
// "critical density today ...; cluster at z 0.5": a redshift stated of another thing is no
// value of a question asked of today.
void check_asked_today(ReadState& state);
// Choices from whole words of the question; a choice named but not taken, and a default
// that words of the question which nothing accounts for may deny ("for deuterons" where
// the choices are electron and proton), become doubts.
void read_choices(ReadState& state);
// A capability without a choice of species whose texts say the one it is for (protons,
// electrons, hydrogen): a question that names another species ("a helium plasma",
// "hydrogen-helium") is in doubt, since the answer would be for the assumed one.
void check_assumed_species(ReadState& state);
// The species a capability's texts say it is for, when it has no choice of species.
WordSet assumed_species(const Procedure& procedure);
// The species a quantity's name may name and still be this capability's input: its
// particle choices (the question's words choose among them), else the species its texts
// assume ("electron temperature" is the T of an electron Debye length); with `any`, every
// species, for a capability whose inputs are "of the species".
struct SpeciesContext {
    WordSet species;
    bool any = false;
};
SpeciesContext species_context(const Procedure& procedure);
// A condition the question states against an assumption of the capability ("an open
// universe" where it assumes a flat one): a doubt naming the assumption.
void check_assumptions(ReadState& state);
// Optics written beside a value that change it ("a 2x Barlow", "binned 2x2"): the stated focal
// length or pixel is not the one the capability takes; a doubt says so and it is held back.
void check_modifiers(ReadState& state);
// The labels of a question told in parts are no values; the values of a part other than the
// asked one go on no input, and the reading says whose they are where it is incomplete.
void set_aside_other_parts(ReadState& state);
// A change relative to a stated value: its numbers are no values (read_relative_changes, before
// the values are read), and the input it changes keeps no value (check_relative_changes).
void read_relative_changes(ReadState& state);
void check_relative_changes(ReadState& state);
// The numbers that are no values of this capability's inputs (number_roles) go on no input
// (set_aside_roles, before any value is placed), and the reading says what each one is
// (say_roles, once the values are placed).
void set_aside_roles(ReadState& state);
// The numbers read whole that are no values of this capability's inputs go on none: a figure that
// holds no number, the value of a difference, a number in a unit not read (each a doubt), and an
// instrument's size where the capability takes no aperture (said beside the answer).
void set_aside_whole_numbers(ReadState& state);
void say_roles(ReadState& state);
// The first word of the tie of the number at token k to the input that this reader does not hold
// as stating a value, as the role it says ("upper limit" a bound, "went down" a change) or as a
// word not read (`NumberRole::unread`, "blorfed"); none where every word of the tie is held.
std::optional<NumberRoleSpan> unheld_tie(const ReadState& state, std::size_t k, const InputSpec& input);
// A rule about to place the number at token k on the input asks this first: where its tie holds
// a word that does not state a value, the number goes on no input, the reading says why, and
// true is returned.
bool set_aside_unheld(ReadState& state, std::size_t k, const InputSpec& input);
// The same without setting it aside: what its tie says it is, for a rule that weighs its inputs
// first, and what the reading then says of it once it is placed nowhere.
std::optional<NumberRoleSpan> tie_fault(const ReadState& state, std::size_t k, const InputSpec& input);
// The hours or the minutes of a time of day written "08:00", "23:59:60": no number of the
// question where no input takes a time of day.
bool clock_part(Tokens tokens, std::size_t k);
// A month's name written whole, with its capital ("May", "March").
bool month_word(const QuestionToken& t);
// "out" of "out of date": outdated, in three words.
bool out_of_date_at(Tokens t, std::size_t k);
// A time said relative to another at token k ("two hours later", "an hour after that", "the next
// day", "by then", "afterwards").
bool relative_time_at(Tokens tokens, std::size_t k);
// That time in one spelling ("later+two+hours", "after+that"), never one of a time written out.
std::string relative_time_label(Tokens tokens, std::size_t k);
// The day or the year of a date written with its month's name ("3 May", "March 15, 2024").
bool date_number(Tokens tokens, const QuestionUnits& units, std::size_t k);
// A column's or a row's unit in brackets after its name, with the scale its values are counted
// in or none ("n_e [x1e18 m^-3]", "n [m^-3]", "[10^6 cm^-3]"): a header, no number of the question.
// The scale and the unit ("1e18 m^-3"), empty where it writes none.
std::optional<std::string> header_unit(Tokens tokens, std::size_t k);
// A number set aside for its tie as a value taken back or of another thing or case, where every
// input it fits holds the value the question states: said beside the reading, not against it.
bool set_aside_beside_values(ReadState& state, const std::vector<const InputSpec*>& inputs,
                             const NumberRoleSpan& span);
void say_unheld(ReadState& state, std::size_t k, const std::vector<const InputSpec*>& inputs, NumberRoleSpan span);
// Another value placed on an input that a number set aside through a word not read was said of
// ("Om = 0.3; suppose instead Om = 0.35"): which of them the question means, this reader cannot
// tell, and the form holds neither; nor does it hold a value the question rejects where it says
// it again ("speed 5 km/s ... ignore the 5 km/s").
void contest_ties(ReadState& state);
// The number at token k could stand on the input by its unit: a unit of the input's kind, or no
// dimension (or the unit it is counted in) for a pure number.
bool number_fits_input(const ReadState& state, std::size_t k, const InputSpec& input);
// Whether the finished reading lacks nothing but what the numbers set aside would have given.
bool blocked_by_roles(const ReadState& state);
// Assembly (inputs and needs, the optional-mention check) and the judging checks.
void judge_reading(ReadState& state);

// ---- word classes and phrase tests ------------------------------------------------------

// The token is a word, one of `words` (lower case).
// Whether w is one of the words of a list. (Asked of nearly every token of every question:
// the length and the first letter are compared before the rest.)
template <class Words>
inline bool listed(std::string_view w, const Words& words) {
    for (const std::string_view x : words)
        if (x.size() == w.size() && (w.empty() || (x[0] == w[0] && w.compare(x) == 0))) return true;
    return false;
}
// (A list written out where it is asked is unrolled: it compiles to a few comparisons of lengths and
// bytes, and no list is built first.)
inline bool listed(std::string_view w, std::initializer_list<std::string_view> words) {
#pragma GCC unroll 64
    for (const std::string_view x : words)
        if (x.size() == w.size() && (w.empty() || (x[0] == w[0] && w.compare(x) == 0))) return true;
    return false;
}
bool word_in(const QuestionToken& t, std::initializer_list<std::string_view> words);
// The text with its ASCII capitals written small; every other byte as it is.
inline std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
// A comparative ("larger", "brighter", "cooler"): a word that says how one value stands to another.
bool comparative_word(const QuestionToken& t);
bool is_asking_word(std::string_view w);
bool is_check_word(std::string_view w);
bool is_clause_word(std::string_view w);
bool is_head_filler_word(std::string_view w);
bool is_qualifier_lead_word(std::string_view w);
bool is_qualifier_filler_word(std::string_view w);
bool is_data_noun(std::string_view w);
// A noun for several figures at once ("these numbers", "the figures below", "old values").
bool figures_noun(std::string_view w);
// A footnote mark: "*", "†", "¹", "[1]", "(1)", "(a)"; its length in tokens at k, 0 where there is none.
bool footnote_symbol(std::string_view text);
std::size_t footnote_mark_length(Tokens t, std::size_t k);
std::string footnote_mark_text(Tokens t, std::size_t k);
// Whether the token at k is a number of a footnote mark the question writes twice ("B = 20 nT [1]
// ... [1] typical value"): no value of the question.
bool footnote_number(Tokens t, std::size_t k);
// Whether the number at k writes a decade ("the 1970s", "the '80s"), whose "s" is no second.
bool decade_at(Tokens t, std::size_t k);
// Whether the word at k of a sentence from `start` may speak of figures to come ("the figures below",
// "the next line", "Below is", "Everything below", "the following").
bool figures_ahead_word(Tokens t, std::size_t k, std::size_t start);
// Whether the words from `from` to `to` say something of their own, with a subject or a verb ("hi im
// doing a project"), rather than name what follows ("Old figures from my notebook").
bool clause_line(Tokens t, std::size_t from, std::size_t to);
// Whether the word at k names where the question itself comes from ("from my homework", "in the
// textbook"): a source that says nothing against a figure from it.
bool question_source_at(Tokens t, std::size_t k);
// A noun of where a question comes from ("homework", "worksheet", "textbook", "notes").
bool question_source_word(std::string_view lower);
// The end of the name of where a question comes from that opens at k ("textbook", "lecture notes",
// "physics assignment", "problem set"), or k where none does.
std::size_t question_source_phrase(Tokens t, std::size_t k);
// Whether the "at" at k follows an instrument's verb of observing, in the active voice ("A telescope ...
// observes at 600 nm", "a camera imaging at 2.2 um"): what comes after it is the light it observes in.
bool observing_at(Tokens t, std::size_t k);
// A word of chat or of English as spoken around the world that no dictionary lists ("pls", "howzit",
// "wetin"): the asker's, never a value's.
bool chat_word(std::string_view lower);
// A word of the subject or the school a source is of ("my astronomy textbook", "the physics handout").
bool source_subject_word(std::string_view w);
// Whether the line from `from` to its end-of-line ";" at `end` is a heading over the line under
// it: short, with no subject or verb of its own, over a line that states a number.
bool heads_next_line(Tokens t, std::size_t from, std::size_t end);
// Whether "these are", "they were" at k opens the sentence from `start` or a clause after a comma:
// a subject that may be the figures to come ("Fair warning, these are from an old textbook.").
bool figures_pronoun_at(Tokens t, std::size_t k, std::size_t start);
bool is_negation_word(std::string_view w);
// A word of a heading that labels the question itself ("Homework help needed:").
bool question_label_word(std::string_view w);
bool is_operator_word(std::string_view w);

struct PhraseWords {
    std::vector<std::string> head;       // at most 8
    std::vector<std::string> qualifier;  // at most 6
};

// Where the question asks: from its last asking word to the end of that sentence; in a
// question without one that ends in a fragment of words and "?" after a stop, colon or
// comma ("Titan: T = 94 K, g = 1.35 m/s^2. Scale height?"), that fragment.
std::pair<std::size_t, std::size_t> asking_sentence(Tokens tokens);
// A supposed case whose consequence the question states, apart from what it asks, which asks of
// the case as it is ("If the field were 30 nT, the beta would drop. What is the pressure?"); token
// i is its "if": no value said in it is of the asked case.
bool supposed_aside(Tokens tokens, std::size_t i);
// The question asks of the time before a change it states ("At noon B was 30 nT; by 14:00 it had
// risen to 45 nT. Magnetic pressure at noon?"): the change is of another time.
bool asks_before_change(Tokens tokens);
// Such cases taken out of the question, each from its clause's mark to its sentence's end.
void drop_supposed_cases(std::vector<QuestionToken>& tokens);
// The first token of such a fragment.
std::optional<std::size_t> trailing_fragment(Tokens tokens);
// A small whole number between words with no unit after it ("star 1 in solar masses",
// "of object 2 is"): a label of what the words name, rather than a value.
bool label_like_number(Tokens tokens, std::size_t position);
// With `passed`, the marked word tokens are passed over as if they were not written (the
// stated inputs of stated_input_tokens).
PhraseWords phrase_words(Tokens tokens, std::size_t from, std::size_t limit, const std::vector<bool>* passed = nullptr);
std::vector<std::string> asked_phrase(Tokens tokens, const std::vector<bool>* passed = nullptr);
// The word at `i` is a possessive before another word ("the orbit's eccentricity"): it
// names whose quantity the next words are, not a word of that quantity.
// "star B's distance": a thing, its letter with a possessive, and a word after them.
bool lettered_owner(Tokens tokens, std::size_t i, std::size_t end);
bool possessive_before_word(Tokens tokens, std::size_t i, std::size_t end);
// The word at `i` says how soon ("right", "just", "immediately") before a word of when
// ("after", "before", "at"): no word of the quantity.
bool intensifier_before_clause(Tokens tokens, std::size_t i, std::size_t end);
std::vector<std::string> word_pieces(Tokens tokens);
// The tokens and the content words of a text of the model (a meaning, a name, a topic),
// read once per thread: never a question's own text.
const std::vector<QuestionToken>& model_text_tokens(std::string_view text);
// A text that says "periapsis" ("apoapsis") says the perihelion, perigee, periastron ... too.
// The words of the nearest (periapsis, perihelion, perigee ...) or farthest point of an orbit.
const std::vector<std::string>& apsis_words(bool near);
void add_apsis_words(std::vector<std::string>& words);
const std::vector<std::string>& model_text_words(std::string_view text);
// Every word of a text of the model as the reader compares it (normalized, without apostrophes),
// stop words too, in order.
const std::vector<std::string>& model_text_forms(std::string_view text);
std::vector<std::string> text_words(std::string_view text);
std::vector<std::string> hyphen_parts(std::string_view word);

// Choices are read from any form of their words: "protons", "the Electron's" and
// "most-probable" name the choices proton, electron and most_probable.
struct ChoicePiece {
    std::string word;   // normalised
    std::size_t token;  // the word token it comes from
};
// The normalised words of a declared choice ("most_probable" gives most, probable).
std::vector<std::string> choice_words(std::string_view choice);
// The question's word tokens split at "-" and "_", each piece without apostrophes and
// normalised, in question order.
std::vector<ChoicePiece> choice_pieces(Tokens tokens);
// Where the words stand next to each other, in order, among the pieces (the first piece of
// each place).
std::vector<std::size_t> choice_places(const std::vector<std::string>& words, const std::vector<ChoicePiece>& pieces);
// Where a question writes one of an input's choices: `count` pieces from `first` spell the
// choice, or stand for its letters ("root mean square" for rms). `whole` when they are
// whole words of the question: a part of a hyphenated compound ("mean" of
// "root-mean-square", "proton" of "proton-cyclotron") names the choice without selecting
// it. A choice written inside a longer one's words ("mean" in "root mean square") is none.
struct ChoiceMatch {
    std::size_t choice;  // position in the input's choices
    std::size_t first;   // first piece
    std::size_t count;   // pieces
    bool whole;
};
std::vector<ChoiceMatch> choice_matches(const InputSpec& input, const std::vector<ChoicePiece>& pieces);
// The words (normalised) are the choice's own, or the words its letters stand for.
bool spells_choice(const std::vector<std::string>& words, std::string_view choice);
// The tokens that write a choice of one of the capability's choice inputs.
std::vector<bool> choice_tokens(const Procedure& procedure, Tokens tokens);
// The tokens that state an input rather than ask for something: a word written with "="
// and a value (and that value when it is a word), and the words of the capability's
// choices. They are never words of the asked phrase.
std::vector<bool> stated_input_tokens(const Procedure& procedure, Tokens tokens);
void unmark_asked_results(const Procedure& procedure, Tokens tokens, std::vector<bool>& stated);
// The same, given the tokens that write its choices (choice_tokens).
std::vector<bool> stated_input_tokens(Tokens tokens, const std::vector<bool>& choice_words);
std::optional<std::string> first_distinctive_word(std::span<const std::string> words, const WordSet& excluded);
WordSet distinctive_word_set(std::string_view text);
void add_distinctive_word(WordSet& set, std::string_view word);
// The question's sentences, [start, end) each with the marks that end it: ".", "!", "?", ";", and with
// `colon` ":" (a point inside a number, "3.5", ends none; "??" ends one).
std::vector<std::pair<std::size_t, std::size_t>> sentence_spans(Tokens tokens, bool colon);
// The text with every apostrophe removed.
std::string without_apostrophes(std::string_view w);
// The pieces of a text split at one byte, empty pieces included.
std::vector<std::string_view> split_at(std::string_view s, char sep);

// ---- the asked output -----------------------------------------------------------------

std::optional<std::string> find_asked_output(const Procedure& procedure, Tokens tokens);
// Two outputs are one quantity in two units ("total duration" and "total duration in hours").
bool one_quantity(const Procedure& p, const OutputSpec& a, const OutputSpec& b);

struct AskedOutput {
    std::optional<std::string> symbol;
    // With no symbol: the outputs (one per quantity) that the question names alike and
    // does not tell apart; empty when it names none.
    std::vector<std::string> undecided;
    // With no symbol: the asked words as written ("hour angle at rising") when they tell
    // outputs apart and no output's meaning holds them all.
    std::string unheld;
};
// The same, with the tokens that state inputs (stated_input_tokens), which are no words of
// what the question asks for.
AskedOutput asked_output(const Procedure& procedure, Tokens tokens, const std::vector<bool>& stated);
// The same, giving also the content words of each output's meaning (in declared order),
// which it reads anyway; with the words the model names things by (the index's idf), a head
// word of the model that no result holds names a result the capability does not give.
AskedOutput asked_output(const Procedure& procedure, Tokens tokens, const std::vector<bool>& stated,
                         std::vector<WordSet>* meaning_words, const TextMap<float>* vocabulary = nullptr,
                         const Pack* pack = nullptr);

// The words of what the question asks for: its asked phrase's head and the groups after it
// ("altitude", "at upper culmination", "of a star"), up to the first group that states a
// value; normalised, without stop words, data nouns and words like symbols.
WordSet asked_group_words(Tokens tokens, const std::vector<bool>& stated);

// A unit the question names after "in" ("in AU", "in km/s"): its tokens and the unit.
struct UnitAfterIn {
    std::size_t first = 0;
    std::size_t count = 0;
    Unit unit;
};
std::vector<UnitAfterIn> units_after_in(Tokens tokens);
// A unit written out in words from token `first` ("watts", "solar masses", "kilometres per
// second"): the tokens it takes and the unit.
std::optional<std::pair<std::size_t, Unit>> unit_in_words(Tokens tokens, std::size_t first);
// The same, as the engine's symbol of the unit ("solar masses" "Msun").
std::optional<std::pair<std::size_t, std::string_view>> unit_symbol_in_words(Tokens tokens, std::size_t first);
// The output is given in a unit the question names after "in" (`units`, of units_after_in):
// by the words of its meaning ("in light-years") or by a part of its symbol ("au" of D_au).
bool output_in_named_unit(const OutputSpec& output, Tokens tokens, const std::vector<UnitAfterIn>& units);
// The one output given in the unit a question converts to or names after "in" ("Convert 3e13 km to
// parsecs" of d_pc); none where no output or more than one is.
std::optional<std::string> output_in_converted_unit(const Procedure& procedure, Tokens tokens);
// A conversion the question asks for, wherever its figure stands ("Convert it to au", "Express that in
// light-years", "How many parsecs is that?", "What is it in km?"): the words that ask it, [first, end),
// and the unit it names.
struct Conversion {
    std::size_t first = 0, end = 0;
    UnitAfterIn unit;
};
std::optional<Conversion> conversion_asked(Tokens tokens);
// The outputs of a capability given in the unit a conversion names.
std::vector<std::string> outputs_in_unit(const Procedure& procedure, Tokens tokens, const Conversion& conversion);

// ---- context scoring and assignment ----------------------------------------------------

struct WeightedWord {
    std::string word;
    float weight = 0.0f;
};
using WordWeights = TextMap<float>;

struct MarginAssignment {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (row, column) in order taken
    std::vector<std::size_t> open_rows;
    std::vector<std::size_t> open_columns;
};

std::vector<WeightedWord> words_around(Tokens tokens, std::size_t position, std::size_t unit_tokens);
float context_score(const std::vector<WeightedWord>& words, const WordSet& set, const WordWeights& weights);
WordSet input_word_set(const InputSpec& input);
WordSet word_set_of(std::vector<std::string> words);
std::size_t shared_word_count(const WordSet& first, const WordSet& second);
bool entry_has_word(const std::vector<CapabilityEntry>& entries, std::size_t position, std::string_view word);
MarginAssignment assign_by_margin(const std::vector<std::vector<float>>& matrix, float margin);
void sort_slot_refs(std::vector<const std::string*>& words);

using PlacedValues = std::vector<std::pair<std::string, InputValue>>;
std::vector<const InputSpec*> open_list_inputs(const std::vector<InputSpec>& inputs, const PlacedValues& placed);
std::vector<const InputSpec*> open_number_inputs(const std::vector<InputSpec>& inputs, const PlacedValues& placed);
std::vector<const InputSpec*> open_choice_inputs(const std::vector<InputSpec>& inputs, const PlacedValues& placed);

// ---- reading against relations -----------------------------------------------------------

struct StatedValue {
    std::string text;  // "3 kg", or the number alone
    std::vector<WeightedWord> context;
    Dimension dimension{};
};

struct QuestionFacts {
    TextMap<bool> situation_tags;
    std::vector<StatedValue> stated_values;
    WordSet asked_set;
    std::optional<std::pair<std::string, std::string>> asked_label;  // (kind, role)
    std::vector<std::string> unnamed_words;
    std::vector<std::string> question_words;
    std::vector<std::string> reasons;
};

struct RelationReadings {
    std::vector<Reading> readings;
    std::vector<std::string> reasons;
};

RelationReadings read_against_relations(const Model& model, const QuestionIndex& index, Tokens tokens,
                                        const std::vector<ScoredEntry>& candidates);
std::optional<Reading> read_relation(const Model& model, const QuestionIndex& index, const Relation& relation,
                                     const QuestionFacts& facts, float score);
// The phrase's text words stand in `words` as one contiguous run; with the prefix rule a
// one-word phrase of at least 6 bytes also occurs as the start of a word.
bool phrase_occurs(std::string_view phrase, const std::vector<std::string>& words, bool prefix_rule);


// ---- a question read as one chosen capability -------------------------------------------

// The question read against the capability `key` alone, by the same rules as each reading
// of ask_question, and replied to as that reading (solved when complete; "unplaced" as
// reading_result gives it). An unknown key is OUT_OF_SCOPE.
AskReply ask_question_as(const Model& model, std::string_view question, std::string_view key);
// The numbers and lists of the question that no input of the reading holds, each as the
// question writes it (written_text), in question order. One token is one number however it
// is written ("100,000", "3.9×10^26", "two thousand"); a number that spells a unit ("cm^-3")
// is none; a number stated twice and held once is listed once.
std::vector<std::string> unplaced_values(Tokens tokens, const Reading& reading);
// The stated numbers the reading's inputs hold: (input index, number token), surest first.
std::vector<std::pair<std::size_t, std::size_t>> placed_numbers(Tokens tokens, const Reading& reading,
                                                                 const QuestionUnits& units,
                                                                 const Procedure* procedure = nullptr);

// ---- what the reader has read --------------------------------------------------------------

// Accounts for every word of the question for the reading that answers it: a word not accounted
// for is quoted in a doubt, and the numbers it is said of leave the form (accounting.cpp).
void account_for_words(const Model& model, const QuestionIndex& index, Reading& reading, Tokens tokens,
                       const QuestionUnits& units);
// Notes the words the readers of changes and corrections took out of the question (`before`: its
// words before them, `after`: the tokens they left), for the accounting of its words.
void note_taken_words(const std::vector<QuestionToken>& before, const std::vector<QuestionToken>& after);
// The numbers the readers of uncertainties, supposed cases, rejections and changes took out of the
// question last read on this thread, as written with what each is, and the tokens they left.
void note_taken_numbers(std::vector<std::pair<std::string, std::string>> taken, const std::vector<QuestionToken>& after);
// "two hours later", "three days before": a span of time said in words at token k (the count and
// the unit of time), which no reading turns into a number.
bool span_of_time_words(Tokens tokens, std::size_t k);
// Those numbers, where the tokens are the ones they left.
std::vector<std::pair<std::string, std::string>> taken_numbers(Tokens tokens);
// Brackets around words ("[pencil: see lecture 9]"), no list of numbers nor a unit's header.
bool prose_list(std::string_view text);
// A number that labels a place in a document ("eq. 7", "Section 3", "Table 2, row 5"): no value.
bool reference_label(Tokens tokens, const QuestionUnits& units, std::size_t k);
// The words the reader holds as linking a quantity to its value or as saying nothing of it.
bool held_word(std::string_view lower);
std::span<const std::string_view> link_word_list();
std::span<const std::string_view> neutral_word_list();
// The words the accounting of a question knows beside them: things, records, abbreviations.
std::span<const std::string_view> known_word_list();
// The words that make a number no value of its quantity (a bound, a rejection, another case, an
// uncertainty, a contrast, a total), one list, and whether a token is one.
bool no_value_word(std::string_view lower);
bool no_value_role_word(const QuestionToken& t);
// "unlike", "compared", "versus": a word that opens a clause about another thing.
bool contrasting_word(const QuestionToken& t);
std::vector<std::string_view> no_value_word_lists();
std::span<const std::string_view> bound_word_list();
std::span<const std::string_view> rejecting_verb_list();
bool rejecting_verb_word(std::string_view lower);
std::span<const std::string_view> other_case_word_list();
// A thing, place, record or instrument a value is said of ("corona", "magnetometer", "Gaia").
bool owner_word(std::string_view lower);

// A noun of a thing, place, record or instrument a value is of ("lobe", "telescope", "Gaia"), and a
// word said before one that says which ("solar", "inner", "host"): no word of a case or a time.
bool thing_noun_word(std::string_view lower);
bool thing_adjective_word(std::string_view lower);
// The words that say a stated figure is the value, now, of the thing asked about ("measured",
// "adopted", "precise", "about"), one list: any other word said of a number takes it off the form.
std::span<const std::string_view> value_word_list();
bool stating_word(std::string_view lower);

// Whether a word is English, as hunspell's American or British dictionary spells it (with its
// inflections and its capitals): false for every word where the dictionaries could not be read.
bool english_word(std::string_view word);
// Reads the dictionaries now (they are read on the first look-up otherwise): the window's
// warm-up thread calls it, so that no question waits for them.
void load_english_dictionary();
// Why the dictionaries could not be read, to be said once; empty when they were. The second reads
// nothing: null while the dictionaries have not been read yet (the window asks it every frame).
const std::string& english_dictionary_problem();
const std::string* english_dictionary_problem_if_read();

}  // namespace vel
