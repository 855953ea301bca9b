// Documented questions: the slots learnt from a form and its checks, and the matching of
// a user's question against them.
#include "search/search.hpp"

#include <gtest/gtest.h>

namespace vel {
namespace {

// A text that does not parse is recorded as a non-fatal failure with the text itself, and the
// caller gets a default Json, so the test runs on and later expectations may fail as a
// consequence.
Json json(std::string_view text) {
    auto j = parse_json(text);
    EXPECT_TRUE(j.has_value()) << text;
    return j ? *j : Json();
}

// Without a pack argument the form is indexed against an empty Pack, so no procedure declares its
// input types and no relation is found. Tests that depend on either build their own pack.
std::optional<DocumentedQuestion> index_form(std::string_view form, const Pack& pack = Pack{}) {
    return index_documented_questions(json(form), pack);
}

// "symbol=slot@token:Reading" or "symbol=fixed:<json>" per input, joined by " ".
std::string slots(const DocumentedQuestion& q) {
    // Indexed by the variant's index(), so the order here must be the order of the alternatives in
    // SlotReading::value. A new alternative needs a name at its own position, or the labels shift
    // or the lookup runs past the end of the array.
    static constexpr const char* names[] = {"Plain", "Percent", "WithUnit", "Converted", "ListItem", "List", "ListText"};
    std::string out;
    for (const DocumentedInput& input : q.inputs) {
        if (!out.empty()) out += " ";
        out += input.symbol + "=";
        // Fixed is tested first because the std::get below throws when the source is not a Slot.
        if (const auto* fixed = std::get_if<DocumentedInput::Fixed>(&input.source)) {
            out += "fixed:" + write_json(fixed->value);
            continue;
        }
        const auto& slot = std::get<DocumentedInput::Slot>(input.source);
        // The token number counts from the start of the trimmed question, and punctuation counts
        // too: in "m = 8, N = 6248" the tokens are m, =, 8, the comma, N, = and 6248, so the
        // second number is token 6. A whole bracketed list is one token.
        out += "slot@" + std::to_string(slot.token) + ":" + names[slot.reading.value.index()];
        if (const auto* p = std::get_if<SlotReading::Plain>(&slot.reading.value)) out += p->integer ? "(int)" : "";
        // The "any unit of" part is printed only when unit_tokens is above 0, which is when the
        // slot reads the unit from the question. Otherwise the slot keeps the documented unit
        // shown in unit_text.
        if (const auto* w = std::get_if<SlotReading::WithUnit>(&slot.reading.value))
            out += "(" + w->unit_text + (w->negated ? ",neg" : "") +
                   (w->unit_tokens > 0 ? ",any unit of " + std::to_string(w->unit_tokens) : "") + ")";
        if (const auto* c = std::get_if<SlotReading::Converted>(&slot.reading.value)) out += "(" + c->unit_text + ")";
        if (const auto* l = std::get_if<SlotReading::ListItem>(&slot.reading.value))
            out += "(" + std::to_string(l->element) + (l->integer ? ",int" : "") + ")";
        if (const auto* t = std::get_if<SlotReading::ListText>(&slot.reading.value)) out += t->bracketed ? "([])J" : "";
    }
    return out;
}

// Tries text, integer and float in turn and takes whatever is left as JSON, so the last
// dereference relies on InputValue having just these four forms. The type name is part of the
// result, which lets a test tell Int 5 from Float 5.0.
std::string shown(const InputValue& v) {
    if (const auto* t = v.as_text()) return "Text " + *t;
    if (const auto* i = v.as_int()) return "Int " + std::to_string(*i);
    // Written through the JSON writer, which keeps a whole float recognisable: 3000 comes out as
    // "3000.0".
    if (const auto* x = v.as_float()) return "Float " + write_json(Json::number(*x));
    return "Json " + write_json(*v.as_json());
}

// The values read from a question, "m=Float 12.5 d=Text ..." or "no match".
std::string read(const DocumentedQuestion& q, std::string_view question) {
    auto tokens = tokenize_question(question);
    // Request words are cut off here before matching, as indexing does for the documented text;
    // without this "What is the ...?" could not line up token by token with the stored question.
    auto [start, end] = trim_request_words(tokens);
    auto values = match_documented_question(q, std::span(tokens).subspan(start, end - start));
    // A match that has no inputs to read gives an empty string, so failure needs a text of its
    // own.
    if (!values) return "no match";
    std::string out;
    for (const auto& [symbol, value] : *values) out += (out.empty() ? "" : " ") + symbol + "=" + shown(value);
    return out;
}

// A form and the slots it should get.
struct FormSlots {
    const char* form;
    // Written in the format that slots() prints, with the inputs in the order they have in the
    // form's JSON.
    const char* slots;
};

constexpr std::string_view absolute_form = R"J({"checks": [
    {"inputs": {"d": "2.36980038258537e+17 m", "m": 0.141}, "q": "Absolute magnitude: m = 0.141, d = 7.68 pc"},
    {"inputs": {"d": "3.27760672706013e+17 m", "m": 0.03}, "q": "Absolute magnitude: m = 0.03, d = 10.622 pc"}],
  "inputs": {"d": "2.36980038258537e+17 m", "m": 0.03}, "key": "absolute_magnitude", "outcome": "SOLVED",
  "q": "Absolute magnitude: m = 0.03, d = 7.68 pc"})J";

TEST(DocumentedIndex, LearnsSlotsConfirmedByChecks) {
    auto q = index_form(absolute_form);
    // Must stay an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(q.has_value());
    // "7.68 pc" is the documented "2.36980038258537e+17 m" in SI, and the check that states
    // "10.622 pc" confirms the slot.
    EXPECT_EQ(slots(*q), "d=slot@9:WithUnit(pc,any unit of 1) m=slot@5:Plain");
    EXPECT_EQ(q->key, "absolute_magnitude");
    EXPECT_EQ(q->outcome, "SOLVED");
    EXPECT_FALSE(q->target.has_value());
}

TEST(DocumentedIndex, SlotTables) {
    // Rows without a "checks" member get their slots from the question and inputs alone, while a
    // row that has the member needs a check to confirm each slot. The lines after the loop pick
    // rows 1 and 16 by position, so add new rows at the end.
    const FormSlots cases[] = {
        // The same number twice: no slot on either.
        {R"J({"q": "m = 8, d = 100 pc, A = 8", "outcome": "SOLVED", "key": "k", "inputs": {"m": 8, "A": 8, "d": 100}})J",
         "m=fixed:8 A=fixed:8 d=slot@6:Plain"},
        {R"J({"q": "B = 50000 nT", "outcome": "SOLVED", "key": "k", "inputs": {"B": "50000 nT"}})J",
         "B=slot@2:WithUnit(nT)"},
        // An exponent is never a slot nor a repeat of the stated 2.
        {R"J({"q": "A = 2 m^2", "outcome": "SOLVED", "key": "k", "inputs": {"A": 2}})J", "A=slot@2:Plain"},
        // Nor is a signed exponent, or any number inside a unit.
        {R"J({"q": "n = 3 cm^-3", "outcome": "SOLVED", "key": "k", "inputs": {"n": 3}})J", "n=slot@2:Plain"},
        {R"J({"q": "B = 3 nT, n = 5 cm^-3", "outcome": "SOLVED", "key": "k", "inputs": {"B": "3 nT", "n": "5 cm^-3"}})J",
         "B=slot@2:WithUnit(nT) n=slot@7:WithUnit(cm^-3)"},
        {R"J({"q": "n = 1 1/cm^3", "outcome": "SOLVED", "key": "k", "inputs": {"n": "1 1/cm^3"}})J",
         "n=slot@2:WithUnit(1/cm^3)"},
        {R"J({"q": "efficiency = 12 %", "outcome": "SOLVED", "key": "k", "inputs": {"eta": 0.12}})J",
         "eta=slot@2:Percent"},
        {R"J({"q": "d = 2 km", "outcome": "SOLVED", "key": "k", "inputs": {"d": 2000}})J", "d=slot@2:Converted(km)"},
        {R"J({"q": "v = [1, 2, 3]", "outcome": "SOLVED", "key": "k", "inputs": {"v": [1, 2, 3]}})J", "v=slot@2:List"},
        {R"J({"q": "v = (1, 2)", "outcome": "SOLVED", "key": "k", "inputs": {"v": "[1, 2]"}})J", "v=slot@2:ListText([])J"},
        {R"J({"q": "v = (1, 2)", "outcome": "SOLVED", "key": "k", "inputs": {"v": "1, 2"}})J", "v=slot@2:ListText"},
        {R"J({"q": "p = [0.5, 7]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 7, "b": 0.5}})J",
         "a=slot@2:ListItem(1) b=slot@2:ListItem(0)"},
        // An empty checks array confirms nothing.
        {R"J({"q": "m = 3", "outcome": "SOLVED", "key": "k", "inputs": {"m": 3}, "checks": []})J", "m=fixed:3"},
        // A check that changes two numbers at once is ignored (and so confirms nothing).
        {R"J({"q": "m = 3, n = 4", "outcome": "SOLVED", "key": "k", "inputs": {"m": 3, "n": 4},
             "checks": [{"q": "m = 5, n = 6", "inputs": {"m": 5, "n": 6}}]})J",
         "m=fixed:3 n=fixed:4"},
        // A check that changes one number while two inputs differ refutes the slot.
        {R"J({"q": "m = 3, n = 4", "outcome": "SOLVED", "key": "k", "inputs": {"m": 3, "n": 4},
             "checks": [{"q": "m = 5, n = 4", "inputs": {"m": 5, "n": 7}},
                        {"q": "m = 3, n = 9", "inputs": {"m": 3, "n": 9}}]})J",
         "m=fixed:3 n=slot@6:Plain"},
        // Two inputs of equal value: both candidates on one token overlap, so neither.
        {R"J({"q": "x = 4", "outcome": "SOLVED", "key": "k", "inputs": {"a": 4, "b": 4}})J", "a=fixed:4 b=fixed:4"},
        {R"J({"q": "Find x = 4?", "outcome": "SOLVED", "key": "k", "inputs": {"a": 4}, "target": "y"})J",
         "a=slot@2:Plain"},
    };
    for (const FormSlots& c : cases) {
        auto q = index_form(c.form);
        // A form that is not indexed ends the whole test here, so the rows after it are not tried;
        // a wrong slot text below only fails its own row.
        ASSERT_TRUE(q.has_value()) << c.form;
        EXPECT_EQ(slots(*q), c.slots) << c.form;
    }
    auto b = index_form(cases[1].form);
    // For "B = 50000 nT" the mask has one flag per token, and only token 3, the unit, is set. The
    // slot reads the number alone, so the unit stays part of what a question is compared with.
    EXPECT_EQ(b->unit_mask, (std::vector<bool>{false, false, false, true}));
    auto t = index_form(cases[16].form);
    EXPECT_EQ(t->tokens.size(), 3u);  // "Find" and "?" trimmed
    EXPECT_EQ(t->target, "y");
}

// A slot reads whole numbers only when its input is declared an integer; a number the
// example happens to write whole ("m = 8") takes any number.
TEST(DocumentedIndex, IntegerSlotsFollowTheDeclaredType) {
    // The pack declares m as a number and N as an integer under the key "k". The form has the same
    // key, and this is how its inputs get their declared types.
    Pack pack;
    Procedure k;
    k.key = "k";
    InputSpec m, n;
    m.symbol = "m";
    m.type = "number";
    n.symbol = "N";
    n.type = "integer";
    k.inputs = {m, n};
    pack.procedures.push_back(k);
    // One check changes only m and the other only N, so each slot is confirmed on its own. The
    // first also gives m the value 5.5, although the main question writes it whole.
    const std::string_view form = R"J({"q": "m = 8, N = 6248", "outcome": "SOLVED", "key": "k", "inputs": {"m": 8, "N": 6248},
        "checks": [{"q": "m = 5.5, N = 6248", "inputs": {"m": 5.5, "N": 6248}},
                   {"q": "m = 8, N = 4000", "inputs": {"m": 8, "N": 4000}}]})J";
    auto q = index_form(form, pack);
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(slots(*q), "m=slot@2:Plain N=slot@6:Plain(int)");
    EXPECT_EQ(read(*q, "m = 5.5, N = 6248"), "m=Float 5.5 N=Int 6248");
    // One slot that cannot take its number rejects the whole question; m is not returned on its
    // own.
    EXPECT_EQ(read(*q, "m = 8, N = 62.5"), "no match");
    // The declared type holds inside a list as well: element 1 feeds N and is restricted to
    // integers, while element 0 feeds m and is not.
    auto list = index_form(R"J({"q": "p = [0.5, 7]", "outcome": "SOLVED", "key": "k", "inputs": {"m": 0.5, "N": 7}})J", pack);
    EXPECT_EQ(slots(*list), "m=slot@2:ListItem(0) N=slot@2:ListItem(1,int)");
}

// A documented value the pack writes in SI ("149597870700 m") is found where the question
// states it in another unit ("1 au"): the slot then reads the user's number in any unit of
// that dimension written in as many tokens, so a check that changes the unit as well as
// the number ("30 au" for "4.3 ly") is one changed value.
TEST(DocumentedIndex, ValuesStatedInOtherUnitsAreSlots) {
    // Row 0 is indexed again after the loop, so it must stay first. The amounts can be checked by
    // hand: 30 au is 30 * 149597870700 = 4487936121000 m, 2 h is 7200 s, and 20 °C is 20 + 273.15
    // = 293.15 K. The degree sign and the C are separate tokens, hence a unit of 2 tokens.
    const FormSlots cases[] = {
        {R"J({"q": "Convert 4.3 ly to parsecs.", "outcome": "SOLVED", "key": "k", "inputs": {"d": "4.068114103209744e+16 m"},
             "checks": [{"q": "Convert 30 au to parsecs.", "inputs": {"d": "4487936121000 m"}}]})J",
         "d=slot@1:WithUnit(ly,any unit of 1)"},
        // 1 Mearth and 1 Msun are not one number written twice: their units tell them apart.
        {R"J({"q": "m_p = 1 Mearth, M_star = 1 Msun", "outcome": "SOLVED", "key": "k",
             "inputs": {"m_p": "5.972167867791379e+24 kg", "M_star": "1.988409870698051e+30 kg"}})J",
         "m_p=slot@2:WithUnit(Mearth,any unit of 1) M_star=slot@7:WithUnit(Msun,any unit of 1)"},
        // The same number with the same unit twice stays no slot.
        {R"J({"q": "a = 1 au, b = 1 au", "outcome": "SOLVED", "key": "k",
             "inputs": {"a": "149597870700 m", "b": "149597870700 m"}})J",
         "a=fixed:\"149597870700 m\" b=fixed:\"149597870700 m\""},
        // Another dimension, or another amount, is no slot.
        {R"J({"q": "t = 2 h", "outcome": "SOLVED", "key": "k", "inputs": {"t": "7200 m"}})J", "t=fixed:\"7200 m\""},
        {R"J({"q": "t = 2 h", "outcome": "SOLVED", "key": "k", "inputs": {"t": "7300 s"}})J", "t=fixed:\"7300 s\""},
        {R"J({"q": "t = 2 h", "outcome": "SOLVED", "key": "k", "inputs": {"t": "7200 s"}})J",
         "t=slot@2:WithUnit(h,any unit of 1)"},
        // A temperature with its offset.
        {R"J({"q": "T = 20 \u00b0C", "outcome": "SOLVED", "key": "k", "inputs": {"T": "293.15 K"}})J",
         "T=slot@2:WithUnit(\u00b0C,any unit of 2)"},
    };
    for (const FormSlots& c : cases) {
        auto q = index_form(c.form);
        ASSERT_TRUE(q.has_value()) << c.form;
        EXPECT_EQ(slots(*q), c.slots) << c.form;
    }
    auto ly = index_form(cases[0].form);
    EXPECT_EQ(ly->unit_mask, std::vector<bool>(ly->tokens.size(), false));  // the unit is read, not compared
    // The user's number and unit are handed on as text; matching does not convert them to the
    // documented metres.
    EXPECT_EQ(read(*ly, "Convert 0.78 Mpc to parsecs."), "d=Text 0.78 Mpc");
    EXPECT_EQ(read(*ly, "Convert 12 ly to parsecs."), "d=Text 12 ly");
    // A unit of the right length in tokens still has to be a length, which kg is not.
    EXPECT_EQ(read(*ly, "Convert 12 kg to parsecs."), "no match");
    EXPECT_EQ(read(*ly, "Convert 12 km/s to parsecs."), "no match");
    // "light years" is two tokens and the slot takes a unit of exactly one, as in the documented
    // "ly".
    EXPECT_EQ(read(*ly, "Convert 12 light years to parsecs."), "no match");
}

// A form needs a text "q" in any case. With outcome SOLVED it also needs a non-empty key and an
// "inputs" member, or it is skipped; with another outcome it is kept without them.
TEST(DocumentedIndex, SkipsOrKeepsFormsByOutcome) {
    EXPECT_FALSE(index_form(R"J({"outcome": "SOLVED", "key": "k", "inputs": {}})J").has_value());
    EXPECT_FALSE(index_form(R"J({"q": 5})J").has_value());
    EXPECT_FALSE(index_form(R"J({"q": "x", "outcome": "SOLVED", "inputs": {}})J").has_value());
    EXPECT_FALSE(index_form(R"J({"q": "x", "outcome": "SOLVED", "key": "k"})J").has_value());
    EXPECT_FALSE(index_form(R"J({"q": "x", "outcome": "SOLVED", "key": "", "inputs": {}})J").has_value());
    auto needs = index_form(R"J({"q": "Absolute magnitude: m = 6.5", "outcome": "NEEDS_INPUT", "key": "absolute_magnitude"})J");
    ASSERT_TRUE(needs.has_value());
    // The form does name a key, but it is dropped because the outcome is not SOLVED, so such a
    // question does not point to a capability.
    EXPECT_EQ(needs->key, "");
    EXPECT_TRUE(needs->inputs.empty());
    EXPECT_EQ(needs->outcome, "NEEDS_INPUT");
    // An outcome that is not a text does not discard the form; it is stored as empty.
    auto no_outcome = index_form(R"J({"q": "hello", "outcome": 3})J");
    ASSERT_TRUE(no_outcome.has_value());
    EXPECT_EQ(no_outcome->outcome, "");
}

TEST(DocumentedMatch, ReadsTheUsersNumbersIntoTheSlots) {
    auto q = index_form(absolute_form);
    ASSERT_TRUE(q.has_value());
    // The first rows fix how words compare: a small first letter in "absolute" is accepted, but
    // "MAGNITUDE" in capitals and M for m are not. Further down, "7.680 pc" keeps the user's
    // digits because d is read as text, an extra ", A = 1" leaves tokens with no counterpart, and
    // 1e400 is refused because it does not fit in a double.
    const std::pair<const char*, const char*> cases[] = {
        {"absolute magnitude: m = 12.5, d = 7.68 pc", "d=Text 7.68 pc m=Float 12.5"},
        {"What is the absolute magnitude: m = 12.5, d = 7.68 pc?", "d=Text 7.68 pc m=Float 12.5"},
        {"Absolute MAGNITUDE: m = 12.5, d = 7.68 pc", "no match"},
        {"Absolute magnitude: M = 12.5, d = 7.68 pc", "no match"},
        // d is a slot of any length unit: its number and unit are the user's.
        {"Absolute magnitude: m = 12.5, d = 7.68 kpc", "d=Text 7.68 kpc m=Float 12.5"},
        {"Absolute magnitude: m = 12.5, d = 7.680 pc", "d=Text 7.680 pc m=Float 12.5"},
        {"Absolute magnitude: m = 12.5, d = 7.68 kg", "no match"},
        {"Absolute magnitude: m = 12.5, d = 7.68 pc, A = 1", "no match"},
        {"Absolute magnitude: m = x, d = 7.68 pc", "no match"},
        {"Absolute magnitude: m = 1e400, d = 7.68 pc", "no match"},
    };
    for (const auto& [question, values] : cases) EXPECT_EQ(read(*q, question), values) << question;
}

TEST(DocumentedMatch, Readings) {
    // Builds a question by hand, so each reading can be tried without a form that would lead to
    // it. The slot is fixed at token 2, so the documented text must have the shape "x = value".
    auto make = [](SlotReading reading, std::string_view documented) {
        DocumentedQuestion q;
        q.tokens = tokenize_question(documented);
        // The mask needs one flag per token. All are false, so no token is treated as a unit here,
        // not even the % of the percent example.
        q.unit_mask.assign(q.tokens.size(), false);
        q.outcome = "SOLVED";
        q.key = "k";
        q.inputs.push_back({"x", DocumentedInput::Slot{2, std::move(reading)}});
        return q;
    };
    const auto plain_int = make({SlotReading::Plain{true}}, "x = 7");
    EXPECT_EQ(read(plain_int, "x = 42"), "x=Int 42");
    EXPECT_EQ(read(plain_int, "x = 3.5"), "no match");
    // 1e16 is a whole number, yet an integer slot refuses it. It lies above 2^53, about 9.007e15,
    // beyond which a double no longer holds every whole number.
    EXPECT_EQ(read(plain_int, "x = 1e16"), "no match");
    EXPECT_EQ(read(make({SlotReading::Percent{}}, "x = 7 %"), "x = 12 %"), "x=Float 0.12");
    // The documented input has the opposite sign to the number in the question, so the user's sign
    // is turned round: 5 and +5 both give "-5 m", and -5 gives "5 m" without a sign.
    const auto negated = make({SlotReading::WithUnit{"m", true}}, "x = 7");
    EXPECT_EQ(read(negated, "x = 5"), "x=Text -5 m");
    EXPECT_EQ(read(negated, "x = +5"), "x=Text -5 m");
    EXPECT_EQ(read(negated, "x = -5"), "x=Text 5 m");
    EXPECT_EQ(read(make({SlotReading::WithUnit{"", false}}, "x = 7"), "x = 5"), "x=Text 5");
    // Converted yields a bare SI number instead of a text with a unit: 3 km becomes 3 * 1000 =
    // 3000.0.
    EXPECT_EQ(read(make({SlotReading::Converted{"km"}}, "x = 7"), "x = 3"), "x=Float 3000.0");
    // A unit that cannot be resolved makes the question fail to match; no unconverted number gets
    // through.
    EXPECT_EQ(read(make({SlotReading::Converted{"nonsense"}}, "x = 7"), "x = 3"), "no match");
    // The result takes its brackets from the reading, not from the user, who wrote parentheses.
    // The list may also be longer than the documented one: three elements against two.
    EXPECT_EQ(read(make({SlotReading::ListText{true}}, "x = [1, 2]"), "x = (1, 2, 3)"), "x=Text [1, 2, 3]");
    EXPECT_EQ(read(make({SlotReading::ListText{false}}, "x = [1, 2]"), "x = (1, 2, 3)"), "x=Text 1, 2, 3");
    // A List slot keeps the nesting of the documented value but not its sizes: a flat list is
    // refused for a list of rows, while rows of one element pass where the example has two.
    EXPECT_EQ(read(make({SlotReading::List{}}, "x = [[1, 2], [3, 4]]"), "x = [1, 2, 3]"), "no match");
    EXPECT_EQ(read(make({SlotReading::List{}}, "x = [[1, 2], [3, 4]]"), "x = [[5], [6]]"), "x=Json [[5],[6]]");
    // The slot owns only element 1 of the list token; the rest of the list is still compared with
    // the documented [0.5, 7], its length included.
    const auto item = make({SlotReading::ListItem{1, true}}, "x = [0.5, 7]");
    EXPECT_EQ(read(item, "x = [0.5, 9]"), "x=Int 9");
    EXPECT_EQ(read(item, "x = [0.6, 9]"), "no match");   // the other element is not free
    EXPECT_EQ(read(item, "x = [0.5, 9.5]"), "no match");  // an integer slot
    EXPECT_EQ(read(item, "x = [0.5, 9, 1]"), "no match");

    // Without slots only the same words with the same number texts match.
    auto invalid = index_form(R"J({"q": "Absolute magnitude: m = 6.5, d = 0 pc", "outcome": "INVALID_INPUT"})J");
    // The empty string means the question matched and had no inputs to read.
    EXPECT_EQ(read(*invalid, "absolute magnitude: m = 6.5, d = 0 pc"), "");
    EXPECT_EQ(read(*invalid, "absolute magnitude: m = 6.50, d = 0 pc"), "no match");
}

TEST(DocumentedMatch, SymbolLikeWords) {
    // Takes only the first token, so each word tried must be one token; anything after it would go
    // unnoticed. An empty text makes at() throw.
    auto word = [](std::string_view text) { return tokenize_question(text).at(0); };
    // Single letters and mixed capitals count as symbols, and so does the two-letter "Rs". The
    // next line holds the opposite cases: "a" is a single letter but an ordinary word, and a
    // leading capital alone does not make "Absolute" a symbol.
    for (const char* w : {"m", "Rs", "vPerp", "MeV", "d\u03a3x"}) EXPECT_TRUE(looks_like_symbol(word(w))) << w;
    for (const char* w : {"Absolute", "magnitude", "the", "a", "is"}) EXPECT_FALSE(looks_like_symbol(word(w))) << w;
    EXPECT_FALSE(looks_like_symbol(word("5")));
}

TEST(JsonHelpers, EqualityClosenessAndAgreement) {
    // json_equal is the strict comparison: how a number is written matters, so 1 and 1.0 differ,
    // while the order of an object's members does not.
    EXPECT_FALSE(json_equal(json("1"), json("1.0")));
    EXPECT_TRUE(json_equal(json(R"J({"a": 1, "b": 2})J"), json(R"J({"b": 2, "a": 1})J")));
    EXPECT_FALSE(json_equal(json(R"J({"a": 1})J"), json(R"J({"a": 1, "b": 2})J")));
    EXPECT_FALSE(json_equal(json("\"1\""), json("1")));
    EXPECT_TRUE(json_equal(json("[null, true, [\"x\"]]"), json("[null, true, [\"x\"]]")));

    // json_close compares numbers by value with a narrow tolerance, here passing a difference of
    // 1e-13 and refusing 1e-3, and goes into nested lists.
    EXPECT_TRUE(json_close(json("1"), json("1.0000000000001")));
    EXPECT_FALSE(json_close(json("1"), json("1.001")));
    EXPECT_TRUE(json_close(json("[1, [2]]"), json("[1.0, [2.0]]")));
    // Only numbers can be close: two identical texts are not. Nor is 1e400 close to itself, since
    // it has no finite double value.
    EXPECT_FALSE(json_close(json("\"1\""), json("\"1\"")));
    EXPECT_FALSE(json_close(json("1e400"), json("1e400")));

    // values_agree is looser than json_close and also understands texts: 1e-7 apart still agrees,
    // 1e-4 does not. A number and a text of the same digits stay different.
    EXPECT_TRUE(values_agree(json("1.0000001"), json("1"), false));
    EXPECT_FALSE(values_agree(json("1.0001"), json("1"), false));
    EXPECT_FALSE(values_agree(json("1"), json("\"1\""), false));
    EXPECT_TRUE(values_agree(json("\"5 m\""), json("\"5.0000000001 m\""), false));
    EXPECT_FALSE(values_agree(json("\"5 m\""), json("\"5 km\""), false));
    // A number with a unit states its SI amount.
    EXPECT_TRUE(values_agree(json("\"7.68 pc\""), json("\"2.36980038258537e+17 m\""), false));
    EXPECT_TRUE(values_agree(json("\"5 km\""), json("\"5000 m\""), false));
    EXPECT_TRUE(values_agree(json("\"20 \u00b0C\""), json("\"293.15 K\""), false));
    EXPECT_FALSE(values_agree(json("\"5 m\""), json("\"5 s\""), false));
    // 7.7 pc is about 0.26 percent more than the 7.68 pc that the metres stand for, which is well
    // outside the tolerance.
    EXPECT_FALSE(values_agree(json("\"7.7 pc\""), json("\"2.36980038258537e+17 m\""), false));
    // List texts are compared element by element, so brackets, parentheses or none make no
    // difference, and such a text can agree with a real JSON list.
    EXPECT_TRUE(values_agree(json("\"1, 2\""), json("\"[1, 2.0000001]\""), false));
    EXPECT_TRUE(values_agree(json("\"(1, 2)\""), json("[1, 2]"), false));
    EXPECT_FALSE(values_agree(json("\"x\""), json("[1, 2]"), false));
    // With the last argument true the values are relation inputs, compared through their "si"
    // members; a bare 2 on one side is then no match for {"si": 2}.
    EXPECT_TRUE(values_agree(json(R"J({"si": 2})J"), json(R"J({"si": 2.000001})J"), true));
    EXPECT_FALSE(values_agree(json(R"J({"si": 2})J"), json("2"), true));
    EXPECT_TRUE(values_agree(json("true"), json("true"), false));

    // Numbers in tokens agree by value, so 5.0 equals 5 here, unlike the fixed numbers of a
    // documented question, where 6.50 does not match 6.5. Letter case still separates the symbols
    // m and M.
    auto a = tokenize_question("m = 5.0 kg");
    auto b = tokenize_question("m = 5 kg");
    auto c = tokenize_question("M = 5 kg");
    EXPECT_TRUE(tokens_agree(a, b));
    EXPECT_FALSE(tokens_agree(a, c));
}

TEST(DocumentedIndex, RelationSlotsReadSIValues) {
    Pack pack;
    Kind length{"length", "m", {}, false};
    length.dim[dim_length] = {1, 1};
    // A temperature difference converts without the offset: the 5 °C in the form below is 5 K,
    // where a plain temperature would be 278.15 K.
    Kind temperature{"temperature_difference", "K", {}, true};
    temperature.dim[dim_temperature] = {1, 1};
    pack.kinds.emplace("length", length);
    pack.kinds.emplace("temperature_difference", temperature);
    pack.kinds.emplace("ratio", Kind{"ratio", "1", {}, false});
    Relation r;
    r.key = "rel";
    // Each symbol names its kind by the key used in pack.kinds above, so the two spellings must
    // stay the same.
    r.symbols = {RelationSymbol{"L", "length"}, RelationSymbol{"dT", "temperature_difference"},
                 RelationSymbol{"k", "ratio"}};
    pack.relations.push_back(r);

    // The key "rel" is that of the relation, so the inputs are given as {"si": number}. 2 km fits
    // 2000, and the -3 in the question fits the documented 3 only with its sign turned, which
    // gives k the negated reading.
    auto q = index_form(R"J({"q": "L = 2 km, dT = 5 \u00b0C, k = -3", "outcome": "SOLVED", "key": "rel",
        "inputs": {"L": {"si": 2000}, "dT": {"si": 5}, "k": {"si": 3}}})J", pack);
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(slots(*q), "L=slot@2:WithUnit(km) dT=slot@7:WithUnit(\u00b0C) k=slot@13:WithUnit(,neg)");
    // The values stay texts in the user's units, and k = 4 is read as -4 because its slot is
    // negated.
    EXPECT_EQ(read(*q, "L = 3 km, dT = 6 \u00b0C, k = 4"), "L=Text 3 km dT=Text 6 \u00b0C k=Text -4");

    // An input without a slot needs its SI number, or the form is skipped.
    EXPECT_FALSE(index_form(R"J({"q": "L = 2 km", "outcome": "SOLVED", "key": "rel",
        "inputs": {"L": {"si": 2000}, "k": 3}})J", pack).has_value());
    auto fixed = index_form(R"J({"q": "L = 2 km", "outcome": "SOLVED", "key": "rel",
        "inputs": {"L": {"si": 2000}, "k": {"si": 3}}})J", pack);
    ASSERT_TRUE(fixed.has_value());
    // The fixed value is the bare number taken out of {"si": 3}, not the object.
    EXPECT_EQ(slots(*fixed), "L=slot@2:WithUnit(km) k=fixed:3");

    // A check confirms a relation slot by the SI value it reads.
    auto checked = index_form(R"J({"q": "L = 2 km", "outcome": "SOLVED", "key": "rel", "inputs": {"L": {"si": 2000}},
        "checks": [{"q": "L = 3 km", "inputs": {"L": {"si": 3000}}}]})J", pack);
    // The slot reads "3 km" from the check's question, which is 3000 in SI and equals the check's
    // input, so it is kept.
    EXPECT_EQ(slots(*checked), "L=slot@2:WithUnit(km)");
    auto refuted = index_form(R"J({"q": "L = 2 km", "outcome": "SOLVED", "key": "rel", "inputs": {"L": {"si": 2000}},
        "checks": [{"q": "L = 3 km", "inputs": {"L": {"si": 4000}}}]})J", pack);
    // Here the check reads 3000 but states 4000, so the slot is dropped and L falls back to its
    // documented 2000.
    EXPECT_EQ(slots(*refuted), "L=fixed:2000");
}

}  // namespace
}  // namespace vel
