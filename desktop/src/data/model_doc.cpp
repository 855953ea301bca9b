// The built-in model's table entry and its display document: what people read about each
// capability (name, purpose, formula, conditions, output labels, worked question and
// example, explanation templates), joined to the engine's capabilities by key.
//
// The document is read strictly: one fault anywhere and nothing of it is used. A page
// without its formula is better than a page whose formula belongs to half a document.
#include "data/data.hpp"
#include "data/doc_reader.hpp"

#include "astronomy.hpp"


namespace vel::desk {
namespace {

using detail::DocReader;
using detail::Read;
using detail::Step;

// Reads a text into `out`; a helper for the many text fields.
Step text_into(DocReader& r, std::string& out) {
    auto text = r.read_string();
    if (!text) return std::unexpected(text.error());
    out = std::move(*text);
    return {};
}

// A two-element array [text, X] read by `second`.
template <class Second>
Step pair_of(DocReader& r, std::string& first, Second second) {
    const std::size_t start = r.position();
    std::size_t count = 0;
    auto ok = r.read_array("a tuple of size 2", [&](std::size_t i) -> Step {
        ++count;
        if (i == 0) return text_into(r, first);
        if (i == 1) return second();
        return r.skip_value();
    });
    if (!ok) return ok;
    if (count != 2) return r.fault_at(start, "invalid length " + std::to_string(count) + ", expected a tuple of size 2");
    return {};
}

Step read_eq_run(DocReader& r, EqRun& run) {
    return pair_of(r, run.text, [&]() -> Step {
        auto style = r.read_small_unsigned(255);
        if (!style) return std::unexpected(style.error());
        run.style = static_cast<std::uint8_t>(*style);
        return {};
    });
}

Step read_output(DocReader& r, Output& out) {
    static constexpr std::string_view names[] = {"symbol", "meaning", "unit"};
    static constexpr bool required[] = {false, false, false};
    std::string* texts[] = {&out.symbol, &out.meaning, &out.unit};
    return detail::read_record(r, "struct Output", names, required, [&](std::size_t i) { return text_into(r, *texts[i]); });
}

template <class Item>
Step list_of(DocReader& r, std::vector<Item>& out, Step (*read_one)(DocReader&, Item&)) {
    return r.read_array("a sequence", [&](std::size_t) -> Step {
        Item item;
        if (auto ok = read_one(r, item); !ok) return ok;
        out.push_back(std::move(item));
        return {};
    });
}

// A map keyed by capability key or symbol: a key given again replaces the earlier entry.
template <class Value, class ReadValue>
Step map_of(DocReader& r, TextMap<Value>& out, ReadValue read_value) {
    return r.read_object("a map", [&](const std::string& key, std::size_t) -> Step {
        Value value;
        if (auto ok = read_value(value); !ok) return ok;
        out.insert_or_assign(key, std::move(value));
        return {};
    });
}

Step read_cap(DocReader& r, CapData& cap) {
    static constexpr std::string_view names[] = {"name", "kind", "purpose", "eq", "math", "conditions",
                                                 "cond_math", "outputs", "question", "target", "example"};
    static constexpr bool required[] = {true, false, false, false, false, false, false, false, false, false, false};
    return detail::read_record(r, "struct CapData", names, required, [&](std::size_t i) -> Step {
        switch (i) {
            case 0: return text_into(r, cap.name);
            case 1: return text_into(r, cap.kind);
            case 2: return text_into(r, cap.purpose);
            case 3: return list_of(r, cap.eq, &read_eq_run);
            case 4: {
                auto tree = r.read_value();
                if (!tree) return std::unexpected(tree.error());
                // null counts as no tree at all
                if (tree->is_null())
                    cap.math.reset();
                else
                    cap.math = std::move(*tree);
                return {};
            }
            case 5:
                return r.read_array("a sequence", [&](std::size_t) -> Step {
                    auto condition = r.read_value();
                    if (!condition) return std::unexpected(condition.error());
                    cap.conditions.push_back(std::move(*condition));
                    return {};
                });
            case 6:
                return r.read_array("a sequence", [&](std::size_t) -> Step {
                    auto tree = r.read_value();
                    if (!tree) return std::unexpected(tree.error());
                    cap.cond_math.push_back(tree->is_null() ? std::nullopt : std::optional<Json>(std::move(*tree)));
                    return {};
                });
            case 7: return list_of(r, cap.outputs, &read_output);
            case 8: return text_into(r, cap.question);
            case 9: {
                auto target = r.read_optional_string();
                if (!target) return std::unexpected(target.error());
                cap.target = std::move(*target);
                return {};
            }
            default:
                return map_of(r, cap.example, [&](ExampleValue& v) {
                    return pair_of(r, v.value, [&] { return text_into(r, v.unit); });
                });
        }
    });
}

Step read_explain(DocReader& r, Explain& explain) {
    static constexpr std::string_view names[] = {"standard", "short"};
    static constexpr bool required[] = {false, false};
    std::optional<std::string>* texts[] = {&explain.standard, &explain.short_};
    return detail::read_record(r, "struct Explain", names, required, [&](std::size_t i) -> Step {
        auto text = r.read_optional_string();
        if (!text) return std::unexpected(text.error());
        *texts[i] = std::move(*text);
        return {};
    });
}

Step read_doc(DocReader& r, ModelDoc& doc) {
    static constexpr std::string_view names[] = {"id", "dist", "display", "version", "caps", "explain"};
    static constexpr bool required[] = {true, false, true, false, true, false};
    std::string* texts[] = {&doc.id, &doc.dist, &doc.display, &doc.version};
    return detail::read_record(r, "struct ModelDoc", names, required, [&](std::size_t i) -> Step {
        if (i < 4) return text_into(r, *texts[i]);
        if (i == 4) return map_of(r, doc.caps, [&](CapData& cap) { return read_cap(r, cap); });
        return map_of(r, doc.explain, [&](Explain& e) { return read_explain(r, e); });
    });
}

}  // namespace

std::span<const BuiltinModel> builtin_models() {
    static const BuiltinModel table[] = {{"astronomy", &astro::astronomy_model, display_document()}};
    return table;
}

std::expected<ModelDoc, std::string> read_model_doc(std::string_view text) {
    DocReader r(text);
    ModelDoc doc;
    auto ok = read_doc(r, doc);
    if (ok) ok = r.finish();
    if (!ok) return std::unexpected(ok.error().message());
    return doc;
}

ModelDoc load_model(std::string_view text) {
    auto doc = read_model_doc(text);
    return doc ? std::move(*doc) : ModelDoc{};
}

const ModelDoc& model_doc() {
    // One slot per built-in model, found by the entry's place in the table; with one
    // model that is a single cell. Never destroyed: workers may read it at exit.
    static const ModelDoc& doc = *new ModelDoc(load_model(builtin_models()[0].document));
    return doc;
}

const CapData* find_cap_data(std::string_view key) {
    const auto& caps = model_doc().caps;
    auto it = caps.find(key);
    return it == caps.end() ? nullptr : &it->second;
}

const Explain* find_explain(std::string_view key) {
    const auto& explain = model_doc().explain;
    auto it = explain.find(key);
    return it == explain.end() ? nullptr : &it->second;
}

}  // namespace vel::desk
