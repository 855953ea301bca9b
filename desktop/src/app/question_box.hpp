// The question box's lines. The box is a single-line field: a question of several lines (a
// ticket, an e-mail, a worksheet pasted whole) shows each line break as " ⏎ ", and the reader
// gets the lines back. The clipboard hooks convert what is pasted into the box and what is
// copied out of it; everything else on the clipboard passes as it is.
#pragma once

#include "app/window.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace vel::desk {

// What the box shows for one line break, blanks included.
inline constexpr std::string_view line_mark = " \u23ce ";
// The characters a paste may fill the box to: well past the reader's own limit, so that a
// question too long for it still reaches it and is refused with its message, while a huge
// clipboard is cut before it costs the window time or memory.
inline constexpr std::size_t question_box_limit = 4000;

// A pasted text as the box takes it, at most `room` characters: "\r\n", "\r" and "\n" each
// one line break, a run of blank lines one, line breaks at either end dropped, every line
// break a mark; a tab or another control character (which the field would drop, gluing
// the words around it) a blank. A text of one line keeps its blanks.
std::string pasted_question(std::string_view clipboard, std::size_t room);
// A question given whole (--ask) as the box shows it: each line break a mark, nothing else
// changed, so that `question_lines` gives the question back.
std::string question_box_text(std::string_view question);
// The box's text with each mark, "⏎" with at most one blank either side, a line break again.
std::string question_lines(std::string_view box);
// The question as the reader gets it and the cards echo it: its lines, trimmed.
std::string asked_question(std::string_view box);

// The clipboard as the question box sees it while it is the active item: `read` turns the
// clipboard's text into what a paste puts in the box (with the room the box has left),
// `written` turns a copy or cut out of the box back into lines. With any other item active
// both give the text as it is.
std::string clipboard_read(const AppState& app, std::string_view clipboard);
std::string clipboard_written(const AppState& app, std::string_view text);

}  // namespace vel::desk
