// The form of a capability: the model pack says which inputs exist, of what type and kind;
// the display document's worked example says what they start with. Nothing is validated
// here: the engine judges the values when the form is computed.
#include "data/data.hpp"

#include <algorithm>

namespace vel::desk {
namespace {

struct Start {
    std::string value;
    std::string unit;
};

// The worked example's value of a symbol, and its unit or else the kind's.
Start example_start(const CapData* cap, std::string_view symbol, const std::string& kind_unit) {
    if (cap != nullptr)
        if (auto it = cap->example.find(symbol); it != cap->example.end())
            return {it->second.value, it->second.unit.empty() ? kind_unit : it->second.unit};
    return {std::string(), kind_unit};
}

FormField make_field(std::string symbol, std::string meaning, std::string kind_unit, std::string input_type,
                     std::vector<std::string> choices, Start start, bool required) {
    FormField field;
    field.symbol = std::move(symbol);
    field.meaning = std::move(meaning);
    field.kind_unit = std::move(kind_unit);
    field.input_type = std::move(input_type);
    field.choices = std::move(choices);
    field.value = start.value;
    field.unit = start.unit;
    field.example_value = std::move(start.value);
    field.example_unit = std::move(start.unit);
    field.required = required;
    return field;
}

CapabilityForm relation_form(const Pack& pack, const CapData* cap, const Relation& relation) {
    CapabilityForm form;
    for (const RelationSymbol& symbol : relation.symbols) {
        std::string kind_unit = kind_unit_text(pack, symbol.kind);
        std::string meaning = symbol.desc;
        if (meaning.empty()) {
            meaning = symbol.kind;
            std::ranges::replace(meaning, '_', ' ');
        }
        Start start = example_start(cap, symbol.name, kind_unit);
        form.fields.push_back(make_field(symbol.name, std::move(meaning), std::move(kind_unit), "number", {},
                                         std::move(start), !symbol.default_.has_value()));
    }
    std::string target = relation.lhs;
    if (cap != nullptr && cap->target &&
        std::ranges::any_of(relation.symbols, [&](const RelationSymbol& s) { return s.name == *cap->target; }))
        target = *cap->target;
    form.target = target;
    form.example_target = std::move(target);
    form.is_relation = true;
    return form;
}

CapabilityForm procedure_form(const Pack& pack, const CapData* cap, const Procedure& procedure) {
    CapabilityForm form;
    for (const InputSpec& input : procedure.inputs) {
        std::string kind_unit = kind_unit_text(pack, input.kind);
        Start start = example_start(cap, input.symbol, kind_unit);
        form.fields.push_back(make_field(input.symbol, input.meaning, std::move(kind_unit),
                                         input.type.empty() ? std::string("number") : input.type, input.choices,
                                         std::move(start), input.required));
    }
    // A procedure computes all its outputs: a target of its display record is not used.
    form.is_relation = false;
    return form;
}

}  // namespace

std::optional<CapabilityForm> example_inputs(const Pack& pack, const CapData* cap, std::string_view key) {
    std::optional<CapabilityForm> form;
    for (const Relation& relation : pack.relations)
        if (relation.key == key) {
            form = relation_form(pack, cap, relation);
            break;
        }
    if (!form)
        for (const Procedure& procedure : pack.procedures)
            if (procedure.key == key) {
                form = procedure_form(pack, cap, procedure);
                break;
            }
    if (!form) return std::nullopt;
    form->key = std::string(key);
    form->model_id = "astronomy";
    return form;
}

std::optional<CapabilityForm> example_inputs(std::string_view key) {
    const Model& model = builtin_models()[0].model();
    return example_inputs(model, find_cap_data(key), key);
}

}  // namespace vel::desk
