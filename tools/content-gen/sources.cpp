// Reads the authored sources and checks their shape.
//
// The sources are checked harder than the readers of the generated documents check them:
// the pack reader quietly takes a default for a missing or mistyped field, and the
// display document's reader drops the whole document for one fault, so a typing slip in
// a source would become a capability that misbehaves at run time, or a model without any
// display data. Here the slip stops the build with the file and the field named.
#include "sources.hpp"

#include "data/data.hpp"
#include "figures/figures.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>

namespace vel::content {
namespace {

namespace fs = std::filesystem;
using Failure = std::unexpected<std::string>;
using Checked = std::expected<void, std::string>;

// Reads a whole file and parses it. A file that cannot be opened is named by its full path, while
// a parse error carries the short name in `where`, the same prefix the later shape checks use.
std::expected<Json, std::string> read_json_file(const fs::path& path, const std::string& where) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure("cannot read " + path.string());
    // Binary mode and stream-buffer iterators hand the parser the bytes as they stand in the file:
    // no line ending is translated and no white space skipped. The second, default-made iterator
    // marks the end of the stream.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto parsed = parse_json(text);
    if (!parsed) return Failure(where + ": " + parsed.error().message());
    // The parser's error is of another type than the text returned here, so the value is moved out
    // and wrapped anew instead of returning `parsed` itself.
    return std::move(*parsed);
}

// Refuses members the schema does not know (a misspelt key would otherwise vanish)
// and members given twice (the reader would take the first, a person the last).
Checked check_keys(const Json& object, std::span<const std::string_view> known,
                   std::span<const std::string_view> required, const std::string& where) {
    // Besides checking the keys, this test is what lets callers go on to use members() and find():
    // once check_keys has passed, the value is an object and each required key can be dereferenced
    // without a null test.
    if (!object.is_object()) return Failure(where + ": expected an object");
    // Holds views of the keys, not copies, so it must not outlive the members it is filled from.
    std::set<std::string_view> seen;
    for (const auto& [key, value] : object.members()) {
        if (std::ranges::find(known, key) == known.end()) return Failure(where + ": unknown key \"" + key + "\"");
        if (!seen.insert(key).second) return Failure(where + ": key \"" + key + "\" given twice");
    }
    // Every required key must also stand in `known`. One that did not could never be satisfied,
    // because the loop above would refuse it as unknown when given and this loop would miss it
    // when left out.
    for (std::string_view key : required)
        if (!seen.contains(key)) return Failure(where + ": missing \"" + std::string(key) + "\"");
    return {};
}

// Fetches a member that must be a text and returns a copy of it. A missing member and one of the
// wrong type give the same message, so callers need not have checked for presence first.
std::expected<std::string, std::string> text_member(const Json& object, std::string_view key, const std::string& where,
                                                    bool may_be_empty = false) {
    const Json* v = object.find(key);
    if (!v || !v->is_string()) return Failure(where + ": \"" + std::string(key) + "\" must be a text");
    if (!may_be_empty && v->as_string().empty())
        return Failure(where + ": \"" + std::string(key) + "\" must not be empty");
    return v->as_string();
}

// An array of texts, each non-empty and each once.
std::expected<Json, std::string> text_list_member(const Json& object, std::string_view key, const std::string& where) {
    // An absent key counts as an empty list, not as a fault. Where the key must be given, the
    // caller has to demand it through check_keys beforehand, as read_input does for "choices".
    const Json* v = object.find(key);
    if (!v) return Json::array();
    if (!v->is_array()) return Failure(where + ": \"" + std::string(key) + "\" must be a list of texts");
    std::set<std::string> seen;
    for (const Json& item : v->items()) {
        if (!item.is_string() || item.as_string().empty())
            return Failure(where + ": \"" + std::string(key) + "\" must hold non-empty texts");
        // Entries are compared byte for byte, so two texts that differ only in case or in a
        // trailing space count as different.
        if (!seen.insert(item.as_string()).second)
            return Failure(where + ": \"" + std::string(key) + "\" lists \"" + item.as_string() + "\" twice");
    }
    return *v;
}

// Accepts an optional minus sign and then at least one decimal digit. "-3" starts the scan at
// index 1 and passes; "-" leaves nothing to scan and fails, as do "", "+3" and "1/2". Only the
// form is checked, not whether the number fits any integer type.
bool is_integer_text(const std::string& text) {
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    return i < text.size() && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ---- vocabulary ------------------------------------------------------------------------

Checked check_kinds(const Json& kinds, const std::string& where) {
    // An empty object is refused as well, since labels, inputs and outputs all look their kinds up
    // in this table.
    if (!kinds.is_object() || kinds.members().empty()) return Failure(where + ": \"kinds\" must be a non-empty object");
    static constexpr std::string_view keys[] = {"difference", "dim", "unit"};
    std::set<std::string_view> names;
    for (const auto& [name, kind] : kinds.members()) {
        const std::string at = where + ": kind \"" + name + "\"";
        if (!names.insert(name).second) return Failure(at + " given twice");
        // All three keys are passed both as known and as required, so the find() calls below
        // cannot return null for this kind.
        if (auto ok = check_keys(kind, keys, keys, at); !ok) return ok;
        if (!kind.find("difference")->is_bool()) return Failure(at + ": \"difference\" must be true or false");
        if (auto unit = text_member(kind, "unit", at); !unit) return Failure(unit.error());
        const Json& dim = *kind.find("dim");
        // The pack reader takes eight exponent texts; numbers would be skipped silently.
        if (!dim.is_array() || dim.items().size() != 8) return Failure(at + ": \"dim\" must hold eight exponents");
        // "-2" and "0" pass; the bare number -2 and the text "0.5" are refused.
        for (const Json& e : dim.items())
            if (!e.is_string() || !is_integer_text(e.as_string()))
                return Failure(at + ": every exponent of \"dim\" must be an integer written as a text");
    }
    return {};
}

// Each label maps a phrase to a pair [kind, role]. The kinds must have been checked first, because
// every label's kind is looked up among them.
Checked check_labels(const Json& labels, const Json& kinds, const std::string& where) {
    if (!labels.is_object()) return Failure(where + ": \"labels\" must be an object");
    std::set<std::string_view> phrases;
    for (const auto& [phrase, label] : labels.members()) {
        const std::string at = where + ": label \"" + phrase + "\"";
        if (!phrases.insert(phrase).second) return Failure(at + " given twice");
        // The order of the conditions matters: the value is known to be a list of exactly two
        // before either item is looked at, and the role is known to be a text before it is tested
        // for being empty.
        if (!label.is_array() || label.items().size() != 2 || !label.items()[0].is_string() ||
            !label.items()[1].is_string() || label.items()[1].as_string().empty())
            return Failure(at + ": expected [kind, role]");
        // Only the kinds of the vocabulary itself count here. The built-in names "number" and
        // "boolean", which is_quantity_kind accepts, are refused for a label unless the vocabulary
        // defines them.
        if (!kinds.find(label.items()[0].as_string()))
            return Failure(at + ": \"" + label.items()[0].as_string() + "\" is not a kind");
    }
    return {};
}

// Checks the seven parts of "terms", all of which must be present, though a list or "kind_tags"
// may be empty. The containers are checked for their type first, so that the loops over their
// items and members below have something they can walk.
Checked check_terms(const Json& terms, const std::string& where) {
    static constexpr std::string_view keys[] = {"context", "implied", "kind_tags", "refine",
                                                "role_default_tags", "sign", "unsupported"};
    const std::string at = where + ": \"terms\"";
    if (auto ok = check_keys(terms, keys, keys, at); !ok) return ok;
    for (std::string_view list : {"context", "implied"})
        if (!terms.find(list)->is_array()) return Failure(at + ": \"" + std::string(list) + "\" must be a list");
    if (!terms.find("kind_tags")->is_object()) return Failure(at + ": \"kind_tags\" must be an object");
    static constexpr std::string_view context_keys[] = {"phrase", "tag"};
    // Both members of a context entry must be non-empty texts.
    for (const Json& entry : terms.find("context")->items()) {
        if (auto ok = check_keys(entry, context_keys, context_keys, at + " context"); !ok) return ok;
        for (auto key : context_keys)
            if (auto t = text_member(entry, key, at + " context"); !t) return Failure(t.error());
    }
    static constexpr std::string_view implied_keys[] = {"kind", "phrase", "role", "unit", "value"};
    // An implied entry must have exactly these five keys. Of their values only "value" is checked
    // for its type here.
    for (const Json& entry : terms.find("implied")->items()) {
        if (auto ok = check_keys(entry, implied_keys, implied_keys, at + " implied"); !ok) return ok;
        if (!entry.find("value")->is_number()) return Failure(at + " implied: \"value\" must be a number");
    }
    for (const auto& [kind, tag] : terms.find("kind_tags")->members())
        if (!tag.is_string()) return Failure(at + " kind_tags: the tag of \"" + kind + "\" must be a text");
    // check_keys has already demanded these four lists, so the empty list that text_list_member
    // gives for an absent key cannot hide a forgotten one.
    for (std::string_view list : {"refine", "role_default_tags", "sign", "unsupported"})
        if (auto l = text_list_member(terms, list, at); !l) return Failure(l.error());
    return {};
}

// Reads the vocabulary in three steps: the keys, then the plain texts, then the three nested
// parts. The key check comes first because the nested parts are fetched by dereferencing find()
// directly.
std::expected<Vocabulary, std::string> read_vocabulary(const fs::path& path) {
    const std::string where = path.filename().string();
    auto doc = read_json_file(path, where);
    if (!doc) return Failure(doc.error());
    static constexpr std::string_view keys[] = {"model", "distribution", "version", "display", "field",
                                                "summary", "kinds", "labels", "terms"};
    if (auto ok = check_keys(*doc, keys, keys, where); !ok) return Failure(ok.error());
    Vocabulary v;
    // These pointers stand in the same order as the first six entries of `keys`, and the loop
    // pairs them by index: keys[3] is "display" and texts[3] is v.display. Changing the order of
    // one list alone would store texts in the wrong fields without any error.
    std::string* texts[] = {&v.model, &v.distribution, &v.version, &v.display, &v.field, &v.summary};
    // The loop runs over the six texts, not over `keys`, so the last three keys, "kinds", "labels"
    // and "terms", are left for the code after it.
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        auto text = text_member(*doc, keys[i], where);
        if (!text) return Failure(text.error());
        *texts[i] = std::move(*text);
    }
    v.kinds = *doc->find("kinds");
    v.labels = *doc->find("labels");
    v.terms = *doc->find("terms");
    // The kinds are checked before the labels, because check_labels takes v.kinds to be an object
    // whose members it can look up.
    if (auto ok = check_kinds(v.kinds, where); !ok) return Failure(ok.error());
    if (auto ok = check_labels(v.labels, v.kinds, where); !ok) return Failure(ok.error());
    if (auto ok = check_terms(v.terms, where); !ok) return Failure(ok.error());
    return v;
}

// ---- inputs and outputs --------------------------------------------------------------------

bool is_quantity_kind(const Vocabulary& v, const std::string& kind, bool as_output) {
    // "number" is a kind without an entry in the vocabulary, for inputs and outputs alike.
    // "boolean" is one for outputs only, so an input of that kind is refused unless the vocabulary
    // defines it.
    return kind == "number" || (as_output && kind == "boolean") || v.kinds.find(kind) != nullptr;
}

// A bound must be an integer literal: the pack reader turns an integer text into the
// bound's message text, and "12" reads better in a message than "12.0".
Checked check_bound(const Json& input, std::string_view key, const std::string& where) {
    // A bound may be left out. If it is given, "type" is dereferenced below, so read_input must
    // have checked that member before it calls this.
    const Json* bound = input.find(key);
    if (!bound) return {};
    if (!bound->is_number() || !json_number_i64(bound->number_text()))
        return Failure(where + ": \"" + std::string(key) + "\" must be an integer");
    // The type decides, not the value: "min": 0 on an input of type "number" is refused although 0
    // is an integer.
    if (input.find("type")->as_string() != "integer")
        return Failure(where + ": only an integer input takes \"" + std::string(key) + "\"");
    return {};
}

// "unit": {"text": "km/s/Mpc", "quantity": "speed per distance"}: the unit a pure number
// is counted in, as its meaning names it. The text is one the engine reads as a unit, or
// a single word for a unit that has only its name ("mag").
Checked check_named_unit(const Json& input, const std::string& where) {
    // Runs after read_input has checked "kind" and "type" as texts, since both are dereferenced
    // here. An input without "unit" passes at once.
    const Json* unit = input.find("unit");
    if (!unit) return {};
    if (input.find("kind")->as_string() != "number" || input.find("type")->as_string() != "number")
        return Failure(where + ": only a pure number (kind and type \"number\") is counted in a named unit");
    static constexpr std::string_view keys[] = {"text", "quantity"};
    if (!unit->is_object()) return Failure(where + ": \"unit\" must be an object {\"text\", \"quantity\"}");
    if (auto ok = check_keys(*unit, keys, keys, where + " unit"); !ok) return ok;
    for (std::string_view key : keys)
        if (auto t = text_member(*unit, key, where + " unit"); !t) return Failure(t.error());
    const std::string& text = unit->find("text")->as_string();
    // Setting bit 0x20 folds ASCII capitals onto small letters: 'M' is 0x4D and becomes 0x6D, 'm'.
    // The neighbours of the capitals stay outside the range, as '@' becomes 0x60, just below 'a',
    // and '[' becomes 0x7B, just above 'z'. Bytes beyond ASCII fall outside it too, whether char
    // is signed or not. An empty text would count as a word, but text_member has refused it above.
    const bool word = std::ranges::all_of(text, [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
    // "mag" passes as a word whether or not the engine reads it. "km/s/Mpc" is no word because of
    // its slashes, so it passes only if parse_unit accepts it.
    if (!parse_unit(text) && !word) return Failure(where + ": \"" + text + "\" is neither a unit nor a unit's name");
    return {};
}

// Checks one input record and returns it unchanged. The checks build on each other: the keys come
// first, then the texts, then the rules that dereference "kind" and "type", so a new rule that
// uses those members belongs after the text checks.
std::expected<Json, std::string> read_input(const Json& input, const Vocabulary& v, const std::string& where) {
    static constexpr std::string_view keys[] = {"symbol",   "kind",    "type", "meaning", "required",
                                                "choices", "min",     "max",  "unit",    "hours"};
    // The four keys missing from this list, "min", "max", "unit" and "hours", are optional, and
    // each has its own check below. "choices" must be written even when it is empty.
    static constexpr std::string_view required[] = {"symbol", "kind", "type", "meaning", "required", "choices"};
    if (auto ok = check_keys(input, keys, required, where); !ok) return Failure(ok.error());
    for (std::string_view key : {"symbol", "kind", "type", "meaning"})
        if (auto t = text_member(input, key, where); !t) return Failure(t.error());
    const std::string& kind = input.find("kind")->as_string();
    const std::string& type = input.find("type")->as_string();
    if (!is_quantity_kind(v, kind, false)) return Failure(where + ": \"" + kind + "\" is not a kind");
    if (type != "number" && type != "integer" && type != "choice")
        return Failure(where + ": the type must be number, integer or choice, not \"" + type + "\"");
    if (!input.find("required")->is_bool()) return Failure(where + ": \"required\" must be true or false");
    auto choices = text_list_member(input, "choices", where);
    if (!choices) return Failure(choices.error());
    // Both sides are truth values, and the input is refused when they differ. A choice without
    // choices gives true != false and fails; a number with choices gives false != true and fails;
    // a choice with choices and a number with an empty list give equal sides and pass.
    if ((type == "choice") != !choices->items().empty())
        return Failure(where + ": a choice input lists its choices, and only a choice input does");
    if (auto ok = check_bound(input, "min", where); !ok) return Failure(ok.error());
    if (auto ok = check_bound(input, "max", where); !ok) return Failure(ok.error());
    // Both bounds have passed check_bound, so the conversions are known to hold a value and can be
    // dereferenced. Equal bounds are allowed: "min" 5 with "max" 5 leaves one legal value.
    if (input.find("min") && input.find("max") &&
        *json_number_i64(input.find("min")->number_text()) > *json_number_i64(input.find("max")->number_text()))
        return Failure(where + ": \"min\" is above \"max\"");
    if (auto ok = check_named_unit(input, where); !ok) return Failure(ok.error());
    // A right ascension or an hour angle, which may be written in hours of angle.
    if (const Json* hours = input.find("hours"); hours && (!hours->is_bool() || !hours->as_bool() || kind != "angle"))
        return Failure(where + ": \"hours\": true marks an angle written in hours, and only that");
    // The record goes on as authored, with its optional members. read_capability later takes the
    // fields it needs for lookups from it.
    return input;
}

// Checks one output record and returns a copy with an "expr" member added. Unlike an input, an
// output may be of kind "boolean".
std::expected<Json, std::string> read_output(const Json& output, const Vocabulary& v, const std::string& where) {
    static constexpr std::string_view keys[] = {"symbol", "kind", "meaning", "wraps"};
    static constexpr std::string_view required[] = {"symbol", "kind", "meaning"};
    if (auto ok = check_keys(output, keys, required, where); !ok) return Failure(ok.error());
    for (std::string_view key : required)
        if (auto t = text_member(output, key, where); !t) return Failure(t.error());
    const std::string& kind = output.find("kind")->as_string();
    if (!is_quantity_kind(v, kind, true)) return Failure(where + ": \"" + kind + "\" is not a kind");
    // A number reduced into [0, period), an hour of the day or an angle of one turn: its
    // answer is never rounded up onto the period, which is the next turn's 0.
    if (const Json* wraps = output.find("wraps")) {
        // A value that is not a number becomes an empty optional, so the next line can refuse
        // every bad case in one condition. Written as !(period > 0), the test also refuses a NaN,
        // which `period <= 0` would let through. 24 and 360 pass; 0 and -24 do not.
        const std::optional<double> period = wraps->is_number() ? json_number_f64(wraps->number_text()) : std::nullopt;
        if (!period || !(*period > 0) || !std::isfinite(*period) || kind != "number")
            return Failure(where + ": \"wraps\" gives the positive period of a number that turns round, and only that");
    }
    // No built-in output is computed from a formula: the model's procedures compute them.
    JsonObject record = output.members();
    // "expr" is not among the known keys, so a source that wrote one has been refused above and
    // the record cannot end up with two.
    record.emplace_back("expr", Json());
    return Json::object(std::move(record));
}

// A list of records whose symbols are each used once.
template <class ReadOne>
std::expected<Json, std::string> read_symbols(const Json& source, std::string_view key, const std::string& where,
                                              ReadOne read_one) {
    // The key must be known to be present, as the result of find() is dereferenced at once.
    // read_capability ensures this by listing "inputs" and "outputs" as required.
    const Json& list = *source.find(key);
    if (!list.is_array() || list.items().empty())
        return Failure(where + ": \"" + std::string(key) + "\" must be a non-empty list");
    JsonArray records;
    std::set<std::string> symbols;
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        // Positions in messages count from 0, so the third input is reported as "inputs[2]".
        const std::string at = where + ": " + std::string(key) + "[" + std::to_string(i) + "]";
        auto record = read_one(list.items()[i], at);
        if (!record) return Failure(record.error());
        // read_one must return a record with a text "symbol"; read_input and read_output both
        // demand it. The reference points into the record, so it must not be used once the record
        // has been moved into the list below. The set keeps its own copy.
        const std::string& symbol = record->find("symbol")->as_string();
        // Symbols are unique within one list only. An output may have the same symbol as an input,
        // a case check_placeholders has to allow for.
        if (!symbols.insert(symbol).second) return Failure(at + ": the symbol \"" + symbol + "\" is used twice");
        records.push_back(std::move(*record));
    }
    return Json::array(std::move(records));
}

// ---- readings and questions ----------------------------------------------------------------

// {"symbol": "value in user units", ...}: every symbol an input, every value a text.
std::expected<Reading, std::string> read_reading(const Json& object, const Capability& cap, const std::string& where) {
    // The capability's inputs must be filled in before this runs, or every symbol would be
    // refused. Required inputs that are absent are no fault here, since a NEEDS_INPUT question has
    // to leave one out; the example is checked for them separately in read_capability.
    if (!object.is_object()) return Failure(where + ": expected an object of input values");
    Reading reading;
    std::set<std::string_view> seen;
    for (const auto& [symbol, value] : object.members()) {
        if (!cap.input(symbol)) return Failure(where + ": \"" + symbol + "\" is not an input of " + cap.key);
        if (!seen.insert(symbol).second) return Failure(where + ": \"" + symbol + "\" given twice");
        // Only the form of the value is checked, not whether it suits the input's type or bounds.
        // An INVALID_INPUT question needs to carry a value that is refused later.
        if (!value.is_string() || value.as_string().empty())
            return Failure(where + ": the value of \"" + symbol + "\" must be a non-empty text (\"7.68 pc\", \"12\")");
        // Values stay in the order in which the source gives them.
        reading.emplace_back(symbol, value.as_string());
    }
    return reading;
}

// Reads the variants of one solved question. `q` is the question's own text, used both in the
// messages and to spot a variant that repeats it.
std::expected<std::vector<Check>, std::string> read_checks(const Json& question, const Capability& cap,
                                                           const std::string& q, const std::string& where) {
    const Json* list = question.find("checks");
    // "checks" is only an optional key in read_question's list for questions, so this null test is
    // what makes it compulsory for a SOLVED one.
    if (!list || !list->is_array() || list->items().empty() || list->items().size() > 6)
        return Failure(where + ": \"checks\" must list one to six variants of " + in_quotes(q));
    std::vector<Check> checks;
    // Starting the set with the question itself lets one insertion catch both faults: a check
    // equal to the question and a check equal to an earlier check.
    std::set<std::string> texts{q};
    for (std::size_t i = 0; i < list->items().size(); ++i) {
        // Checks are numbered from 1 in messages, unlike the list positions in square brackets,
        // which start at 0.
        const std::string at = where + " check " + std::to_string(i + 1);
        const Json& entry = list->items()[i];
        static constexpr std::string_view keys[] = {"q", "reading"};
        if (auto ok = check_keys(entry, keys, keys, at); !ok) return Failure(ok.error());
        auto text = text_member(entry, "q", at);
        if (!text) return Failure(text.error());
        // A check is the question with another value; the same text would check nothing.
        if (!texts.insert(*text).second)
            return Failure(at + ": " + in_quotes(*text) + " repeats the question or another check");
        auto reading = read_reading(*entry.find("reading"), cap, at + " reading");
        if (!reading) return Failure(reading.error());
        checks.push_back({std::move(*text), std::move(*reading)});
    }
    return checks;
}

// Reads one entry of "templates" or "questions". Both give a Question, but a template has no
// "outcome" key and counts as SOLVED, so its reading and checks are always demanded. For a
// question the outcome decides which of the two must be there.
std::expected<Question, std::string> read_question(const Json& entry, const Capability& cap, bool is_template,
                                                   const std::string& where) {
    static constexpr std::string_view template_keys[] = {"q", "reading", "checks"};
    static constexpr std::string_view question_keys[] = {"q", "outcome", "reading", "checks"};
    // "reading" and "checks" are not required here because that depends on the outcome, which is
    // not known until it has been read. The rules for them follow further down.
    static constexpr std::string_view question_required[] = {"q", "outcome"};
    if (auto ok = is_template ? check_keys(entry, template_keys, template_keys, where)
                              : check_keys(entry, question_keys, question_required, where);
        !ok)
        return Failure(ok.error());
    Question question;
    auto text = text_member(entry, "q", where);
    if (!text) return Failure(text.error());
    question.q = std::move(*text);
    // From here on messages quote the question as well as its position, so the entry can be found
    // by searching the source for its text.
    const std::string at = where + " " + in_quotes(question.q);
    if (is_template) {
        question.outcome = "SOLVED";
    } else {
        auto outcome = text_member(entry, "outcome", at);
        if (!outcome) return Failure(outcome.error());
        question.outcome = std::move(*outcome);
        static constexpr std::string_view outcomes[] = {"SOLVED", "INVALID_INPUT", "NEEDS_INPUT", "UNRECOGNIZED_FORMAT"};
        if (std::ranges::find(outcomes, question.outcome) == std::end(outcomes))
            return Failure(at + ": the outcome must be SOLVED, INVALID_INPUT, NEEDS_INPUT or UNRECOGNIZED_FORMAT, not " +
                           in_quotes(question.outcome));
    }
    // A question the question reader cannot read has no reading to run.
    if (const Json* reading = entry.find("reading")) {
        // A reading is checked wherever one is given, so an UNRECOGNIZED_FORMAT question may have
        // one, but it must then be as sound as any other.
        auto values = read_reading(*reading, cap, at + " reading");
        if (!values) return Failure(values.error());
        question.reading = std::move(*values);
    } else if (question.outcome != "UNRECOGNIZED_FORMAT") {
        return Failure(at + ": missing \"reading\"");
    }
    // The checks follow the outcome both ways: a SOLVED question fails without them, and any other
    // outcome fails with them.
    if (question.outcome == "SOLVED") {
        auto checks = read_checks(entry, cap, question.q, at);
        if (!checks) return Failure(checks.error());
        question.checks = std::move(*checks);
    } else if (entry.find("checks")) {
        return Failure(at + ": only a SOLVED question has \"checks\"");
    }
    return question;
}

// Reads the list under `key`, which the caller must know to be present. `least` and `most` are
// both inclusive: read_capability asks for 1 to 3 templates and for 3 to 4 questions.
std::expected<std::vector<Question>, std::string> read_questions(const Json& source, std::string_view key,
                                                                 const Capability& cap, std::size_t least,
                                                                 std::size_t most) {
    const std::string where = cap.file + ": " + std::string(key);
    const Json& list = *source.find(key);
    if (!list.is_array() || list.items().size() < least || list.items().size() > most)
        return Failure(where + " must list " + std::to_string(least) + " to " + std::to_string(most) + " questions");
    std::vector<Question> out;
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        // The key also decides how the entries are read: those under "templates" are taken as
        // templates, without an outcome of their own.
        auto q = read_question(list.items()[i], cap, key == "templates", where + "[" + std::to_string(i) + "]");
        if (!q) return Failure(q.error());
        out.push_back(std::move(*q));
    }
    if (key == "questions") {
        // Every capability documents one refused value and one missing input, so that the
        // refusals are tested for all of them alike; a question the reader cannot read at
        // all is the exception that only needs showing once.
        const auto count = [&](std::initializer_list<std::string_view> outcomes) {
            return std::ranges::count_if(out, [&](const Question& q) {
                return std::ranges::find(outcomes, q.outcome) != outcomes.end();
            });
        };
        // With the limits of 3 to 4 questions, these counts settle most of the list. Three entries
        // are one INVALID_INPUT, one NEEDS_INPUT and one that is either SOLVED or
        // UNRECOGNIZED_FORMAT. With four entries at least one must be SOLVED, because only one of
        // the remaining two may be UNRECOGNIZED_FORMAT.
        if (count({"INVALID_INPUT"}) != 1) return Failure(where + " must hold exactly one INVALID_INPUT question");
        if (count({"NEEDS_INPUT"}) != 1) return Failure(where + " must hold exactly one NEEDS_INPUT question");
        if (count({"UNRECOGNIZED_FORMAT"}) > 1)
            return Failure(where + " may hold one UNRECOGNIZED_FORMAT question at most");
    }
    return out;
}

// ---- display and explanation -------------------------------------------------------------

// The trees are stored as written, so they are checked as the desktop will check them,
// and a little harder: every tree is a row, and relations and minus signs are the
// typographic ones the fonts draw well.
Checked check_tree(const Json& tree, const std::string& where) {
    // This has to come first: the next line takes the first item of the tree as a text without
    // testing it, and relies on read_formula having refused anything that is not built that way.
    if (auto ok = desk::read_formula(tree); !ok) return Failure(where + ": " + ok.error());
    if (tree.items()[0].as_string() != "g") return Failure(where + ": the root of a tree must be a \"g\" row");
    Checked result;
    // A lambda cannot call itself by name, so it is handed itself as the first argument. The walk
    // reports the first fault it meets: once `result` holds an error, every further call returns
    // on entry.
    auto walk = [&](auto&& self, const Json& node) -> void {
        if (!result || !node.is_array()) return;
        const JsonArray& n = node.items();
        // An operator is a node such as ["o", "<="]. In ["g", ["o", "-"]] the root is passed over
        // because its tag is "g"; the walk then enters the inner node and refuses its "-". The
        // same characters in a node with another tag are left alone.
        if (!n.empty() && n[0].is_string() && n[0].as_string() == "o" && n.size() > 1 && n[1].is_string()) {
            const std::string& op = n[1].as_string();
            if (op == "-" || op == "<=" || op == ">=" || op == "!=")
                result = Failure(where + ": write the operator " + in_quotes(op) + " as " +
                                 in_quotes(op == "-" ? "−" : op == "<=" ? "≤" : op == ">=" ? "≥" : "≠"));
        }
        // The tag and other texts are visited as well, but they are not arrays and so return at
        // once.
        for (const Json& item : n) self(self, item);
    };
    walk(walk, tree);
    return result;
}

// Checks the display member and returns it unchanged. "cond_math" is the one optional key;
// "conditions" must be written but may be an empty list.
std::expected<Json, std::string> read_display(const Json& display, const std::string& file) {
    const std::string where = file + ": display";
    static constexpr std::string_view keys[] = {"purpose", "eq", "math", "conditions", "cond_math", "question"};
    static constexpr std::string_view required[] = {"purpose", "eq", "math", "conditions", "question"};
    if (auto ok = check_keys(display, keys, required, where); !ok) return Failure(ok.error());
    for (std::string_view key : {"purpose", "question"})
        if (auto t = text_member(display, key, where); !t) return Failure(t.error());
    const Json& eq = *display.find("eq");
    if (!eq.is_array() || eq.items().empty()) return Failure(where + ": \"eq\" must be a non-empty list of runs");
    for (const Json& run : eq.items()) {
        // The conditions run from left to right and each relies on those before it: the size
        // before the items, the number type before the conversion, and the conversion before the
        // comparisons. ["x", 0] passes and ["x", 3] does not.
        const bool ok = run.is_array() && run.items().size() == 2 && run.items()[0].is_string() &&
                        run.items()[1].is_number() && json_number_i64(run.items()[1].number_text()) &&
                        *json_number_i64(run.items()[1].number_text()) >= 0 &&
                        *json_number_i64(run.items()[1].number_text()) <= 2;
        if (!ok) return Failure(where + ": every run of \"eq\" is [text, style] with style 0, 1 or 2");
    }
    if (auto ok = check_tree(*display.find("math"), where + " math"); !ok) return Failure(ok.error());
    auto conditions = text_list_member(display, "conditions", where);
    if (!conditions) return Failure(conditions.error());
    if (const Json* trees = display.find("cond_math")) {
        // Trees belong to conditions by position, so the lengths must match. With two conditions
        // of which only the second has a tree, the list is [null, tree].
        if (!trees->is_array() || trees->items().size() != conditions->items().size())
            return Failure(where + ": \"cond_math\" must hold one tree or null per condition");
        for (std::size_t i = 0; i < trees->items().size(); ++i) {
            const Json& tree = trees->items()[i];
            if (tree.is_null()) continue;
            if (auto ok = check_tree(tree, where + " cond_math[" + std::to_string(i) + "]"); !ok)
                return Failure(ok.error());
        }
    }
    return display;
}

// Every placeholder must name something the capability has, so a slip shows here rather
// than as an explanation that silently never appears. The short template is shown when
// the long one cannot be filled, which happens when an optional input was left out, so
// it may use only the required inputs.
Checked check_placeholders(const std::string& tmpl, const Capability& cap, bool required_only,
                           const std::string& where) {
    // Looks in cap.outputs, as cap.input() looks in cap.inputs, so both must be filled before any
    // template is checked.
    const auto is_output = [&](std::string_view name) {
        return std::ranges::any_of(cap.outputs, [&](const OutputDecl& o) { return o.symbol == name; });
    };
    // The search goes on one character after each brace, whether or not a placeholder was found
    // there. A brace that ends the text is no problem: the rest is then an empty view, which
    // substr allows.
    for (std::size_t at = tmpl.find('{'); at != std::string::npos; at = tmpl.find('{', at + 1)) {
        auto p = parse_placeholder(std::string_view(tmpl).substr(at + 1));
        // A brace that does not open a well-formed placeholder is taken as plain text and is no
        // fault here.
        if (!p) continue;
        // The kind "in" looks only among the inputs and "out" only among the outputs; any other
        // kind may match either. A null `input` together with a false `output` therefore means
        // that the name is unknown where it was looked for.
        const InputDecl* input = p->kind == "out" ? nullptr : cap.input(p->name);
        const bool output = p->kind != "in" && is_output(p->name);
        const std::string shown = "{" + std::string(p->kind) + ":" + std::string(p->name) + "}";
        if (!output && !input)
            return Failure(where + ": " + shown + " names no " +
                           (p->kind == "in" ? "input" : p->kind == "out" ? "output" : "input or output") + " of " + cap.key);
        // `input` cannot be null when it is read here: if it were, and `output` were false too,
        // the test above would have returned. A name that matches an output passes even if an
        // optional input has the same symbol, unless the placeholder asked for an input.
        if (required_only && !output && !input->required)
            return Failure(where + ": " + shown + " is an optional input, which the short template may not use");
    }
    return {};
}

// Needs the capability's inputs and outputs, because both texts are checked for placeholders that
// name neither. The stricter rule on optional inputs applies to "short" alone.
std::expected<Json, std::string> read_explain(const Json& explain, const Capability& cap) {
    const std::string where = cap.file + ": explain";
    static constexpr std::string_view keys[] = {"short", "standard"};
    if (auto ok = check_keys(explain, keys, keys, where); !ok) return Failure(ok.error());
    for (std::string_view key : keys) {
        auto text = text_member(explain, key, where);
        if (!text) return Failure(text.error());
        if (auto ok = check_placeholders(*text, cap, key == "short", where + " " + std::string(key)); !ok)
            return Failure(ok.error());
    }
    // The display document writes "short" first.
    return Json::object({{"short", *explain.find("short")}, {"standard", *explain.find("standard")}});
}

// ---- a capability ----------------------------------------------------------------------------

std::expected<Capability, std::string> read_capability(const fs::path& path, const Vocabulary& v) {
    // The capability is built up in order, and later steps use what earlier ones stored: the key
    // and file name serve the messages, and the input and output declarations serve the readings,
    // questions and explanation. Moving a content member above the declarations would make its
    // symbols look unknown.
    Capability cap;
    // A short name for messages, always with a forward slash, whatever the platform's path
    // separator and wherever the content directory lies.
    cap.file = "caps/" + path.filename().string();
    auto source = read_json_file(path, cap.file);
    if (!source) return Failure(source.error());
    const std::string& where = cap.file;
    static constexpr std::string_view keys[] = {"key",    "name",    "topic",     "inputs",    "outputs",
                                                "primary", "method", "assumptions", "example", "templates",
                                                "questions", "display", "explain"};
    static constexpr std::string_view required[] = {"key", "name", "topic", "inputs", "outputs", "primary"};
    if (auto ok = check_keys(*source, keys, required, where); !ok) return Failure(ok.error());
    // Pairs each key with the field it fills, so that the loop below needs no order shared between
    // two lists.
    const std::pair<std::string_view, std::string*> texts[] = {
        {"key", &cap.key}, {"name", &cap.name}, {"topic", &cap.topic}, {"primary", &cap.primary}};
    for (const auto& [key, text] : texts) {
        auto t = text_member(*source, key, where);
        if (!t) return Failure(t.error());
        *text = std::move(*t);
    }
    // The source "caps/abc.json" must have the key "abc". Since one directory cannot hold the same
    // file name twice, this also keeps keys unique, and it lets read_sources sort by file name to
    // get the order of the keys.
    if (cap.key != path.stem().string()) return Failure(where + ": the key \"" + cap.key + "\" differs from the file name");
    // The spaces around the slash are part of the rule, because topic_name cuts the topic at the
    // same " / ". A topic written "a/b" is refused.
    if (cap.topic.find(" / ") == std::string::npos)
        return Failure(where + ": the topic is written \"<topic> / <subtopic>\", not \"" + cap.topic + "\"");

    auto inputs = read_symbols(*source, "inputs", where,
                               [&](const Json& j, const std::string& at) { return read_input(j, v, at); });
    if (!inputs) return Failure(inputs.error());
    auto outputs = read_symbols(*source, "outputs", where,
                                [&](const Json& j, const std::string& at) { return read_output(j, v, at); });
    if (!outputs) return Failure(outputs.error());
    cap.input_records = std::move(*inputs);
    cap.output_records = std::move(*outputs);
    // The inputs are kept twice: as full records and as these declarations with only the fields
    // used for lookups. The members are dereferenced without tests because read_input has checked
    // each of them.
    for (const Json& in : cap.input_records.items()) {
        InputDecl decl{in.find("symbol")->as_string(), in.find("kind")->as_string(), in.find("type")->as_string(),
                       in.find("required")->as_bool(), {}};
        for (const Json& c : in.find("choices")->items()) decl.choices.push_back(c.as_string());
        cap.inputs.push_back(std::move(decl));
    }
    for (const Json& out : cap.output_records.items())
        cap.outputs.push_back({out.find("symbol")->as_string(), out.find("kind")->as_string(),
                               out.find("meaning")->as_string()});
    // Compares with the outputs only, so a primary that names an input is refused.
    if (std::ranges::none_of(cap.outputs, [&](const OutputDecl& o) { return o.symbol == cap.primary; }))
        return Failure(where + ": the primary \"" + cap.primary + "\" is not one of its outputs");

    // ---- content ----
    if (source->find("method")) {
        // This and the members that follow may be left out: the field then stays empty and
        // missing_content() reports it. A member that is present must pass its checks in full.
        auto method = text_member(*source, "method", where);
        if (!method) return Failure(method.error());
        cap.method = std::move(*method);
    }
    if (source->find("assumptions")) {
        auto list = text_list_member(*source, "assumptions", where);
        if (!list) return Failure(list.error());
        // text_list_member also accepts an empty list, so the lower limit has to be tested here.
        if (list->items().empty() || list->items().size() > 5)
            return Failure(where + ": \"assumptions\" must list one to five texts");
        cap.assumptions = std::move(*list);
    }
    if (const Json* example = source->find("example")) {
        auto reading = read_reading(*example, cap, where + ": example");
        if (!reading) return Failure(reading.error());
        // The example must be a complete reading, so each required input has to appear in it.
        // Optional inputs may be left out.
        for (const InputDecl& in : cap.inputs)
            if (in.required && std::ranges::none_of(*reading, [&](const auto& v) { return v.first == in.symbol; }))
                return Failure(where + ": the example lacks the required input \"" + in.symbol + "\"");
        cap.example = std::move(*reading);
    }
    if (source->find("templates")) {
        auto list = read_questions(*source, "templates", cap, 1, 3);
        if (!list) return Failure(list.error());
        cap.templates = std::move(*list);
    }
    if (source->find("questions")) {
        auto list = read_questions(*source, "questions", cap, 3, 4);
        if (!list) return Failure(list.error());
        cap.questions = std::move(*list);
    }
    if (const Json* display = source->find("display")) {
        auto checked = read_display(*display, where);
        if (!checked) return Failure(checked.error());
        cap.display = std::move(*checked);
    }
    // "explain" has three states. Left out, it is reported as missing; written as null, it is
    // declined on purpose and counts as settled; anything else must be a valid pair of texts.
    if (const Json* explain = source->find("explain"); explain && explain->is_null()) {
        cap.explain_declined = true;
    } else if (explain) {
        auto checked = read_explain(*explain, cap);
        if (!checked) return Failure(checked.error());
        cap.explain = std::move(*checked);
    }
    return cap;
}

// A question text stands for one capability: the question reader matches texts, and a
// text documented twice would answer for whichever came first.
Checked check_unique_texts(const std::vector<Capability>& caps) {
    // Maps each text to the first capability that uses it. The pointers stay valid because the
    // vector is only read here, so this must run once all capabilities have been added.
    std::map<std::string, const Capability*> owner;
    for (const Capability& cap : caps)
        for (const auto* list : {&cap.templates, &cap.questions}) {
            // A capability may lack either list, in which case there is nothing to compare.
            if (!*list) continue;
            for (const Question& q : **list) {
                // emplace leaves an existing entry alone, so on a repeat `it` still points to the
                // first owner. The error then names the later file as the one at fault and the
                // earlier one as the place where the text already stands. The texts of checks are
                // not entered, only those of templates and questions.
                auto [it, fresh] = owner.emplace(q.q, &cap);
                if (fresh) continue;
                return Failure(cap.file + ": the question " + in_quotes(q.q) + " is already documented" +
                               (it->second == &cap ? std::string(" in this file") : " in " + it->second->file));
            }
        }
    return {};
}

}  // namespace

// Finds an input by its exact symbol, or returns null. The pointer leads into the `inputs` vector
// and becomes invalid when that vector grows or is moved from or destroyed.
const InputDecl* Capability::input(std::string_view symbol) const {
    auto it = std::ranges::find(inputs, symbol, &InputDecl::symbol);
    return it == inputs.end() ? nullptr : &*it;
}

// Names the content members that the source left out, in a fixed order. An explanation declined
// with null is not listed, so a capability with everything else filled in gives an empty list.
std::vector<std::string> Capability::missing_content() const {
    std::vector<std::string> missing;
    const std::pair<bool, const char*> fields[] = {
        {method.has_value(), "method"},       {assumptions.has_value(), "assumptions"},
        {example.has_value(), "example"},     {templates.has_value(), "templates"},
        {questions.has_value(), "questions"}, {display.has_value(), "display"},
        {explain.has_value() || explain_declined, "explain"}};
    for (const auto& [present, name] : fields)
        if (!present) missing.emplace_back(name);
    return missing;
}

// Returns the part before " / " with its first letter made a capital: "cosmology / distances"
// gives "Cosmology". Without the separator find() returns npos and the whole text is taken. Only
// the letters a to z are changed; an empty name or one that starts with anything else stays as it
// is.
std::string topic_name(const std::string& topic) {
    std::string name = topic.substr(0, topic.find(" / "));
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// Reads the vocabulary and then every capability, and stops at the first fault, so a caller gets
// either a complete set or one message. The vocabulary comes first because the kinds of all inputs
// and outputs are looked up in it.
std::expected<Sources, std::string> read_sources(const fs::path& content_dir) {
    auto vocabulary = read_vocabulary(content_dir / "vocabulary.json");
    if (!vocabulary) return Failure(vocabulary.error());

    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code passed in, a directory that cannot be opened gives an iterator already at
    // its end instead of an exception. The loop then does nothing, and the fault shows in `ec`
    // afterwards. Subdirectories are not searched, and the extension must be ".json" in small
    // letters.
    for (const auto& entry : fs::directory_iterator(content_dir / "caps", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Tested before the empty list, so that an unreadable directory is reported with its cause and
    // not as one without sources.
    if (ec) return Failure("cannot list " + (content_dir / "caps").string() + ": " + ec.message());
    if (files.empty()) return Failure("no capability sources in " + (content_dir / "caps").string());
    // Capabilities stand in the order of their keys, and each key is its file's name.
    std::ranges::sort(files, {}, [](const fs::path& p) { return p.stem().string(); });

    // The vocabulary is moved in here, so the capabilities below must be checked against
    // sources.vocabulary; the local one no longer holds its contents.
    Sources sources{std::move(*vocabulary), {}};
    for (const fs::path& file : files) {
        auto cap = read_capability(file, sources.vocabulary);
        if (!cap) return Failure(cap.error());
        sources.caps.push_back(std::move(*cap));
    }
    // This needs the finished list, as a repeated text can stand in any two files. The sorted
    // order also settles which file gets the blame: the one whose key comes later.
    if (auto ok = check_unique_texts(sources.caps); !ok) return Failure(ok.error());
    return sources;
}

}  // namespace vel::content
