// The display document: the records it is read into, the strict reading that gives all
// or nothing, the lookups, and the built-in model's table entry.
#include "data/data.hpp"

#include "astronomy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vel::desk {
namespace {

// The capability text is pasted in unchecked as the value of key `c`, so it must be one whole JSON
// value: `{"name": "N"}` gives `{"id": "x", "display": "X", "caps": {"c": {"name": "N"}}}`. The
// rest of the document is complete, so a fault found in it comes from the capability.
std::string doc_with_cap(std::string_view cap) {
    return R"({"id": "x", "display": "X", "caps": {"c": )" + std::string(cap) + "}}";
}

// Drops the error text, so it suits only checks where the outcome alone matters.
bool reads(std::string_view text) { return read_model_doc(text).has_value(); }

TEST(DisplayDocument, TheSmallestDocumentReadsWithEveryDefault) {
    auto doc = read_model_doc(R"({"id":"x","display":"X","caps":{}})");
    // The streamed part runs only when the assertion fails, so `error()` is asked for only when
    // there is one. The assertion also ends the test before an absent document is dereferenced.
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->id, "x");
    EXPECT_EQ(doc->display, "X");
    EXPECT_EQ(doc->dist, "");
    EXPECT_EQ(doc->version, "");
    EXPECT_TRUE(doc->caps.empty());
    EXPECT_TRUE(doc->explain.empty());
}

TEST(DisplayDocument, ReadsEveryFieldOfACapability) {
    // `field`, `summary` and `topics` are unknown at the top level. `topics` also holds a `caps`
    // of its own, which must neither fill the document's `caps` nor count as a duplicate of it.
    auto doc = read_model_doc(R"({"id": "astronomy", "dist": "d", "display": "A", "version": "1.0",
        "field": "skipped", "summary": "skipped", "topics": [{"name": "T", "caps": ["c"]}],
        "caps": {"c": {"name": "N", "kind": "procedure", "purpose": "P", "eq": [["M = m", 0], ["10", 2], ["x", 3]],
            "conditions": ["d > 0", {"any": "value"}], "outputs": [{"symbol": "M", "meaning": "m", "unit": "W"}, {}],
            "question": "Q?", "math": ["g", [["n", 1.50]]], "cond_math": [["g", []], null], "target": "M",
            "example": {"m": ["12", ""], "d": ["3.085677581491367e+19", "m"], "m": ["13", ""]}}},
        "explain": {"c": {"short": "S", "standard": null}}})");
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->dist, "d");
    EXPECT_EQ(doc->version, "1.0");
    const CapData& c = doc->caps.at("c");
    EXPECT_EQ(c.name, "N");
    EXPECT_EQ(c.kind, "procedure");
    EXPECT_EQ(c.purpose, "P");
    ASSERT_EQ(c.eq.size(), 3u);
    EXPECT_EQ(c.eq[1].text, "10");
    EXPECT_EQ(c.eq[1].style, 2);
    EXPECT_EQ(c.eq[2].style, 3);  // read as written, drawn as normal
    ASSERT_EQ(c.conditions.size(), 2u);
    // Conditions stay JSON values, so a plain string and an object can stand in the same list.
    EXPECT_EQ(c.conditions[0], Json::string("d > 0"));
    ASSERT_EQ(c.outputs.size(), 2u);
    EXPECT_EQ(c.outputs[0].unit, "W");
    // An empty object is a valid output with blank texts; unlike a capability, an output has no
    // required field.
    EXPECT_EQ(c.outputs[1].symbol, "");
    EXPECT_EQ(c.question, "Q?");
    // Trees keep their numbers' texts exactly.
    ASSERT_TRUE(c.math);
    // Only the spacing of the input is lost. A number passed through a double would come back as
    // 1.5 and fail here.
    EXPECT_EQ(write_json(*c.math), R"(["g",[["n",1.50]]])");
    ASSERT_EQ(c.cond_math.size(), 2u);
    EXPECT_TRUE(c.cond_math[0]);
    // A null tree keeps its place as an empty entry, so the list still has two elements and
    // positions do not shift.
    EXPECT_FALSE(c.cond_math[1]);
    EXPECT_EQ(c.target, "M");
    // A symbol given twice keeps its later value.
    ASSERT_EQ(c.example.size(), 2u);
    EXPECT_EQ(c.example.at("m").value, "13");
    EXPECT_EQ(c.example.at("d").unit, "m");
    const Explain& e = doc->explain.at("c");
    EXPECT_EQ(e.short_, "S");
    // Null reads as absent here, just as if the key had not been written.
    EXPECT_FALSE(e.standard);
}

TEST(DisplayDocument, ACapabilityWithANameAloneTakesTheDefaults) {
    // The second text shows that an explicit null equals a missing key for `target` and `math`.
    // That does not hold for `name`, where null is a fault.
    for (const char* cap : {R"({"name": "N"})", R"({"name": "N", "target": null, "math": null})"}) {
        auto doc = read_model_doc(doc_with_cap(cap));
        ASSERT_TRUE(doc) << cap << ": " << doc.error();
        const CapData& c = doc->caps.at("c");
        EXPECT_EQ(c.name, "N");
        EXPECT_TRUE(c.kind.empty() && c.purpose.empty() && c.question.empty());
        EXPECT_TRUE(c.eq.empty() && c.conditions.empty() && c.cond_math.empty() && c.outputs.empty());
        EXPECT_TRUE(c.example.empty());
        EXPECT_FALSE(c.math);
        EXPECT_FALSE(c.target);
    }
}

TEST(DisplayDocument, ALaterCapabilityOfTheSameKeyReplacesTheEarlier) {
    auto doc = read_model_doc(R"({"id": "x", "display": "X", "caps": {"c": {"name": "A"}, "c": {"name": "B"}},
                                  "explain": {"c": {"short": "1"}, "c": {}}})");
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->caps.size(), 1u);
    EXPECT_EQ(doc->caps.at("c").name, "B");
    // The later entry replaces the earlier one whole. Were the two merged, `short` would still
    // hold "1" from the first.
    EXPECT_FALSE(doc->explain.at("c").short_);
}

TEST(DisplayDocument, OneFaultAnywhereLeavesNothing) {
    struct Case {
        // Owns its text because `doc_with_cap` returns a temporary; a view or pointer would dangle
        // once the table is built.
        std::string text;
        const char* fault;
    };
    // Repeated struct fields such as `caps` or `name` are faults, while repeated map keys such as
    // `c` replace each other. A style must be written as an integer from 0 to 255: 256 and -1 are
    // out of range, and 1.0 and 1e0 fail for their written form although both equal 1.
    const Case cases[] = {
        {R"({"id": "x", "caps": {}})", "missing field `display`"},
        {R"({"id": "x", "display": "X"})", "missing field `caps`"},
        {R"({"id": "x", "display": "X", "caps": {}, "caps": {}})", "duplicate field `caps`"},
        {R"({"id": "x", "display": "X", "caps": []})", "invalid type: sequence, expected a map"},
        {R"({"id": 5, "display": "X", "caps": {}})", "invalid type: number, expected a string"},
        {R"({"id": "x", "display": "X", "caps": {}} x)", "trailing characters"},
        {R"([])", "invalid type: sequence, expected struct ModelDoc"},
        {doc_with_cap(R"({"kind": "procedure"})"), "missing field `name`"},
        {doc_with_cap(R"({"name": null})"), "invalid type: null, expected a string"},
        {doc_with_cap(R"({"name": "N", "name": "M"})"), "duplicate field `name`"},
        {doc_with_cap(R"("N")"), "invalid type: string, expected struct CapData"},
        {doc_with_cap(R"({"name": "N", "eq": [["x", 256]]})"), "invalid value: 256, expected an integer from 0 to 255"},
        {doc_with_cap(R"({"name": "N", "eq": [["x", -1]]})"), "invalid value: -1"},
        {doc_with_cap(R"({"name": "N", "eq": [["x", 1.0]]})"), "invalid value: 1.0"},
        {doc_with_cap(R"({"name": "N", "eq": [["x", 1e0]]})"), "invalid value: 1e0"},
        {doc_with_cap(R"({"name": "N", "eq": [["x"]]})"), "invalid length 1, expected a tuple of size 2"},
        {doc_with_cap(R"({"name": "N", "eq": [["x", 1, 2]]})"), "invalid length 3, expected a tuple of size 2"},
        {doc_with_cap(R"({"name": "N", "example": {"m": ["12"]}})"), "invalid length 1"},
        {doc_with_cap(R"({"name": "N", "example": {"m": [12, ""]}})"), "invalid type: number, expected a string"},
        {doc_with_cap(R"({"name": "N", "example": []})"), "invalid type: sequence, expected a map"},
        {doc_with_cap(R"({"name": "N", "outputs": [{"unit": 1}]})"), "invalid type: number, expected a string"},
        {doc_with_cap(R"({"name": "N", "outputs": [["M"]]})"), "invalid type: sequence, expected struct Output"},
        {doc_with_cap(R"({"name": "N", "conditions": "d > 0"})"), "invalid type: string, expected a sequence"},
        {doc_with_cap(R"({"name": "N", "target": 3})"), "invalid type: number, expected a string"},
        {R"({"id": "x", "display": "X", "caps": {}, "explain": {"c": {"short": 1}}})",
         "invalid type: number, expected a string"},
        {R"({"id": "x", "display": "X", "caps": {}, "explain": {"c": "S"}})",
         "invalid type: string, expected struct Explain"},
        {R"({"id": "x", "display": "X", "caps": {}, "explain": {"c": {"short": "a", "short": "b"}}})",
         "duplicate field `short`"},
    };
    for (const Case& c : cases) {
        auto doc = read_model_doc(c.text);
        // A document that reads by mistake ends the whole test here, since there would be no error
        // to compare; a wrong message below only fails its own case and the loop goes on.
        ASSERT_FALSE(doc) << c.text;
        // Only the start of the message is compared, so the table may shorten it: `invalid value:
        // -1` matches whatever follows, but wording placed before the fault breaks the match.
        EXPECT_TRUE(doc.error().starts_with(c.fault)) << c.text << "\n  gives: " << doc.error();
        // load_model gives the empty document, never a part of one.
        const ModelDoc empty = load_model(c.text);
        // `load_model` hands back a plain document without an error, so a failed load shows only
        // in its empty fields.
        EXPECT_TRUE(empty.id.empty() && empty.display.empty() && empty.caps.empty() && empty.explain.empty());
    }
}

TEST(DisplayDocument, SkipsUnknownKeysWhateverTheyHold) {
    EXPECT_TRUE(reads(R"({"junk": {"deep": [[{"a": [null, true, -1.5e-3]}]]}, "id": "x", "display": "X", "caps": {}})"));
    // The inner `name` is a number, which would be a fault if it were taken for the capability's
    // own name.
    EXPECT_TRUE(reads(doc_with_cap(R"({"name": "N", "later": {"name": 5}})")));
    // A capability without a name spoils the whole document, however good the rest is.
    EXPECT_FALSE(reads(R"({"id": "x", "display": "X", "caps": {"a": {"name": "A"}, "b": {}}})"));
}

// ---- the built-in model ----------------------------------------------------------------------

TEST(BuiltinModels, HoldTheAstronomyModelWithItsDisplayDocument) {
    const auto models = builtin_models();
    // Must stop the test on failure, because the lines below index the first element.
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].id, "astronomy");
    // Compares addresses: the table has to lead to the one shared model object, and an equal copy
    // would fail.
    EXPECT_EQ(&models[0].model(), &astro::astronomy_model());
    EXPECT_EQ(models[0].document, display_document());
    // Without this, two empty texts would satisfy the comparison above.
    EXPECT_FALSE(models[0].document.empty());
}

TEST(BuiltinModels, TheDisplayDocumentIsReadOnceAndLookedUpByExactKey) {
    const ModelDoc& doc = model_doc();
    // The same address on a second call shows that one object is kept and handed out again, not
    // read anew.
    EXPECT_EQ(&model_doc(), &doc);
    EXPECT_EQ(doc.id, "astronomy");
    EXPECT_EQ(doc.dist, "astronomy-velmor");
    EXPECT_EQ(doc.display, "Astronomy");
    EXPECT_EQ(doc.version, "1.0.3");
    const CapData* cap = find_cap_data("absolute_magnitude");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->name, "Absolute magnitude");
    // The lookup points into the shared document's own map, so the caller gets no copy and must
    // not free it.
    EXPECT_EQ(cap, &doc.caps.at("absolute_magnitude"));
    // Keys are neither case-folded nor trimmed, and a key that is not found gives a null pointer,
    // which callers have to check before use.
    EXPECT_EQ(find_cap_data("Absolute_magnitude"), nullptr);
    EXPECT_EQ(find_cap_data("absolute_magnitude "), nullptr);
    EXPECT_NE(find_explain("absolute_magnitude"), nullptr);
    EXPECT_EQ(find_explain("ABSOLUTE_MAGNITUDE"), nullptr);
}

}  // namespace
}  // namespace vel::desk
