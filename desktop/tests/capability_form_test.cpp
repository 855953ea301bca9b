// The capability form: rows from the model pack's inputs, started from the worked example.
#include "data/data.hpp"

#include <gtest/gtest.h>

namespace vel::desk {
namespace {

// The expected content of one form row. A single value and a single unit stand for two members
// each of FormField, because a form that has just been built must start out equal to its worked
// example.
struct Row {
    std::string symbol, meaning, kind_unit, input_type;
    std::vector<std::string> choices;
    std::string value, unit;
    bool required;
};

// Compares a form with its expected rows in order, so a changed order of inputs fails too. The
// size check is fatal because the loop indexes both lists by the same i; it leaves only this
// helper, and the calling test goes on.
void expect_rows(const CapabilityForm& form, const std::vector<Row>& rows) {
    ASSERT_EQ(form.fields.size(), rows.size()) << form.key;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FormField& f = form.fields[i];
        const Row& r = rows[i];
        EXPECT_EQ(f.symbol, r.symbol);
        EXPECT_EQ(f.meaning, r.meaning) << r.symbol;
        EXPECT_EQ(f.kind_unit, r.kind_unit) << r.symbol;
        EXPECT_EQ(f.input_type, r.input_type) << r.symbol;
        EXPECT_EQ(f.choices, r.choices) << r.symbol;
        EXPECT_EQ(f.value, r.value) << r.symbol;
        EXPECT_EQ(f.example_value, r.value) << r.symbol;
        EXPECT_EQ(f.unit, r.unit) << r.symbol;
        EXPECT_EQ(f.example_unit, r.unit) << r.symbol;
        EXPECT_EQ(f.required, r.required) << r.symbol;
    }
}

TEST(ExampleInputs, BuiltInProcedureForms) {
    const auto form = example_inputs("absolute_magnitude");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->key, "absolute_magnitude");
    EXPECT_EQ(form->model_id, "astronomy");
    // A procedure computes fixed outputs, so it has no symbol to solve for and both target members
    // stay empty.
    EXPECT_FALSE(form->is_relation);
    EXPECT_FALSE(form->target);
    EXPECT_FALSE(form->example_target);
    expect_rows(*form, {
                           {"m", "apparent magnitude", "", "number", {}, "12", "", true},
                           {"d", "distance (pc, ly, m ...)", "m", "number", {}, "3.085677581491367e+19", "m", true},
                           {"A", "interstellar extinction in magnitudes (default 0)", "", "number", {}, "", "", false},
                       });

    // An optional choice without an example stays blank: particle does not start as electron,
    // although its meaning names that as the default.
    const auto thermal = example_inputs("thermal_speed");
    ASSERT_TRUE(thermal);
    expect_rows(*thermal,
                {
                    {"T", "temperature", "K", "number", {}, "6.597899765907193e-08", "K", true},
                    {"convention", "which thermal speed: most_probable, rms or mean", "", "choice",
                     {"most_probable", "rms", "mean"}, "rms", "", true},
                    {"particle", "particle species: electron or proton (default electron)", "", "choice",
                     {"electron", "proton"}, "", "", false},
                });
}

// Keys are compared exactly, so a difference in capitals alone is an unknown key, and the empty
// key finds nothing either.
TEST(ExampleInputs, UnknownKeysGiveNoForm) {
    EXPECT_FALSE(example_inputs("no_such_capability"));
    EXPECT_FALSE(example_inputs("Absolute_Magnitude"));
    EXPECT_FALSE(example_inputs(""));
}

TEST(ExampleInputs, EveryBuiltInProcedureHasAFormWithoutDisplayData) {
    const Model& model = builtin_models()[0].model();
    // The count is fixed on purpose: adding or removing a procedure means changing it here and in
    // the row total of the catalogue test.
    ASSERT_EQ(model.procedures.size(), 67u);
    for (const Procedure& p : model.procedures) {
        // A null document means no examples: each value starts empty and each unit falls back to
        // the unit of the input's kind.
        const auto form = example_inputs(model, nullptr, p.key);
        ASSERT_TRUE(form) << p.key;
        ASSERT_EQ(form->fields.size(), p.inputs.size());
        for (std::size_t i = 0; i < p.inputs.size(); ++i) {
            EXPECT_EQ(form->fields[i].value, "") << p.key;
            EXPECT_EQ(form->fields[i].unit, kind_unit_text(model, p.inputs[i].kind)) << p.key;
        }
        // With the document every worked example starts filled in.
        const auto full = example_inputs(p.key);
        ASSERT_TRUE(full) << p.key;
        EXPECT_EQ(full->fields.size(), p.inputs.size());
    }
}

// All four parameters are strings, so a swapped pair still compiles; note that the kind comes
// before the meaning.
InputSpec input(std::string symbol, std::string kind, std::string meaning, std::string type) {
    InputSpec in;
    in.symbol = std::move(symbol);
    in.kind = std::move(kind);
    in.meaning = std::move(meaning);
    in.type = std::move(type);
    return in;
}

RelationSymbol relation_symbol(std::string name, std::string kind, std::string desc) {
    RelationSymbol s;
    s.name = std::move(name);
    s.kind = std::move(kind);
    s.desc = std::move(desc);
    return s;
}

// A small pack of one relation and two procedures.
struct Fixture {
    Pack pack;
    CapData cap;
    Fixture() {
        // The inputs below also use the kinds "number" and "boolean", which are left out here so
        // that the tests see a kind without an entry give an empty unit. A dimensionless kind is
        // different: it has the unit text "1".
        pack.kinds["length"] = Kind{"length", "m", {}, false};
        pack.kinds["number_density"] = Kind{"number_density", "1/m^3", {}, false};
        pack.kinds["dimensionless"] = Kind{"dimensionless", "1", {}, false};

        Procedure p;
        p.key = "shared";
        // The empty type is deliberate: the form must present such an input as "number".
        p.inputs.push_back(input("a", "length", "side", ""));
        p.inputs.push_back(input("n", "number", "", "integer"));
        p.inputs.push_back(input("u", "length", "other", "number"));
        p.inputs.push_back(input("flag", "boolean", "f", "boolean"));
        pack.procedures.push_back(p);
        // push_back has stored a copy, so changing the key and pushing again gives two procedures
        // with the same four inputs. "proc" is reachable by its key, while "shared" collides with
        // the relation below.
        p.key = "proc";
        pack.procedures.push_back(p);

        Relation r;
        r.key = "shared";
        r.lhs = "N";
        r.symbols.push_back(relation_symbol("N", "number_density", ""));
        r.symbols.push_back(relation_symbol("L", "length", "path length"));
        RelationSymbol k = relation_symbol("k", "dimensionless", "");
        // Having a default is what makes the row of k optional; N and L have none and are
        // required.
        k.default_ = SymbolDefault{};
        r.symbols.push_back(k);
        pack.relations.push_back(r);

        // One example map serves both the procedures and the relation. Entries are looked up by
        // symbol, so "stray", which names no input, must add no row.
        cap.example["a"] = {"", "km"};  // a unit and no value
        cap.example["u"] = {"7", ""};   // a value and no unit
        cap.example["n"] = {" 3 ", ""};
        cap.example["L"] = {"2", "pc"};
        cap.example["stray"] = {"1", ""};
    }
};

TEST(ExampleInputs, ExampleLookupPerRow) {
    Fixture f;
    const auto form = example_inputs(f.pack, &f.cap, "proc");
    ASSERT_TRUE(form);
    // Value and unit fall back separately. For a, the example's "km" replaces the kind's "m"
    // although there is no value; for u, the value "7" is kept and the missing unit becomes "m".
    // The flag has no example and starts blank.
    expect_rows(*form, {
                           {"a", "side", "m", "number", {}, "", "km", true},
                           {"n", "", "", "integer", {}, " 3 ", "", true},  // copied as written
                           {"u", "other", "m", "number", {}, "7", "m", true},
                           {"flag", "f", "", "boolean", {}, "", "", true},
                       });
    f.cap.target = "a";
    EXPECT_FALSE(example_inputs(f.pack, &f.cap, "proc")->target);  // a procedure has no target
}

TEST(ExampleInputs, RelationForms) {
    Fixture f;
    // "shared" names both a relation and a procedure: the relation wins.
    const auto form = example_inputs(f.pack, &f.cap, "shared");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->is_relation);
    // A symbol without a description is labelled with its kind's name, underscores turned into
    // blanks: "number_density" becomes "number density". L has a description and keeps it.
    expect_rows(*form, {
                           {"N", "number density", "1/m^3", "number", {}, "", "1/m^3", true},
                           {"L", "path length", "m", "number", {}, "2", "pc", true},
                           {"k", "dimensionless", "1", "number", {}, "", "1", false},
                       });
    // Without a target in the display data, the relation is solved for its left-hand side, N.
    EXPECT_EQ(form->target, "N");
    EXPECT_EQ(form->example_target, "N");

    // A stored target counts only when it is a symbol of the relation: L is taken, while Z falls
    // back to N, as does a form without a document.
    f.cap.target = "L";
    EXPECT_EQ(example_inputs(f.pack, &f.cap, "shared")->target, "L");
    f.cap.target = "Z";
    EXPECT_EQ(example_inputs(f.pack, &f.cap, "shared")->target, "N");
    EXPECT_EQ(example_inputs(f.pack, nullptr, "shared")->target, "N");
}

TEST(KindUnitText, ExactKindNames) {
    Fixture f;
    EXPECT_EQ(kind_unit_text(f.pack, "length"), "m");
    EXPECT_EQ(kind_unit_text(f.pack, "Length"), "");
    EXPECT_EQ(kind_unit_text(f.pack, "number"), "");
    EXPECT_EQ(kind_unit_text(builtin_models()[0].model(), "temperature"), "K");
}

}  // namespace
}  // namespace vel::desk
