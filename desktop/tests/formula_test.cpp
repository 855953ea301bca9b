// Formula display trees: what passes the validator and the one message of each fault.
#include "data/data.hpp"

#include <gtest/gtest.h>

namespace vel::desk {
namespace {

// Throws rather than returning the error, so a literal that is not JSON stops the test with the
// parser's message and is never mistaken for a verdict of the validator. The number 1e400 has to
// pass here, since its refusal is expected from read_formula.
Json parse(std::string_view text) {
    auto v = parse_json(text);
    if (!v) throw std::runtime_error(v.error().message());
    return std::move(*v);
}

// Folds both results into one string, so the two tables below can compare with plain equality:
// "ok" for an accepted tree, otherwise the exact error text.
std::string verdict(std::string_view tree) {
    auto ok = read_formula(parse(tree));
    return ok ? "ok" : ok.error();
}

TEST(ReadFormula, EveryTagWithItsItems) {
    // The raw strings use the delimiter j because several trees hold a closing parenthesis right
    // before a quote, which would end an undelimited raw string early. The rows also fix what is
    // tolerated: a surplus item after the text of i, null limits on L, an accent name of any text,
    // and matrix rows of unequal length, even empty.
    const char* good[] = {
        R"j(["g", [["i", "M"], ["o", "="], ["i", "m"], ["o", "−"], ["n", "5"], ["_", ["r", "log"], ["g", [["n", "10"]]]],
            ["f", ["g", [["i", "d"]]], ["g", [["n", "10"], ["s", 0.17], ["r", "pc"]]]], ["o", "−"], ["i", "A"]]])j",
        R"j(["g", []])j",
        R"j(["i", "x", 1])j",
        R"j(["k", "v"])j",
        R"j(["p", ","])j",
        R"j(["t", " (prose)"])j",
        R"j(["s", 0])j",
        R"j(["s", -1.0e2])j",
        R"j(["^", ["i", "c"], ["g", [["n", "2"]]]])j",
        R"j(["^_", ["i", "R"], ["o", "⋆"], ["n", "2"]])j",
        R"j(["f", ["n", "1"], ["n", "2"], "x"])j",
        R"j(["f", ["n", "1"], ["n", "2"], 0])j",
        R"j(["q", ["i", "x"]])j",
        R"j(["q", ["i", "x"], ["n", "3"], "ignored"])j",
        R"j(["d", "(", ")", ["g", [["i", "z"]]]])j",
        R"j(["L", "∫", ["n", "0"], ["i", "z"]])j",
        R"j(["L", "∫", null, null])j",
        R"j(["a", "bar", ["i", "v"]])j",
        R"j(["a", "anything", ["i", "v"]])j",
        R"j(["m", [[["n", "1"], ["n", "2"]], []], "(", ")"])j",
        R"j(["m", [[["n", "1"]]], "(", ")", "lr", "more"])j",
    };
    for (const char* tree : good) EXPECT_EQ(verdict(tree), "ok") << tree;
}

TEST(ReadFormula, EachFaultHasItsMessage) {
    struct Case {
        const char* tree;
        const char* message;
    };
    // A value that is not an array headed by a string is echoed back as compact JSON. A wrong
    // number of items is reported as an unknown node, counting what follows the tag: ["^", ["i",
    // "x"]] has 1. The tags i, g and s differ, as a missing item gets the same message as one of
    // the wrong type.
    const Case cases[] = {
        {"[]", "not a node: []"},
        {R"j("g")j", "not a node: \"g\""},
        {R"j([1, "x"])j", "not a node: [1,\"x\"]"},
        {R"j({"g": []})j", "not a node: {\"g\":[]}"},
        {R"j(["i"])j", "i: text"},
        {R"j(["i", 3])j", "i: text"},
        {R"j(["t", null])j", "t: text"},
        {R"j(["g"])j", "g: row"},
        {R"j(["g", {}])j", "g: row"},
        {R"j(["s", "1"])j", "s: em"},
        {R"j(["s"])j", "s: em"},
        {R"j(["s", 1e400])j", "s: em"},
        {R"j(["^", ["i", "x"]])j", "unknown node ^ with 1 arguments"},
        {R"j(["^", ["i", "x"], ["i", "y"], ["i", "z"]])j", "unknown node ^ with 3 arguments"},
        {R"j(["^_", ["i", "x"], ["n", "1"]])j", "unknown node ^_ with 2 arguments"},
        {R"j(["d", "(", ["i", "x"]])j", "unknown node d with 2 arguments"},
        {R"j(["d", "(", 1, ["i", "x"]])j", "d: text"},
        {R"j(["q"])j", "unknown node q with 0 arguments"},
        {R"j(["f", ["n", "1"]])j", "unknown node f with 1 arguments"},
        {R"j(["a", 1, ["i", "x"]])j", "a: text"},
        {R"j(["L", 5, null, null])j", "L: text"},
        {R"j(["L", "∫", ["x"], null])j", "unknown node x with 0 arguments"},
        {R"j(["m", [["n", "1"]], "(", ")"])j", "m: row"},
        {R"j(["m", "x", "(", ")"])j", "m: rows"},
        {R"j(["m", [[["n", "1"]]], "(", 2])j", "m: text"},
        {R"j(["m", [], "("])j", "unknown node m with 2 arguments"},
        {R"j(["x", 1])j", "unknown node x with 1 arguments"},
        {R"j(["ab", 1])j", "unknown node ab with 1 arguments"},
        {R"j([""])j", "unknown node  with 0 arguments"},
        // Depth first: the first fault met is the one reported.
        {R"j(["g", [["i", "a"], ["n"], ["i"]]])j", "n: text"},
        {R"j(["f", ["g", [["s"]]], ["q"]])j", "s: em"},
        {R"j(["m", [[["n", "1"], ["p"]], "row"], "(", ")"])j", "p: text"},
    };
    // The tree is streamed because all rows share this one line, and only the text tells which of
    // them failed.
    for (const Case& c : cases) EXPECT_EQ(verdict(c.tree), c.message) << c.tree;
}

}  // namespace
}  // namespace vel::desk
