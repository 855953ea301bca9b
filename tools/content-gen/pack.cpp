// Assembles the model pack document from the authored sources.
//
// The sources are checked harder than the pack reader checks the pack: the reader
// quietly takes a default for a missing or mistyped field, which would turn a typing
// slip in a source into a capability that misbehaves at run time. Here the slip stops
// the build with the file and the field named.
#include "content.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <vector>

namespace vel::content {
namespace {

namespace fs = std::filesystem;
using Failure = std::unexpected<std::string>;

std::expected<Json, std::string> read_json_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure("cannot read " + path.string());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto parsed = parse_json(text);
    if (!parsed) return Failure(path.string() + ": " + parsed.error().message());
    return std::move(*parsed);
}

// Refuses members the schema does not know (a misspelt key would otherwise vanish)
// and members given twice (the reader would take the first, a person the last).
std::expected<void, std::string> check_keys(const Json& object, std::span<const std::string_view> known,
                                            std::span<const std::string_view> required, const std::string& where) {
    if (!object.is_object()) return Failure(where + ": expected an object");
    std::set<std::string_view> seen;
    for (const auto& [key, value] : object.members()) {
        if (std::ranges::find(known, key) == known.end()) return Failure(where + ": unknown key \"" + key + "\"");
        if (!seen.insert(key).second) return Failure(where + ": key \"" + key + "\" given twice");
    }
    for (std::string_view key : required)
        if (!seen.contains(key)) return Failure(where + ": missing \"" + std::string(key) + "\"");
    return {};
}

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
    const Json* v = object.find(key);
    if (!v) return Json::array();
    if (!v->is_array()) return Failure(where + ": \"" + std::string(key) + "\" must be a list of texts");
    std::set<std::string> seen;
    for (const Json& item : v->items()) {
        if (!item.is_string() || item.as_string().empty())
            return Failure(where + ": \"" + std::string(key) + "\" must hold non-empty texts");
        if (!seen.insert(item.as_string()).second)
            return Failure(where + ": \"" + std::string(key) + "\" lists \"" + item.as_string() + "\" twice");
    }
    return *v;
}

// An optional-in-the-source text that the pack always carries.
Json optional_text(const Json& object, std::string_view key) {
    const Json* v = object.find(key);
    return v ? *v : Json::string("");
}

bool is_integer_text(const std::string& text) {
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    return i < text.size() && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
}

// ---- vocabulary ------------------------------------------------------------------------

struct Vocabulary {
    Json identity;  // "model", "distribution", "version"
    Json kinds;
    Json labels;
    Json terms;
};

std::expected<void, std::string> check_kinds(const Json& kinds, const std::string& where) {
    if (!kinds.is_object() || kinds.members().empty()) return Failure(where + ": \"kinds\" must be a non-empty object");
    static constexpr std::string_view keys[] = {"difference", "dim", "unit"};
    for (const auto& [name, kind] : kinds.members()) {
        const std::string at = where + ": kind \"" + name + "\"";
        if (auto ok = check_keys(kind, keys, keys, at); !ok) return ok;
        if (!kind.find("difference")->is_bool()) return Failure(at + ": \"difference\" must be true or false");
        if (auto unit = text_member(kind, "unit", at); !unit) return Failure(unit.error());
        const Json& dim = *kind.find("dim");
        // The pack reader takes eight exponent texts; numbers would be skipped silently.
        if (!dim.is_array() || dim.items().size() != 8) return Failure(at + ": \"dim\" must hold eight exponents");
        for (const Json& e : dim.items())
            if (!e.is_string() || !is_integer_text(e.as_string()))
                return Failure(at + ": every exponent of \"dim\" must be an integer written as a text");
    }
    std::set<std::string_view> names;
    for (const auto& member : kinds.members())
        if (!names.insert(member.first).second) return Failure(where + ": kind \"" + member.first + "\" given twice");
    return {};
}

std::expected<void, std::string> check_labels(const Json& labels, const Json& kinds, const std::string& where) {
    if (!labels.is_object()) return Failure(where + ": \"labels\" must be an object");
    std::set<std::string_view> phrases;
    for (const auto& [phrase, label] : labels.members()) {
        const std::string at = where + ": label \"" + phrase + "\"";
        if (!phrases.insert(phrase).second) return Failure(at + " given twice");
        if (!label.is_array() || label.items().size() != 2 || !label.items()[0].is_string() ||
            !label.items()[1].is_string() || label.items()[1].as_string().empty())
            return Failure(at + ": expected [kind, role]");
        if (!kinds.find(label.items()[0].as_string()))
            return Failure(at + ": \"" + label.items()[0].as_string() + "\" is not a kind");
    }
    return {};
}

std::expected<void, std::string> check_terms(const Json& terms, const std::string& where) {
    static constexpr std::string_view keys[] = {"context", "implied", "kind_tags", "refine",
                                                "role_default_tags", "sign", "unsupported"};
    const std::string at = where + ": \"terms\"";
    if (auto ok = check_keys(terms, keys, keys, at); !ok) return ok;
    for (std::string_view list : {"context", "implied"})
        if (!terms.find(list)->is_array()) return Failure(at + ": \"" + std::string(list) + "\" must be a list");
    if (!terms.find("kind_tags")->is_object()) return Failure(at + ": \"kind_tags\" must be an object");
    static constexpr std::string_view context_keys[] = {"phrase", "tag"};
    for (const Json& entry : terms.find("context")->items()) {
        if (auto ok = check_keys(entry, context_keys, context_keys, at + " context"); !ok) return ok;
        for (auto key : context_keys)
            if (auto t = text_member(entry, key, at + " context"); !t) return Failure(t.error());
    }
    static constexpr std::string_view implied_keys[] = {"kind", "phrase", "role", "unit", "value"};
    for (const Json& entry : terms.find("implied")->items()) {
        if (auto ok = check_keys(entry, implied_keys, implied_keys, at + " implied"); !ok) return ok;
        if (!entry.find("value")->is_number()) return Failure(at + " implied: \"value\" must be a number");
    }
    for (const auto& [kind, tag] : terms.find("kind_tags")->members())
        if (!tag.is_string()) return Failure(at + " kind_tags: the tag of \"" + kind + "\" must be a text");
    for (std::string_view list : {"refine", "role_default_tags", "sign", "unsupported"})
        if (auto l = text_list_member(terms, list, at); !l) return Failure(l.error());
    return {};
}

std::expected<Vocabulary, std::string> read_vocabulary(const fs::path& path) {
    auto doc = read_json_file(path);
    if (!doc) return Failure(doc.error());
    const std::string where = path.filename().string();
    static constexpr std::string_view keys[] = {"model", "distribution", "version", "kinds", "labels", "terms"};
    if (auto ok = check_keys(*doc, keys, keys, where); !ok) return Failure(ok.error());
    Vocabulary v;
    JsonObject identity;
    for (std::string_view key : {"model", "distribution", "version"}) {
        auto text = text_member(*doc, key, where);
        if (!text) return Failure(text.error());
        identity.emplace_back(std::string(key), Json::string(*text));
    }
    v.identity = Json::object(std::move(identity));
    v.kinds = *doc->find("kinds");
    v.labels = *doc->find("labels");
    v.terms = *doc->find("terms");
    if (auto ok = check_kinds(v.kinds, where); !ok) return Failure(ok.error());
    if (auto ok = check_labels(v.labels, v.kinds, where); !ok) return Failure(ok.error());
    if (auto ok = check_terms(v.terms, where); !ok) return Failure(ok.error());
    return v;
}

// ---- capabilities ----------------------------------------------------------------------

bool is_quantity_kind(const Vocabulary& v, const std::string& kind, bool as_output) {
    return kind == "number" || (as_output && kind == "boolean") || v.kinds.find(kind) != nullptr;
}

// A bound must be an integer literal: the pack reader turns an integer text into the
// bound's message text, and "12" reads better in a message than "12.0".
std::expected<void, std::string> check_bound(const Json& input, std::string_view key, const std::string& where) {
    const Json* bound = input.find(key);
    if (!bound) return {};
    if (!bound->is_number() || !json_number_i64(bound->number_text()))
        return Failure(where + ": \"" + std::string(key) + "\" must be an integer");
    if (input.find("type")->as_string() != "integer")
        return Failure(where + ": only an integer input takes \"" + std::string(key) + "\"");
    return {};
}

std::expected<Json, std::string> read_input(const Json& input, const Vocabulary& v, const std::string& where) {
    static constexpr std::string_view keys[] = {"symbol",   "kind",    "type", "meaning",
                                                "required", "choices", "min",  "max"};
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
    if ((type == "choice") != !choices->items().empty())
        return Failure(where + ": a choice input lists its choices, and only a choice input does");
    if (auto ok = check_bound(input, "min", where); !ok) return Failure(ok.error());
    if (auto ok = check_bound(input, "max", where); !ok) return Failure(ok.error());
    if (input.find("min") && input.find("max") &&
        *json_number_i64(input.find("min")->number_text()) > *json_number_i64(input.find("max")->number_text()))
        return Failure(where + ": \"min\" is above \"max\"");
    return input;
}

std::expected<Json, std::string> read_output(const Json& output, const Vocabulary& v, const std::string& where) {
    static constexpr std::string_view keys[] = {"symbol", "kind", "meaning"};
    if (auto ok = check_keys(output, keys, keys, where); !ok) return Failure(ok.error());
    for (std::string_view key : keys)
        if (auto t = text_member(output, key, where); !t) return Failure(t.error());
    const std::string& kind = output.find("kind")->as_string();
    if (!is_quantity_kind(v, kind, true)) return Failure(where + ": \"" + kind + "\" is not a kind");
    // No built-in output is computed from a formula: the model's procedures compute them.
    JsonObject record = output.members();
    record.emplace_back("expr", Json());
    return Json::object(std::move(record));
}

// A list of records whose symbols are each used once.
template <class ReadOne>
std::expected<Json, std::string> read_symbols(const Json& source, std::string_view key, const std::string& where,
                                              ReadOne read_one) {
    const Json& list = *source.find(key);
    if (!list.is_array() || list.items().empty())
        return Failure(where + ": \"" + std::string(key) + "\" must be a non-empty list");
    JsonArray records;
    std::set<std::string> symbols;
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        const std::string at = where + ": " + std::string(key) + "[" + std::to_string(i) + "]";
        auto record = read_one(list.items()[i], at);
        if (!record) return Failure(record.error());
        const std::string& symbol = record->find("symbol")->as_string();
        if (!symbols.insert(symbol).second) return Failure(at + ": the symbol \"" + symbol + "\" is used twice");
        records.push_back(std::move(*record));
    }
    return Json::array(std::move(records));
}

std::expected<Json, std::string> read_capability(const fs::path& path, const Vocabulary& v) {
    auto source = read_json_file(path);
    if (!source) return Failure(source.error());
    const std::string where = "caps/" + path.filename().string();
    static constexpr std::string_view keys[] = {"key", "name", "topic", "inputs", "outputs", "primary", "method",
                                                "assumptions", "structured_example", "keywords", "templates",
                                                "questions"};
    static constexpr std::string_view required[] = {"key", "name", "topic", "inputs", "outputs", "primary"};
    if (auto ok = check_keys(*source, keys, required, where); !ok) return Failure(ok.error());
    for (std::string_view key : {"key", "name", "topic", "primary"})
        if (auto t = text_member(*source, key, where); !t) return Failure(t.error());
    for (std::string_view key : {"method", "structured_example"})
        if (source->find(key))
            if (auto t = text_member(*source, key, where, true); !t) return Failure(t.error());
    const std::string& key = source->find("key")->as_string();
    if (key != path.stem().string()) return Failure(where + ": the key \"" + key + "\" differs from the file name");

    auto inputs = read_symbols(*source, "inputs", where,
                               [&](const Json& j, const std::string& at) { return read_input(j, v, at); });
    if (!inputs) return Failure(inputs.error());
    auto outputs = read_symbols(*source, "outputs", where,
                                [&](const Json& j, const std::string& at) { return read_output(j, v, at); });
    if (!outputs) return Failure(outputs.error());
    const std::string& primary = source->find("primary")->as_string();
    if (std::ranges::none_of(outputs->items(), [&](const Json& o) { return o.find("symbol")->as_string() == primary; }))
        return Failure(where + ": the primary \"" + primary + "\" is not one of its outputs");

    JsonObject record;
    for (std::string_view list : {"assumptions", "keywords", "templates", "questions"}) {
        auto texts = text_list_member(*source, list, where);
        if (!texts) return Failure(texts.error());
        record.emplace_back(std::string(list), std::move(*texts));
    }
    // Every capability of the built-in model runs natively: it has no conditions or
    // equations for the engine to evaluate.
    record.emplace_back("conditions", Json::array());
    record.emplace_back("equations", Json::array());
    record.emplace_back("native", Json::boolean(true));
    record.emplace_back("inputs", std::move(*inputs));
    record.emplace_back("outputs", std::move(*outputs));
    for (std::string_view text : {"key", "name", "topic", "primary"})
        record.emplace_back(std::string(text), *source->find(text));
    record.emplace_back("method", optional_text(*source, "method"));
    record.emplace_back("structured_example", optional_text(*source, "structured_example"));
    return Json::object(std::move(record));
}

}  // namespace

std::expected<Json, std::string> build_pack(const fs::path& content_dir) {
    auto vocabulary = read_vocabulary(content_dir / "vocabulary.json");
    if (!vocabulary) return Failure(vocabulary.error());

    std::vector<fs::path> sources;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(content_dir / "caps", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") sources.push_back(entry.path());
    if (ec) return Failure("cannot list " + (content_dir / "caps").string() + ": " + ec.message());
    if (sources.empty()) return Failure("no capability sources in " + (content_dir / "caps").string());
    // Procedures stand in the order of their keys, and each key is its file's name.
    std::ranges::sort(sources, {}, [](const fs::path& p) { return p.stem().string(); });

    JsonArray procedures;
    for (const fs::path& source : sources) {
        auto record = read_capability(source, *vocabulary);
        if (!record) return Failure(record.error());
        procedures.push_back(std::move(*record));
    }

    JsonObject pack = vocabulary->identity.members();
    pack.emplace_back("kinds", std::move(vocabulary->kinds));
    pack.emplace_back("labels", std::move(vocabulary->labels));
    pack.emplace_back("terms", std::move(vocabulary->terms));
    pack.emplace_back("procedures", Json::array(std::move(procedures)));
    // The built-in model has no relations: each capability is a native procedure.
    pack.emplace_back("relations", Json::array());
    pack.emplace_back("skipped", Json::array());
    // The documented questions are built from the capabilities' worked questions, which
    // the sources do not carry yet.
    pack.emplace_back("forms", Json::array());
    return Json::object(std::move(pack));
}

}  // namespace vel::content
