// The built-in model's content as it ships: the pack, the display document and the
// catalogue, generated from the same sources, must agree with each other and with the
// engine. Every documented question, check and worked example is solved here through
// the compute entry, and every explanation is filled from its worked example, the way the
// desktop will do it.
#include "data/data.hpp"

#include "astronomy.hpp"
#include "figures/figures.hpp"
#include "procedures/procedures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace vel::desk {
namespace {

const Model& model() { return astro::astronomy_model(); }

// Throws on bad text, so the callers can use the result unchecked. A throw while sources() is
// filling its static leaves that static uninitialised, and the next call tries again.
Json parse(std::string_view text) {
    auto v = parse_json(text);
    if (!v) throw std::runtime_error(v.error().message());
    return std::move(*v);
}

// Goes through JSON text in both directions, as compute_json takes and returns text. The target is
// a default Json, the same for each request, so the replies in these tests differ only by key and
// inputs.
Json solve_request(const std::string& key, Json inputs) {
    const Json request = Json::object({{"key", Json::string(key)}, {"inputs", std::move(inputs)}, {"target", Json()}});
    return parse(compute_json(model(), write_json(request)));
}

// Gives the bare outcome when there is no message and "OUTCOME: message" when there is one.
// Comparing the result with "SOLVED" therefore prints the engine's reason on failure. A reply
// without a textual outcome gives "?", which matches no expected outcome.
std::string outcome_of(const Json& reply) {
    const Json* o = reply.find("outcome");
    const Json* m = reply.find("message");
    return (o && o->is_string() ? o->as_string() : "?") + (m && m->is_string() && !m->as_string().empty() ? ": " + m->as_string() : "");
}

// Text that cannot be read becomes NaN, which fails a nearness check whatever the tolerance, so an
// unreadable number cannot pass as equal.
double number(const Json& v) { return decimal_to_f64(v.number_text()).value_or(std::nan("")); }

// The authored sources, by capability key: the readings of the questions live there.
const std::map<std::string, Json>& sources() {
    // Filled once, on first use, and unchanged afterwards, so pointers into these documents stay
    // valid for the rest of the run. The file name without its extension becomes the key, and the
    // map iterates in key order whatever order the directory gives. Each entry in the folder is
    // parsed, so a stray file that is not JSON makes the load throw.
    static const std::map<std::string, Json> all = [] {
        std::map<std::string, Json> out;
        for (const auto& entry : std::filesystem::directory_iterator(VEL_CONTENT_DIR "/caps")) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            out.emplace(entry.path().stem().string(), parse(text));
        }
        return out;
    }();
    return all;
}

// Every documented question of the sources with its capability: templates, then questions.
struct SourceQuestion {
    std::string key;
    // Points into the static map of sources(), which owns the document.
    const Json* question;
    std::string outcome;
};
// Capabilities come in key order, which need not be the order of the model's procedures, so
// callers match by key or by text and not by position.
std::vector<SourceQuestion> source_questions() {
    std::vector<SourceQuestion> out;
    for (const auto& [key, source] : sources())
        for (const char* list : {"templates", "questions"})
            if (const Json* items = source.find(list))
                for (const Json& q : items->items()) {
                    // An entry that states no outcome is one that is meant to be solved.
                    const Json* outcome = q.find("outcome");
                    out.push_back({key, &q, outcome ? outcome->as_string() : "SOLVED"});
                }
    return out;
}

// ---- the pack ---------------------------------------------------------------------------------

TEST(ModelContent, ThePackDocumentsEveryQuestionOnceInCapabilityOrder) {
    // The count is fixed on purpose: adding or removing a capability has to change this number
    // too.
    ASSERT_EQ(model().procedures.size(), 67u);
    std::vector<std::string> expected;
    for (const Procedure& p : model().procedures) {
        expected.insert(expected.end(), p.templates.begin(), p.templates.end());
        expected.insert(expected.end(), p.questions.begin(), p.questions.end());
    }
    std::vector<std::string> texts;
    std::map<std::string, std::map<std::string, int>> outcomes;  // key -> outcome -> count
    // Moves forward only. Once the forms have passed to the next procedure, a late text of an
    // earlier one is found nowhere, the index runs to the end, and the assertion below stops the
    // test.
    std::size_t at = 0;
    for (const Json& form : model().forms) {
        texts.push_back(form.find("q")->as_string());
        // The form's capability is the procedure whose texts it stands among.
        while (at < model().procedures.size()) {
            const Procedure& p = model().procedures[at];
            if (std::ranges::count(p.templates, texts.back()) + std::ranges::count(p.questions, texts.back())) break;
            ++at;
        }
        ASSERT_LT(at, model().procedures.size()) << texts.back() << " is out of order";
        const std::string outcome = form.find("outcome")->as_string();
        ++outcomes[model().procedures[at].key][outcome];
        // A solved form must name the procedure it stands under. A form with any other outcome
        // must carry no recorded inputs.
        if (outcome == "SOLVED") EXPECT_EQ(form.find("key")->as_string(), model().procedures[at].key) << texts.back();
        else EXPECT_EQ(form.find("inputs"), nullptr) << texts.back();
    }
    // Compares order and completeness at once: for each procedure its templates, then its
    // questions, with nothing left out or added.
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size()) << "a text is documented twice";
    for (const Procedure& p : model().procedures) {
        // Indexing the map creates a zero for an outcome that was not seen, so a procedure lacking
        // one fails with a count of 0.
        EXPECT_EQ(outcomes[p.key]["INVALID_INPUT"], 1) << p.key;
        EXPECT_EQ(outcomes[p.key]["NEEDS_INPUT"], 1) << p.key;
        EXPECT_GE(outcomes[p.key]["SOLVED"], 1) << p.key;
    }
}

TEST(ModelContent, EverySolvedFormAndCheckSolvesWithItsRecordedInputs) {
    // Keyed by the text alone, without the capability. This relies on texts being unique, because
    // a repeated text would overwrite the earlier reading.
    std::map<std::string, const Json*> readings;  // question text -> its reading in the sources
    for (const SourceQuestion& sq : source_questions()) {
        readings[sq.question->find("q")->as_string()] = sq.question->find("reading");
        if (const Json* checks = sq.question->find("checks"))
            for (const Json& c : checks->items()) readings[c.find("q")->as_string()] = c.find("reading");
    }
    int solved = 0;
    for (const Json& form : model().forms) {
        if (form.find("outcome")->as_string() != "SOLVED") continue;
        const std::string key = form.find("key")->as_string();
        const Procedure* proc = find_capability(model().procedures, key);
        ASSERT_NE(proc, nullptr) << key;
        // The form itself comes first and its checks follow, so the minimum of two cases below
        // means at least one check per solved form.
        std::vector<std::pair<std::string, const Json*>> cases = {{form.find("q")->as_string(), form.find("inputs")}};
        for (const Json& check : form.find("checks")->items())
            cases.emplace_back(check.find("q")->as_string(), check.find("inputs"));
        EXPECT_GE(cases.size(), 2u) << cases[0].first << " has no checks";
        for (const auto& [q, inputs] : cases) {
            SCOPED_TRACE(q);
            // Recorded values: a number for a pure number, a choice as declared, and the SI
            // value with the kind's unit for a quantity.
            for (const auto& [symbol, value] : inputs->members()) {
                // The assertion after the search has to come before the iterator is used, because
                // a symbol the procedure does not declare yields the end iterator.
                auto in = std::ranges::find(proc->inputs, symbol, &InputSpec::symbol);
                ASSERT_NE(in, proc->inputs.end()) << symbol;
                if (in->type == "choice") {
                    ASSERT_TRUE(value.is_string()) << symbol;
                    EXPECT_TRUE(std::ranges::count(in->choices, value.as_string())) << symbol;
                } else if (in->kind == "number") {
                    EXPECT_TRUE(value.is_number()) << symbol;
                } else {
                    ASSERT_TRUE(value.is_string()) << symbol;
                    // The space before the unit is part of the comparison: with the unit m, "5 m"
                    // passes and "5 km" does not.
                    EXPECT_TRUE(value.as_string().ends_with(" " + kind_unit_text(model(), in->kind))) << value.as_string();
                }
            }
            const Json recorded = solve_request(key, *inputs);
            ASSERT_EQ(outcome_of(recorded), "SOLVED");
            ++solved;
            // The recorded inputs are the reading of the words: both give the same answer.
            auto reading = readings.find(q);
            ASSERT_NE(reading, readings.end());
            // The reading keeps the units as authored while the recorded inputs are in the kind's
            // unit, so this second solve also tests the conversion between them.
            const Json read = solve_request(key, *reading->second);
            ASSERT_EQ(outcome_of(read), "SOLVED");
            // Each row of values is an array of symbol, value and unit, so item 1 is the value and
            // item 0 names it in the failure text.
            const JsonArray& a = recorded.find("values")->items();
            const JsonArray& b = read.find("values")->items();
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                const Json& x = a[i].items()[1];
                const Json& y = b[i].items()[1];
                // The tolerance is relative because the magnitudes vary widely: for an expected 5
                // it is 5e-9. The floor of 1e-300 applies when the expected value is 0, where a
                // relative tolerance would be 0 as well. If either side is not a number, the two
                // must be exactly equal.
                if (x.is_number() && y.is_number())
                    EXPECT_NEAR(number(x), number(y), 1e-9 * std::max(std::abs(number(y)), 1e-300))
                        << a[i].items()[0].as_string();
                else
                    EXPECT_EQ(x, y) << a[i].items()[0].as_string();
            }
        }
    }
    // Guards against passing on nothing, since the loop would succeed if no form were marked as
    // solved.
    EXPECT_GT(solved, 0);
}

TEST(ModelContent, RefusedQuestionsGetTheirOutcome) {
    for (const SourceQuestion& sq : source_questions()) {
        // Solved questions are covered by the previous test, and further outcomes are not sent to
        // the engine here.
        if (sq.outcome != "INVALID_INPUT" && sq.outcome != "NEEDS_INPUT") continue;
        SCOPED_TRACE(sq.key + ": " + sq.question->find("q")->as_string());
        const Json reply = solve_request(sq.key, *sq.question->find("reading"));
        // Compares the outcome field alone, because a refusal may carry a message that outcome_of
        // would append. The combined text is used only for the failure output.
        EXPECT_EQ(reply.find("outcome")->as_string(), sq.outcome) << outcome_of(reply);
    }
}

TEST(ModelContent, StructuredExamplesAreCallsWithSiValues) {
    for (const Procedure& p : model().procedures) {
        EXPECT_TRUE(p.structured_example.starts_with("solve('" + p.key + "', ")) << p.structured_example;
        EXPECT_TRUE(p.structured_example.ends_with(")")) << p.structured_example;
    }
    // Two full texts fix the notation: a value with a unit is quoted together with it, a plain
    // number stands bare, and arguments are separated by a comma and a space.
    EXPECT_EQ(find_capability(model().procedures, "absolute_magnitude")->structured_example,
              "solve('absolute_magnitude', m=12, d='3.08568e+19 m')");
    EXPECT_EQ(find_capability(model().procedures, "age_at_redshift")->structured_example,
              "solve('age_at_redshift', z=3, H0=70, Om=1)");
}

// ---- the display document and the catalogue ----------------------------------------------------

TEST(ModelContent, TheDisplayDocumentReadsWithEveryCapability) {
    auto doc = read_model_doc(display_document());
    ASSERT_TRUE(doc) << doc.error();
    // Equal counts, together with each procedure being found by its key below, rule out a display
    // entry that has no procedure behind it.
    EXPECT_EQ(model_doc().caps.size(), model().procedures.size());
    for (const Procedure& p : model().procedures) {
        const CapData* cap = find_cap_data(p.key);
        ASSERT_NE(cap, nullptr) << p.key;
        EXPECT_EQ(cap->kind, "procedure") << p.key;
    }
}

// The request the desktop sends for a worked example: each value with its example unit,
// or the kind's unit when the example gives none.
Json example_request_inputs(const Procedure& p, const CapData& cap) {
    // Inputs follow the order in which the procedure declares them. One without an example value
    // is left out of the request altogether, not sent as empty or null.
    JsonObject inputs;
    for (const InputSpec& in : p.inputs) {
        auto v = cap.example.find(in.symbol);
        if (v == cap.example.end()) continue;
        std::string unit = v->second.unit.empty() ? kind_unit_text(model(), in.kind) : v->second.unit;
        // Values go as text, as a user would type them: "3" with the unit m becomes "3 m". With an
        // empty unit or the unit "1", which marks a pure number, the value goes alone.
        inputs.emplace_back(in.symbol, Json::string(unit.empty() || unit == "1" ? v->second.value : v->second.value + " " + unit));
    }
    return Json::object(std::move(inputs));
}

TEST(ModelContent, EveryWorkedExampleSolvesWithTheDeclaredOutputs) {
    for (const Procedure& p : model().procedures) {
        SCOPED_TRACE(p.key);
        const CapData* cap = find_cap_data(p.key);
        ASSERT_NE(cap, nullptr);
        for (const auto& [symbol, value] : cap->example) {
            // Checked from the example's side because example_request_inputs walks the declared
            // inputs and would silently drop a symbol the procedure does not know.
            EXPECT_TRUE(std::ranges::count(p.inputs, symbol, &InputSpec::symbol)) << symbol;
            // With no unit of its own, each example value is sent in the unit of its kind, and
            // explanation_values can label it with that same unit.
            EXPECT_EQ(value.unit, "") << symbol;
        }
        const Json reply = solve_request(p.key, example_request_inputs(p, *cap));
        ASSERT_EQ(outcome_of(reply), "SOLVED");
        // The display document labels every declared output with the unit of its kind.
        ASSERT_EQ(cap->outputs.size(), p.outputs.size());
        // Outputs are matched by position, so the display document must list them in the
        // procedure's order. The size assertion above keeps the index in range.
        for (std::size_t i = 0; i < p.outputs.size(); ++i) {
            EXPECT_EQ(cap->outputs[i].symbol, p.outputs[i].symbol);
            EXPECT_EQ(cap->outputs[i].meaning, p.outputs[i].meaning);
            EXPECT_EQ(cap->outputs[i].unit, kind_unit_text(model(), p.outputs[i].kind)) << p.outputs[i].symbol;
        }
        // The procedure computes declared outputs only, each once and in the unit the
        // display document shows, and always the primary one (an output that needs an
        // optional input may be left out).
        std::set<std::string> seen;
        for (const Json& row : reply.find("values")->items()) {
            const std::string& symbol = row.items()[0].as_string();
            // The second member of the insert result is false when the symbol was already there,
            // which catches an output reported twice.
            EXPECT_TRUE(seen.insert(symbol).second) << symbol;
            auto out = std::ranges::find(cap->outputs, symbol, &Output::symbol);
            ASSERT_NE(out, cap->outputs.end()) << symbol << " is not a declared output";
            EXPECT_EQ(row.items()[2].as_string(), out->unit) << symbol;
        }
        EXPECT_TRUE(seen.contains(p.primary)) << p.primary;
    }
}

TEST(ModelContent, EveryFormulaTreePassesTheValidator) {
    for (const auto& [key, cap] : model_doc().caps) {
        SCOPED_TRACE(key);
        // Must hold before the tree is dereferenced below. As an assertion it ends the whole test,
        // so capabilities after a failing one are not examined in that run.
        ASSERT_TRUE(cap.math);
        auto ok = read_formula(*cap.math);
        EXPECT_TRUE(ok) << ok.error();
        for (const Json& condition : cap.conditions) EXPECT_TRUE(condition.is_string());
        // Trees for the conditions are optional as a whole. When there are some, the list runs
        // parallel to the conditions, and an empty slot stands for a condition that has no tree.
        if (cap.cond_math.empty()) continue;
        EXPECT_EQ(cap.cond_math.size(), cap.conditions.size());
        for (const auto& tree : cap.cond_math) {
            if (!tree) continue;
            auto good = read_formula(*tree);
            EXPECT_TRUE(good) << good.error();
        }
    }
}

TEST(ModelContent, NamesAgreeAcrossPackDisplayAndCatalogue) {
    // Parsed afresh as plain JSON, so the topics can be compared in the order the document itself
    // gives them.
    auto display = parse(display_document());
    const IndexModel& entry = catalogue().front();
    std::set<std::string> listed;
    ASSERT_EQ(display.find("topics")->items().size(), entry.topics.size());
    // Topics and their rows are compared by position, so a different order fails just as a
    // different name does.
    for (std::size_t t = 0; t < entry.topics.size(); ++t) {
        const IndexTopic& topic = entry.topics[t];
        const Json& shown = display.find("topics")->items()[t];
        EXPECT_EQ(shown.find("name")->as_string(), topic.name);
        ASSERT_EQ(shown.find("caps")->items().size(), topic.caps.size()) << topic.name;
        for (std::size_t r = 0; r < topic.caps.size(); ++r) {
            const CapabilityRow& row = topic.caps[r];
            EXPECT_EQ(shown.find("caps")->items()[r].as_string(), row.id);
            // The set spans all topics, so a capability listed under two of them fails as well as
            // one repeated within a topic.
            EXPECT_TRUE(listed.insert(row.id).second) << row.id << " is listed twice";
            const Procedure* p = find_capability(model().procedures, row.id);
            ASSERT_NE(p, nullptr) << row.id;
            EXPECT_EQ(row.title, p->name);
            ASSERT_NE(find_cap_data(row.id), nullptr) << row.id;
            EXPECT_EQ(find_cap_data(row.id)->name, p->name);
            // "distances and magnitudes / absolute magnitude" is listed under "Distances and magnitudes".
            std::string topic_of = p->topic.substr(0, p->topic.find(" / "));
            // Only the first letter is raised and the rest must match as written. A topic without
            // the separator is kept whole, because substr with npos takes the full string. The
            // cast to unsigned char is needed because toupper is undefined for negative values
            // other than EOF.
            topic_of[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(topic_of[0])));
            EXPECT_EQ(topic.name, topic_of) << row.id;
        }
    }
    // Each row was found in the model and none was repeated, so equal counts mean that no
    // procedure is absent from the catalogue.
    EXPECT_EQ(listed.size(), model().procedures.size());
    EXPECT_EQ(model_doc().id, entry.id);
    EXPECT_EQ(model_doc().display, entry.display);
    EXPECT_EQ(model_doc().version, entry.version);
    EXPECT_EQ(model_doc().version, model().version);
    EXPECT_EQ(model_doc().dist, model().distribution);
}

TEST(ModelContent, TheCatalogueStandsInItsStatedOrder) {
    // Without folding, a capital letter would sort before every small one, "Z" before "a". The
    // string is taken by value, so the catalogue's own titles stay untouched.
    const auto folded = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const IndexModel& entry = catalogue().front();
    // Topic names are compared as written and titles without regard to case. The comparison is
    // strict, so two equal neighbours fail too.
    for (std::size_t t = 1; t < entry.topics.size(); ++t) EXPECT_LT(entry.topics[t - 1].name, entry.topics[t].name);
    for (const IndexTopic& topic : entry.topics)
        for (std::size_t r = 1; r < topic.caps.size(); ++r)
            EXPECT_LT(folded(topic.caps[r - 1].title), folded(topic.caps[r].title)) << topic.name;
}

// The explanation values as the desktop builds them from a solved form: each input typed
// from its text (an integer, another number, else the text), with its unit.
Json explanation_values(const Procedure& p, const CapData& cap, const Json& reply, bool required_only) {
    JsonObject inputs;
    for (const InputSpec& in : p.inputs) {
        auto v = cap.example.find(in.symbol);
        // With required_only set, optional inputs are withheld even when the example has a value
        // for them, which imitates a form where the user left them empty.
        if (v == cap.example.end() || (required_only && !in.required)) continue;
        const std::string& text = v->second.value;
        std::string unit = kind_unit_text(model(), in.kind);
        if (unit == "1") unit.clear();
        Json value = Json::string(text);
        // An integer keeps its own digits by being passed on as number text. Other numbers go
        // through a double, so "12" stays 12 as written and "0.5" becomes the double 0.5. Whatever
        // is not a number stays the string set above, and a choice is kept from the double branch.
        if (!text.empty() && text.find_first_not_of("+-0123456789") == std::string::npos && json_number_i64(text))
            value = Json::number_text(text);
        else if (auto x = json_number_f64(text); x && in.type != "choice")
            value = Json::number(*x);
        inputs.emplace_back(in.symbol, Json::object({{"value", std::move(value)}, {"unit", Json::string(unit)}}));
    }
    // Outputs take their value and unit straight from the reply, so they appear as the engine
    // reported them.
    JsonObject outputs;
    for (const Json& row : reply.find("values")->items())
        outputs.emplace_back(row.items()[0].as_string(), Json::object({{"value", row.items()[1]}, {"unit", row.items()[2]}}));
    return Json::object({{"inputs", Json::object(std::move(inputs))}, {"outputs", Json::object(std::move(outputs))}});
}

TEST(ModelContent, ExplanationsFillFromTheWorkedExample) {
    int filled = 0;
    for (const Procedure& p : model().procedures) {
        SCOPED_TRACE(p.key);
        const CapData* cap = find_cap_data(p.key);
        const Explain* explain = find_explain(p.key);
        // A capability without display data or an explanation is passed over here. The test of the
        // content below reports it.
        if (!cap || !explain) continue;
        // Both texts use the reply to the full example. For the short one only the inputs offered
        // to the template are reduced, not the outputs.
        const Json reply = solve_request(p.key, example_request_inputs(p, *cap));
        ASSERT_EQ(outcome_of(reply), "SOLVED");
        ASSERT_TRUE(explain->standard && explain->short_);
        auto standard = fill_template(*explain->standard, explanation_values(p, *cap, reply, false));
        EXPECT_TRUE(standard) << *explain->standard;
        // The short one stands in when the long one cannot be filled, as when an optional
        // input is left empty: it must fill from the required inputs alone.
        auto short_text = fill_template(*explain->short_, explanation_values(p, *cap, reply, true));
        EXPECT_TRUE(short_text) << *explain->short_;
        // A brace left in the result would be a placeholder that was not replaced and would be
        // shown to the user.
        if (standard) {
            EXPECT_EQ(standard->find('{'), std::string::npos) << *standard;
        }
        // Adds one only when both texts were filled, so the final check proves that the loop did
        // not skip every capability.
        filled += standard && short_text;
    }
    EXPECT_GT(filled, 0);
}

TEST(ModelContent, EveryCapabilityHasItsContent) {
    // Gaps are collected first and compared at the end, so a single run lists them all instead of
    // stopping at the first.
    std::vector<std::string> missing;
    std::vector<std::string> unexplained;
    for (const Procedure& p : model().procedures) {
        const CapData* cap = find_cap_data(p.key);
        // Each part pairs a condition with the name used in the report. The limits are inclusive:
        // 1 to 5 assumptions, 1 to 3 templates, 3 or 4 questions. The test of cap comes first in
        // the display conditions because find_cap_data may return null, which then counts as a
        // missing part.
        const std::pair<bool, const char*> parts[] = {
            {!p.method.empty(), "method"},
            {!p.assumptions.empty() && p.assumptions.size() <= 5, "assumptions"},
            {!p.structured_example.empty(), "example"},
            {!p.templates.empty() && p.templates.size() <= 3, "templates"},
            {p.questions.size() >= 3 && p.questions.size() <= 4, "questions"},
            {cap && !cap->purpose.empty() && !cap->eq.empty() && cap->math && !cap->question.empty(), "display"},
            {cap && !cap->example.empty(), "display example"},
        };
        for (const auto& [present, name] : parts)
            if (!present) missing.push_back(p.key + ": " + name);
        if (!find_explain(p.key)) unexplained.push_back(p.key);
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    // The apparent bolometric magnitude alone goes without an explanation; any other
    // capability without one is a gap in the content.
    EXPECT_EQ(unexplained, std::vector<std::string>{"apparent_bolometric_magnitude"});
}

}  // namespace
}  // namespace vel::desk
