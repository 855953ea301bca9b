// The capabilities whose inputs or answers are not single numbers, as a fixture model:
// logic written as text, genotypes, graphs, points in the plane, lists, complex roots,
// tables, letter shifts and words. Each is a small native procedure written here, and
// every text it was solved with is logged so that tests can see which samples ran.
#pragma once

#include "engine_fixtures.hpp"
#include "figures/kinds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vel::test {

// The text inputs of each solve, in solve order, as "symbol=text" joined by "; " in
// symbol order.
inline thread_local std::vector<std::string> solved_texts;

// An absent symbol and an argument that is not text both give an empty string, so callers treat
// them alike. The procedures below use this for optional inputs.
inline std::string arg_text(const ArgMap& args, const std::string& symbol) {
    auto at = args.find(symbol);
    if (at == args.end()) return {};
    if (const auto* s = std::get_if<std::string>(&at->second.value)) return *s;
    return {};
}

// ---- a small boolean evaluator: or, and, not, brackets, 1/0/true/false, variables ---------

struct Logic {
    // The parser reads by recursive descent, from disjunction through conjunction and negation to
    // atom, and evaluates while it reads. The weakest operator is therefore the outermost call.
    std::vector<std::string> tokens;
    // Index of the next token. It can run past the end after an error, which is why peek checks
    // the bound.
    std::size_t at = 0;
    // Borrowed, not owned: it must be set before parsing starts and outlive the parse, since atom
    // looks variables up through it.
    const std::map<std::string, bool>* env = nullptr;
    // Once set it stays set, and parsing goes on. The value returned means something only if this
    // is still false at the end.
    bool failed = false;

    static std::string lower(std::string s) {
        // The cast to unsigned char matters because tolower is undefined for negative char values
        // other than EOF.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // The flag is only ever cleared here, so the caller must start it as true. A character outside
    // the grammar, a tab included, ends the scan with the tokens found so far. Symbols are single
    // characters, so "p && q" gives two & tokens, and the second then fails as an operand.
    static std::vector<std::string> tokenize(const std::string& text, bool& ok) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == ' ') {
                ++i;
            } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                std::size_t j = i;
                while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
                out.push_back(text.substr(i, j - i));
                i = j;
            } else if (c == '(' || c == ')' || c == '!' || c == '&' || c == '|') {
                out.emplace_back(1, c);
                ++i;
            } else {
                ok = false;
                return out;
            }
        }
        return out;
    }
    // Brackets count as operators so that atom rejects a stray one as an operand and
    // logic_variables does not take it for a name.
    static bool is_operator(const std::string& t) {
        const std::string l = lower(t);
        return l == "and" || l == "or" || l == "not" || t == "!" || t == "&" || t == "|" || t == "(" || t == ")";
    }
    // Tokens are never empty, so an empty string can stand for the end of input.
    std::string peek() const { return at < tokens.size() ? lower(tokens[at]) : std::string(); }
    bool atom() {
        const std::string t = peek();
        // The token is consumed before it is examined, so the lookup below uses at - 1. It goes
        // back to the unlowered token because variable names keep their case, while keywords do
        // not.
        ++at;
        if (t == "(") {
            // A bracket restarts at the weakest operator, so any formula may stand inside. A
            // missing closing bracket marks the parse as failed.
            const bool v = disjunction();
            if (peek() != ")") failed = true;
            ++at;
            return v;
        }
        if (t == "1" || t == "true") return true;
        if (t == "0" || t == "false") return false;
        if (t.empty() || is_operator(t)) {
            failed = true;
            return false;
        }
        auto found = env->find(tokens[at - 1]);
        if (found == env->end()) failed = true;
        return found != env->end() && found->second;
    }
    bool negation() {
        if (peek() == "not" || peek() == "!") {
            ++at;
            // Calling itself lets negations pile up, as in "not not p", and binds them tighter
            // than "and".
            return !negation();
        }
        return atom();
    }
    bool conjunction() {
        bool v = negation();
        while (peek() == "and" || peek() == "&") {
            ++at;
            // The operand must stand on the left of &&. Written the other way round, a false v
            // would skip the call and leave its tokens unread, so "0 and p" would stop at p and be
            // rejected as having leftovers.
            v = negation() && v;
        }
        return v;
    }
    bool disjunction() {
        bool v = conjunction();
        while (peek() == "or" || peek() == "|") {
            ++at;
            // The same order is needed here: with "1 or p", p still has to be read although the
            // result is already true.
            v = conjunction() || v;
        }
        return v;
    }
};

// Names come in order of first appearance, without repeats, and p and P are different. The scan
// flag is ignored: a bad character merely ends the list early, and logic_value rejects the formula
// later.
inline std::vector<std::string> logic_variables(const std::string& text) {
    bool ok = true;
    std::vector<std::string> out;
    for (const std::string& t : Logic::tokenize(text, ok)) {
        const std::string l = Logic::lower(t);
        if (Logic::is_operator(t) || l == "1" || l == "0" || l == "true" || l == "false") continue;
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    return out;
}

// The value of a formula under `env`; none when the text is not a formula of this grammar.
inline std::optional<bool> logic_value(const std::string& text, const std::map<std::string, bool>& env) {
    bool ok = true;
    Logic l{Logic::tokenize(text, ok), 0, &env, false};
    if (!ok || l.tokens.empty()) return std::nullopt;
    const bool v = l.disjunction();
    // The position check catches input left after a complete formula. "p q" parses p, stops at
    // token 1 of 2 and yields none.
    if (l.failed || l.at != l.tokens.size()) return std::nullopt;
    return v;
}

// Every assignment of the variables of `texts`, or none with more than 10 variables.
inline std::vector<std::map<std::string, bool>> assignments_of(const std::vector<std::string>& texts) {
    std::vector<std::string> vars;
    for (const std::string& t : texts)
        for (const std::string& v : logic_variables(t))
            if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
    std::vector<std::map<std::string, bool>> out;
    // With no variables the loop below still produces one empty assignment, so an empty result can
    // only mean too many variables. The limit keeps the table to 1024 rows.
    if (vars.size() > 10) return out;
    for (std::size_t r = 0; r < (std::size_t{1} << vars.size()); ++r) {
        std::map<std::string, bool> env;
        // Variable i takes bit i of r, so the first variable changes fastest. For p and q, r = 1
        // means p true and q false.
        for (std::size_t i = 0; i < vars.size(); ++i) env[vars[i]] = (r >> i) & 1U;
        out.push_back(std::move(env));
    }
    return out;
}

// ---- the native procedures -------------------------------------------------------------

inline Json numbers_json(const std::vector<double>& values) {
    JsonArray a;
    for (double v : values) a.push_back(Json::number(v));
    return Json::array(std::move(a));
}

inline void kinds_native(NativeOutcome& result, std::string_view key, const ArgMap& args) {
    // Both helpers overwrite the result and return nothing, so "return outputs(...)" and "return
    // refuse(...)" set the outcome and leave the procedure in one step.
    auto outputs = [&](std::vector<NativeOutput> o) { result = NativeOutcome{NativeOutcome::Outputs{std::move(o), 0.0}}; };
    auto refuse = [&](std::string m) { result = NativeOutcome{NativeOutcome::Error{std::move(m)}}; };
    // The ordered map gives the log its symbol order, whatever the order of the arguments.
    std::map<std::string, std::string> texts;
    for (const auto& [symbol, arg] : args)
        if (const auto* s = std::get_if<std::string>(&arg.value)) texts[symbol] = *s;
    std::string logged;
    for (const auto& [symbol, text] : texts) logged += (logged.empty() ? "" : "; ") + symbol + "=" + text;
    // Logging comes before any check, so refused solves and unknown keys are recorded too. A solve
    // without text inputs adds an empty string, which keeps one entry per solve.
    solved_texts.push_back(logged);

    if (key == "logic_rows") {
        // y is the number whose binary digits are the truth values, first the highest.
        std::string s = arg_text(args, "s");
        std::int64_t y = 0;
        int count = 0;
        std::size_t start = 0;
        // The loop runs one step past the last character so that the final piece is closed without
        // a separator. An empty piece, as after a trailing comma, has no equals sign and is
        // refused.
        for (std::size_t i = 0; i <= s.size(); ++i) {
            if (i < s.size() && s[i] != ',' && s[i] != ';') continue;
            std::string piece = s.substr(start, i - start);
            start = i + 1;
            piece.erase(std::remove(piece.begin(), piece.end(), ' '), piece.end());
            const auto eq = piece.find_first_of("=:");
            if (eq == std::string::npos) return refuse("unreadable assignment");
            const std::string v = Logic::lower(piece.substr(eq + 1));
            if (v != "1" && v != "0" && v != "t" && v != "f" && v != "true" && v != "false")
                return refuse("unreadable truth value");
            // Only the order of the pieces counts, not their names. "p=1, q=0; r=1" takes y
            // through 1 and 2 to 5, binary 101.
            y = y * 2 + (v == "1" || v == "t" || v == "true");
            ++count;
        }
        if (count == 0) return refuse("no assignment");
        return outputs({{"y", Json::number(y)}, {"ok", Json::boolean(true)}});
    }
    if (key == "logic_pair" || key == "logic_words") {
        std::vector<std::string> texts;
        if (key == "logic_pair")
            texts = {arg_text(args, "f1"), arg_text(args, "f2")};
        else
            texts = {arg_text(args, "f")};
        // Any digit is refused here, including one inside a name such as x1, so this key accepts
        // fewer texts than the grammar itself.
        if (key == "logic_words")
            for (char c : texts[0])
                if (std::isdigit(static_cast<unsigned char>(c))) return refuse("write true and false in words");
        // The variables of both formulas are pooled, so each formula finds all of its names in
        // every assignment, even those used only by the other one.
        const auto envs = assignments_of(texts);
        if (envs.empty()) return refuse("too many variables");
        bool same = true, holds = false;
        for (const auto& env : envs) {
            std::vector<bool> values;
            for (const std::string& t : texts) {
                auto v = logic_value(t, env);
                if (!v) return refuse("not a formula");
                values.push_back(*v);
            }
            // One differing assignment is enough to make the pair unequal, and one true assignment
            // is enough for holds. With a single text, front and back are the same element, so
            // only holds carries information.
            same = same && values.front() == values.back();
            holds = holds || values.front();
        }
        if (key == "logic_words") return outputs({{"holds", Json::boolean(holds)}});
        return outputs({{"same", Json::boolean(same)},
                        {"witness", Json::object({{"p", Json::boolean(true)}, {"q", Json::number(std::int64_t{0})}})}});
    }
    if (key == "genes") {
        auto capitals = [](const std::string& s) {
            return static_cast<double>(std::count_if(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
        };
        // Each capital in g1 adds 1 and each in g2 adds 10. "Aa" with "BB" gives 1 + 20 = 21, so
        // both genes can be read from the number.
        return outputs({{"fit", Json::number(capitals(arg_text(args, "g1")) + 10 * capitals(arg_text(args, "g2")))}});
    }
    if (key == "graph") {
        std::vector<std::string> nodes;
        std::map<std::string, double> degree;
        if (auto at = args.find("g"); at != args.end())
            if (const auto* edges = std::get_if<Arg::Edges>(&at->second.value))
                for (const Edge& e : *edges)
                    for (const std::string* n : {&e.u, &e.v}) {
                        // The vector keeps nodes in order of first appearance, which the map of
                        // degrees would lose by sorting. Edges a-b and b-c give degrees 1, 2, 1
                        // and name c, the last new node, as nearest.
                        if (std::find(nodes.begin(), nodes.end(), *n) == nodes.end()) nodes.push_back(*n);
                        degree[*n] += 1;
                    }
        std::vector<double> degrees;
        for (const std::string& n : nodes) degrees.push_back(degree[n]);
        return outputs({{"nearest", Json::string(nodes.empty() ? std::string() : nodes.back())},
                        {"degree", numbers_json(degrees)}});
    }
    if (key == "plane_points") {
        // X must be present and hold a matrix, since it is read without a fallback.
        const auto& m = std::get<Arg::Matrix>(args.find("X")->second.value);
        if (arg_text(args, "labelled").empty()) return outputs({{"side", Json::number(static_cast<double>(m.size()))}});
        JsonArray labels;
        // Labels alternate by row, beginning with "down" for row 0, so both classes occur from two
        // points on.
        for (std::size_t i = 0; i < m.size(); ++i) labels.push_back(Json::string(i % 2 ? "up" : "down"));
        return outputs({{"side", Json::array(std::move(labels))}});
    }
    // Times are whole and rising while the values are fractions, so one list can serve as the axis
    // of the other.
    if (key == "series") return outputs({{"t", numbers_json({0, 1, 2, 3})}, {"v", numbers_json({0.5, 1.5, 2.5, 3.5})}});
    if (key == "periods") {
        const std::string count = arg_text(args, "count");
        // This has to come before the number is read: "5" returns uneven fixed values, where the
        // general rule would give 0.5 to 4.5.
        if (count == "5") return outputs({{"P", numbers_json({1.5, 2, 3, 4.25, 7})}});
        if (count == "mixed") return outputs({{"P", Json::array({Json::number(1.5), Json::string("x")})}});
        // Text that does not begin with a number reads as 0 and is refused by the range check. "3"
        // gives 0.5, 1.5, 2.5.
        const int n = std::atoi(count.c_str());
        if (n < 1 || n > 1000) return refuse("bad count");
        std::vector<double> values;
        for (int i = 0; i < n; ++i) values.push_back(i + 0.5);
        return outputs({{"P", numbers_json(values)}});
    }
    if (key == "roots") {
        std::vector<NativeOutput> o{{"z", Json::object({{"re", Json::number(1.0)}, {"im", Json::number(-2.0)}})}};
        // The radius is the modulus of 1 - 2i, the square root of 1 + 4, so a circle of that
        // radius passes through z.
        if (arg_text(args, "circle") == "yes") o.push_back({"radius", Json::number(2.2360679775)});
        return outputs(std::move(o));
    }
    if (key == "roots_moving") {
        const double a = std::get<double>(args.find("a")->second.value);
        // The imaginary part falls as a grows and changes sign at a = 2, where z is the real
        // number 2 and its modulus is also 2.
        const double im = 1 - a / 2;
        return outputs({{"z", Json::object({{"re", Json::number(a)}, {"im", Json::number(im)}})},
                        {"modulus", Json::number(std::hypot(a, im))}});
    }
    if (key == "vectors") {
        const auto& u = std::get<Arg::Vector>(args.find("u")->second.value);
        if (u.size() != 2) return refuse("u has two entries");
        // The second list holds a positive and a negative zero. They compare equal but can print
        // differently.
        return outputs({{"s", numbers_json({u[0] + 1, u[1]})}, {"nil", numbers_json({0, -0.0})}});
    }
    if (key == "table") {
        const std::string shape = arg_text(args, "shape");
        // Rows of different lengths form no matrix, which a reader of tables has to notice.
        if (shape == "ragged") return outputs({{"M", Json::array({numbers_json({1, 2}), numbers_json({3})})}});
        const int r = std::atoi(shape.c_str());
        const auto x = shape.find('x');
        // Reading the row count stops at the x, and the column count starts just after it. Without
        // an x the column count is 0 and the shape is refused.
        const int c = x == std::string::npos ? 0 : std::atoi(shape.c_str() + x + 1);
        if (r < 1 || c < 1 || r > 50 || c > 50) return refuse("bad shape");
        JsonArray rows;
        for (int i = 0; i < r; ++i) {
            std::vector<double> row;
            // Cells count up row by row from -2. A 2x3 table holds -2, -1, 0 and 1, 2, 3, so
            // negative, zero and positive entries all occur.
            for (int j = 0; j < c; ++j) row.push_back(i * c + j - 2);
            rows.push_back(numbers_json(row));
        }
        return outputs({{"M", Json::array(std::move(rows))}});
    }
    if (key == "shift") {
        std::string out = arg_text(args, "text");
        for (char& ch : out) {
            // Adding 3 modulo 26 wraps the end of the alphabet: y is 24, 27 leaves 1, and the
            // result is b. Case is kept, and other characters pass through unchanged.
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>('a' + (ch - 'a' + 3) % 26);
            else if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>('A' + (ch - 'A' + 3) % 26);
        }
        return outputs({{"out", Json::string(out)}});
    }
    if (key == "word_score") {
        double score = 0;
        // Letters count 1 to 26 regardless of case and spaces count nothing. "ab" scores 3, and a
        // three-character second text adds 300, giving 303.
        for (char ch : arg_text(args, "word")) score += ch == ' ' ? 0 : (std::tolower(static_cast<unsigned char>(ch)) - 'a' + 1);
        score += 100.0 * static_cast<double>(arg_text(args, "other").size());
        return outputs({{"score", Json::number(score)}});
    }
    // One answer holds both an edge list and a complex number, so more than one kind of figure can
    // apply to it.
    if (key == "mixed")
        return outputs({{"edges", Json::array({Json::array({Json::number(std::int64_t{0}), Json::number(std::int64_t{1})}),
                                                  Json::array({Json::number(std::int64_t{1}), Json::number(std::int64_t{2})})})},
                        {"z", Json::object({{"re", Json::number(0.5)}, {"im", Json::number(0.5)}})}});
    result = NativeOutcome{NativeOutcome::NoAnswer{}};
}

inline const Model& kinds_model() {
    // The model is loaded on the first call and then shared by every test in the process.
    static const Model model = load_fixture_model("figure_kinds_pack.json", kinds_native);
    return model;
}

// A clock that moves only when a test moves it.
inline thread_local std::chrono::nanoseconds driven_time{0};
// The time belongs to the calling thread and is not reset between requests, so a test that
// advances it should set it back.
inline std::chrono::nanoseconds driven_clock() { return driven_time; }

struct ReplyFigure {
    std::string slug, title, svg, caption;
};

// Fields absent from the reply stay empty strings. A reply that is not an array records a failure
// and returns no figures. EXPECT is used because ASSERT cannot return from a function that has a
// result.
inline std::vector<ReplyFigure> reply_figures(const std::string& reply) {
    std::vector<ReplyFigure> out;
    auto parsed = parse_json(reply);
    EXPECT_TRUE(parsed && parsed->is_array()) << reply;
    if (!parsed || !parsed->is_array()) return out;
    for (const Json& f : parsed->items()) {
        ReplyFigure r;
        if (const Json* v = f.find("slug")) r.slug = v->as_string();
        if (const Json* v = f.find("title")) r.title = v->as_string();
        if (const Json* v = f.find("svg")) r.svg = v->as_string();
        if (const Json* v = f.find("caption")) r.caption = v->as_string();
        out.push_back(std::move(r));
    }
    return out;
}

// Runs a shell command and returns its standard output; fails the test when it fails.
inline std::string run_tool(const std::string& command) {
    std::string out;
    // Error output is folded into the captured text, so a failure message shows what the tool
    // complained about.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // The exit status is available only on closing, after the output has been read to its end.
    // Closing earlier could cut the tool off while it was still writing.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command << "\n" << out;
    return out;
}

// Every document is well-formed XML and renders to a PNG that is not one flat colour.
inline void expect_documents_render(const std::vector<ReplyFigure>& figures) {
    // The process id separates test programs running at once, and the random number separates
    // calls within one of them.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vel-kinds-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const auto svg = dir / ("f" + std::to_string(i) + ".svg");
        const auto png = dir / ("f" + std::to_string(i) + ".png");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tools open it.
        std::ofstream(svg, std::ios::binary) << figures[i].svg;
        run_tool("xmllint --noout '" + svg.string() + "'");
        run_tool("rsvg-convert -f png -o '" + png.string() + "' '" + svg.string() + "'");
        // Flattening on white turns transparency into ordinary background. A single flat colour
        // then has a standard deviation of 0, and output that is not a number also reads as 0, so
        // both fail the threshold.
        const std::string spread =
            run_tool("convert '" + png.string() + "' -background white -flatten -colorspace gray -format '%[fx:standard_deviation]' info:");
        EXPECT_GT(std::atof(spread.c_str()), 0.01) << figures[i].title << ": the rendered figure is blank";
    }
    std::filesystem::remove_all(dir);
}

// The figures of a request to the fixture model, each checked to parse and render.
inline std::vector<ReplyFigure> figures_of(const std::string& request) {
    // Clearing first means the log afterwards holds only this request's solves, as far as they ran
    // on the calling thread. Read it before the next call.
    solved_texts.clear();
    auto figures = reply_figures(figures_json(kinds_model(), request, driven_clock));
    expect_documents_render(figures);
    return figures;
}

// The result points into the given vector, so the vector must stay alive and unchanged while it is
// used. The first match wins, and null means no title starts that way.
inline const ReplyFigure* titled(const std::vector<ReplyFigure>& figures, std::string_view start) {
    for (const ReplyFigure& f : figures)
        if (f.title.starts_with(start)) return &f;
    return nullptr;
}

inline int occurrences(const std::string& text, const std::string& piece) {
    int n = 0;
    // The search moves on by one character, not by the length of the piece, so overlapping matches
    // count: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

}  // namespace vel::test
