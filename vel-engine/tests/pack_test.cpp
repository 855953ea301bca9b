/*
 * Checks load_distribution, which turns the JSON text of a distribution into a Model or an error
 * string. Small helpers splice a fragment into a minimal document, so that a test shows just the
 * part it is about. The tests draw a line between faults that refuse the document with an exact
 * text and fields of the wrong type that quietly take a default. Cases meant to load go through
 * load(), while those meant to fail call load_distribution directly, because load() reports an
 * error as a test failure.
 */
#include "engine_fixtures.hpp"
#include "engine/engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace vel {
namespace {


// A failed load is recorded with the document and its error, and the test goes on with an empty
// Model. Later lookups by at() then throw instead of reading past the end, which the test
// framework reports as a further failure.
Model load(const std::string& text) {
    auto model = load_distribution(text);
    EXPECT_TRUE(model.has_value()) << text << "\n-> " << (model ? "" : model.error());
    return model ? std::move(*model) : Model{};
}

// A document that loads: the minimum, with one procedure spliced in.
std::string with_procedure(const std::string& procedure) {
    // The argument is pasted in as raw JSON, so it must be complete, valid text for a list
    // element.
    return R"({"kinds": {}, "relations": [], "procedures": [)" + procedure + "]}";
}
std::string with_relation(const std::string& relation) {
    return R"({"kinds": {}, "relations": [)" + relation + "]}";
}
// Members without which a relation is refused. The text carries no comma before and no closing
// brace after, so the caller adds both.
const std::string relation_tail = R"("forms": {}, "residual_terms": [], "residual_bounded": [])";

TEST(LoadDistribution, RefusesEachMalformedDocumentWithItsText) {
    struct Case {
        std::string document;
        std::string error;
    };
    // Loading stops at the first fault, so a document must hold whatever is checked before the one
    // it aims at. For instance, a relation with symbols alone stops at "no forms", and it takes
    // symbols and forms together to reach the "expected a list" of a missing residual_terms. The
    // relation's key prefixes a bad default, as in "k: bad default".
    const Case cases[] = {
        {"{}", "no kinds"},
        {"[]", "no kinds"},
        {R"({"kinds": []})", "no kinds"},
        {R"({"kinds": {"length": {"dim": ["x"]}}, "relations": []})", "bad dimension of length"},
        {R"({"kinds": {"speed": {"dim": ["0", "1/0"]}}, "relations": []})", "bad dimension of speed"},
        {R"({"kinds": {}})", "no relations"},
        {R"({"kinds": {}, "relations": {}})", "no relations"},
        {with_relation(R"({"order": []})"), "no symbols"},
        {with_relation(R"({"symbols": [], "order": []})"), "no symbols"},
        {with_relation(R"({"key": "k", "symbols": {"x": {"default": {"value": true}}}, "order": ["x"]})"), "k: bad default"},
        {with_relation(R"({"key": "k", "symbols": {"x": {"default": {}}}, "order": ["x"]})"), "k: bad default"},
        {with_relation(R"({"symbols": {"x": {"default": {"value": ""}}}, "order": ["x"]})"),
         "cannot parse float from empty string"},
        {with_relation(R"({"symbols": {"x": {"default": {"value": "  "}}}, "order": ["x"]})"),
         "cannot parse float from empty string"},
        {with_relation(R"({"symbols": {"x": {"default": {"value": "abc"}}}, "order": ["x"]})"), "invalid float literal"},
        {with_relation(R"({"symbols": {}})"), "no forms"},
        {with_relation(R"({"symbols": {}, "forms": []})"), "no forms"},
        {with_relation(R"({"symbols": {}, "forms": {"x": {}}})"), "bad forms"},
        {with_relation(R"({"symbols": {}, "forms": {"x": [{"terms": [], "bounded_terms": []}]}})"),
         "an expression node must be an object"},
        {with_relation(R"({"symbols": {}, "forms": {"x": [{"form": {"s": "x"}, "bounded_terms": []}]}})"),
         "expected a list"},
        {with_relation(R"({"symbols": {}, "forms": {"x": [{"form": {"s": "x"}, "terms": []}]}})"), "expected a list"},
        {with_relation(R"({"symbols": {}, "forms": {"x": [{"form": {"s": "x"}, "terms": [{"k": "tau"}], "bounded_terms": []}]}})"),
         "unknown constant tau"},
        {with_relation(R"({"symbols": {}, "forms": {}, "residual_bounded": []})"), "expected a list"},
        {with_relation(R"({"symbols": {}, "forms": {}, "residual_terms": []})"), "expected a list"},
        {with_relation(R"({"symbols": {}, "forms": {}, "residual_terms": [{"n": "2"}], "residual_bounded": []})"), "bad number"},
        {with_procedure(R"({"outputs": [{"expr": {}}]})"), "unknown expression node"},
        {with_procedure(R"({"conditions": [{"text": "x > 0", "op": ">"}]})"), "an expression node must be an object"},
        {with_procedure(R"({"equations": [{"lhs": {"s": "x"}}]})"), "an expression node must be an object"},
        {with_procedure(R"({"equations": [{"lhs": {"f": "sqrt", "a": []}, "rhs": {"s": "x"}}]})"), "unsupported function sqrt"},
    };
    for (const Case& c : cases) {
        auto model = load_distribution(c.document);
        // Ends the whole test if a document loads, since error() may not be read from a result
        // that holds a value.
        ASSERT_FALSE(model.has_value()) << c.document;
        EXPECT_EQ(model.error(), c.error) << c.document;
    }
}

TEST(LoadDistribution, JsonFaultCarriesItsPosition) {
    auto model = load_distribution("{\"kinds\": {},\n  \"relations\": [}");
    ASSERT_FALSE(model.has_value());
    EXPECT_NE(model.error().find(" at line 2 column "), std::string::npos) << model.error();
}

TEST(LoadDistribution, TheFirstFailureInDocumentOrderWins) {
    // A bad kind is found before missing relations, a relation's symbols before its forms.
    EXPECT_EQ(load_distribution(R"({"kinds": {"a": {"dim": ["q"]}}})").error(), "bad dimension of a");
    // This relation also lacks forms, so checking them before the symbols would give "no forms"
    // instead.
    EXPECT_EQ(load_distribution(with_relation(R"({"key": "k", "symbols": {"x": {"default": {"value": null}}}, "order": ["x"]})"))
                  .error(),
              "k: bad default");
}

TEST(LoadDistribution, MinimalDocumentHasEverythingEmpty) {
    Model m = load(R"({"kinds": {}, "relations": []})");
    EXPECT_TRUE(m.kinds.empty());
    EXPECT_TRUE(m.relations.empty());
    EXPECT_TRUE(m.procedures.empty());
    EXPECT_TRUE(m.labels.empty());
    EXPECT_TRUE(m.terms.is_null());
    EXPECT_TRUE(m.forms.empty());
    EXPECT_EQ(m.native, nullptr);
    EXPECT_EQ(m.model, "");
}

TEST(LoadDistribution, KindDimensions) {
    // Exponents fill eight slots from the left and the rest become zero. In b the bare number 2 is
    // skipped and takes no slot, so "3" lands second. In c the eight slots are full before "x" is
    // reached, so it causes no error, though the same text in a first slot is refused as a bad
    // dimension. In e a dim that is not a list gives the default Dimension.
    Model m = load(R"({"relations": [], "kinds": {
        "a": {"dim": ["0", "1", "-2"], "unit": "m/s^2"},
        "b": {"dim": ["1", 2, "3"]},
        "c": {"dim": ["1", "2", "3", "4", "5", "6", "7", "8", "x"]},
        "d": {"dim": ["1/2", " 2.5 "], "difference": true, "unit": 5},
        "e": {"dim": "1"}}})");
    auto dim = [&](const char* kind) { return m.kinds.at(kind).dim; };
    const Exponent zero{0, 1};
    EXPECT_EQ(dim("a"), (Dimension{Exponent{0, 1}, {1, 1}, {-2, 1}, zero, zero, zero, zero, zero}));
    EXPECT_EQ(dim("b"), (Dimension{Exponent{1, 1}, {3, 1}, zero, zero, zero, zero, zero, zero}));
    EXPECT_EQ(dim("c"), (Dimension{Exponent{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}));
    EXPECT_EQ(dim("d"), (Dimension{Exponent{1, 2}, {5, 2}, zero, zero, zero, zero, zero, zero}));
    EXPECT_EQ(dim("e"), Dimension{});
    EXPECT_EQ(m.kinds.at("a").unit, "m/s^2");
    EXPECT_EQ(m.kinds.at("a").name, "a");
    EXPECT_FALSE(m.kinds.at("a").difference);
    EXPECT_TRUE(m.kinds.at("d").difference);
    EXPECT_EQ(m.kinds.at("d").unit, "");  // a number where a text belongs takes the default
}

TEST(LoadDistribution, InputBoundsAndCounts) {
    // Limits that do not read as a finite number are dropped without refusing the document: "1" in
    // quotes is no bound, and neither is 1e999. Input a keeps min 1 although its max is 0.5.
    // Lengths must be whole and not negative, which drops -1, 2.5 and "4"; 18446744073709551615 is
    // 2**64 - 1, the largest that fits.
    Model m = load(with_procedure(R"({"inputs": [
        {"symbol": "a", "min": 1, "max": 0.5, "min_length": 3, "max_length": -1},
        {"symbol": "b", "min": 2.0, "max": "1", "min_length": 2.5, "max_length": "4"},
        {"symbol": "c", "min": 1e999, "max": -7, "min_length": 18446744073709551615},
        {"symbol": "d", "min": 1e-7, "max": 99999999999999999999}
    ]})"));
    const auto& in = m.procedures.at(0).inputs;
    ASSERT_EQ(in.size(), 4u);
    auto bound = [](const std::optional<InputBound>& b) { return b ? std::to_string(b->value) + " " + b->text : std::string("none"); };
    EXPECT_EQ(bound(in[0].min), "1.000000 1");
    EXPECT_EQ(bound(in[0].max), "0.500000 0.5");
    EXPECT_EQ(bound(in[1].min), "2.000000 2.0");
    EXPECT_EQ(bound(in[1].max), "none");
    EXPECT_EQ(bound(in[2].min), "none");
    EXPECT_EQ(bound(in[2].max), "-7.000000 -7");
    // Compared by text alone, as std::to_string would show this value as 0.000000. The text is a
    // rewritten form, not the one in the document: 1e-7 becomes 1e-07.
    EXPECT_EQ(in[3].min->text, "1e-07");
    EXPECT_EQ(in[3].max->text, "1e+20");  // beyond 64 bits: read as a float
    EXPECT_EQ(in[0].min_length, 3u);
    EXPECT_EQ(in[0].max_length, std::nullopt);
    EXPECT_EQ(in[1].min_length, std::nullopt);
    EXPECT_EQ(in[1].max_length, std::nullopt);
    EXPECT_EQ(in[2].min_length, UINT64_MAX);
}

// A pure number's named unit, read or not by the unit reader, and the mark of an angle
// written in hours; anything malformed is no named unit and no mark.
TEST(LoadDistribution, NamedUnitsAndHours) {
    Model m = load(with_procedure(R"({"inputs": [
        {"symbol": "H0", "unit": {"text": "km/s/Mpc", "quantity": "speed per distance"}},
        {"symbol": "A", "unit": {"text": "mag", "quantity": "magnitude"}},
        {"symbol": "ra", "hours": true},
        {"symbol": "x", "unit": "km", "hours": "yes"},
        {"symbol": "y", "unit": {"quantity": "length"}},
        {"symbol": "z"}
    ]})"));
    const auto& in = m.procedures.at(0).inputs;
    ASSERT_EQ(in.size(), 6u);
    ASSERT_TRUE(in[0].named_unit && in[0].named_unit->unit);
    EXPECT_EQ(in[0].named_unit->text, "km/s/Mpc");
    EXPECT_EQ(in[0].named_unit->quantity, "speed per distance");
    EXPECT_EQ(in[0].named_unit->unit->scale, parse_unit("km/s/Mpc")->scale);
    ASSERT_TRUE(in[1].named_unit);
    EXPECT_FALSE(in[1].named_unit->unit.has_value());  // known by its name only
    EXPECT_TRUE(in[2].hours);
    // In turn: a unit and an hours mark both given as strings, a unit object without its text, and
    // an input with neither member.
    for (std::size_t i : {3u, 4u, 5u}) {
        EXPECT_FALSE(in[i].named_unit.has_value()) << i;
        EXPECT_FALSE(in[i].hours) << i;
    }
    EXPECT_FALSE(in[0].hours);
}

TEST(LoadDistribution, LenientFieldsTakeTheirDefaults) {
    // A scalar of the wrong type counts as absent. For required the default is true, so "no"
    // leaves x required and a real false is needed to make y optional. The assumptions drop what
    // is not a string and keep their order, whereas the 7 among the inputs still takes up a place.
    Model m = load(with_procedure(R"({"key": "k", "name": 3, "native": "yes", "assumptions": ["a", 1, null, "b"],
        "inputs": [{"symbol": "x", "required": "no", "choices": "a"}, {"symbol": "y", "required": false}, 7],
        "outputs": [{"expr": null, "symbol": "o"}, {"symbol": "p", "expr": {"n": 2.5}}]})"));
    const Procedure& p = m.procedures.at(0);
    EXPECT_EQ(p.key, "k");
    EXPECT_EQ(p.name, "");
    EXPECT_FALSE(p.native);
    EXPECT_EQ(p.assumptions, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(p.inputs.size(), 3u);
    EXPECT_TRUE(p.inputs[0].required);
    EXPECT_TRUE(p.inputs[0].choices.empty());
    EXPECT_FALSE(p.inputs[1].required);
    EXPECT_EQ(p.inputs[2].symbol, "");  // an input that is not an object has only defaults
    ASSERT_EQ(p.outputs.size(), 2u);
    // A null expr means no expression, whereas an empty object there is refused as an unknown
    // node.
    EXPECT_FALSE(p.outputs[0].expr.has_value());
    ASSERT_TRUE(p.outputs[1].expr.has_value());
    EXPECT_EQ(eval_node(*p.outputs[1].expr, {})->re, 2.5);
}

TEST(LoadDistribution, RelationSymbolsAndDefaults) {
    // The symbols cover the ways a default can be given: absent for p, complete for T, partial for
    // n, too large for a double in q, and not an object in r. Both forms carry terms and
    // bounded_terms, because a form lacking either is refused.
    Model m = load(with_relation(R"({"key": "gas", "name": "Gas law", "lhs": "p", "requires": ["ideal_gas"],
        "dimensions_consistent": true, "assumptions": ["ideal"],
        "symbols": {
          "p": {"kind": "pressure", "role": "", "desc": "the pressure"},
          "T": {"kind": "temperature", "role": "initial", "sign": "positive",
                "default": {"value": " 2.5 ", "unit": "degC", "assumption": "room", "unless": ["hot", 3]}},
          "n": {"default": {"value": 3, "assumption": 4}},
          "q": {"default": {"value": 1e999}},
          "r": {"default": 5}
        },
        "order": ["p", "T", "n", "q", "r"],
        "forms": {"p": [{"form": {"s": "T"}, "alt": {"n": 1}, "variants": [{"n": 2}], "terms": [], "bounded_terms": [{"n": 3}]}],
                  "T": [{"form": {"s": "p"}, "alt": 5, "variants": {}, "terms": [{"s": "p"}], "bounded_terms": []}]},
        "residual_terms": [{"s": "p"}], "residual_bounded": []})"));
    ASSERT_EQ(m.relations.size(), 1u);
    const Relation& r = m.relations[0];
    EXPECT_EQ(r.key, "gas");
    EXPECT_EQ(r.lhs, "p");
    EXPECT_TRUE(r.dimensions_consistent);
    EXPECT_EQ(r.requires_, std::vector<std::string>{"ideal_gas"});
    ASSERT_EQ(r.symbols.size(), 5u);
    EXPECT_EQ(r.symbols[0].name, "p");
    EXPECT_EQ(r.symbols[0].role, "plain");
    EXPECT_EQ(r.symbols[0].sign, "any");
    EXPECT_EQ(r.symbols[0].desc, "the pressure");
    EXPECT_FALSE(r.symbols[0].default_.has_value());
    EXPECT_EQ(r.symbols[1].role, "initial");
    EXPECT_EQ(r.symbols[1].sign, "positive");
    ASSERT_TRUE(r.symbols[1].default_.has_value());
    EXPECT_EQ(r.symbols[1].default_->value, 2.5);
    EXPECT_EQ(r.symbols[1].default_->unit, "degC");
    EXPECT_EQ(r.symbols[1].default_->assumption, "room");
    EXPECT_EQ(r.symbols[1].default_->unless, std::vector<std::string>{"hot"});
    EXPECT_EQ(r.symbols[2].default_->value, 3.0);
    EXPECT_FALSE(r.symbols[2].default_->assumption.has_value());
    // 1e999 as a JSON number ends as 0, while the string "1e400" in the next test gives infinity,
    // so the two spellings must not be treated alike.
    EXPECT_EQ(r.symbols[3].default_->value, 0.0);  // a number that does not read as finite
    // A default that is not an object is ignored, though an object without a usable value is
    // refused with "bad default".
    EXPECT_FALSE(r.symbols[4].default_.has_value());
    ASSERT_EQ(r.forms.size(), 2u);
    const RelationForm& fp = r.forms.at("p").at(0);
    EXPECT_TRUE(fp.alt.has_value());
    EXPECT_EQ(fp.variants.size(), 1u);
    EXPECT_EQ(fp.bounded_terms.size(), 1u);
    const RelationForm& ft = r.forms.at("T").at(0);
    // An alt that is not an expression object and variants that are not a list are dropped without
    // an error.
    EXPECT_FALSE(ft.alt.has_value());
    EXPECT_TRUE(ft.variants.empty());
    EXPECT_EQ(ft.terms.size(), 1u);
    EXPECT_EQ(r.residual_terms.size(), 1u);
}

TEST(LoadDistribution, SymbolDefaultStringsUseTheFloatNotation) {
    // The string form goes beyond JSON numbers: a leading plus, a bare point at either end and INF
    // are read, and overflow gives infinity rather than an error.
    const std::pair<const char*, double> cases[] = {{"1e3", 1000.0}, {"-.5", -0.5}, {"+5.", 5.0}, {"INF", INFINITY}, {"1e400", INFINITY}};
    for (const auto& [text, value] : cases) {
        Model m = load(with_relation(std::string(R"({"symbols": {"x": {"default": {"value": ")") + text +
                                     R"("}}}, "order": ["x"], )" + relation_tail + "}"));
        EXPECT_EQ(m.relations.at(0).symbols.at(0).default_->value, value) << text;
    }
    // This notation is stricter than that of parse_number_text, which accepts "1_000".
    for (const char* text : {"1_000", "0x10", "1e", "nan(1)", "1,5"}) {
        auto m = load_distribution(std::string(R"({"kinds": {}, "relations": [{"symbols": {"x": {"default": {"value": ")") +
                                   text + R"("}}}, "order": ["x"], )" + relation_tail + "}]}");
        ASSERT_FALSE(m.has_value()) << text;
        EXPECT_EQ(m.error(), "invalid float literal") << text;
    }
}

TEST(LoadDistribution, LabelsTermsFormsAndTopLevelTexts) {
    Model m = load(R"({"kinds": {}, "relations": [], "model": "astro", "distribution": 1, "version": "1.0",
        "labels": {"speed": ["speed", "plain"], "x": ["speed"], "y": "speed", "z": [1, "plain"], "w": ["a", "b", "c"]},
        "terms": [1, {"a": 2.50}], "forms": {"not": "a list"}, "skipped": {"anything": [1, 2]}})");
    EXPECT_EQ(m.model, "astro");
    EXPECT_EQ(m.distribution, "");
    EXPECT_EQ(m.version, "1.0");
    // A label is kept when its value is a list of exactly two elements, so x, y and w are dropped
    // without an error. In z the 1 is not a string and becomes empty text, but the pair stays.
    ASSERT_EQ(m.labels.size(), 2u);
    using Label = std::pair<std::string, std::string>;
    EXPECT_EQ(m.labels.at("speed"), Label("speed", "plain"));
    EXPECT_EQ(m.labels.at("z"), Label("", "plain"));
    EXPECT_EQ(write_json(m.terms), R"([1,{"a":2.50}])");  // kept as read, number texts included
    EXPECT_TRUE(m.forms.empty());
}

TEST(LoadDistribution, FixturePackLoads) {
    // The numbers below mirror engine_pack.json and must change with it. The checks through
    // front() also rely on absolute_magnitude being the first procedure in that file.
    Model m = load(test::read_test_data("engine_pack.json"));
    EXPECT_EQ(m.model, "fixture");
    EXPECT_EQ(m.kinds.size(), 7u);
    EXPECT_EQ(m.relations.size(), 2u);
    ASSERT_FALSE(m.procedures.empty());
    EXPECT_EQ(m.procedures.front().key, "absolute_magnitude");
    EXPECT_TRUE(m.procedures.front().native);
    EXPECT_EQ(m.procedures.front().inputs.size(), 3u);
    EXPECT_FALSE(m.procedures.front().inputs[2].required);
    EXPECT_EQ(m.forms.size(), 1u);
    EXPECT_TRUE(m.kinds.at("temperature_difference").difference);
}

}  // namespace
}  // namespace vel
