// Questions pasted from papers and homework write their quantities in TeX: "$M = 0.5\,M_\odot$",
// "$D_L = 2$ kpc", "$n_e = 10^{18}\,\mathrm{m^{-3}}$", "\theta_E", "$T_{\rm eff}$". The reader reads
// them as the same quantities written out: the maths marks go, commands become the letters and
// signs they typeset, and braces that only group go.
#include "ask/ask.hpp"

#include <algorithm>
#include <array>

namespace vel {
namespace {

struct Command {
    std::string_view name;
    std::string_view text;
};

// The commands a question may use, as the reader reads them. A command it does not know is read
// as its name ("\arcsec" arcsec).
constexpr std::array<Command, 72> commands = {{
    {"odot", "\u2609"},     {"sun", "\u2609"},      {"oplus", "\u2295"},    {"earth", "\u2295"},
    {"star", "*"},          {"ast", "*"},           {"infty", "inf"},       {"times", "\u00d7"},
    {"cdot", "\u00b7"},     {"approx", "\u2248"},   {"simeq", "\u2248"},    {"sim", "~"},
    {"circ", "\u00b0"},     {"degree", "\u00b0"},   {"prime", "'"},         {"perp", "perp"},
    {"parallel", "par"},    {"pm", "\u00b1"},       {"le", "<="},           {"leq", "<="},
    {"ge", ">="},           {"geq", ">="},          {"to", "\u2192"},       {"rightarrow", "\u2192"},
    {"alpha", "\u03b1"},    {"beta", "\u03b2"},     {"gamma", "\u03b3"},    {"delta", "\u03b4"},
    {"epsilon", "\u03b5"},  {"varepsilon", "\u03b5"}, {"zeta", "\u03b6"},   {"eta", "\u03b7"},
    {"theta", "\u03b8"},    {"vartheta", "\u03b8"}, {"kappa", "\u03ba"},    {"lambda", "\u03bb"},
    {"mu", "\u03bc"},       {"nu", "\u03bd"},       {"xi", "\u03be"},       {"pi", "\u03c0"},
    {"rho", "\u03c1"},      {"sigma", "\u03c3"},    {"tau", "\u03c4"},      {"phi", "\u03c6"},
    {"varphi", "\u03c6"},   {"chi", "\u03c7"},      {"psi", "\u03c8"},      {"omega", "\u03c9"},
    {"Gamma", "\u0393"},    {"Delta", "\u0394"},    {"Theta", "\u0398"},    {"Lambda", "\u039b"},
    {"Xi", "\u039e"},       {"Pi", "\u03a0"},       {"Sigma", "\u03a3"},    {"Phi", "\u03a6"},
    {"Psi", "\u03a8"},      {"Omega", "\u03a9"},    {"percent", "%"},       {"AA", "\u00c5"},
    {"angstrom", "\u00c5"}, {"dots", "..."},
    // The bounds astronomers write loosely: "M \lesssim 12 M_\odot", "z \ga 6".
    {"lesssim", "\u2272"}, {"gtrsim", "\u2273"}, {"lsim", "\u2272"}, {"gsim", "\u2273"}, {"la", "\u2272"},
    {"ga", "\u2273"},      {"ll", "\u226a"},      {"gg", "\u226b"},      {"lt", "<"},            {"gt", ">"},
}};

// Commands that only set a style or a size: "\mathrm{km}" is "km", "\left(" is "(".
bool style_command(std::string_view name) {
    static constexpr std::string_view styles[] = {"mathrm", "rm",    "text",    "textrm", "mathit", "it",     "mathbf",
                                                  "bf",     "mathsf", "textit", "textbf", "mbox",   "operatorname",
                                                  "left",   "right", "big",     "Big",    "bigg",   "displaystyle",
                                                  "hat",    "bar",   "vec",     "tilde",  "mathcal", "boldsymbol"};
    return std::ranges::find(styles, name) != std::end(styles);
}

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool written_in_tex(std::string_view q) {
    if (q.find('$') != std::string_view::npos) return true;
    for (std::size_t k = 0; k + 1 < q.size(); ++k)
        if (q[k] == '\\' && letter(q[k + 1])) return true;
    return false;
}

std::string read_tex(std::string_view q) {
    std::string out;
    out.reserve(q.size());
    for (std::size_t k = 0; k < q.size();) {
        const char c = q[k];
        if (c == '$') {
            ++k;
            continue;
        }
        if (c == '\\' && k + 1 < q.size()) {
            const char n = q[k + 1];
            // "\," "\;" "\!" "\ " "\:": spaces; "\(" "\)" "\[" "\]" open and close maths as "$" does;
            // "\%" "\{" "\_": the sign itself.
            if (n == ',' || n == ';' || n == '!' || n == ' ' || n == ':' || n == '>' || n == '(' || n == ')' || n == '[' ||
                n == ']') {
                out += ' ';
                k += 2;
                continue;
            }
            if (!letter(n)) {
                out += n;
                k += 2;
                continue;
            }
            std::size_t e = k + 1;
            while (e < q.size() && letter(q[e])) ++e;
            const std::string_view name = q.substr(k + 1, e - k - 1);
            k = e;
            if (style_command(name)) {
                // ("{\rm eff}": the space after a command is no space of the text.)
                if (k < q.size() && q[k] == ' ') ++k;
                // ("3^\mathrm{h}", "20^{\rm m}": an hour, a minute or a second of an angle typeset as a
                // superscript is its unit after the number, as "3 h".)
                std::size_t at = k + (k < q.size() && q[k] == '{' ? 1 : 0);
                if (at < q.size() && listed(std::string_view(&q[at], 1), {"h", "m", "s", "d"}) &&
                    (at + 1 == q.size() || !letter(q[at + 1])) && out.size() >= 2 && out.back() == '^' &&
                    out[out.size() - 2] >= '0' && out[out.size() - 2] <= '9') {
                    out.back() = ' ';
                }
                continue;
            }
            // "\frac{a}{b}" is a over b.
            if (name == "frac") {
                out += "(";
                int depth = 0;
                std::size_t groups = 0;
                while (k < q.size() && groups < 2) {
                    if (q[k] == '{') {
                        if (depth++ == 0 && groups == 1) out += ")/(";
                    } else if (q[k] == '}') {
                        if (--depth == 0) ++groups;
                    } else {
                        out += q[k];
                    }
                    ++k;
                }
                out += ")";
                continue;
            }
            const auto found = std::ranges::find(commands, name, &Command::name);
            // ("M_\odot" is the Sun's mass as "M☉": the mark joins the letter before it.)
            if (found != commands.end() && (found->text == "\u2609" || found->text == "\u2295") && !out.empty() && out.back() == '_')
                out.pop_back();
            if (found != commands.end() && (found->text == "\u2609" || found->text == "\u2295") && out.size() >= 2 &&
                out.back() == '{' && out[out.size() - 2] == '_') {
                out.resize(out.size() - 2);
                out += found->text;
                // (The brace that closes the group goes with it.)
                if (k < q.size() && q[k] == '}') ++k;
                continue;
            }
            // ("40^\circ", "30^{\circ}": the degree is typeset as a superscript; its sign is "°" after the
            // number, with no power.)
            if (found != commands.end() && found->text == "\u00b0") {
                std::size_t end = out.size();
                while (end > 0 && out[end - 1] == ' ') --end;
                if (end > 0 && out[end - 1] == '^') out.resize(end - 1);
            }
            out += found != commands.end() ? found->text : name;
            // ("\mu m" is a micrometre, "\theta_E" an angle: the space that ends a command goes.)
            if (found != commands.end() && k < q.size() && q[k] == ' ' && k + 1 < q.size() && letter(q[k + 1]) &&
                (found->text == "\u03bc"))
                ++k;
            continue;
        }
        if (c == '{' || c == '}') {
            ++k;
            // (A brace between two numbers parts them: "9a0}9,0" is no "9a09,0".)
            const auto digit = [](char d) { return d >= '0' && d <= '9'; };
            if (!out.empty() && digit(out.back()) && k < q.size() && digit(q[k])) out += ' ';
            continue;
        }
        if (c == '~') {
            out += ' ';
            ++k;
            continue;
        }
        out += c;
        ++k;
    }
    return out;
}

}  // namespace vel
