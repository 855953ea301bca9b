// The re module: compiling and the per-thread cache, match/search/fullmatch, split and
// sub against CPython's answers (data/re_cases.txt, written by data/re_cases.py), match
// values and their methods, the pattern methods' argument checks, and the backtracking
// bounds.
//
// Where the runtime deliberately answers otherwise than CPython 3.11 (checked in
// DeliberateDifferences below):
// | case                                  | CPython               | here                   | why                                      |
// |---------------------------------------|-----------------------|------------------------|------------------------------------------|
// | pattern x{,} (sub '-' in 'xxa')       | x{0,}: '--a-'         | braces literal: 'xxa'  | {,} is no repetition in our notation:    |
// |                                       |                       |                        | only digits and a comma with digits are  |
// | pattern \u00e9 (any \u, \U, \N{})     | the character         | re.error               | the engine's notation behind the         |
// |                                       |                       |                        | translation: write the character itself  |
// | pattern \s against '\x1c'..'\x1f'     | white space           | no match               | \s is PCRE2's Unicode white space, which |
// | pattern \s against U+180E             | no match              | white space            | keeps U+180E and not the separators      |
// | pattern (?<=a|bc)x                    | re.error (not fixed)  | matches                | the engine takes alternatives of fixed   |
// |                                       |                       |                        | but different lengths                    |
// | pattern a{70000}                      | compiles              | re.error               | the engine's repeat bound is 65535       |
// | template \0                           | '\x00'                | the whole match        | \0 is group 0, as \g<0>                  |
// | template \b                           | '\x08'                | re.error bad escape \b | only \a \f \n \r \t \v are escapes       |
// | template ending in a backslash        | re.error              | the backslash kept     | a lone final backslash is text           |
// | template \g<zz>, no such group        | IndexError            | re.error               | every template fault is an re.error      |
// | a faulty template and no match        | re.error              | the subject unchanged  | the template is read at the first match  |
// | repl 5 (neither str nor function)     | TypeError always      | Type only on a match   | as above: read at the first match        |
// | function repl returning 3             | TypeError             | '3' (its display text) | the display text of any result is taken  |
// | split with a negative limit           | no split: ['a,b']     | no limit: ['a', 'b']   | a limit of 0 or below means no limit     |
#include "lib/re.hpp"

#include "runtime_values.hpp"
#include "time_limit.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace vel {
namespace {

using test::F;
using test::I;
using test::is_error;
using test::None;
using test::S;

const CompiledPattern& pattern(std::string_view text) {
    auto p = compile_pattern(text);
    EXPECT_TRUE(p) << text << ": " << p.error().message;
    return compiled(*p);
}

bool is_re_error(const PyResult& r) {
    return !r && r.error().kind == ErrorKind::Other && r.error().message.starts_with("re.error: ");
}

PyResult call(const PyValue& receiver, std::string_view name, std::vector<PyValue> args) {
    if (receiver.is(Tag::Pattern)) return pattern_method(receiver, name, args);
    return match_method(receiver, name, args);
}

// The runtime's answer to one operation, in the form re_cases.py writes CPython's: the
// repr of (group 0, span, groups, spans of groups 1..n, ((name, group), ...)), of the
// split list or of the substituted text; "re.error" for a regular-expression error.
std::string answer(std::string_view pattern_text, std::string_view op, const std::string& subject, const Json& arg) {
    auto compiled_value = compile_pattern(pattern_text);
    if (!compiled_value) return is_re_error(compiled_value) ? "re.error" : compiled_value.error().diagnostic();
    const CompiledPattern& p = compiled(*compiled_value);
    PyResult r;
    if (op == "split") {
        r = pattern_split(p, subject, std::stoll(arg.number_text()));
    } else if (op == "sub") {
        r = re_sub_template(p, S(arg.as_string()), S(subject));
    } else {
        r = pattern_match(p, op, S(subject), std::stoll(arg.number_text()));
        if (r && r->is(Tag::Match)) {
            const PyValue m = *r;
            std::vector<PyValue> spans, named;
            for (std::size_t g = 1; g <= p.group_count; ++g)
                spans.push_back(*call(m, "span", {I(static_cast<std::int64_t>(g))}));
            for (const auto& [name, index] : p.names) named.push_back(new_tuple({S(name), *call(m, "group", {S(name)})}));
            r = new_tuple({*call(m, "group", {}), *call(m, "span", {}), *call(m, "groups", {}), new_tuple(spans),
                           new_tuple(named)});
        }
    }
    if (is_re_error(r)) return "re.error";
    if (!r) return r.error().diagnostic();
    return repr_value(*r);
}

// ---- compiling -----------------------------------------------------------------------

TEST(ReCompile, ThePatternCacheIsPerThread) {
    auto first = compile_pattern("[;,]\\s*");
    auto again = compile_pattern("[;,]\\s*");
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->heap(), again->heap());
    EXPECT_EQ(repr_value(*first), "re.compile('[;,]\\\\s*')");

    const HeapObject* elsewhere = nullptr;
    std::thread([&] {
        auto there = compile_pattern("[;,]\\s*");
        ASSERT_TRUE(there);
        elsewhere = there->heap();
    }).join();
    // That thread's copy died with its cache, but it was another object while it lived.
    EXPECT_NE(elsewhere, first->heap());
}

TEST(ReCompile, FailuresAreReErrorsAndAreNotCached) {
    EXPECT_TRUE(is_error(compile_pattern("ab\\"), ErrorKind::Other, "re.error: bad escape (end of pattern)"));
    EXPECT_TRUE(is_error(compile_pattern("[a\\"), ErrorKind::Other, "re.error: bad escape (end of pattern)"));
    auto unbalanced = compile_pattern("(a");
    ASSERT_TRUE(is_re_error(unbalanced));
    EXPECT_EQ(unbalanced.error().message, "re.error: missing closing parenthesis");
    EXPECT_EQ(compile_pattern("(a").error(), unbalanced.error());
}

TEST(ReCompile, TranslatesPythonNotation) {
    const std::pair<const char*, const char*> cases[] = {
        {"a$", "a(?:\\z|(?=\\n\\z))"},
        {"a\\Z", "a\\z"},
        {"[\\Z$]", "[\\Z$]"},  // nothing is special in a class but '[' and ']'
        {"\\$\\[\\{", "\\$\\[\\{"},
        {"x{2,3}x{2}x{2,}", "x{2,3}x{2}x{2,}"},
        {"x{,3}", "x{0,3}"},
        {"x{}x{a}x{,}x{2,3,4}", "x\\{\\}x\\{a\\}x\\{,\\}x\\{2,3,4\\}"},
        {"x{2", "x\\{2"},
        {"[]a]", "[\\]a]"},
        {"[^]a]", "[^\\]a]"},
        {"[a[b]", "[a\\[b]"},
        {"[^^]", "[^^]"},
        {"é{1}", "é{1}"},
    };
    for (const auto& [python, pcre] : cases) {
        auto t = translate_pattern(python);
        ASSERT_TRUE(t) << python;
        EXPECT_EQ(*t, pcre) << python;
    }
}

TEST(ReCompile, GroupCountAndNames) {
    const CompiledPattern& named = pattern("(?P<year>\\d{4})");
    EXPECT_EQ(named.group_count, 1u);
    ASSERT_EQ(named.names.size(), 1u);
    EXPECT_EQ(named.names[0], (std::pair<std::string, std::size_t>{"year", 1}));

    const CompiledPattern& plain = pattern("(a)(b)");
    EXPECT_EQ(plain.group_count, 2u);
    EXPECT_TRUE(plain.names.empty());

    // Names come in group order, not in PCRE2's alphabetical order.
    const CompiledPattern& two = pattern("(?P<z>a)(b)(?P<a>c)");
    ASSERT_EQ(two.names.size(), 2u);
    EXPECT_EQ(two.names[0], (std::pair<std::string, std::size_t>{"z", 1}));
    EXPECT_EQ(two.names[1], (std::pair<std::string, std::size_t>{"a", 3}));
}

// ---- the same answers as CPython ----------------------------------------------------------

TEST(ReCpython, AnswersAsCpython) {
    std::ifstream in(std::string(VEL_TEST_DATA_DIR) + "/re_cases.txt");
    ASSERT_TRUE(in) << "re_cases.txt";
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        auto json = parse_json(line);
        ASSERT_TRUE(json) << line;
        const std::string& pattern_text = json->find("pattern")->as_string();
        const std::string& op = json->find("op")->as_string();
        const std::string& subject = json->find("subject")->as_string();
        EXPECT_EQ(answer(pattern_text, op, subject, *json->find("arg")), json->find("expect")->as_string())
            << op << " " << pattern_text << " over " << subject;
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

TEST(ReCpython, DeliberateDifferences) {
    struct Case {
        const char* pattern;
        const char* op;
        const char* subject;
        Json arg;
        const char* here;
    };
    const Case cases[] = {
        {"x{,}", "sub", "xxa", Json::string("-"), "'xxa'"},
        {"\\u00e9", "search", "é", Json::number(std::int64_t{0}), "re.error"},
        {"\\s", "search", "\x1c\x1d\x1e\x1f", Json::number(std::int64_t{0}), "None"},
        {"\\s", "search", "a\u180e", Json::number(std::int64_t{0}), R"(('\u180e', (1, 2), (), (), ()))"},
        {"(?<=a|bc)x", "search", "bcx", Json::number(std::int64_t{0}), "('x', (2, 3), (), (), ())"},
        {"a{70000}", "search", "a", Json::number(std::int64_t{0}), "re.error"},
        {"x", "sub", "axb", Json::string("\\0\\0"), "'axxb'"},
        {"x", "sub", "axb", Json::string("\\b"), "re.error"},
        {"x", "sub", "axb", Json::string("-\\"), "'a-\\\\b'"},
        {"(x)", "sub", "axb", Json::string("\\g<zz>"), "re.error"},
        {"x", "sub", "abc", Json::string("\\q\\g<zz>\\9"), "'abc'"},
        {",", "split", "a,b", Json::number(std::int64_t{-1}), "['a', 'b']"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answer(c.pattern, c.op, c.subject, c.arg), c.here) << c.op << " " << c.pattern << " over " << c.subject;

    // The replacement's kind is looked at only when there is something to replace.
    const CompiledPattern& x = pattern("x");
    EXPECT_EQ(repr_value(*re_sub_template(x, I(5), S("abc"))), "'abc'");
    EXPECT_TRUE(is_error(re_sub_template(x, I(5), S("axc")), ErrorKind::Type, "repl must be a str or a function"));
    PyValue three = make_function([](std::span<const PyValue>) -> PyResult { return I(3); });
    EXPECT_EQ(repr_value(*re_sub_template(x, three, S("axc"))), "'a3c'");
}

// ---- matching, splitting, substituting ------------------------------------------------------

TEST(ReMatch, PositionsCountCharactersWhileMatchesKeepBytes) {
    auto m = pattern_match(pattern("b"), "search", S("éb"), 0);
    ASSERT_TRUE(m && m->is(Tag::Match));
    EXPECT_EQ(repr_value(*call(*m, "span", {})), "(1, 2)");
    EXPECT_EQ(m->as_match().spans[0], (ByteSpan{{2, 3}}));
    EXPECT_EQ(repr_value(*m), "<re.Match object; span=(1, 2), match='b'>");

    // A position counts characters too: 2 is after "éé", four bytes in.
    auto at = pattern_match(pattern("\\w"), "match", S("ééxé"), 2);
    ASSERT_TRUE(at && at->is(Tag::Match));
    EXPECT_EQ(repr_value(*call(*at, "span", {})), "(2, 3)");
    EXPECT_EQ(repr_value(*call(*at, "end", {})), "3");

    // The match shares the subject's text instead of copying it.
    PyValue subject = S("xyz");
    auto shared = pattern_match(pattern("y"), "search", subject, 0);
    EXPECT_EQ(shared->as_match().subject.heap(), subject.heap());
}

TEST(ReMatch, CollectMatchesGivesByteSpans) {
    auto all = collect_matches(pattern("[A-Za-z_]+"), "2ab*é_c(x)");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ(all->span(0), (ByteSpan{{1, 3}}));
    EXPECT_EQ(all->span(1), (ByteSpan{{6, 8}}));  // after the two bytes of é
    EXPECT_EQ(all->span(2), (ByteSpan{{9, 10}}));
    EXPECT_EQ(collect_matches(pattern("q"), "abc")->size(), 0u);
}

// A long template at every match of a long subject multiplies the two: the result is held
// to the bound of every other text.
TEST(ReSub, TheResultIsBounded) {
    const PyValue many_matches = new_str(std::string(100000, 'a'));
    const PyValue long_template = new_str(std::string(1000, 'x'));
    const PyResult r = re_sub_template(pattern(""), long_template, many_matches);
    EXPECT_TRUE(is_error(r, ErrorKind::Overflow, "the text of this value is longer than 16777216 characters"));
    auto doubled = re_sub_template(pattern("a"), S("bb"), many_matches);
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->as_str().size(), 200000u);
}

TEST(ReMatch, SplitAndSubExamples) {
    EXPECT_EQ(repr_value(*pattern_split(pattern("[;,]\\s*"), "a;b, c", 0)), "['a', 'b', 'c']");
    EXPECT_EQ(repr_value(*pattern_split(pattern("[;,]\\s*"), "a;b, c", 1)), "['a', 'b, c']");
    EXPECT_EQ(repr_value(*pattern_split(pattern("x*"), "axbc", 0)), "['', 'a', '', 'b', 'c', '']");
    EXPECT_EQ(repr_value(*re_sub_template(pattern("(\\w+)=(\\w+)"), S("\\2=\\1"), S("x=y"))), "'y=x'");
    EXPECT_EQ(repr_value(*re_sub_template(pattern("x*"), S("-"), S("abxd"))), "'-a-b--d-'");
}

TEST(ReMatch, TemplateErrors) {
    const CompiledPattern& kv = pattern("(\\w+)=(\\w+)");
    const std::pair<const char*, const char*> cases[] = {
        {"\\3", "invalid group reference 3"},
        {"\\g<3>", "invalid group reference 3"},
        {"\\g<+0003>", "invalid group reference 3"},
        {"\\g<zz>", "unknown group name 'zz'"},
        {"\\g<>", "unknown group name ''"},
        {"\\g>", "unknown group name ''"},
        {"\\g<99999999999999999999999>", "unknown group name '99999999999999999999999'"},
        {"\\g<1", "missing >"},
        {"\\g", "missing >"},
        {"\\q", "bad escape \\q"},
        {"ok \\E", "bad escape \\E"},
    };
    for (const auto& [tmpl, message] : cases)
        EXPECT_TRUE(is_error(re_sub_template(kv, S(tmpl), S("x=y")), ErrorKind::Other, std::string("re.error: ") + message))
            << tmpl;
    // Text that needs no group stays as written; \g<name> and \g<number> both reach groups.
    EXPECT_EQ(repr_value(*re_sub_template(kv, S("\\. \\é \\"), S("x=y"))), "'\\\\. \\\\é \\\\'");
    EXPECT_EQ(repr_value(*re_sub_template(pattern("(?P<k>\\w+)=(\\w+)"), S("\\g<k>:\\g(2>"), S("x=y"))), "'x:y'");
}

TEST(ReMatch, FunctionReplacement) {
    PyValue bracket = make_function([](std::span<const PyValue> args) -> PyResult {
        auto word = match_method(args[0], "group", {});
        if (!word) return word;
        auto at = match_method(args[0], "start", {});
        return new_str("[" + word->as_str() + "@" + repr_value(*at) + "]");
    });
    EXPECT_EQ(repr_value(*re_sub_template(pattern("\\w+"), bracket, S("é ab"))), "'[é@0] [ab@2]'");

    PyValue failing = make_function([](std::span<const PyValue>) -> PyResult { return fail(ErrorKind::Value, "no"); });
    EXPECT_TRUE(is_error(re_sub_template(pattern("\\w+"), failing, S("ab")), ErrorKind::Value, "no"));
    EXPECT_EQ(repr_value(*re_sub_template(pattern("\\d"), failing, S("ab"))), "'ab'");
}

// A pattern that backtracks exponentially ends with an error, and quickly; a deep but
// linear match still completes.
TEST(ReMatch, BacktrackingIsBounded) {
    const std::string subject = std::string(50000, 'a') + "b";
    const test::ThreadTimer timer;
    for (const char* mode : {"search", "match", "fullmatch"}) {
        auto r = pattern_match(pattern("(a+)+$"), mode, S(subject), 0);
        EXPECT_TRUE(is_re_error(r)) << mode << (r ? repr_value(*r) : r.error().diagnostic());
    }
    EXPECT_TRUE(is_re_error(pattern_split(pattern("(a+)+$"), subject, 0)));
    EXPECT_TRUE(is_re_error(re_sub_template(pattern("(a+)+$"), S(""), S(subject))));
    EXPECT_LT(timer.elapsed(), test::time_limit(std::chrono::seconds(1)));

    std::string long_text;
    for (int i = 0; i < 20000; ++i) long_text += i % 2 ? "a" : "b";
    auto deep = pattern_match(pattern("(?:a|b)*c"), "search", S(long_text + "c"), 0);
    ASSERT_TRUE(deep && deep->is(Tag::Match)) << (deep ? "None" : deep.error().message);
    EXPECT_EQ(repr_value(*call(*deep, "span", {})), "(0, 20001)");
}

// ---- match methods ------------------------------------------------------------------------

TEST(ReMatchMethods, GroupsSpansAndAbsentGroups) {
    auto m = *pattern_match(pattern("(?P<k>\\w+)=(?P<v>\\d+)?(;)?"), "search", S("é=é"), 0);
    ASSERT_TRUE(m.is(Tag::Match));
    EXPECT_EQ(repr_value(*call(m, "group", {})), "'é='");
    EXPECT_EQ(repr_value(*call(m, "group", {S("k")})), "'é'");
    EXPECT_EQ(repr_value(*call(m, "group", {I(2)})), "None");
    EXPECT_EQ(repr_value(*call(m, "group", {I(0), S("k"), I(3)})), "('é=', 'é', None)");
    EXPECT_EQ(repr_value(*call(m, "groups", {})), "('é', None, None)");
    EXPECT_EQ(repr_value(*call(m, "groups", {S("-"), I(9)})), "('é', '-', '-')");
    EXPECT_EQ(repr_value(*call(m, "start", {S("v")})), "-1");
    EXPECT_EQ(repr_value(*call(m, "end", {I(2)})), "-1");
    EXPECT_EQ(repr_value(*call(m, "span", {I(3)})), "(-1, -1)");
    EXPECT_EQ(repr_value(*call(m, "span", {S("k"), I(9)})), "(0, 1)");
    EXPECT_EQ(repr_value(*call(m, "end", {})), "2");
    EXPECT_EQ(repr_value(*subscript(m, S("k"))), "'é'");
}

TEST(ReMatchMethods, BadReferencesAndNames) {
    auto m = *pattern_match(pattern("(a)(?P<n>b)"), "search", S("ab"), 0);
    for (const PyValue& ref : {S("zz"), I(-1), I(3), F(1.0), None()}) {
        EXPECT_TRUE(is_error(call(m, "group", {ref}), ErrorKind::Index)) << repr_value(ref);
        EXPECT_TRUE(is_error(call(m, "start", {ref}), ErrorKind::Index)) << repr_value(ref);
        EXPECT_TRUE(is_error(call(m, "span", {ref}), ErrorKind::Index)) << repr_value(ref);
    }
    EXPECT_TRUE(is_error(call(m, "group", {I(1), S("zz")}), ErrorKind::Index));
    EXPECT_TRUE(is_error(call(m, "groupdict", {}), ErrorKind::Unsupported, "Match.groupdict"));
    EXPECT_TRUE(is_error(call_method(m, "lastindex", {}), ErrorKind::Unsupported, "Match.lastindex"));
}

// ---- pattern methods ------------------------------------------------------------------------

TEST(RePatternMethods, ArgumentChecks) {
    PyValue p = *compile_pattern("b");
    EXPECT_TRUE(is_error(call(p, "match", {}), ErrorKind::Type, "match()"));
    EXPECT_TRUE(is_error(call(p, "split", {}), ErrorKind::Type, "split()"));
    EXPECT_TRUE(is_error(call(p, "sub", {S("-")}), ErrorKind::Type, "sub()"));
    EXPECT_TRUE(is_error(call(p, "match", {I(5)}), ErrorKind::Type, "a str is required"));
    EXPECT_TRUE(is_error(call(p, "split", {None()}), ErrorKind::Type, "a str is required"));
    EXPECT_TRUE(is_error(call(p, "sub", {S("-"), I(5)}), ErrorKind::Type, "a str is required"));
    EXPECT_TRUE(is_error(call(p, "match", {S("abc"), F(2.0)}), ErrorKind::Type, "an integer is required"));
    EXPECT_TRUE(is_error(call(p, "split", {S("abc"), test::Pow2(70)}), ErrorKind::Unsupported,
                         "an integer beyond 64 bits"));
    EXPECT_TRUE(is_error(call(p, "search", {S("abc")}), ErrorKind::Unsupported, "re.search"));
}

TEST(RePatternMethods, HandOver) {
    PyValue p = *compile_pattern("b");
    EXPECT_EQ(repr_value(*call(p, "match", {S("abc")})), "None");
    EXPECT_EQ(repr_value(*call(p, "match", {S("abc"), I(1)})), "<re.Match object; span=(1, 2), match='b'>");
    EXPECT_EQ(repr_value(*call(p, "match", {S("abc"), test::B(true)})), "<re.Match object; span=(1, 2), match='b'>");
    EXPECT_EQ(repr_value(*call(p, "split", {S("abbc")})), "['a', '', 'c']");
    EXPECT_EQ(repr_value(*call(p, "split", {S("abbc"), I(1), I(7)})), "['a', 'bc']");
    EXPECT_EQ(repr_value(*call(p, "sub", {S("-"), S("abbc"), I(1), I(2)})), "'a--c'");  // no count argument
    EXPECT_EQ(repr_value(*call_method(p, "sub", std::vector<PyValue>{S("<\\g<0>>"), S("ab")})), "'a<b>'");
}

}  // namespace
}  // namespace vel
