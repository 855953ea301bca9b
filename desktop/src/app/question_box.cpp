// The question box's lines: what a paste puts in the box, what the reader and the cards get
// back, and the clipboard while the box is being edited.
#include "app/question_box.hpp"

#include "json/utf8.hpp"
#include "num/num.hpp"
#include "num/text.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>

namespace vel::desk {
namespace {

constexpr std::string_view return_mark = "\u23ce";
constexpr std::size_t mark_chars = 3;

bool continuation_byte(unsigned char c) { return (c & 0xC0) == 0x80; }
bool control(unsigned char c) { return c < 0x20; }
bool blank_line(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || control(static_cast<unsigned char>(c)); });
}

// Appends to a text that may hold at most `room` characters.
struct Bounded {
    std::string out;
    std::size_t chars = 0;
    std::size_t room = 0;

    // The line with its control characters as blanks, as far as the room goes; false when
    // it did not all fit.
    bool line(std::string_view text) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (!continuation_byte(byte)) {
                if (chars == room) return false;
                ++chars;
            }
            out += control(byte) ? ' ' : c;
        }
        return true;
    }
    // A mark, only with room after it for the next line to begin: a cut text never ends in one.
    bool mark() {
        if (chars + mark_chars >= room) return false;
        out += line_mark;
        chars += mark_chars;
        return true;
    }
};

bool question_box_active(const AppState& app) {
    return app.question_box != 0 && ImGui::GetCurrentContext() != nullptr && ImGui::GetActiveID() == app.question_box;
}

}  // namespace

std::string pasted_question(std::string_view pasted, std::size_t room) {
    // (The other marks that end a line end it too, as the reader reads them: never a blank that
    // would join "42" at a line's end and "164" at the next line's start into 42 164.)
    const std::string feeds = with_line_feeds(pasted);
    const std::string_view clipboard = feeds;
    Bounded text{{}, 0, room};
    // A text of one line is pasted as it stands, blanks and all: only lines fold.
    const bool one_line = clipboard.find_first_of("\r\n") == std::string_view::npos;
    bool any = false;
    for (std::size_t at = 0; at <= clipboard.size();) {
        std::size_t end = clipboard.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = clipboard.size();
        const std::string_view line = clipboard.substr(at, end - at);
        if (end == clipboard.size()) at = end + 1;
        else at = end + (clipboard[end] == '\r' && end + 1 < clipboard.size() && clipboard[end + 1] == '\n' ? 2 : 1);
        // Blank lines, at the ends or between lines, take no mark of their own.
        if (!one_line && blank_line(line)) continue;
        if (any && !text.mark()) break;
        any = true;
        if (!text.line(line)) break;
    }
    return std::move(text.out);
}

std::string question_box_text(std::string_view given) {
    // (The other marks that end a line end it here too, as in a paste.)
    const std::string feeds = with_line_feeds(given);
    const std::string_view question = feeds;
    std::string out;
    out.reserve(question.size());
    for (std::size_t i = 0; i < question.size(); ++i) {
        const char c = question[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        if (c == '\r' && i + 1 < question.size() && question[i + 1] == '\n') ++i;
        out += line_mark;
    }
    return out;
}

std::string question_lines(std::string_view box) {
    std::string out;
    out.reserve(box.size());
    for (std::size_t at = 0; at < box.size();) {
        const std::size_t mark = box.find(return_mark, at);
        if (mark == std::string_view::npos) {
            out += box.substr(at);
            break;
        }
        // The blank before the mark and the one after it are the mark's own; others are the
        // line's.
        const std::size_t copy_end = mark > at && box[mark - 1] == ' ' ? mark - 1 : mark;
        out += box.substr(at, copy_end - at);
        out += '\n';
        at = mark + return_mark.size();
        if (at < box.size() && box[at] == ' ') ++at;
    }
    return out;
}

std::string asked_question(std::string_view box) { return std::string(trim_white_space(question_lines(box))); }

std::string clipboard_read(const AppState& app, std::string_view clipboard) {
    if (!question_box_active(app)) return std::string(clipboard);
    // What the box holds and keeps: a paste replaces the selection.
    std::size_t held = count_chars(app.question);
    if (const ImGuiInputTextState* state = ImGui::GetInputTextState(app.question_box)) {
        const int selected = std::abs(state->Stb.select_end - state->Stb.select_start);
        held = static_cast<std::size_t>(std::max(state->CurLenW - selected, 0));
    }
    return pasted_question(clipboard, held < question_box_limit ? question_box_limit - held : 0);
}

std::string clipboard_written(const AppState& app, std::string_view text) {
    if (!question_box_active(app)) return std::string(text);
    return question_lines(text);
}

}  // namespace vel::desk
