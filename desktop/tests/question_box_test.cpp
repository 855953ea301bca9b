// The question box's lines: what a paste puts in the box, what the reader and the cards get
// back, and the clipboard hooks, on an off-screen ImGui context whose clipboard is a string
// (the window's hooks with SDL's clipboard in its place).
#include "app/question_box.hpp"
#include "offscreen_app.hpp"
#include "json/utf8.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <deque>

namespace vel::desk {
namespace {

const std::string ticket =
    "Ticket: astronomy help\nPriority: high\nStatus: open\nA star has a parallax of 5 mas. How far away is it?";
const std::string ticket_in_box = "Ticket: astronomy help \u23ce Priority: high \u23ce Status: open \u23ce A star has a "
                                  "parallax of 5 mas. How far away is it?";

class NoTextures final : public TextureUploader {
public:
    std::shared_ptr<const Texture> upload(std::string_view, const FigureRaster& image) override {
        return std::make_shared<const Texture>(Texture{nullptr, image.width, image.height});
    }
};

// The system clipboard as a string, behind the same conversions the window's hooks make.
struct Clipboard {
    const AppState* app = nullptr;
    std::string held;
    std::string given;
};
const char* read_clipboard(void* user) {
    auto& clipboard = *static_cast<Clipboard*>(user);
    clipboard.given = clipboard_read(*clipboard.app, clipboard.held);
    return clipboard.given.c_str();
}
void write_clipboard(void* user, const char* text) {
    auto& clipboard = *static_cast<Clipboard*>(user);
    clipboard.held = clipboard_written(*clipboard.app, text);
}

struct Harness {
    ImGuiContext* context = nullptr;
    NoTextures textures;
    std::deque<std::function<void()>> workers;
    std::unique_ptr<AppState> app;
    Clipboard clipboard;

    explicit Harness(StartOptions options = {}) {
        context = offscreen_context();
        ImGuiIO& io = ImGui::GetIO();
        AppServices services = queued_services(textures, workers);
        app = make_app(*context, std::move(services), options);
        workers.pop_front();  // the warm-up
        clipboard.app = app.get();
        io.GetClipboardTextFn = read_clipboard;
        io.SetClipboardTextFn = write_clipboard;
        io.ClipboardUserData = &clipboard;
    }
    ~Harness() {
        app.reset();
        ImGui::DestroyContext(context);
    }
    void frame() {
        ImGui::NewFrame();
        update(*app);
        ImGui::Render();
    }
    // A press of `scancode`, with Ctrl held when asked, seen by one frame.
    void press(int scancode, bool ctrl = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = ctrl;
        io.KeysDown[scancode] = true;
        frame();
        io.KeysDown[scancode] = false;
        io.KeyCtrl = false;
        frame();
    }
    // A click in the middle of the top bar, which lands in the question box.
    void click_question_box() {
        ImGuiIO& io = ImGui::GetIO();
        ImGuiWindow* top = ImGui::FindWindowByName("##top");
        ASSERT_NE(top, nullptr);
        io.MousePos = ImVec2(top->Pos.x + top->Size.x / 2, top->Pos.y + top->Size.y / 2);
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        ASSERT_EQ(ImGui::GetActiveID(), top->GetID("##question"));
    }
    void paste(std::string text) {
        clipboard.held = std::move(text);
        press(SDL_SCANCODE_V, true);
    }
};

// The texts the last frame drew whose window is the page column's.
std::vector<std::string> page_texts() {
    std::vector<std::string> out;
    for (const DrawnText& t : drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts))
        if (t.window.starts_with("##central")) out.push_back(t.text);
    return out;
}

TEST(QuestionBoxPaste, LineBreaksBecomeMarks) {
    struct Case {
        std::string pasted, box;
    } cases[] = {
        {ticket, ticket_in_box},
        // "\r\n" and "\r" are one line break each.
        {"a\r\nb\rc\nd", "a \u23ce b \u23ce c \u23ce d"},
        {"Ticket: astronomy help\r\nPriority: high\r\nStatus: open\r\nA star has a parallax of 5 mas. How far away is "
         "it?",
         ticket_in_box},
        // A run of blank lines is one, blanks and tabs on them too.
        {"a\n\n\r\n  \t \nb", "a \u23ce b"},
        // Line breaks at the ends go; the first line's indent and a line's own blanks stay.
        {"\n\r\n  a  \n  b\n\n", "  a   \u23ce   b"},
        {"\n\n\n", ""},
        // A line ending in a number stays apart from the next line's number.
        {"A star has a parallax of 12\n5 mas is what my notes say.", "A star has a parallax of 12 \u23ce 5 mas is what my notes say."},
        // So with every other mark that ends a line: a vertical tab (a word processor's line break),
        // a form feed, a next-line control, the line and paragraph separators.
        {"ra = 42\v164 km\f2\u0085" "3\u2028" "4\u2029" "5", "ra = 42 \u23ce 164 km \u23ce 2 \u23ce 3 \u23ce 4 \u23ce 5"},
        // A tab or another control character, which the field would drop, parts the words.
        {"parallax\t5 mas", "parallax 5 mas"},
        {"x\x01y\x1f", "x y "},
        // One line keeps its blanks, as a paste always did.
        {"  5 mas  ", "  5 mas  "},
        {"   ", "   "},
    };
    for (const Case& c : cases) EXPECT_EQ(pasted_question(c.pasted, question_box_limit), c.box) << c.pasted;
}

TEST(QuestionBoxPaste, TheRoomCutsBetweenCharactersAndNeverAfterAMark) {
    struct Case {
        std::string pasted;
        std::size_t room;
        std::string box;
    } cases[] = {
        {"ab\ncd", 0, ""},          {"ab\ncd", 2, "ab"},         {"ab\ncd", 5, "ab"},
        {"ab\ncd", 6, "ab \u23ce c"}, {"ab\ncd", 7, "ab \u23ce cd"}, {"\u00e9\u00e8\u00ea", 2, "\u00e9\u00e8"},
        {"\u00e9\n\u00e8\u00ea", 5, "\u00e9 \u23ce \u00e8"},
    };
    for (const Case& c : cases) EXPECT_EQ(pasted_question(c.pasted, c.room), c.box) << c.pasted << " in " << c.room;
}

TEST(QuestionBoxPaste, HugeClipboardsAreCutToTheBoxLimit) {
    EXPECT_EQ(pasted_question(std::string(100'000, 'x'), question_box_limit), std::string(question_box_limit, 'x'));
    EXPECT_EQ(pasted_question(std::string(10'000, '\n'), question_box_limit), "");
    std::string lines;
    for (int i = 0; i < 10'000; ++i) lines += "a\n";
    const std::string box = pasted_question(lines, question_box_limit);
    // "a", then " ⏎ a" 999 times: the next mark would leave no room for its line.
    EXPECT_EQ(count_chars(box), 1 + 999 * 4u);
    EXPECT_EQ(box.substr(0, 7), "a \u23ce a");
    EXPECT_EQ(box.back(), 'a');
}

TEST(QuestionBoxLines, MarksAreLineBreaksAgain) {
    struct Case {
        std::string box, lines;
    } cases[] = {
        {ticket_in_box, ticket},
        // A mark typed without its blanks, or with one, counts the same.
        {"a\u23ceb", "a\nb"},
        {"a \u23ceb", "a\nb"},
        {"a\u23ce b", "a\nb"},
        // Only one blank either side is the mark's.
        {"a  \u23ce  b", "a \n b"},
        {"a \u23ce \u23ce b", "a\n\nb"},
        {"a \u23ce  \u23ce b", "a\n\nb"},
        {"\u23ce", "\n"},
        {"no lines", "no lines"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(question_lines(c.box), c.lines) << c.box;
    EXPECT_EQ(asked_question(" \u23ce  \u23ce A star \u23ce "), "A star");
    EXPECT_EQ(asked_question("\u23ce"), "");
}

TEST(QuestionBoxLines, AGivenQuestionComesBackAsItWasGiven) {
    for (const std::string& question : {ticket, std::string("a\n\nb"), std::string("a \n b"), std::string(" a\n"),
                                       std::string("\n"), std::string("12\n5 mas"), std::string("tab\tkept")})
        EXPECT_EQ(question_lines(question_box_text(question)), question) << question;
    EXPECT_EQ(question_box_text(ticket), ticket_in_box);
    // A carriage return is a line break, and comes back as one.
    EXPECT_EQ(question_lines(question_box_text("a\r\nb\rc")), "a\nb\nc");
    EXPECT_EQ(question_lines(question_box_text("a\vb\u2028" "c")), "a\nb\nc");
}

TEST(QuestionBoxClipboard, APastedTicketIsReadLineByLineAndEchoedInLines) {
    Harness h;
    h.frame();
    h.click_question_box();
    h.paste(ticket);
    EXPECT_EQ(h.app->question, ticket_in_box);
    h.press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(h.app->route);
    EXPECT_EQ(h.app->route->question, ticket);
    EXPECT_EQ(h.app->route->hit.key, "parallax_distance");
    EXPECT_TRUE(h.app->route->solved) << h.app->route->message;
    ASSERT_EQ(h.app->route->inputs.size(), 1u);
    EXPECT_EQ(h.app->route->inputs[0].value + " " + h.app->route->inputs[0].unit, "5 mas");
    h.frame();
    // The echo: one drawn line each, the mark nowhere.
    const std::vector<std::string> texts = page_texts();
    for (const char* line : {"Your question: Ticket: astronomy help", "Priority: high", "Status: open",
                             "A star has a parallax of 5 mas. How far away is it?"})
        EXPECT_NE(std::ranges::find(texts, line), texts.end()) << line;
    for (const std::string& t : texts) EXPECT_EQ(t.find("\u23ce"), std::string::npos) << t;
    // Copied back out of the box, the lines are lines again; so are they cut.
    h.click_question_box();
    h.press(SDL_SCANCODE_A, true);
    h.clipboard.held.clear();
    h.press(SDL_SCANCODE_C, true);
    EXPECT_EQ(h.clipboard.held, ticket);
    h.clipboard.held.clear();
    h.press(SDL_SCANCODE_X, true);
    EXPECT_EQ(h.clipboard.held, ticket);
    EXPECT_EQ(h.app->question, "");
}

TEST(QuestionBoxClipboard, NumbersOnTwoLinesAreNeverOne) {
    Harness h;
    h.frame();
    h.click_question_box();
    h.paste("A star has a parallax of 12\n5 mas is what my notes say. How far away is it?");
    h.press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(h.app->route);
    EXPECT_EQ(h.app->route->question, "A star has a parallax of 12\n5 mas is what my notes say. How far away is it?");
    EXPECT_FALSE(h.app->route->solved);
    for (const RoutedInput& input : h.app->route->inputs) EXPECT_NE(input.value, "125");
    EXPECT_EQ(h.app->route->unplaced, (std::vector<std::string>{"12", "5"}));
}

TEST(QuestionBoxClipboard, APasteFillsTheBoxUpToItsLimit) {
    Harness h;
    h.app->question = std::string(question_box_limit - 10, 'x');
    h.frame();
    h.click_question_box();
    h.paste("abc\ndefghijk");
    EXPECT_EQ(count_chars(h.app->question), question_box_limit);
    EXPECT_NE(h.app->question.find("abc \u23ce defg"), std::string::npos);
    h.paste("more");  // a full box takes no more
    EXPECT_EQ(count_chars(h.app->question), question_box_limit);
    // What is selected is replaced, so its room is free for the paste.
    h.press(SDL_SCANCODE_A, true);
    h.paste(std::string(100'000, 'y'));
    EXPECT_EQ(h.app->question, std::string(question_box_limit, 'y'));
}

TEST(QuestionBoxClipboard, AnyOtherFieldGetsTheClipboardAsItIs) {
    Harness h;
    h.frame();
    // Ctrl+K puts the keyboard in the search box.
    h.press(SDL_SCANCODE_K, true);
    h.frame();
    ASSERT_EQ(ImGui::GetActiveID(), ImGui::FindWindowByName("##side")->GetID("##search"));
    h.clipboard.held = "a\r\nb \u23ce c";
    EXPECT_STREQ(ImGui::GetClipboardText(), "a\r\nb \u23ce c");
    ImGui::SetClipboardText("d \u23ce e");
    EXPECT_EQ(h.clipboard.held, "d \u23ce e");
    // With nothing active either, as when a value's Copy button is pressed.
    ImGui::ClearActiveID();
    EXPECT_STREQ(ImGui::GetClipboardText(), "d \u23ce e");
}

TEST(QuestionBoxAsk, AQuestionGivenWithLinesShowsMarksAndReachesTheReaderAsGiven) {
    Harness h({{}, {}, ticket});
    EXPECT_EQ(h.app->question, ticket_in_box);
    ASSERT_TRUE(h.app->route);
    EXPECT_EQ(h.app->route->question, ticket);
    EXPECT_TRUE(h.app->route->solved) << h.app->route->message;
    // A question given with blanks at its line breaks, and an empty line, keeps them.
    Harness spaced({{}, {}, "A star has a parallax of 5 mas. \n\n How far away is it?"});
    EXPECT_EQ(spaced.app->question, "A star has a parallax of 5 mas.  \u23ce  \u23ce  How far away is it?");
    ASSERT_TRUE(spaced.app->route);
    EXPECT_EQ(spaced.app->route->question, "A star has a parallax of 5 mas. \n\n How far away is it?");
}

}  // namespace
}  // namespace vel::desk
