// Formula layout: text leaves, spaces, rows, fractions, roots and scripts.
//
// A small typesetter of its own: only the width of a text run comes from the font; heights
// are estimated from character classes, so that a formula's vertical rhythm does not hang
// on which face happened to supply a glyph. Every spacing, shift and size ratio is a fixed
// multiple of the current size F. Maxima and minima use fmax/fmin: where one operand is
// not a number the other one is kept.
#include "math/layout_private.hpp"

#include "json/utf8.hpp"

#include <unicode/uchar.h>

#include <cfloat>
#include <cmath>

namespace vel::desk {

namespace detail {

std::string_view node_tag(const Json& node) {
    // The order of the tests matters: items() is asked only of an array, and its first element
    // only once the array is known to hold one.
    if (!node.is_array() || node.items().empty() || !node.items()[0].is_string()) return {};
    return node.items()[0].as_string();
}

const Json* node_item(const Json& node, std::size_t i) {
    if (!node.is_array() || i >= node.items().size()) return nullptr;
    return &node.items()[i];
}

std::string_view node_text(const Json& node, std::size_t i) {
    const Json* item = node_item(node, i);
    return item != nullptr && item->is_string() ? std::string_view(item->as_string()) : std::string_view();
}

std::vector<char32_t> characters(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        // The loop has no step of its own: a successful decode moves i past the character, and a
        // failed one steps a single byte, so decoding resumes at the very next byte. An "a"
        // followed by the byte 0xFF gives two characters, U+0061 and U+FFFD.
        if (auto c = decode_utf8(text, i)) out.push_back(*c);
        else {
            out.push_back(0xFFFD);
            ++i;
        }
    }
    return out;
}

// It has no items and no height, so in a row it moves the pen without widening the row's ascent or
// descent.
FormulaBox space_box(float width) {
    FormulaBox box;
    box.width = width;
    return box;
}

}  // namespace detail

using namespace detail;

namespace {

bool any_of_set(const std::vector<char32_t>& chars, std::u32string_view set) {
    for (char32_t c : chars)
        if (set.find(c) != std::u32string_view::npos) return true;
    return false;
}

// Capitals and digits are missing here because is_tall_text tests for them itself. Brackets, "|",
// "/" and the integral sign stand in both this set and the next, since they reach above and below
// ordinary letters.
constexpr std::u32string_view ascender_set = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view descender_set = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";
// Binary operators that sit tight in unary position ("−x") and get a medium space otherwise.
constexpr std::u32string_view spaced_operators = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

// One tall character makes the whole run tall; an empty run counts as low.
bool is_tall_text(const std::vector<char32_t>& chars) {
    for (char32_t c : chars)
        if (u_isUUppercase(static_cast<UChar32>(c)) || (c >= U'0' && c <= U'9')) return true;
    return any_of_set(chars, ascender_set);
}

// A function name or unit word ("sin", "log", "degrees"): two or more letters.
bool is_word(std::string_view text) {
    const std::vector<char32_t> chars = characters(text);
    if (chars.size() < 2) return false;
    for (char32_t c : chars)
        if (!u_isUAlphabetic(static_cast<UChar32>(c))) return false;
    return true;
}

// An empty tag matches none of the lists used here, so in layout_row the first child never counts
// as following an operand.
bool is_one_of(std::string_view tag, std::initializer_list<std::string_view> tags) {
    for (std::string_view t : tags)
        if (t == tag) return true;
    return false;
}

// The JSON integer 0 (0.0 is a number, not the integer).
bool is_integer_zero(const Json* item) {
    // The comparison is on the number's text, so "0.0" and "0e0" do not match. An absent item is
    // not zero either, which is why a fraction without its fourth item keeps its bar.
    return item != nullptr && item->is_number() && (item->number_text() == "0" || item->number_text() == "-0");
}

}  // namespace

// The floor of half the base size stops nested scripts from shrinking without end: with B = 20 the
// levels are 20, 14.2, 10.08 and then 10 from there on.
float script_size(FormulaStyle style) { return std::fmax(0.71f * style.size, 0.5f * style.base_size); }

float legible_size(const FormulaContext& ctx, float size) { return std::fmax(size, ctx.min_size); }

// The shape is the one case 'g' of layout_formula reads, so a list of nodes cut out of another
// group can be laid out like any node of the tree.
Json wrap_group(JsonArray nodes) { return Json::array({Json::string("g"), Json::array(std::move(nodes))}); }

// The items are moved out of source, but its metrics stay readable. y grows downwards, so a
// negative dy raises the box: ascent 10 and descent 2 placed at dy = -6 reach 16 above the
// baseline and -4 below it, and the target keeps the descent it had. Callers must set the target's
// width themselves, and must widen the metrics by hand for shapes they push directly.
void place_box(FormulaBox& target, FormulaBox&& source, float dx, float dy) {
    for (FormulaItem& item : source.items) {
        std::visit(
            [&](auto& it) {
                using T = std::decay_t<decltype(it)>;
                auto shift = [&](FormulaPoint& p) {
                    p.x += dx;
                    p.y += dy;
                };
                // Dots and rings share the last branch because both are placed by their center. A
                // new kind of item needs its own branch unless it has a center too.
                if constexpr (std::is_same_v<T, FormulaText>) shift(it.pos);
                else if constexpr (std::is_same_v<T, FormulaRect>) {
                    shift(it.min);
                    shift(it.max);
                } else if constexpr (std::is_same_v<T, FormulaPolyline>) {
                    for (FormulaPoint& p : it.points) shift(p);
                } else shift(it.center);
            },
            item);
        target.items.push_back(std::move(item));
    }
    target.ascent = std::fmax(target.ascent, source.ascent - dy);
    target.descent = std::fmax(target.descent, source.descent + dy);
}

FormulaBox layout_text(const FormulaContext& ctx, std::string_view text, std::string_view family, float size,
                       ImU32 color) {
    if (family == "prose") family = "proportional";
    // The limit is applied again at the leaf, so no run comes out smaller than the context allows
    // even when a caller passes an unclamped size.
    size = legible_size(ctx, size);
    // The formula families exist at one baked size, and the run is scaled from it to the wanted
    // size. Without an atlas or the family the font stays null: the run then has width 0 but still
    // gets its estimated heights.
    ImFont* font = ctx.fonts != nullptr ? family_font(*ctx.fonts, family, math_bake_size) : nullptr;

    auto run = std::make_shared<TextRun>();
    run->font = font;
    run->size = size;
    run->color = color;
    run->text = std::string(text);
    if (font != nullptr && !text.empty())
        run->width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
    // The baseline of a run lies at the font's ascent below its top.
    const float baseline = font != nullptr && !text.empty() ? font->Ascent * size / font->FontSize : 0.93f * size;

    const std::vector<char32_t> chars = characters(text);
    FormulaBox box;
    box.width = run->width;
    // At size 20 a plain "x" gets ascent 10.8 and descent 0.4, "f" gets ascent 14.8, and "y" gets
    // descent 4.4.
    box.ascent = (is_tall_text(chars) ? 0.74f : 0.54f) * size;
    box.descent = (any_of_set(chars, descender_set) ? 0.22f : 0.02f) * size;
    // A run is placed by its top-left corner, so lifting it by the baseline distance puts its
    // baseline at y = 0 of the box. This offset comes from the font, unlike the estimated ascent
    // above.
    box.items.push_back(FormulaText{std::move(run), {0.0f, -baseline}});
    return box;
}

FormulaBox layout_row(const FormulaContext& ctx, const JsonArray& children, FormulaStyle style) {
    const float F = style.size;
    // Outside display style, text below 99% of the base size counts as script-sized, and its
    // operators are set with 60% of their usual gaps.
    const bool full = F >= 0.99f * style.base_size || style.display_style;
    FormulaBox row;
    float x = 0;
    std::string prev;  // class of the previous child; empty: none
    auto put = [&](FormulaBox&& box) {
        const float w = box.width;
        place_box(row, std::move(box), x, 0);
        x += w;
    };

    for (std::size_t i = 0; i < children.size(); ++i) {
        const Json& child = children[i];
        const std::string_view tag = node_tag(child);
        // A child that is not a node is skipped without touching prev, so its neighbours are
        // spaced as if it were not there.
        if (tag.empty()) continue;
        const std::string_view text = node_text(child, 1);

        if (tag == "o") {
            float gap = 0.28f;
            const std::vector<char32_t> chars = characters(text);
            // Only a lone character from the set can be unary; other operators, such as "=", keep
            // the wide gap wherever they stand. At F = 20 in full size, "a = −b" gets 5.6 on each
            // side of "=" and nothing around "−", while the "+" of "a + b" gets 4.4 on each side.
            if (chars.size() == 1 && spaced_operators.find(chars[0]) != std::u32string_view::npos) {
                const bool unary = prev.empty() || is_one_of(prev, {"open", "o", "p", "s"});
                gap = unary ? 0.0f : 0.22f;
            }
            gap *= F;
            if (!full) gap *= 0.6f;
            x += gap;
            put(layout_text(ctx, text, "math", F, ctx.math_color));
            x += gap;
            prev = "o";
            continue;
        }

        if (tag == "r" && is_word(text)) {
            // A word is set off only from operands: "2 sin x" gets 0.2 F on both sides of "sin",
            // but "sin(" gets none, because the bracket is an "r" node. Two words in a row get no
            // gap from here either, as "r" is in neither list.
            if (is_one_of(prev, {"close", "^_", "^", "_", "a", "d", "f", "g", "i", "k", "n", "q"})) x += 0.2f * F;
            put(layout_formula(ctx, child, style));
            if (i + 1 < children.size() &&
                is_one_of(node_tag(children[i + 1]), {"^", "_", "^_", "a", "d", "f", "g", "i", "k", "n", "q"}))
                x += 0.2f * F;
            prev = "r";
            continue;
        }

        put(layout_formula(ctx, child, style));
        if (tag == "p") x += 0.17f * F;
        // Brackets written as plain "r" nodes are told apart so that a minus after "(" is unary
        // and one after ")" is binary. A "d" node keeps its own tag and counts as an operand.
        if (tag == "r" && (text == "(" || text == "[" || text == "{")) prev = "open";
        else if (tag == "r" && (text == ")" || text == "]" || text == "}")) prev = "close";
        else prev = std::string(tag);
    }
    row.width = x;
    return row;
}

FormulaBox layout_fraction(const FormulaContext& ctx, const Json& numerator, const Json& denominator, bool bar,
                           FormulaStyle style) {
    const float F = style.size;
    // The size is clamped here as well as at the leaves, so that gaps and shifts inside the parts
    // are computed from the size they are really drawn at. The parts never inherit display style,
    // so a fraction nested in a display fraction gets script-sized parts.
    const float part = legible_size(ctx, style.display_style ? F : script_size(style));
    const FormulaStyle inner{part, style.base_size, false};
    FormulaBox n = layout_formula(ctx, numerator, inner);
    FormulaBox d = layout_formula(ctx, denominator, inner);

    const float t = std::fmax(0.055f * F, 1.0f);
    const float g = (style.display_style ? 0.16f : 0.1f) * F;
    const float pad = 0.12f * F;
    const float a = 0.3f * F;  // the math axis
    const float W = 2 * pad + std::fmax(n.width, d.width);

    FormulaBox box;
    // Each part is kept g away from the bar, whose middle lies a above the baseline. With F = 20
    // in display style, a = 6, t = 1.1 and g = 3.2: a numerator of descent 0.4 goes to y = -10.15
    // and a denominator of ascent 10.8 to y = 8.55.
    const float nx = (W - n.width) / 2, ny = -(a + t / 2 + g + n.descent);
    const float dx = (W - d.width) / 2, dy = g + t / 2 - a + d.ascent;
    place_box(box, std::move(n), nx, ny);
    place_box(box, std::move(d), dx, dy);
    // Without a bar the parts keep the same positions, thickness included.
    if (bar) box.items.push_back(FormulaRect{{0.06f * F, -a - t / 2}, {W - 0.06f * F, -a + t / 2}});
    box.width = W;
    return box;
}

FormulaBox layout_root(const FormulaContext& ctx, const Json& radicand, const Json* index, FormulaStyle style) {
    const float F = style.size, B = style.base_size;
    FormulaBox r = layout_formula(ctx, radicand, style);
    // T is the height of the overline above the baseline, Dp the depth of the sign's lowest point,
    // and s the width of the sign before the radicand.
    const float T = r.ascent + 0.16f * F;
    const float Dp = r.descent + 0.04f * F;
    const float s = 0.62f * F;

    FormulaBox box;
    float U = 0;
    if (index != nullptr) {
        // The index is set two script steps down, 10.08 for F = B = 20, and never below half the
        // base size before the legibility limit.
        const float index_size = legible_size(ctx, std::fmax(0.71f * std::fmax(0.71f * F, 0.5f * B), 0.5f * B));
        FormulaBox ix = layout_formula(ctx, *index, {index_size, B, false});
        // The index may overlap the first 35% of the sign; only what is wider pushes the sign
        // right. At F = 20 that is 4.34, so an index 5 wide shifts the sign by 0.66.
        U = std::fmax(0.0f, ix.width - 0.35f * s);
        const float iy = -(0.1f * F + 0.15f * T + ix.descent);
        place_box(box, std::move(ix), 0, iy);
    }
    const float w = std::fmax(0.06f * F, 1.0f);
    const float rw = r.width;
    // The stroke runs from the small hook down to the lowest point, up to the overline and along
    // it. The line ends 0.05 F past the radicand, which starts 0.05 F after the sign.
    box.items.push_back(FormulaPolyline{{{U, -0.3f * T},
                                         {U + 0.18f * s, -0.4f * T},
                                         {U + 0.48f * s, Dp},
                                         {U + s, -T},
                                         {U + s + rw + 0.1f * F, -T}},
                                        w});
    place_box(box, std::move(r), U + s + 0.05f * F, 0);
    // The polyline was pushed directly, so the box must be widened here to hold the overline and
    // the foot of the sign.
    box.ascent = std::fmax(box.ascent, T + w);
    box.descent = std::fmax(box.descent, Dp);
    box.width = U + s + rw + 0.16f * F;
    return box;
}

FormulaBox layout_scripts(const FormulaContext& ctx, const Json& base, const Json* sub, const Json* sup,
                          FormulaStyle style) {
    const float F = style.size;
    // Scripts on a big operator become its limits, and any limits stored in the operator's own
    // node are not read on this path.
    if (node_tag(base) == "L") {
        const Json* lower = sub;
        const Json* upper = sup;
        return layout_big_operator(ctx, node_text(base, 1), lower, upper, style);
    }
    FormulaBox x = layout_formula(ctx, base, style);

    // A prime is set close to the base at nearly full size, not as a superscript.
    Json rest;
    const Json* prime_node = nullptr;
    if (sup != nullptr) {
        const std::string_view tag = node_tag(*sup);
        if (tag == "r") prime_node = sup;
        else if (tag == "g") {
            const Json* row = node_item(*sup, 1);
            // The prime may be the whole superscript or the first node of a group, as in a primed
            // letter that is also squared. Primes further along the group stay ordinary script
            // text.
            if (row != nullptr && row->is_array() && !row->items().empty() && node_tag(row->items()[0]) == "r")
                prime_node = &row->items()[0];
        }
        const std::string_view p = prime_node != nullptr ? node_text(*prime_node, 1) : std::string_view();
        if (p != "′" && p != "″" && p != "‴") prime_node = nullptr;
    }
    if (prime_node != nullptr) {
        const float k = x.single_char ? 0.17f : 0.04f;
        FormulaBox prime = layout_text(ctx, node_text(*prime_node, 1), "math", 0.92f * F, ctx.math_color);
        const float pw = prime.width;
        place_box(x, std::move(prime), x.width + k * F, -0.06f * F);
        x.width = x.width + k * F + pw;
        // The primed base is no longer one letter, so a superscript that remains gets the smaller
        // side gap below.
        x.single_char = false;
        if (prime_node == sup) sup = nullptr;
        else {
            // What follows the prime becomes the superscript. It is kept in rest, declared outside
            // this block, because sup points to it until the scripts are laid out.
            const JsonArray& row = node_item(*sup, 1)->items();
            if (row.size() > 1) {
                rest = wrap_group(JsonArray(row.begin() + 1, row.end()));
                sup = &rest;
            } else sup = nullptr;
        }
        if (sup == nullptr && sub == nullptr) return x;
    }

    const FormulaStyle script{legible_size(ctx, script_size(style)), style.base_size, false};
    std::optional<FormulaBox> sb, sp;
    if (sub != nullptr) sb = layout_formula(ctx, *sub, script);
    if (sup != nullptr) sp = layout_formula(ctx, *sup, script);

    float u = 0, d = 0;
    // The rise is the largest of a fixed minimum, a height that follows a tall base, and one that
    // keeps the script's bottom 0.25 F above the baseline. The subscript's drop below is chosen
    // the same way.
    if (sp) u = std::fmax(std::fmax(0.42f * F, x.ascent - 0.3f * F), sp->descent + 0.25f * F);
    if (sb) d = std::fmax(std::fmax(0.18f * F, x.descent + 0.06f * F), sb->ascent - 0.55f * F);
    if (sp && sb) {
        d = std::fmax(d, 0.25f * F);
        // The vertical space between the two scripts must be at least 0.12 F, and only the
        // subscript moves to get it. With F = 20, the superscript's bottom at 8.1 and the
        // subscript's top at 11, clearance is -2.9 and d grows by 5.3.
        const float clearance = (u - sp->descent) - (sb->ascent - d);
        if (clearance < 0.12f * F) d += 0.12f * F - clearance;
    }
    const float kp = x.single_char ? 0.06f : 0.02f;
    const float base_width = x.width;
    float extra = 0;
    FormulaBox box = std::move(x);
    box.single_char = false;
    if (sp) {
        // Both scripts start beside the base, one above the other, so the wider one alone decides
        // the advance.
        extra = std::fmax(extra, kp * F + sp->width);
        place_box(box, std::move(*sp), base_width + kp * F, -u);
    }
    if (sb) {
        extra = std::fmax(extra, 0.02f * F + sb->width);
        place_box(box, std::move(*sb), base_width + 0.02f * F, d);
    }
    box.width = base_width + extra + 0.04f * F;
    return box;
}

// Every node of a tree comes through here, and the workers call back into it for their parts. A
// node lacking a part it needs gives an empty box, so it takes no room of its own and its siblings
// are still laid out.
FormulaBox layout_formula(const FormulaContext& ctx, const Json& node, FormulaStyle style) {
    const float F = style.size;
    const std::string_view tag = node_tag(node);
    if (tag.empty()) return {};
    // This is the one tag of two characters, so it is handled before the switch, which looks at a
    // single character.
    if (tag == "^_") {
        const Json* base = node_item(node, 1);
        if (base == nullptr) return {};
        return layout_scripts(ctx, *base, node_item(node, 2), node_item(node, 3), style);
    }
    if (tag.size() != 1) return {};

    switch (tag[0]) {
        case 'g': {
            const Json* row = node_item(node, 1);
            if (row == nullptr || !row->is_array()) return {};
            return layout_row(ctx, row->items(), style);
        }
        case 'i': {
            const std::string_view text = node_text(node, 1);
            FormulaBox box = layout_text(ctx, text, "math-it", F, ctx.math_color);
            // Only this case sets single_char, so digits and upright or bold letters get the
            // tighter script and prime gaps.
            box.single_char = characters(text).size() == 1;
            return box;
        }
        case 'k': return layout_text(ctx, node_text(node, 1), "math-bf", F, ctx.math_color);
        // These four look the same as leaves; their differences in spacing come from layout_row,
        // which reads the tag itself.
        case 'n':
        case 'o':
        case 'p':
        case 'r': return layout_text(ctx, node_text(node, 1), "math", F, ctx.math_color);
        case 't': return layout_text(ctx, node_text(node, 1), "proportional", 0.94f * F, ctx.prose_color);
        case 's': {
            const Json* em = node_item(node, 1);
            std::optional<double> value;
            if (em != nullptr && em->is_number()) value = json_number_f64(em->number_text());
            // The number counts in multiples of the current size, and a negative one moves the pen
            // back. A missing, unreadable or non-finite value gives no space, which keeps the
            // row's width finite.
            const float width = value && std::isfinite(*value) ? static_cast<float>(*value) * F : 0.0f;
            return space_box(width);
        }
        case '_':
        case '^': {
            const Json* base = node_item(node, 1);
            const Json* script = node_item(node, 2);
            if (base == nullptr || script == nullptr) return {};
            return tag == "_" ? layout_scripts(ctx, *base, script, nullptr, style)
                              : layout_scripts(ctx, *base, nullptr, script, style);
        }
        case 'f': {
            const Json* num = node_item(node, 1);
            const Json* den = node_item(node, 2);
            if (num == nullptr || den == nullptr) return {};
            return layout_fraction(ctx, *num, *den, !is_integer_zero(node_item(node, 3)), style);
        }
        case 'q': {
            const Json* radicand = node_item(node, 1);
            if (radicand == nullptr) return {};
            return layout_root(ctx, *radicand, node_item(node, 2), style);
        }
        case 'd': {
            const Json* body = node_item(node, 3);
            // A missing body still gets its delimiters, drawn around an empty box.
            FormulaBox inner = body != nullptr ? layout_formula(ctx, *body, style) : FormulaBox{};
            return layout_delimited(ctx, node_text(node, 1), node_text(node, 2), F, std::move(inner));
        }
        case 'L': {
            const Json* lower = node_item(node, 2);
            const Json* upper = node_item(node, 3);
            // A JSON null marks an absent limit, for example when only the upper one is given; it
            // is turned into a null pointer like a missing item.
            if (lower != nullptr && lower->is_null()) lower = nullptr;
            if (upper != nullptr && upper->is_null()) upper = nullptr;
            return layout_big_operator(ctx, node_text(node, 1), lower, upper, style);
        }
        case 'a': {
            const Json* body = node_item(node, 2);
            if (body == nullptr) return {};
            return layout_accent(ctx, node_text(node, 1), *body, style);
        }
        case 'm': {
            const Json* rows = node_item(node, 1);
            if (rows == nullptr) return {};
            // A missing alignment, or one that is not text, falls back to "c".
            const Json* align = node_item(node, 4);
            const std::string_view alignment = align != nullptr && align->is_string() ? std::string_view(align->as_string())
                                                                                      : std::string_view("c");
            return layout_matrix(ctx, *rows, node_text(node, 2), node_text(node, 3), F, style.base_size, alignment);
        }
        default: return {};
    }
}

}  // namespace vel::desk
