// The building blocks every page uses: labels in a family and size, links, cards drawn
// behind their content, and areas of a fixed width that ImGui's layout wraps text in.
#include "app/widgets.hpp"

#include <imgui_internal.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace vel::desk {
namespace {

// Provides text, links and framed boxes on top of ImGui's layout. Areas and frames nest: each
// begin call pushes its state on a file-level stack and the matching end call pops it, so the
// calls must pair up, innermost first, in the same window. A frame opens an area inside its
// margins and paints its background once the content's height is known. Labels and links draw with
// a temporarily scaled font, while flow_text measures and places words itself and submits the
// paragraph as one item.
struct OpenArea {
    ImVec2 start;
    float saved_work_max = 0;
    float saved_content_max = 0;
};
std::vector<OpenArea> areas;

struct OpenFrame {
    // Held by pointer, so the stack can move its entries as it grows while the splitter stays put.
    // Each frame has its own, which lets frames nest in one draw list.
    std::unique_ptr<ImDrawListSplitter> splitter;
    ImVec2 start;
    float width = 0;
    FrameLook look;
};
std::vector<OpenFrame> frames;

// Pushes a font scaled to `size`; ImGui bakes each face at a few sizes only.
struct ScaledFont {
    ImFont* font = nullptr;
    float saved_scale = 1;
    ScaledFont(std::string_view family, float size) : font(ui_font(family, size)) {
        if (font == nullptr) return;
        saved_scale = font->Scale;
        // Set before PushFont, which works out the current size from the scale. A face baked at 16
        // and asked for at 12 gets 0.75. The scale belongs to the shared font object, so the
        // destructor must restore it.
        font->Scale = size / font->FontSize;
        ImGui::PushFont(font);
    }
    ~ScaledFont() {
        if (font == nullptr) return;
        ImGui::PopFont();
        font->Scale = saved_scale;
    }
};

}  // namespace

void begin_area(float width) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    OpenArea area{ImGui::GetCursorScreenPos(), window->WorkRect.Max.x, window->ContentRegionRect.Max.x};
    areas.push_back(area);
    // ImGui takes the right edge from one rectangle or the other, depending on the widget and on
    // open columns or tables, so both are moved. With the cursor at 100 and a width of 300, both
    // end at 400 in screen coordinates.
    window->WorkRect.Max.x = area.start.x + width;
    window->ContentRegionRect.Max.x = area.start.x + width;
    ImGui::BeginGroup();
    ImGui::PushItemWidth(width);
}

ImVec2 end_area() {
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const OpenArea area = areas.back();
    areas.pop_back();
    window->WorkRect.Max.x = area.saved_work_max;
    window->ContentRegionRect.Max.x = area.saved_content_max;
    // EndGroup made the group the last item, so this is the size the content really took, which
    // may differ from the width asked for.
    return ImGui::GetItemRectSize();
}

void begin_frame(const FrameLook& look) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    OpenFrame frame{std::make_unique<ImDrawListSplitter>(), ImGui::GetCursorScreenPos(),
                    look.width > 0 ? look.width : ImGui::GetContentRegionAvail().x, look};
    // The background needs the content's height, known only at the end. Content is recorded in
    // channel 1, end_frame paints into channel 0, and merging puts channel 0 underneath.
    frame.splitter->Split(list, 2);
    frame.splitter->SetCurrentChannel(list, 1);
    ImGui::SetCursorScreenPos(ImVec2(frame.start.x + look.margin.x, frame.start.y + look.margin.y));
    // A frame 600 wide with a margin of 16 leaves 568 for its content; the floor of 1 covers
    // margins wider than the frame.
    begin_area(std::max(frame.width - 2 * look.margin.x, 1.0f));
    frames.push_back(std::move(frame));
}

ImVec2 end_frame() {
    // The area was opened last, so it is closed first; its height sizes the frame. Content 100
    // high with a margin of 16 makes a frame 132 high.
    const ImVec2 inner = end_area();
    OpenFrame frame = std::move(frames.back());
    frames.pop_back();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 max(frame.start.x + frame.width, frame.start.y + inner.y + 2 * frame.look.margin.y);
    frame.splitter->SetCurrentChannel(list, 0);
    if ((frame.look.fill & IM_COL32_A_MASK) != 0) list->AddRectFilled(frame.start, max, frame.look.fill, frame.look.rounding);
    if (frame.look.stroke_width > 0)
        list->AddRect(frame.start, max, frame.look.stroke, frame.look.rounding, 0, frame.look.stroke_width);
    frame.splitter->Merge(list);
    // The frame as one item, so that the layout continues under it.
    ImGui::SetCursorScreenPos(frame.start);
    ImGui::Dummy(ImVec2(frame.width, max.y - frame.start.y));
    return ImVec2(frame.width, max.y - frame.start.y);
}

void begin_card(const Palette& palette) { begin_frame({palette.card, palette.border, 1.0f, 10.0f, ImVec2(16, 16)}); }
void end_card() { end_frame(); }

void space(float points) {
    // ImGui adds its item spacing after every item; a space is exactly the points asked.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points);
}

void label(std::string_view text, std::string_view family, float size, std::optional<ImU32> colour) {
    ScaledFont font(family, size);
    if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
    // Drawn from a pointer range without formatting, so the text needs no terminating null and a
    // percent sign is harmless.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (colour) ImGui::PopStyleColor();
}

void wrapped_label(std::string_view text, std::string_view family, float size, std::optional<ImU32> colour) {
    // ImGui's own wrapping also breaks after "." and ",", which cuts "1.45e+05" into "1." and
    // "45e+05": a text here wraps at blanks only, each line of the text in its turn.
    if (text.empty() || ui_font(family, size) == nullptr) {
        label(text, family, size, colour);
        return;
    }
    const ImU32 ink = colour ? *colour : ImGui::GetColorU32(ImGuiCol_Text);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    bool first = true;
    // The comparison includes text.size() so that a text ending in a line break still gets its
    // empty last line: "a\n" gives "a" and then a blank line.
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        // The lines of one text follow each other without the space between items.
        if (!first) ImGui::SetCursorPosY(ImGui::GetCursorPosY() - spacing);
        first = false;
        const std::string_view line = text.substr(at, end - at);
        if (line.empty()) ImGui::Dummy(ImVec2(1.0f, size));
        else flow_text({{std::string(line), family, size, ink}});
        at = end + 1;
    }
}

void section_label(ImU32 colour, std::string_view text) { label(upper_case(text), "bold", 11.5f, colour); }

bool link(std::string_view text, float size, ImU32 colour, std::string_view id) {
    ScaledFont font("proportional", size);
    const ImVec2 extent = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    // Taken before the button is submitted, because the button moves the cursor and the text is
    // painted over it afterwards.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Links with the same text in one window need different ids, or ImGui would treat them as one
    // item.
    const std::string button_id = std::string("##link") + std::string(id) + std::string(text);
    // InvisibleButton does not accept a zero width, which an empty text would give.
    const bool clicked = ImGui::InvisibleButton(button_id.c_str(), ImVec2(std::max(extent.x, 1.0f), extent.y));
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddText(at, colour, text.data(), text.data() + text.size());
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        list->AddLine(ImVec2(at.x, at.y + extent.y), ImVec2(at.x + extent.x, at.y + extent.y), colour);
    }
    return clicked;
}

bool link_in_row(std::string_view text, float size, ImU32 colour, std::string_view id) {
    const ImFont* font = ui_font("proportional", size);
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The room of a whole fresh row, from the indent to the right edge, not what is left of the
    // current one.
    const float row = window->ContentRegionRect.Max.x - (window->Pos.x + window->DC.Indent.x);
    const std::string shown = ellipsized(text, font, size, row);
    const float width = font == nullptr ? 0 : font->CalcTextSizeA(size, FLT_MAX, 0, shown.data(), shown.data() + shown.size()).x;
    ImGui::SameLine();
    // SameLine has already moved the cursor behind the last item. At 300, a link 120 wide would
    // end at 420; with the edge at 400 it goes to the next row.
    if (ImGui::GetCursorPosX() + width > ImGui::GetContentRegionMax().x) ImGui::NewLine();
    // The full text goes into the id, so two links cut to the same visible text stay distinct.
    const bool clicked = link(shown, size, colour, std::string(id) + std::string(text));
    if (shown.size() != text.size()) hover_text(text);
    return clicked;
}

void hover_text(std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        // Wraps at 40 times the font size, which is 580 points for a 14.5-point font.
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40.0f);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

namespace {

struct Piece {
    std::size_t run;
    std::size_t begin, end;  // bytes of the run's text: the word and the blanks after it
    // `word` decides whether a piece fits and `whole` moves the pen on, so blanks at a line's end
    // never force a wrap.
    float word;              // width without the blanks
    float whole;             // width with them
    float x = 0;
    std::size_t line = 0;
};

// Steps over UTF-8 continuation bytes, so text is never cut inside a character. `i` must lie
// before the end of the text.
std::size_t next_char(std::string_view text, std::size_t i) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) ++i;
    return i;
}

}  // namespace

ImVec2 flow_text(const std::vector<FlowRun>& runs, float width) {
    if (width <= 0) width = ImGui::GetContentRegionAvail().x;
    width = std::max(width, 1.0f);
    std::vector<const ImFont*> fonts;
    // Kept parallel to `runs`. Runs without a font are skipped during placement, so the later
    // passes can dereference the font of any piece.
    for (const FlowRun& run : runs) fonts.push_back(ui_font(run.family, run.size));
    auto measure = [&](std::size_t r, std::size_t b, std::size_t e) {
        const ImFont* font = fonts[r];
        const char* t = runs[r].text.data();
        return font == nullptr ? 0.0f : font->CalcTextSizeA(runs[r].size, FLT_MAX, 0, t + b, t + e).x;
    };

    // Words with their trailing blanks, placed greedily.
    std::vector<Piece> pieces;
    float x = 0;
    std::size_t line = 0;
    auto place = [&](Piece piece, float gap) {
        // At x 70 with a gap of 5, a word of 30 would reach 105, so a width of 100 moves it to the
        // next line, without the gap. On an empty line a piece is placed whatever its width, which
        // avoids a blank line before it.
        if (x > 0 && x + gap + piece.word > width) {
            ++line;
            x = 0;
        } else if (x > 0) {
            x += gap;
        }
        piece.x = x;
        piece.line = line;
        x += piece.whole;
        pieces.push_back(piece);
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (fonts[r] == nullptr) continue;
        const std::string_view text = runs[r].text;
        float gap = runs[r].gap;
        // A run that starts with blanks yields a piece with an empty word, so each round still
        // moves forward.
        for (std::size_t i = 0; i < text.size();) {
            std::size_t word_end = i;
            while (word_end < text.size() && text[word_end] != ' ') word_end = next_char(text, word_end);
            std::size_t end = word_end;
            while (end < text.size() && text[end] == ' ') ++end;
            const float word = measure(r, i, word_end);
            if (word <= width) {
                place({r, i, end, word, measure(r, i, end)}, gap);
            } else {
                // A word wider than a line: as many characters as fit on each line.
                if (x > 0) {
                    ++line;
                    x = 0;
                }
                std::size_t b = i;
                while (b < end) {
                    // Takes at least one character even if it is wider than the line; otherwise
                    // the loop would never end. With characters 20 wide and a width of 50, "abcde"
                    // becomes "ab", "cd" and "e".
                    std::size_t e = next_char(text, b);
                    while (e < word_end && measure(r, b, next_char(text, e)) <= width) e = next_char(text, e);
                    // The last part takes the word's trailing blanks along, and the next word may
                    // follow it on the same line.
                    if (e >= word_end) e = end;
                    place({r, b, e, measure(r, b, std::min(e, word_end)), measure(r, b, e)}, 0);
                    if (e < end) {
                        ++line;
                        x = 0;
                    }
                    b = e;
                }
            }
            // The gap belongs before the run's first piece only.
            gap = 0;
            i = end;
        }
    }

    // Each line as high as its tallest run, every run on the line's baseline.
    const std::size_t lines = pieces.empty() ? 1 : pieces.back().line + 1;
    std::vector<float> ascent(lines, 0), descent(lines, 0);
    float widest = 0;
    for (const Piece& p : pieces) {
        const ImFont* font = fonts[p.run];
        const float scale = runs[p.run].size / font->FontSize;
        ascent[p.line] = std::max(ascent[p.line], font->Ascent * scale);
        // The part of the size below the baseline. A run of size 20 with an ascent of 15 needs 5
        // here, and the line takes the largest of each part separately.
        descent[p.line] = std::max(descent[p.line], runs[p.run].size - font->Ascent * scale);
        widest = std::max(widest, p.x + p.word);
    }
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    std::vector<float> top(lines, 0);
    float height = 0;
    for (std::size_t l = 0; l < lines; ++l) {
        top[l] = height;
        height += std::max(ascent[l] + descent[l], 1.0f);
    }
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (const Piece& p : pieces) {
        const ImFont* font = fonts[p.run];
        const float scale = runs[p.run].size / font->FontSize;
        const char* t = runs[p.run].text.data();
        // Lowers a smaller run to the shared baseline: next to an ascent of 15, one of 7.5 starts
        // 7.5 lower.
        const ImVec2 at(origin.x + p.x, origin.y + top[p.line] + ascent[p.line] - font->Ascent * scale);
        list->AddText(font, runs[p.run].size, at, runs[p.run].colour, t + p.begin, t + p.end);
    }
    const ImVec2 extent(std::max(widest, 1.0f), pieces.empty() ? 1.0f : height);
    // Drawing into the list does not move the layout; this item reserves the space and is what a
    // later hover test refers to.
    ImGui::Dummy(extent);
    // ImGui's text logging captures what its widgets print, not text drawn straight into the list,
    // so the text is handed over here.
    if (ImGui::GetCurrentContext()->LogEnabled) {
        std::string whole;
        for (const FlowRun& run : runs) whole += run.text;
        ImGui::LogRenderedText(nullptr, whole.c_str(), whole.c_str() + whole.size());
    }
    return extent;
}

std::string ellipsized(std::string_view text, const ImFont* font, float size, float width) {
    if (font == nullptr) return std::string(text);
    auto measure = [&](std::string_view t) { return font->CalcTextSizeA(size, FLT_MAX, 0, t.data(), t.data() + t.size()).x; };
    if (measure(text) <= width) return std::string(text);
    constexpr std::string_view dots = "\u2026";
    // Negative when even the ellipsis is too wide; the first character then fails the test and the
    // ellipsis alone is returned.
    const float room = width - measure(dots);
    std::size_t end = 0;
    for (std::size_t e = 0; e < text.size();) {
        const std::size_t next = next_char(text, e);
        if (measure(text.substr(0, next)) > room) break;
        end = e = next;
    }
    // No blank before the ellipsis.
    while (end > 0 && text[end - 1] == ' ') --end;
    return std::string(text.substr(0, end)) + std::string(dots);
}

std::string upper_case(std::string_view text) {
    std::string out;
    // The root locale keeps the result independent of the user's language, such as the Turkish
    // dotted i. The text may grow: "ß" becomes "SS".
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

}  // namespace vel::desk
