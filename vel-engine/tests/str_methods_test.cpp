// Method dispatch, the shared argument routines and the methods of str.
#include "runtime_values.hpp"

#include "lib/re.hpp"

#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

// Rows are brace-initialised in this field order, so a bare {} in third place means a call with no
// arguments. The comparison is textual, which makes the kind of the result part of the check: '5'
// in quotes is a str, 5 without them an integer.
struct Case {
    PyValue receiver;
    std::string name;
    std::vector<PyValue> args;
    std::string want;  // repr of the result, or the error's diagnostic
};

// A failed row does not stop the ones after it. All rows fail at the same source line, so the
// label built from receiver, name and arguments is what tells them apart.
void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(method_outcome(c.receiver, c.name, c.args), c.want) << method_label(c.receiver, c.name, c.args);
}

// The rational coefficients are filled in either way; what makes the value irrational to the
// dispatcher is that exprs is set, here to 1 and pi.
PyValue poly_value(bool irrational) {
    Poly p{{Rational(1), Rational(2)}, Rc<std::string>::make("x"), std::nullopt};
    if (irrational) p.exprs = Rc<ExprList>::make(ExprList{Expr::integer(1), Expr::pi()});
    return value_from_poly(std::move(p));
}

// ---- dispatch ------------------------------------------------------------------------

TEST(MethodDispatch, UnknownNamesTakeTheReceiverKindsMessage) {
    // The value takes over the raw pointer. The object is default-constructed and no pattern is
    // compiled into it, so it serves only for names that are refused without running a match.
    const PyValue pattern = PyValue::adopt(Tag::Pattern, new PatternObject());
    // The receiver's kind picks the wording: a str answers "str.", a set "method set.", a pattern
    // "re.", while lists, tuples, dicts, numbers and None share the plain "method .". The same
    // name therefore gives different texts, as index does on a set and on a float.
    check_cases({
        {S("abc"), "center", {}, R"(Unsupported("str.center"))"},
        {S("abc"), "capitalize", {}, R"(Unsupported("str.capitalize"))"},
        {S("abc"), "Upper", {}, R"(Unsupported("str.Upper"))"},  // names are case-sensitive
        {S("abc"), "uppe", {}, R"(Unsupported("str.uppe"))"},    // and compared in full
        {S("abc"), "upperx", {}, R"(Unsupported("str.upperx"))"},
        {S("abc"), "", {}, R"(Unsupported("str."))"},
        {L({}), "append", {I(1)}, R"(Unsupported("method .append"))"},
        {L({}), "get", {I(1)}, R"(Unsupported("method .get"))"},
        {T({I(1)}), "pop", {}, R"(Unsupported("method .pop"))"},
        {T({I(1)}), "add", {I(1)}, R"(Unsupported("method .add"))"},
        {D({}), "values", {}, R"(Unsupported("method .values"))"},
        {D({}), "update", {D({})}, R"(Unsupported("method .update"))"},
        {Set({}), "index", {I(1)}, R"(Unsupported("method set.index"))"},
        {Set({}), "get", {}, R"(Unsupported("method set.get"))"},
        {F(1.5), "index", {}, R"(Unsupported("method .index"))"},
        {I(3), "index", {}, R"(Unsupported("method .index"))"},
        {Pow2(80), "bit_length", {}, R"(Unsupported("method .bit_length"))"},
        {None(), "upper", {}, R"(Unsupported("method .upper"))"},
        {B(true), "count", {}, R"(Unsupported("method .count"))"},
        {C(1, 2), "conjugate", {}, R"(Unsupported("method .conjugate"))"},
        {Q(1, 2), "limit_denominator", {}, R"(Unsupported("method .limit_denominator"))"},
        {pattern, "search", {S("a")}, R"(Unsupported("re.search"))"},
        {pattern, "fullmatch", {S("a")}, R"(Unsupported("re.fullmatch"))"},
        {value_from_expr(Expr::symbol("x")), "expand", {}, R"(Unsupported("expression method .expand"))"},
        {poly_value(false), "roots", {}, R"(Unsupported("polynomial method .roots"))"},
    });
}

// The coefficients are checked before the name is looked up: roots is an unknown method in the
// table above, yet here it gets the same message as the other names.
TEST(MethodDispatch, IrrationalPolynomialRefusesEveryNameFirst) {
    const PyValue p = poly_value(true);
    // The loop variable is a std::string and not a const char*, since the concatenation below
    // would not compile on two character pointers.
    for (const std::string name : {"monic", "diff", "eval", "roots"}) {
        const std::string message = "method ." + name + " of a polynomial with irrational coefficients";
        EXPECT_EQ(method_outcome(p, name, {I(2)}), "Unsupported(\"" + message + "\")");
    }
}

TEST(MethodDispatch, PatternAndMatchReceiversReachTheRegexModule) {
    const PyValue pattern = *compile_pattern("a+");
    const PyResult m = call_method(pattern, "match", std::vector<PyValue>{S("aab")});
    // Fatal on failure, because m is dereferenced as the receiver of the next call.
    ASSERT_TRUE(m && m->is(Tag::Match)) << outcome(m);
    // The match starts at the beginning of "aab" and a+ takes both letters, so group without an
    // argument gives the whole match, 'aa'.
    EXPECT_EQ(method_outcome(*m, "group"), "'aa'");
    // The run "aa" in the middle of "baab" is one match, so it separates two pieces here and
    // becomes a single dash in the substitution below, not two.
    EXPECT_EQ(method_outcome(pattern, "split", {S("baab")}), "['b', 'b']");
    EXPECT_EQ(method_outcome(pattern, "sub", {S("-"), S("baab")}), "'b-b'");
    // The raw string needs its x delimiter: the expected text contains a closing parenthesis
    // followed by a quote, which would end a plain R"( literal early.
    EXPECT_EQ(method_outcome(pattern, "sub", {S("-")}), R"x(Type("sub()"))x");
    EXPECT_EQ(method_outcome(pattern, "match", {I(5)}), R"(Type("a str is required"))");
}

TEST(MethodDispatch, NoArgumentCheckPrecedesTheName) {
    // Extra arguments are never an error, and a receiver is never converted to find a name.
    EXPECT_EQ(method_outcome(S("ab"), "upper", {I(1), I(2), L({})}), "'AB'");
    // A str that looks like a number stays a str, and in the next line a list holding one str is
    // not unwrapped to find upper.
    EXPECT_EQ(method_outcome(S("1"), "pop", {}), R"(Unsupported("str.pop"))");
    EXPECT_EQ(method_outcome(L({S("a")}), "upper", {}), R"(Unsupported("method .upper"))");
}

// ---- shared argument routines ---------------------------------------------------------

TEST(MethodArguments, FirstArgAndStrArg) {
    const std::vector<PyValue> none;
    const std::vector<PyValue> two{S("x"), I(5)};
    // first_arg puts the method's name into its message, whereas str_arg takes an index and has
    // fixed texts. str_arg also tells a wrong kind from an absence: index 1 of two holds an
    // integer, index 2 is beyond its end.
    EXPECT_TRUE(is_error(first_arg(none, "get"), ErrorKind::Type, "get() missing an argument"));
    EXPECT_EQ(first_arg(two, "get")->as_str(), "x");
    EXPECT_EQ(*str_arg(two, 0), "x");
    EXPECT_TRUE(is_error(str_arg(two, 1), ErrorKind::Type, "a str is required"));
    EXPECT_TRUE(is_error(str_arg(two, 2), ErrorKind::Type, "missing argument"));
    EXPECT_TRUE(is_error(str_arg(none, 0), ErrorKind::Type, "missing argument"));
}

// The result has two layers: an error when the start is not a usable integer, and inside a success
// an empty optional when the start lies past the end. Callers need both counts, characters for the
// position they report and bytes for where to search.
TEST(MethodArguments, ApplyStartGivesCharactersAndBytes) {
    // The literal is split before b because a hex escape takes every hex digit that follows, and b
    // is one.
    const std::string text = "a\xC3\xB1" "b";  // 'añb': three characters, four bytes
    struct StartCase {
        PyValue start;
        std::optional<std::pair<std::size_t, std::size_t>> at;  // (chars, bytes); none: past the end
    };
    // With three characters, -1 becomes 3 - 1 = 2, which is byte 3 because ñ takes two bytes.
    // Negative starts below the beginning clamp to 0, even INT64_MIN. A start equal to the length
    // is still valid and gives (3, 4); from 4 upwards there is no position. None counts as 0 and
    // true as 1.
    const StartCase cases[] = {
        {None(), std::pair{0, 0}},           {B(true), std::pair{1, 1}},  {I(2), std::pair{2, 3}},
        {I(3), std::pair{3, 4}},             {I(4), std::nullopt},        {I(INT64_MAX), std::nullopt},
        {I(-1), std::pair{2, 3}},            {I(-3), std::pair{0, 0}},    {I(-100), std::pair{0, 0}},
        {I(INT64_MIN), std::pair{0, 0}},
    };
    for (const StartCase& c : cases) {
        const std::vector<PyValue> args{S("b"), c.start};
        auto got = apply_start(text, args);
        // Both layers are asserted, not merely expected, before the position inside is read.
        ASSERT_TRUE(got) << repr_value(c.start);
        ASSERT_EQ(got->has_value(), c.at.has_value()) << repr_value(c.start);
        if (c.at) {
            EXPECT_EQ((*got)->chars, c.at->first) << repr_value(c.start);
            EXPECT_EQ((*got)->bytes, c.at->second) << repr_value(c.start);
        }
    }
    const std::vector<PyValue> one{S("b")};
    EXPECT_EQ((*apply_start(text, one))->bytes, 0u);  // a single argument has no start
    // An integer that does not fit 64 bits is an error and is not treated as past the end, unlike
    // INT64_MAX above. The float 1.0 below is refused too, although its value is whole.
    const std::vector<PyValue> big{S("b"), Pow2(64)};
    EXPECT_TRUE(is_error(apply_start(text, big), ErrorKind::Unsupported, "an integer beyond 64 bits"));
    const std::vector<PyValue> real{S("b"), F(1.0)};
    EXPECT_TRUE(is_error(apply_start(text, real), ErrorKind::Type, "an integer is required"));
}

// ---- case mapping ----------------------------------------------------------------------

TEST(StrCase, FullMappingsAndFinalSigma) {
    // One character may become several, so the result can be longer than the input. A capital
    // sigma turns into the final form when a cased letter stands before it and none follows in the
    // word; the space in the fifth row ends the word, so the later alpha does not count. Where the
    // text holds an apostrophe, the expected repr switches to double quotes.
    check_cases({
        {S("Hello, World"), "upper", {}, "'HELLO, WORLD'"},
        {S("stra\xC3\x9F" "e"), "upper", {}, "'STRASSE'"},            // ß -> SS
        {S("\xC3\x9F"), "upper", {}, "'SS'"},
        {S("\xEF\xAC\x81"), "upper", {}, "'FI'"},                     // the ligature ﬁ
        {S("\xC7\x86"), "upper", {}, "'\xC7\x84'"},                   // ǆ -> Ǆ
        {S("\xCE\x91\xCE\xA3"), "lower", {}, "'\xCE\xB1\xCF\x82'"},   // ΑΣ -> ας
        {S("\xCE\x91\xCE\xA3 \xCE\x91"), "lower", {}, "'\xCE\xB1\xCF\x82 \xCE\xB1'"},
        {S("\xCE\x91\xCE\xA3\xCE\x91"), "lower", {}, "'\xCE\xB1\xCF\x83\xCE\xB1'"},  // inside a word: σ
        {S("\xCE\xA3"), "lower", {}, "'\xCF\x83'"},                   // no cased letter before it
        {S("\xCE\x91\xCE\xA3'."), "lower", {}, "\"\xCE\xB1\xCF\x82'.\""},  // ' is skipped, . is not cased
        {S("\xC4\xB0"), "lower", {}, "'i\xCC\x87'"},                  // İ -> i + combining dot
        {S("\xC3\x89" "COLE"), "lower", {}, "'\xC3\xA9" "cole'"},
        {S(""), "upper", {}, "''"},
        {S("123 !?"), "lower", {}, "'123 !?'"},
    });
}

TEST(StrCase, TitleSplitsWordsOnlyAtSpaces) {
    // The character at the start of the text or after a space is upper-cased and the rest
    // lower-cased. In 'quoted' the apostrophe takes that first place, so the q stays small. The
    // sigma row shows that lower-casing looks back at the word's first letter: the second
    // character becomes a final sigma, which it would not if the rest were mapped on its own.
    check_cases({
        {S("hello world"), "title", {}, "'Hello World'"},
        {S("hello wORLD"), "title", {}, "'Hello World'"},
        {S("hello-world"), "title", {}, "'Hello-world'"},
        {S("a\tb"), "title", {}, "'A\\tb'"},          // a tab does not start a word
        {S("a\xC2\xA0" "b"), "title", {}, "'A\\xa0b'"},  // nor does a no-break space
        {S("  two  spaces "), "title", {}, "'  Two  Spaces '"},
        {S("'quoted' x"), "title", {}, "\"'quoted' X\""},
        {S("\xC3\x9F" "a"), "title", {}, "'SSa'"},      // the upper-case mapping, not title-case
        {S("\xC7\x86" "A"), "title", {}, "'\xC7\x84" "a'"},
        {S("\xCE\xB1\xCE\xA3 \xCE\xA3\xCE\x91"), "title", {}, "'\xCE\x91\xCF\x82 \xCE\xA3\xCE\xB1'"},
        {S(""), "title", {}, "''"},
        {S(" "), "title", {}, "' '"},
    });
}

// ---- strip and split -------------------------------------------------------------------

TEST(StrStrip, WhiteSpaceOrACharacterSet) {
    // An absent argument means white space, but an explicit None is a type error. An empty set
    // strips nothing, not even blanks. With "ba", characters leave each end of "abcba" for as long
    // as they belong to the set, which stops at c.
    check_cases({
        {S(" \t\n x y \r\x0B\x0C"), "strip", {}, "'x y'"},
        {S("\xE3\x80\x80\xC2\xA0x\xE2\x80\xA9\xC2\x85"), "strip", {}, "'x'"},  // U+3000 U+00A0 .. U+2029 U+0085
        {S("\x1Cx\x1F"), "strip", {}, "'\\x1cx\\x1f'"},  // information separators are no white space
        {S("\xE2\x80\x8Bx"), "strip", {}, "'\\u200bx'"},  // nor is the zero-width space
        {S("   "), "strip", {}, "''"},
        {S("xxhixx"), "strip", {S("x")}, "'hi'"},
        {S("abcba"), "strip", {S("ba")}, "'c'"},         // a set of characters, not a substring
        {S("  x "), "strip", {S("")}, "'  x '"},
        {S("\xC3\xB1" "a\xC3\xB1"), "strip", {S("\xC3\xB1")}, "'a'"},
        // é shares its lead byte with ñ: the set holds characters, not bytes
        {S("\xC3\xB1" "a\xC3\xB1"), "strip", {S("\xC3\xA9")}, "'\xC3\xB1" "a\xC3\xB1'"},
        {S("aaa"), "strip", {S("a")}, "''"},
        {S("x"), "strip", {None()}, R"(Type("a str is required"))"},
        {S("x"), "strip", {I(1)}, R"(Type("a str is required"))"},
    });
}

TEST(StrSplit, WhiteSpaceRunsOrASeparator) {
    // Without an argument, runs of white space separate and no empty pieces come out, so "" gives
    // an empty list. With a separator the empty pieces are kept, so "" gives one empty str. An
    // empty separator cuts around each character, which adds an empty piece at both ends: two
    // characters give four pieces.
    check_cases({
        {S(""), "split", {}, "[]"},
        {S("  "), "split", {}, "[]"},
        {S("  a  b "), "split", {}, "['a', 'b']"},
        {S("a\xE2\x80\x83" "b\xE3\x80\x80\xE3\x80\x80" "c\n"), "split", {}, "['a', 'b', 'c']"},
        {S("a\x1D" "b"), "split", {}, "['a\\x1db']"},
        {S("a b"), "split", {S(" "), I(1)}, "['a', 'b']"},  // no limit argument: the 1 is ignored
        {S("a,,b"), "split", {S(",")}, "['a', '', 'b']"},
        {S(",a,"), "split", {S(",")}, "['', 'a', '']"},
        {S(""), "split", {S(",")}, "['']"},
        {S("aaa"), "split", {S("aa")}, "['', 'a']"},       // non-overlapping, left to right
        {S("a<>b<>"), "split", {S("<>")}, "['a', 'b', '']"},
        {S("ab"), "split", {S("")}, "['', 'a', 'b', '']"},
        {S("\xC3\xB1" "b"), "split", {S("")}, "['', '\xC3\xB1', 'b', '']"},
        {S(""), "split", {S("")}, "['', '']"},
        {S("a b"), "split", {None()}, R"(Type("a str is required"))"},
        {S("a b"), "split", {I(5)}, R"(Type("a str is required"))"},
    });
}

// ---- find, index, count -----------------------------------------------------------------

TEST(StrSearch, PositionsAreCharacters) {
    const PyValue anb = S("a\xC3\xB1" "b");  // 'añb'
    // Results count from the beginning of the text, not from the start argument: in "añbñb" a
    // search for b from 3 answers 4, and -2 means 5 - 2 = 3. A start equal to the length still
    // finds the empty str, one beyond it finds nothing. find and index differ only in how they
    // report a miss: -1 against a value error.
    check_cases({
        {anb, "find", {S("b")}, "2"},
        {anb, "index", {S("b")}, "2"},
        {S("a\xC3\xB1" "b\xC3\xB1" "b"), "find", {S("b"), I(3)}, "4"},
        {S("a\xC3\xB1" "b\xC3\xB1" "b"), "find", {S("\xC3\xB1" "b"), I(-2)}, "3"},
        {S("abc"), "find", {S("c"), I(-1)}, "2"},
        {S("abc"), "find", {S("a"), I(-100)}, "0"},
        {S("abc"), "find", {S("b"), B(true)}, "1"},
        {S("abc"), "find", {S("a"), B(true)}, "-1"},
        {S("abc"), "find", {S("a"), None()}, "0"},
        {S("abc"), "find", {S("a"), I(4)}, "-1"},
        {S("abc"), "index", {S("a"), I(4)}, R"(Value("substring not found"))"},
        {S("abc"), "find", {S(""), I(3)}, "3"},
        {S("abc"), "find", {S(""), I(4)}, "-1"},
        {S("abc"), "find", {S("z")}, "-1"},
        {S("abc"), "index", {S("z")}, R"(Value("substring not found"))"},
        {S("abc"), "find", {I(1)}, R"(Type("a str is required"))"},
        {S("abc"), "find", {}, R"(Type("missing argument"))"},
        {S("abc"), "index", {}, R"(Type("missing argument"))"},
        {S("abc"), "find", {S("a"), F(1.0)}, R"(Type("an integer is required"))"},
        {S("abc"), "find", {S("a"), S("1")}, R"(Type("an integer is required"))"},
        {S("abc"), "find", {S("a"), Pow2(64)}, R"(Unsupported("an integer beyond 64 bits"))"},
        {S("abc"), "find", {S("a"), N("-18446744073709551616")}, R"(Unsupported("an integer beyond 64 bits"))"},
        {S("abc"), "find", {I(1), F(1.0)}, R"(Type("a str is required"))"},  // sub is checked first
    });
}

TEST(StrSearch, CountIsNonOverlappingFromTheStart) {
    // In "aaaaa" the matches are at 0 and 2, and the last a is left over. An empty str is counted
    // at each character position from the start and once at the end: from -1 in "abc" that is 2
    // and 3, hence 2. In "abcabc" a start of 2 passes over the match at 1 and leaves the one at 4.
    check_cases({
        {S("aaaa"), "count", {S("aa")}, "2"},
        {S("aaaaa"), "count", {S("aa")}, "2"},
        {S("abc"), "count", {S("")}, "4"},
        {S("a\xC3\xB1" "b"), "count", {S("")}, "4"},  // characters, not bytes
        {S("abc"), "count", {S(""), I(3)}, "1"},
        {S("abc"), "count", {S(""), I(4)}, "0"},
        {S("abc"), "count", {S(""), I(-1)}, "2"},
        {S("abcabc"), "count", {S("bc"), I(2)}, "1"},
        {S(""), "count", {S("")}, "1"},
        {S("abc"), "count", {S("z")}, "0"},
        {S("abc"), "count", {}, R"(Type("missing argument"))"},
        {S("abc"), "count", {S("a"), F(0.0)}, R"(Type("an integer is required"))"},
    });
}

// ---- padding -----------------------------------------------------------------------------

TEST(StrPad, ZfillLjustRjust) {
    // zfill puts the zeros after a leading sign, and the sign counts towards the width: "-42" to 5
    // gets two zeros. A width no greater than the length, negative ones included, returns the text
    // unchanged. For ljust and rjust only the first character of the fill is used, and an empty
    // fill falls back to a space.
    check_cases({
        {S("-42"), "zfill", {I(5)}, "'-0042'"},
        {S("+7"), "zfill", {I(3)}, "'+07'"},
        {S("abc"), "zfill", {I(5)}, "'00abc'"},
        {S(""), "zfill", {I(2)}, "'00'"},
        {S("-"), "zfill", {I(3)}, "'-00'"},
        {S("\xC3\xB1"), "zfill", {I(3)}, "'00\xC3\xB1'"},  // width in characters
        {S("-5"), "zfill", {I(1)}, "'-5'"},
        {S("-5"), "zfill", {I(-3)}, "'-5'"},
        {S("5"), "zfill", {B(true)}, "'5'"},
        {S("5"), "zfill", {}, R"(Type("zfill"))"},
        {S("5"), "zfill", {F(3.0)}, R"(Type("an integer is required"))"},
        {S("5"), "zfill", {Pow2(70)}, R"(Unsupported("an integer beyond 64 bits"))"},
        {S("ab"), "rjust", {I(5), S("xyz")}, "'xxxab'"},
        {S("ab"), "ljust", {I(4), S("")}, "'ab  '"},
        {S("ab"), "ljust", {I(4)}, "'ab  '"},
        {S("ab"), "ljust", {I(-1)}, "'ab'"},
        {S("ab"), "rjust", {I(2), S("*")}, "'ab'"},
        {S("\xC3\xB1"), "rjust", {I(3), S("\xC3\xA9")}, "'\xC3\xA9\xC3\xA9\xC3\xB1'"},
        {S("ab"), "ljust", {}, R"(Type("width"))"},
        {S("ab"), "rjust", {}, R"(Type("width"))"},
        {S("ab"), "ljust", {I(5), I(0)}, R"(Type("a str is required"))"},
        {S("ab"), "ljust", {S("5")}, R"(Type("an integer is required"))"},
    });
}

TEST(StrPad, WidthIsBoundedBeforeAllocating) {
    // The bound of 16777216 is inclusive: that width is built, one more is refused.
    const std::int64_t bound = std::int64_t{1} << 24;
    const PyResult at_bound = call_method(S(""), "zfill", std::vector<PyValue>{I(bound)});  // at the bound: built
    ASSERT_TRUE(at_bound && at_bound->is(Tag::Str));
    // The byte size can be compared with the width directly because each padding zero takes one
    // byte.
    EXPECT_EQ(at_bound->as_str().size(), static_cast<std::size_t>(bound));
    // These widths have to be refused before any size is computed from them; with the four-byte
    // fill in the last row, INT64_MAX characters would not fit a 64-bit byte count.
    check_cases({
        {S(""), "zfill", {I(bound + 1)}, "Overflow"},
        {S("ab"), "ljust", {I(INT64_MAX)}, "Overflow"},
        {S("ab"), "rjust", {I(INT64_MAX), S("\xF0\x9F\x98\x80")}, "Overflow"},
    });
}

// ---- join ---------------------------------------------------------------------------------

TEST(StrJoin, ItemsMustAllBeText) {
    // The argument is iterated as any iterable is: a str yields its characters, a dict its keys.
    // Empty items still get their separators, so "a", "" and "b" leave two of them side by side.
    // One item that is not a str fails the whole call, with another message than an argument that
    // cannot be iterated.
    check_cases({
        {S("-"), "join", {S("abc")}, "'a-b-c'"},
        {S(", "), "join", {L({S("x"), S("y")})}, "'x, y'"},
        {S(","), "join", {T({S("x")})}, "'x'"},
        {S(","), "join", {D({{S("k"), I(1)}})}, "'k'"},
        {S(","), "join", {Set({S("a"), S("b")})}, "'a,b'"},
        {S(","), "join", {L({})}, "''"},
        {S("\xC3\xB1"), "join", {L({S("a"), S(""), S("b")})}, "'a\xC3\xB1\xC3\xB1" "b'"},
        {S(","), "join", {L({S("a"), I(1)})}, R"(Type("a str is required"))"},
        {S(","), "join", {I(5)}, R"(Type("object is not iterable"))"},
        {S(","), "join", {}, R"(Type("join"))"},
    });
}

}  // namespace
}  // namespace vel
