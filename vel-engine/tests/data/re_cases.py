"""Writes re_cases.txt: what CPython's re module answers for a table of patterns and
subjects, one JSON object per line, for re_test.cpp to compare the runtime's re with.

Run with CPython 3.11 from this folder: python3 re_cases.py > re_cases.txt

Each line: {"pattern", "op", "subject", "arg", "expect"}. op is match, search or fullmatch
(arg: the position), split (arg: the limit) or sub (arg: the template). expect is
"re.error" when CPython raises re.error, else the repr of
  match ops: None, or (group 0, span, groups, spans of groups 1..n, ((name, group), ...))
  split:     the list
  sub:       the text
Cases where the runtime answers differently on purpose are not here: re_test.cpp lists
them with the reason.
"""
import json
import re
import sys
import warnings

EDGE = r"^\s*([^\s\-:>]+)\s*-+>?\s*([^\s:]+)\s*(?::\s*(\S+))?\s*$"

CASES = [
    # empty matches: Python 3.7's rules for an empty match next to another match
    (r"x*", "split", "axbc", 0),
    (r"x*", "sub", "abxd", "-"),
    (r"x*", "search", "abc", 99),
    (r"x*", "split", "\u00e9x\u00e9", 0),
    (r"x*", "sub", "\u00e9", "-"),
    (r"", "split", "abc", 0),
    (r"", "sub", "abc", "-"),
    (r"\b", "split", "hi there", 0),
    (r"(?=b)", "split", "abab", 0),
    (r"a*?", "sub", "baac", "<\\g<0>>"),
    (r"|a", "sub", "baac", "<\\g<0>>"),
    (r"a|", "sub", "baac", "<\\g<0>>"),
    (r"^", "sub", "ab\ncd", "-"),
    (r"$", "sub", "ab\n", "-"),
    (r"\s*", "split", " a  b ", 0),
    (r"(a*)+", "search", "b", 0),
    (r"(a|)+", "search", "aab", 0),
    (r"(a*)*", "fullmatch", "aa", 0),
    # splitting and limits
    (r"[;,]\s*", "split", "a;b, c", 0),
    (r"[;,]\s*", "split", "a;b, c", 1),
    (r"[;,]\s*", "split", "a;b, c", 5),
    (r"[;,]\s*", "split", "1, 2; 3.5, 4", 0),
    (r"(;)", "split", "a;b", 0),
    (r"[;,]", "split", ";a;", 0),
    (r"[;,]", "split", "", 0),
    (r"x", "split", "abc", 0),
    (r"(a)|(b)", "split", "xaybz", 0),
    # the engine's own: graph edges and words of typed math
    (EDGE, "fullmatch", "A -> B: 2.5", 0),
    (EDGE, "fullmatch", "  n1--n2  ", 0),
    (EDGE, "fullmatch", "A->B:", 0),
    (EDGE, "fullmatch", "A -> B -> C", 0),
    (EDGE, "fullmatch", "\u00e9t\u00e9 -> hiver : 3\n", 0),
    (r"[A-Za-z_]+", "sub", "2xy+sin(x_1)", "<\\g<0>>"),
    # non-ASCII text: positions in characters
    (r"b", "search", "\u00e9b", 0),
    ("\u00e9", "match", "a\u00e9", 1),
    (r"\w+", "search", "na\u00efve caf\u00e9", 0),
    (r"\w+", "search", "na\u00efve caf\u00e9", 6),
    (r"\s+", "split", "\u03b1 \u03b2\u3000\u03b3", 0),
    ("(\u00e9)", "sub", "\u00e9a\u00e9", "<\\1>"),
    (r"\d+", "fullmatch", "\u0661\u0662\u0663", 0),
    (r".", "search", "\U0001F600x", 0),
    (r"x", "search", "\U0001F600x", 0),
    ("[\u00e0-\u00ff]+", "search", "abc\u00e9\u00e8z", 0),
    (r"\W", "split", "a\u2013b c", 0),
    ("(?<=\u00e9)x", "search", "\u00e9x", 1),
    # absent groups
    (r"(a)|(b)", "search", "b", 0),
    (r"(a)|(b)", "sub", "ab", "[\\1\\2]"),
    (r"(a)?b", "match", "b", 0),
    (r"(a)?(b)?(c)", "fullmatch", "ac", 0),
    (r"(?:(x)|y)+", "search", "xy", 0),
    # named groups
    (r"(?P<year>\d{4})-(?P<mon>\d\d)", "search", "on 2024-05-01", 0),
    (r"(?P<year>\d{4})-(?P<mon>\d\d)", "sub", "on 2024-05-01", "\\g<mon>/\\g<year>"),
    (r"(?P<a>x)(?P=a)", "search", "axxb", 0),
    (r"(?P<k>\w+)=(?P<v>[^;]*)(;)?", "search", "x=1", 0),
    (r"(?P<k>\w+)=(\w+)", "sub", "x=y", "\\g<k>\\g<2>\\g<0>"),
    # anchors
    (r"a$", "search", "a\n", 0),
    (r"a$", "search", "a\nb", 0),
    (r"a$", "search", "ba", 0),
    (r"a$", "fullmatch", "a\n", 0),
    (r"a$", "fullmatch", "a", 0),
    (r"a\Z", "search", "a\n", 0),
    (r"a\Z", "search", "ba", 0),
    (r"^b", "search", "ab", 0),
    (r"^b", "match", "ab", 1),
    (r"\Ab", "match", "ab", 1),
    (r"\bb", "match", "ab", 1),
    (r"\Bb", "match", "ab", 1),
    (r"$", "search", "abc", 1),
    (r"b", "match", "abc", 1),
    (r"b", "match", "abc", 0),
    (r"b", "search", "abc", 0),
    (r"b", "match", "abc", -5),
    (r"\d+", "fullmatch", "123", 0),
    (r"\d+", "fullmatch", "123x", 0),
    (r"\d+", "fullmatch", "x23", 1),
    (r"\d+", "fullmatch", "x23y", 1),
    (r"a|ab", "fullmatch", "ab", 0),
    (r"a|ab", "fullmatch", "xab", 1),
    (r"b$", "fullmatch", "ab", 1),
    (r"$", "sub", "a\nb\n", "-"),
    # back-references
    (r"(\w)\1", "search", "abccd", 0),
    (r"(a)(b)?\2", "search", "aa", 0),
    (r"(?P<q>['\"]).*?(?P=q)", "search", "say \"hi\" 'x'", 0),
    (r"(\w+)=(\w+)", "sub", "x=y", "\\2=\\1"),
    (r"(\w+)=(\w+)", "sub", "x=y", "\\g<2>=\\g<1>"),
    (r"(\w+)=(\w+)", "sub", "x=y", "\\g<+1>"),
    # look-around
    (r"\d+(?=px)", "search", "12em 34px", 0),
    (r"(?<!-)\b\d+", "search", "-12 7", 0),
    (r"(?<=\$)\d+", "search", "cost $42", 0),
    (r"(?<=,)", "split", "a,b,c", 0),
    (r"(?!a)", "split", "aab", 0),
    (r"(?<=a)b", "match", "ab", 1),
    (r"(?<=a)b", "match", "ab", 0),
    # translation of Python's notation
    (r"x{2,3}", "search", "xxxx", 0),
    (r"x{,3}", "search", "xxxx", 0),
    (r"x{2,}", "search", "axxxx", 0),
    (r"x{2}?", "search", "xxx", 0),
    (r"x{}", "search", "x{}", 0),
    (r"x{a}", "search", "x{a}", 0),
    (r"x{2", "search", "x{2", 0),
    (r"x{2,3,4}", "search", "x{2,3,4}", 0),
    (r"{", "search", "a{", 0),
    (r"}", "search", "a}", 0),
    (r"[]a]+", "search", "x]a]", 0),
    (r"[^]a]+", "search", "a]bc", 0),
    (r"[a[b]+", "search", "x[ab", 0),
    (r"[[:alpha:]]", "search", "x:]", 0),
    (r"[$]", "search", "a$", 0),
    (r"\$\{x\}", "search", "${x}", 0),
    (r"[\d.]+", "search", "pi 3.14", 0),
    (r"a\\", "search", "a\\", 0),
    (r"a.c", "search", "a\nc abc", 0),
    # compile errors
    ("a\\", "search", "a", 0),
    (r"(", "search", "a", 0),
    (r"a)", "search", "a", 0),
    (r"[a", "search", "a", 0),
    (r"a{3,2}", "search", "a", 0),
    (r"*a", "search", "a", 0),
    (r"(?P<n>a)(?P<n>b)", "search", "ab", 0),
    (r"(?P=zz)", "search", "a", 0),
    # templates
    (r"(\w+)=(\w+)", "sub", "x=y", "\\3"),
    (r"(\w+)=(\w+)", "sub", "x=y", "\\g<3>"),
    (r"(\w+)=(\w+)", "sub", "x=y", "\\g<1"),
    (r"(\w+)=(\w+)", "sub", "x=y", "\\q"),
    (r"(\w+)=(\w+)", "sub", "x=y", "\\."),
    (r"(\w+)=(\w+)", "sub", "x=y", "\\12"),
    (r"x", "sub", "axb", "\\n\\t\\\\|\\a\\f\\r\\v"),
    (r"x", "sub", "axb", "\u00e9\\\u00e9"),
    (r"x", "sub", "abc", "-"),
]


def summary(pattern, m):
    if m is None:
        return None
    names = sorted(pattern.groupindex.items(), key=lambda kv: kv[1])
    return (m.group(0), m.span(), m.groups(), tuple(m.span(g) for g in range(1, pattern.groups + 1)),
            tuple((k, m.group(k)) for k, _ in names))


def run(pattern_text, op, subject, arg):
    try:
        p = re.compile(pattern_text)
        if op == "split":
            return repr(p.split(subject, arg))
        if op == "sub":
            return repr(p.sub(arg, subject))
        m = getattr(p, op)(subject, arg)
        return repr(summary(p, m))
    except re.error:
        return "re.error"


def main():
    assert sys.version_info[:2] == (3, 11), "the expectations are CPython 3.11's"
    warnings.simplefilter("ignore")  # nested sets and '+1' as a group number are deprecated, not errors
    for pattern_text, op, subject, arg in CASES:
        line = {"pattern": pattern_text, "op": op, "subject": subject, "arg": arg,
                "expect": run(pattern_text, op, subject, arg)}
        print(json.dumps(line, ensure_ascii=False))


if __name__ == "__main__":
    main()
