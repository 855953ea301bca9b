// The model pack reader. The document is read leniently: a text, list or boolean field
// of the wrong JSON type takes its default, and only missing structure (kinds,
// relations, a relation's symbols and forms, required expression lists) or a malformed
// expression ends the load, with a short lower-case text.
#include "engine/engine.hpp"

#include "engine/engine_private.hpp"
#include "num/num.hpp"
#include "runtime/runtime.hpp"

#include <cmath>
#include <span>

namespace vel {

namespace {

using engine_detail::read_float_notation;

// The result of each reader that can fail: the value, or the text that ends the load. Callers move
// an error up unchanged, so the first failure met is the one load_distribution returns.
template <class T>
using Read = std::expected<T, std::string>;

const Json* field(const Json& object, std::string_view key) { return object.find(key); }

// Absent, of another type and written as "" all come back as the same empty string. Callers that
// need a fallback test for empty, as read_symbol does for role and sign.
std::string text_field(const Json& object, std::string_view key) {
    const Json* f = field(object, key);
    return f && f->is_string() ? f->as_string() : std::string();
}

// The items of an array member; none when it is absent or not an array.
std::span<const Json> array_field(const Json& object, std::string_view key) {
    // The span borrows the items held by the object and copies nothing, so it may be used only
    // while that document is alive. Within load_distribution the parsed document outlives every
    // such span.
    const Json* f = field(object, key);
    if (!f || !f->is_array()) return {};
    return f->items();
}

// Items that are not text are dropped and the later ones move up, so a position in the result
// matches the document's position only when every item before it is text.
std::vector<std::string> text_list_field(const Json& object, std::string_view key) {
    std::vector<std::string> out;
    for (const Json& item : array_field(object, key))
        if (item.is_string()) out.push_back(item.as_string());
    return out;
}

// Only a JSON boolean counts. A number 1 or a text "true" gives the fallback, just as an absent
// field does.
bool bool_field(const Json& object, std::string_view key, bool fallback) {
    const Json* f = field(object, key);
    return f && f->is_bool() ? f->as_bool() : fallback;
}

// An absent node reads as null, which the expression reader refuses with its own text.
Read<ExprNode> node_field(const Json& object, std::string_view key) {
    // Static, so that one null node serves every call. Both arms of the conditional are then const
    // Json lvalues, and the node is passed by reference without being copied.
    static const Json null;
    const Json* f = field(object, key);
    return expr_from_json(f ? *f : null);
}

// Reads the items in order and stops at the first malformed expression, dropping those already
// read. The caller must have checked that the node is an array; both callers do.
Read<std::vector<ExprNode>> node_list(const Json& array) {
    std::vector<ExprNode> out;
    out.reserve(array.items().size());
    for (const Json& item : array.items()) {
        auto node = expr_from_json(item);
        if (!node) return std::unexpected(std::move(node.error()));
        out.push_back(std::move(*node));
    }
    return out;
}

// Unlike array_field, this tells an absent list from an empty one: [] gives an empty vector, while
// a missing field or another type ends the load.
Read<std::vector<ExprNode>> required_node_list(const Json& object, std::string_view key) {
    const Json* f = field(object, key);
    if (!f || !f->is_array()) return std::unexpected(std::string("expected a list"));
    return node_list(*f);
}

// ---- kinds -----------------------------------------------------------------------------

Read<Kind> read_kind(const std::string& name, const Json& entry) {
    Kind kind;
    kind.name = name;
    std::vector<std::string> dim = text_list_field(entry, "dim");
    // The loop stops at whichever is shorter. Exponents past dimension_count are ignored, and a
    // short list leaves the remaining ones as Kind initialises them.
    for (std::size_t i = 0; i < dim.size() && i < dimension_count; ++i) {
        // Exponents are written as text and parsed as rationals, so a fractional power can be held
        // exactly. One that does not parse fails the whole pack, with the kind's name in the text.
        auto e = parse_rational(dim[i]);
        if (!e) return std::unexpected("bad dimension of " + name);
        kind.dim[i] = *e;
    }
    kind.unit = text_field(entry, "unit");
    kind.difference = bool_field(entry, "difference", false);
    return kind;
}

// ---- relations -------------------------------------------------------------------------

Read<SymbolDefault> read_default(const Json& object, const Json& relation) {
    // The relation is passed only so that its key can open the "bad default" text. The value stays
    // in the unit written beside it; solve_relation converts it to SI when it applies the default.
    SymbolDefault d;
    const Json* value = field(object, "value");
    if (value && value->is_number()) {
        // The value may be a JSON number or a text in float notation. A number that
        // json_number_f64 gives no value for is stored as 0.0, whereas a text that cannot be read
        // ends the load.
        d.value = json_number_f64(value->number_text()).value_or(0.0);
    } else if (value && value->is_string()) {
        std::string_view text = trim_white_space(value->as_string());
        auto x = read_float_notation(text);
        // The test for empty runs on the trimmed text, so a value of blanks alone gets the first
        // wording and something like "abc" the second.
        if (!x) return std::unexpected(std::string(text.empty() ? "cannot parse float from empty string" : "invalid float literal"));
        d.value = *x;
    } else {
        return std::unexpected(text_field(relation, "key") + ": bad default");
    }
    d.unit = text_field(object, "unit");
    // Kept optional rather than as empty text, because solve_relation words a default without an
    // assumption differently, as "default" and the symbol's name.
    if (const Json* a = field(object, "assumption"); a && a->is_string()) d.assumption = a->as_string();
    d.unless = text_list_field(object, "unless");
    return d;
}

Read<RelationSymbol> read_symbol(const std::string& name, const Json& symbols, const Json& relation) {
    const Json* object = symbols.find(name);
    // A name in "order" without an entry in "symbols" would leave the relation with a
    // quantity nothing describes; the document never has one, so refuse it.
    if (!object) return std::unexpected("no symbol " + name);
    RelationSymbol s;
    s.name = name;
    s.kind = text_field(*object, "kind");
    s.desc = text_field(*object, "desc");
    s.role = text_field(*object, "role");
    // An empty role must become "plain" here: resolve_symbol turns "kind/" into the role "plain"
    // and compares it with this field, so an empty role would never match.
    if (s.role.empty()) s.role = "plain";
    s.sign = text_field(*object, "sign");
    if (s.sign.empty()) s.sign = "any";
    // A "default" that is absent or not an object simply leaves the symbol without one. Once it is
    // an object, its value must be readable or the relation fails.
    if (const Json* d = field(*object, "default"); d && d->is_object()) {
        auto def = read_default(*d, relation);
        if (!def) return std::unexpected(std::move(def.error()));
        s.default_ = std::move(*def);
    }
    return s;
}

// Two levels of strictness meet here. "alt" and "variants" may be missing or of the wrong type and
// are then left empty, but an expression inside them must be well formed. "form", "terms" and
// "bounded_terms" must be present, though the two lists may be empty.
Read<RelationForm> read_form(const Json& item) {
    RelationForm f;
    if (const Json* alt = field(item, "alt"); alt && alt->is_object()) {
        auto node = expr_from_json(*alt);
        if (!node) return std::unexpected(std::move(node.error()));
        f.alt = std::move(*node);
    }
    if (const Json* variants = field(item, "variants"); variants && variants->is_array()) {
        auto nodes = node_list(*variants);
        if (!nodes) return std::unexpected(std::move(nodes.error()));
        f.variants = std::move(*nodes);
    }
    auto form = node_field(item, "form");
    if (!form) return std::unexpected(std::move(form.error()));
    f.form = std::move(*form);
    auto terms = required_node_list(item, "terms");
    if (!terms) return std::unexpected(std::move(terms.error()));
    f.terms = std::move(*terms);
    auto bounded = required_node_list(item, "bounded_terms");
    if (!bounded) return std::unexpected(std::move(bounded.error()));
    f.bounded_terms = std::move(*bounded);
    return f;
}

Read<Relation> read_relation(const Json& item) {
    Relation r;
    const Json* symbols = field(item, "symbols");
    if (!symbols || !symbols->is_object()) return std::unexpected(std::string("no symbols"));
    // "order" decides both which symbols are read and their sequence in r.symbols. An entry of
    // "symbols" that "order" does not name is left out without an error.
    for (const std::string& name : text_list_field(item, "order")) {
        auto s = read_symbol(name, *symbols, item);
        if (!s) return std::unexpected(std::move(s.error()));
        r.symbols.push_back(std::move(*s));
    }

    const Json* forms = field(item, "forms");
    if (!forms || !forms->is_object()) return std::unexpected(std::string("no forms"));
    // Each member maps the symbol to be computed to its list of forms, and the forms keep the
    // document's order within that list. The target is not checked against r.symbols.
    for (const auto& [target, list] : forms->members()) {
        if (!list.is_array()) return std::unexpected(std::string("bad forms"));
        std::vector<RelationForm> read;
        read.reserve(list.items().size());
        for (const Json& f : list.items()) {
            auto form = read_form(f);
            if (!form) return std::unexpected(std::move(form.error()));
            read.push_back(std::move(*form));
        }
        // If a target came up twice, the later list would replace the earlier one; the two are not
        // merged.
        r.forms.insert_or_assign(target, std::move(read));
    }

    r.key = text_field(item, "key");
    r.name = text_field(item, "name");
    r.equation = text_field(item, "equation");
    r.lhs = text_field(item, "lhs");
    r.assumptions = text_list_field(item, "assumptions");
    r.requires_ = text_list_field(item, "requires");
    r.excludes = text_list_field(item, "excludes");
    r.dimensions_consistent = bool_field(item, "dimensions_consistent", false);
    // Both residual lists are required even when they have nothing to hold, so a relation without
    // such terms must write [].
    auto residual_terms = required_node_list(item, "residual_terms");
    if (!residual_terms) return std::unexpected(std::move(residual_terms.error()));
    r.residual_terms = std::move(*residual_terms);
    auto residual_bounded = required_node_list(item, "residual_bounded");
    if (!residual_bounded) return std::unexpected(std::move(residual_bounded.error()));
    r.residual_bounded = std::move(*residual_bounded);
    r.family = text_field(item, "family");
    r.examples = text_list_field(item, "examples");
    return r;
}

// ---- procedures ------------------------------------------------------------------------

// A bound from a JSON number: an integer keeps its decimal text, any other finite
// number is written the way the script runtime writes a float.
std::optional<InputBound> bound_field(const Json& object, std::string_view key) {
    const Json* f = field(object, key);
    if (!f || !f->is_number()) return std::nullopt;
    // The integer reading is tried first so that the text stays exact where the double cannot.
    // 9007199254740993 is held as 9007199254740992.0 but is still shown with its final 3. A bound
    // such as 2.5 goes on to the next line.
    if (auto i = json_number_i64(f->number_text())) return InputBound{static_cast<double>(*i), std::to_string(*i)};
    if (auto x = json_number_f64(f->number_text())) return InputBound{*x, format_float(*x)};
    return std::nullopt;
}

// A length limit. An absent field, another type or a number that json_number_u64 does not accept
// all mean that no limit is set.
std::optional<std::uint64_t> count_field(const Json& object, std::string_view key) {
    const Json* f = field(object, key);
    if (!f || !f->is_number()) return std::nullopt;
    return json_number_u64(f->number_text());
}

// Returns a plain InputSpec because nothing in an input can end the load: each field has a default
// or stays unset.
InputSpec read_input(const Json& item) {
    InputSpec s;
    s.symbol = text_field(item, "symbol");
    s.kind = text_field(item, "kind");
    s.meaning = text_field(item, "meaning");
    // An input is required unless the document says false, so leaving the field out is the strict
    // choice.
    s.required = bool_field(item, "required", true);
    s.type = text_field(item, "type");
    s.choices = text_list_field(item, "choices");
    s.min = bound_field(item, "min");
    s.max = bound_field(item, "max");
    s.min_length = count_field(item, "min_length");
    s.max_length = count_field(item, "max_length");
    if (const Json* unit = field(item, "unit"); unit && unit->is_object()) {
        NamedUnit named{text_field(*unit, "text"), text_field(*unit, "quantity"), std::nullopt};
        // A text that parse_unit cannot read is kept with no unit instead of being refused, which
        // is how a unit known only by its name gets through.
        if (auto parsed = parse_unit(named.text)) named.unit = *parsed;
        // Without a text there is nothing to convert to or to show, so the whole entry is dropped,
        // even if it has a quantity.
        if (!named.text.empty()) s.named_unit = std::move(named);
    }
    s.hours = bool_field(item, "hours", false);
    return s;
}

Read<Procedure> read_procedure(const Json& item) {
    Procedure p;
    for (const Json& input : array_field(item, "inputs")) p.inputs.push_back(read_input(input));

    for (const Json& output : array_field(item, "outputs")) {
        OutputSpec o;
        // An absent or null "expr" marks an output with no formula. Any other value, even of the
        // wrong type, goes to the expression reader and can end the load, which is stricter than
        // the handling of "alt" in read_form.
        if (const Json* expr = field(output, "expr"); expr && !expr->is_null()) {
            auto node = expr_from_json(*expr);
            if (!node) return std::unexpected(std::move(node.error()));
            o.expr = std::move(*node);
        }
        o.symbol = text_field(output, "symbol");
        o.kind = text_field(output, "kind");
        o.meaning = text_field(output, "meaning");
        // Only a finite period above zero is taken: 360 is stored, while 0, -24 or a text leave
        // wraps at 0, its mark for an output that is not reduced.
        if (const Json* wraps = field(output, "wraps"); wraps && wraps->is_number())
            if (auto period = json_number_f64(wraps->number_text()); period && *period > 0 && std::isfinite(*period))
                o.wraps = *period;
        p.outputs.push_back(std::move(o));
    }

    // The list itself may be missing, but each condition in it needs a readable "diff". The
    // operator is stored as written, without a check that it is one of the known ones.
    for (const Json& condition : array_field(item, "conditions")) {
        ConditionSpec c;
        c.text = text_field(condition, "text");
        auto diff = node_field(condition, "diff");
        if (!diff) return std::unexpected(std::move(diff.error()));
        c.diff = std::move(*diff);
        c.op = text_field(condition, "op");
        p.conditions.push_back(std::move(c));
    }

    for (const Json& equation : array_field(item, "equations")) {
        auto lhs = node_field(equation, "lhs");
        if (!lhs) return std::unexpected(std::move(lhs.error()));
        auto rhs = node_field(equation, "rhs");
        if (!rhs) return std::unexpected(std::move(rhs.error()));
        p.equations.push_back(EquationSpec{std::move(*lhs), std::move(*rhs)});
    }

    p.key = text_field(item, "key");
    p.name = text_field(item, "name");
    p.method = text_field(item, "method");
    p.primary = text_field(item, "primary");
    p.assumptions = text_list_field(item, "assumptions");
    p.structured_example = text_field(item, "structured_example");
    p.native = bool_field(item, "native", false);
    p.topic = text_field(item, "topic");
    p.keywords = text_list_field(item, "keywords");
    p.templates = text_list_field(item, "templates");
    p.questions = text_list_field(item, "questions");
    return p;
}

// An error that carries no line number gives its bare description; the others give their full
// message.
std::string json_error_text(const JsonError& e) { return e.line != 0 ? e.message() : e.description; }

}  // namespace

// The sections are read in a fixed order, so when several are faulty the earliest decides the
// error text. The model is built in a local and returned only at the end, so a caller never sees
// one partly filled. References between sections, such as a symbol's kind, are not checked here.
std::expected<Model, std::string> load_distribution(std::string_view text) {
    auto parsed = parse_json(text);
    if (!parsed) return std::unexpected(json_error_text(parsed.error()));
    const Json& doc = *parsed;
    Model model;

    const Json* kinds = doc.find("kinds");
    if (!kinds || !kinds->is_object()) return std::unexpected(std::string("no kinds"));
    for (const auto& [name, entry] : kinds->members()) {
        auto kind = read_kind(name, entry);
        if (!kind) return std::unexpected(std::move(kind.error()));
        model.kinds.insert_or_assign(name, std::move(*kind));
    }

    const Json* relations = doc.find("relations");
    if (!relations || !relations->is_array()) return std::unexpected(std::string("no relations"));
    model.relations.reserve(relations->items().size());
    for (const Json& item : relations->items()) {
        auto relation = read_relation(item);
        if (!relation) return std::unexpected(std::move(relation.error()));
        model.relations.push_back(std::move(*relation));
    }

    // Procedures may be missing altogether, unlike kinds and relations. One that is present must
    // still have well-formed expressions.
    const auto procedures = array_field(doc, "procedures");
    model.procedures.reserve(procedures.size());
    for (const Json& item : procedures) {
        auto procedure = read_procedure(item);
        if (!procedure) return std::unexpected(std::move(procedure.error()));
        model.procedures.push_back(std::move(*procedure));
    }

    if (const Json* labels = doc.find("labels"); labels && labels->is_object()) {
        for (const auto& [phrase, pair] : labels->members()) {
            // A label must be a pair of kind and role. An entry of any other shape is skipped
            // without ending the load, and a member of the pair that is not text becomes empty.
            if (!pair.is_array() || pair.items().size() != 2) continue;
            const Json& kind = pair.items()[0];
            const Json& role = pair.items()[1];
            model.labels.insert_or_assign(phrase, std::pair(kind.is_string() ? kind.as_string() : std::string(),
                                                            role.is_string() ? role.as_string() : std::string()));
        }
    }

    model.model = text_field(doc, "model");
    model.distribution = text_field(doc, "distribution");
    model.version = text_field(doc, "version");
    // Copied whole, whatever its JSON type, because the parsed document is destroyed on return and
    // the model must own what it keeps.
    if (const Json* terms = doc.find("terms")) model.terms = *terms;
    if (const Json* forms = doc.find("forms"); forms && forms->is_array()) model.forms = forms->items();
    return model;
}

}  // namespace vel
