// The answer card, the explanation card, the figures block and the two question cards.
#include "app/question_box.hpp"
#include "app/widgets.hpp"

#include "json/utf8.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vel::desk {
namespace {

// Counted in UTF-8 characters and not in bytes; see shown_value.
constexpr std::size_t shown_characters = 1500;

void answer_row(const ResultRow& row, const Palette& palette, bool current) {
    const float available = ImGui::GetContentRegionAvail().x;
    // A value of inputs the form no longer holds is drawn in the muted colour.
    const ImU32 ink = current ? palette.text : palette.muted;
    // The value passes through shown_value, so a very long one is cut on the card, while the hover
    // text and the clipboard take row.exact.
    std::vector<FlowRun> runs{{row.symbol, "monospace", 17.0f, current ? palette.accent : palette.muted},
                              {" = ", "monospace", 17.0f, palette.muted},
                              {shown_value(row.shown), "bold", 19.0f, ink}};
    if (!row.unit.empty()) runs.push_back({" " + row.unit, "proportional", 16.0f, ink});
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // The text wraps 60 units short of the right edge to leave room for the Copy button, but never
    // below 40: a width of 300 gives 240, and a width of 80 gives 40 instead of 20.
    flow_text(runs, std::max(available - 60.0f, 40.0f));
    hover_text(row.exact);
    // The button is drawn back up on the value line, so the position below the text is kept here
    // and restored afterwards; otherwise the label would start from wherever the button left the
    // cursor.
    const ImVec2 after = ImGui::GetCursorScreenPos();
    // The copy button at the right end of the value line.
    const float button_w = ImGui::CalcTextSize("Copy").x + 2 * ImGui::GetStyle().FramePadding.x;
    ImGui::SetCursorScreenPos(ImVec2(start.x + available - button_w, start.y));
    // Every row's button has the same label, and ImGui derives a widget's identity from its label
    // and the ID stack. The symbol keeps the buttons of different rows apart.
    ImGui::PushID(row.symbol.c_str());
    if (ImGui::Button("Copy")) {
        ImGui::SetClipboardText(copy_text(row).c_str());
    }
    hover_text("Copy every digit");
    ImGui::PopID();
    ImGui::SetCursorScreenPos(after);
    if (!row.label.empty()) wrapped_label(row.label, "proportional", small_size, palette.muted);
}

}  // namespace

std::string copy_text(const ResultRow& row) { return row.exact + (row.unit.empty() ? std::string() : " " + row.unit); }

std::string outcome_heading(std::string_view outcome) {
    static constexpr std::pair<std::string_view, std::string_view> headings[] = {
        {"AMBIGUOUS", "More than one reading"},     {"INVALID_INPUT", "An input cannot be used"},
        {"MISSING_INPUT", "A value is missing"},    {"NO_SOLUTION", "No admissible answer"},
        {"OUT_OF_SCOPE", "Outside this model"},     {"SOLVED", "Answer"},
        {"UNRECOGNIZED_FORMAT", "Not understood"},
    };
    // The binary search needs the table sorted by outcome code, so a new entry must go in its
    // alphabetical place. lower_bound gives the first entry not less than the key, hence the
    // equality test: an unlisted "PENDING" lands on "SOLVED", fails the test and reads "Not
    // computed".
    const auto* it = std::lower_bound(std::begin(headings), std::end(headings), outcome,
                                      [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (it != std::end(headings) && it->first == outcome) return std::string(it->second);
    return "Not computed";
}

std::string elapsed_text(double ms) {
    char text[64];
    // The branch is chosen before rounding: 0.456 gives "0.46 ms", 12.34 gives "12.3 ms" and 250.4
    // gives "250 ms", while 99.97 still takes the middle branch and prints "100.0 ms".
    if (ms < 1) std::snprintf(text, sizeof text, "%.2f ms", ms);
    else if (ms < 100) std::snprintf(text, sizeof text, "%.1f ms", ms);
    else std::snprintf(text, sizeof text, "%.0f ms", ms);
    return text;
}

std::string shown_value(std::string_view shown) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a cut can
        // only fall on the first byte of a character and never splits one.
        if ((static_cast<unsigned char>(shown[i]) & 0xc0) == 0x80) continue;
        // The test comes before the increment, so a text of exactly 1500 characters is returned
        // whole; only the start of the 1501st cuts it, and that character is left out.
        if (count == shown_characters) return std::string(shown.substr(0, i)) + " \u2026";
        ++count;
    }
    return std::string(shown);
}

std::string_view standing_text(AnswerStanding standing) {
    switch (standing) {
        // A current answer has no notice and yields an empty view; answer_card asks for the text
        // only when the standing is something else.
        case AnswerStanding::current: break;
        case AnswerStanding::edited:
            return "Not current: the inputs have changed since this was computed. Press Compute to update it.";
        case AnswerStanding::computing_edited: return "Not current: computing the changed inputs\u2026";
    }
    return {};
}

// The result holds pointers into result.rows, so it is valid only while that vector lives
// unchanged.
std::vector<const ResultRow*> shown_rows(const ComputeResult& result, const std::optional<std::string>& asked) {
    // The card answers first what was asked: the output a question names, else the reply's
    // own value (the capability's primary result), which a form's answer and a question's
    // answer then share; the rest follow in the reply's order.
    const auto has = [&](const std::string& symbol) {
        return std::any_of(result.rows.begin(), result.rows.end(),
                           [&](const ResultRow& row) { return row.symbol == symbol; });
    };
    // An asked symbol that matches no row is ignored in favour of the primary one. With rows d, z,
    // t and primary d, asking for z gives z, d, t, and asking for q gives d, z, t.
    const std::string* lead = asked && has(*asked) ? &*asked : &result.primary;
    std::vector<const ResultRow*> rows;
    rows.reserve(result.rows.size());
    // An empty lead matches no row, so the reply's order is then kept as it is.
    const auto leads = [&](const ResultRow& row) { return !lead->empty() && row.symbol == *lead; };
    // Two passes with opposite tests put each row in the list exactly once and keep the reply's
    // order within both groups.
    for (const ResultRow& row : result.rows)
        if (leads(row)) rows.push_back(&row);
    for (const ResultRow& row : result.rows)
        if (!leads(row)) rows.push_back(&row);
    return rows;
}

void answer_card(const ComputeResult& result, const Palette& palette, AnswerStanding standing,
                 const std::optional<std::string>& asked) {
    const bool current = standing == AnswerStanding::current;
    // Staleness outranks the outcome: an answer that is not current has a muted heading whether it
    // was solved or not.
    label(outcome_heading(result.outcome), "bold", 17.0f,
          !current ? palette.muted : result.solved ? palette.good : palette.bad);
    if (!current) wrapped_label(standing_text(standing), "bold", body_size, palette.bad);
    // An unsolved result ends here with its message, so no rows, assumptions or time are drawn for
    // it.
    if (!result.solved) {
        wrapped_label(result.message, "proportional", body_size, current ? std::optional<ImU32>() : palette.muted);
        return;
    }
    for (const ResultRow* row : shown_rows(result, asked)) {
        begin_frame({palette.inset, 0, 0, 8.0f, ImVec2(12, 8)});
        answer_row(*row, palette, current);
        end_frame();
        space(2);
    }
    if (!result.heading.empty()) wrapped_label(result.heading, "proportional", small_size, palette.muted);
    if (!result.assumptions.empty()) {
        std::string line = "Assumes: ";
        for (std::size_t i = 0; i < result.assumptions.size(); ++i) line += (i ? "; " : "") + result.assumptions[i];
        wrapped_label(line, "proportional", small_size, palette.muted);
    }
    label("Computed in " + elapsed_text(result.elapsed_ms) + " on this computer.", "proportional", small_size,
          palette.muted);
}

void explanation_card(const std::string& text) {
    label("What this means", "bold", 17.0f);
    wrapped_label(text, "proportional", body_size);
}

// Dividing the pixel width by the scale gives the figure's own width, and the picture grows to at
// most 1.6 times that. A texture 1040 pixels wide at scale 2 has an own width of 520, so it is
// shown at 600 if 600 is available, and at 832 if 1000 is. A scale of zero or less counts the
// pixels as units, and a zero width gives a zero size instead of a division by zero.
ImVec2 figure_display_size(float available, std::uint32_t w, std::uint32_t h, float scale) {
    const float own = scale > 0 ? static_cast<float>(w) / scale : static_cast<float>(w);
    const float width = std::min(available, 1.6f * own);
    return ImVec2(width, w == 0 ? 0 : width * static_cast<float>(h) / static_cast<float>(w));
}

namespace {
constexpr float figure_units = 520.0f;  // the width of every engine figure
std::size_t figures_per_row(float available) { return available >= 900 ? 2 : 1; }
}  // namespace

// Repeats the column arithmetic of figures_block, including the 2 units for the left and right
// border, so the two must change together. With 1000 available and a gap of 8 there are two
// columns of 496, and the picture gets 494.
float figure_picture_width(float available) {
    const std::size_t per_row = figures_per_row(available);
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float column = (available - gap * static_cast<float>(per_row - 1)) / static_cast<float>(per_row);
    return std::max(column - 2.0f, 1.0f);
}

float figure_scale_for(float width, float pixels_per_point) {
    // Whole pixels, a hair under, so that the rasteriser's rounding up lands on them.
    const float pixels = std::floor(std::min(width, 1.6f * figure_units) * std::max(pixels_per_point, 0.25f));
    return std::max((pixels - 0.01f) / figure_units, 0.05f);
}

void figures_block(const CapabilityView& view, const Palette& palette, bool current) {
    if (view.figures.empty()) {
        // The note appears only for a finished, solved and current result; in other states the
        // missing figures say nothing about these inputs.
        if (view.result && view.result->solved && !view.computing && current)
            label("No figure is drawn for these inputs.", "proportional", small_size, palette.muted);
        return;
    }
    section_label(palette.muted, current ? "Figures for these inputs" : "Figures for the previous inputs");
    const float available = ImGui::GetContentRegionAvail().x;
    const std::size_t per_row = figures_per_row(available);
    // The same lower bound as in figure_scale_for; it also keeps the divisions by this value below
    // away from zero.
    const float pixels_per_point = std::max(ImGui::GetIO().DisplayFramebufferScale.x, 0.25f);
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float column = (available - gap * static_cast<float>(per_row - 1)) / static_cast<float>(per_row);
    for (std::size_t first = 0; first < view.figures.size(); first += per_row) {
        const ImVec2 start = ImGui::GetCursorScreenPos();
        float tallest = 0;
        for (std::size_t c = 0; c < per_row && first + c < view.figures.size(); ++c) {
            const ShownFigure& entry = view.figures[first + c];
            // Each card is placed from the row's start, because finishing the card before it has
            // moved the cursor.
            ImGui::SetCursorScreenPos(ImVec2(start.x + static_cast<float>(c) * (column + gap), start.y));
            ImGui::PushID(static_cast<int>(first + c));
            begin_frame({palette.card, palette.border, 1.0f, 10.0f, ImVec2(16, 16), column});
            wrapped_label(entry.figure.title, "bold", 15.0f);
            if (!entry.texture) {
                label("This figure could not be drawn.", "proportional", body_size, palette.bad);
            } else {
                // The picture takes the card's whole width inside its border (the figure keeps
                // margins of its own), centred, and starts on a whole pixel: drawn at this size,
                // each pixel of the image is one of the screen, as sharp as the window's text.
                const float inner = column - 2.0f;
                ImVec2 size =
                    figure_display_size(inner, entry.texture->width, entry.texture->height, entry.figure.scale);
                // Drawn for this size (to a pixel): shown pixel for pixel.
                const float w = static_cast<float>(entry.texture->width), h = static_cast<float>(entry.texture->height);
                // A texture of 988 pixels shown at 494 units and 2 pixels per point matches, and
                // the size is then taken from its pixels so that nothing is resampled. A picture
                // drawn for a clearly different width, as after a resize, keeps the scaled size.
                if (std::fabs(w - size.x * pixels_per_point) <= 1.5f)
                    size = ImVec2(w / pixels_per_point, h / pixels_per_point);
                const ImVec2 at = ImGui::GetCursorScreenPos();
                // The 1.0f steps over the card's left border, and half of the unused width centres
                // the picture.
                const float left = start.x + static_cast<float>(c) * (column + gap) + 1.0f + (inner - size.x) / 2.0f;
                // Rounding is done in screen pixels and converted back: at 1.5 pixels per point,
                // 101 is pixel 151.5, which becomes 152, or about 101.33.
                ImGui::SetCursorScreenPos(ImVec2(std::round(left * pixels_per_point) / pixels_per_point,
                                                 std::round(at.y * pixels_per_point) / pixels_per_point));
                ImGui::Image(entry.texture->id, size);
                // Centring moved the cursor sideways, so x goes back to the card's content edge
                // for the caption while y stays below the picture.
                ImGui::SetCursorScreenPos(ImVec2(at.x, ImGui::GetCursorScreenPos().y));
            }
            if (!entry.figure.caption.empty())
                wrapped_label(entry.figure.caption, "proportional", small_size, palette.muted);
            // The next row starts below the tallest card of this one, so cards of unequal height
            // do not overlap it.
            tallest = std::max(tallest, end_frame().y);
            ImGui::PopID();
        }
        ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + tallest));
        space(8);
    }
}

void notice_card(const std::string& question, const HomeNotice& notice, const Palette& palette,
                 std::optional<ModelKey>& pick) {
    label("Not read", "bold", body_size);
    wrapped_label("Your question: " + asked_question(question), "italic", body_size, palette.muted);
    wrapped_label(notice.message, "proportional", body_size, palette.bad);
    if (!notice.hits.empty()) closest_capabilities(palette.muted, notice.hits, pick);
}

// The reading may be null, and the details of the question are then left out. chosen is written
// only when a link is clicked and otherwise keeps its value, so the caller can tell whether a
// choice was made.
void reading_card(const CapabilityView& view, const std::string& question, const RoutedQuestion& route,
                  const RoutedQuestion* reading, bool is_hit, const Palette& palette, std::optional<ModelKey>& chosen) {
    const std::string model_id(view.model->id);
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    std::vector<FlowRun> read_as{{"Read as:", "bold", body_size, ImGui::GetColorU32(ImGuiCol_Text)},
                                 {view.title, "bold", body_size, palette.accent, gap}};
    if (!is_hit) read_as.push_back({"(your choice)", "proportional", small_size, palette.muted, gap});
    flow_text(read_as);
    wrapped_label("Your question: " + asked_question(question), "italic", body_size, palette.muted);
    // What the page holds of the question, read as this capability: why it is not answered,
    // the values read into the form, and the stated values the form could not take.
    if (reading != nullptr) {
        if (!reading->solved && !reading->message.empty())
            wrapped_label(reading->message, "proportional", body_size, palette.bad);
        if (!reading->inputs.empty()) {
            std::string line = "Read from the question: ";
            for (std::size_t i = 0; i < reading->inputs.size(); ++i) {
                const RoutedInput& input = reading->inputs[i];
                line += (i ? ", " : "") + input.symbol + " = " + input.value + (input.unit.empty() ? "" : " " + input.unit);
            }
            wrapped_label(line + ".", "proportional", small_size, palette.muted);
        }
        if (!reading->unplaced.empty()) {
            std::string line = "Not placed in the form: ";
            for (std::size_t i = 0; i < reading->unplaced.size(); ++i) line += (i ? ", " : "") + reading->unplaced[i];
            wrapped_label(line + ".", "proportional", small_size, palette.bad);
        }
        if (!reading->set_aside.empty()) {
            std::string line = "Not used: ";
            for (std::size_t i = 0; i < reading->set_aside.size(); ++i) line += (i ? ", " : "") + reading->set_aside[i];
            wrapped_label(line + ".", "proportional", small_size, palette.muted);
        }
    }
    // These pointers refer into route, which must stay unchanged while the card is drawn.
    std::vector<const SearchHit*> others;
    auto consider = [&](const SearchHit& hit) {
        if (!(hit.model == model_id && hit.key == view.key)) others.push_back(&hit);
    };
    // The routed hit is considered first, so when the page shows another capability the original
    // reading leads the links. The capability on the page is dropped, and with nothing left the
    // heading is not drawn either.
    consider(route.hit);
    for (const SearchHit& alt : route.alternatives) consider(alt);
    if (others.empty()) return;
    label("Or read as:", "proportional", small_size, palette.muted);
    for (const SearchHit* hit : others) {
        // The model's name is added only for a capability of another model than the page's.
        const std::string text = hit->model == model_id ? hit->title : hit->title + " (" + hit->model_name + ")";
        if (link_in_row(text, small_size, palette.accent, hit->key)) chosen = ModelKey(hit->model, hit->key);
    }
}

}  // namespace vel::desk
