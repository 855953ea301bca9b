// The command line of the program: which options win, the version and usage lines, and
// the window icon; the program itself is run for the lines it prints.
#include "app/app.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace vel::desk {
namespace {

// The arguments are given without the program's name, so an empty list is a plain start.
StartRequest read(std::vector<std::string> args) { return read_command_line(args); }

TEST(CommandLine, OptionsAreLookedForEverywhere) {
    // The order of precedence is version, help, self-test, window, wherever the options stand on
    // the line.
    EXPECT_EQ(read({"-V"}).kind, StartKind::version);
    EXPECT_EQ(read({"--selftest", "--version"}).kind, StartKind::version);
    EXPECT_EQ(read({"--help", "--version"}).kind, StartKind::version);
    EXPECT_EQ(read({"--ask", "x", "-h"}).kind, StartKind::help);
    EXPECT_EQ(read({"--ask", "--help"}).kind, StartKind::help);  // even as the value of --ask
    EXPECT_EQ(read({"x", "--selftest"}).kind, StartKind::selftest);
    EXPECT_EQ(read({}).kind, StartKind::window);
    // Near misses in spelling or capitals are ignored without an error, and the window opens.
    EXPECT_EQ(read({"-v", "--Version", "-help"}).kind, StartKind::window);
}

TEST(CommandLine, WindowOptionsTakeTheNextArgument) {
    // The first occurrence of an option counts, so the second --open with "y" changes nothing.
    const StartRequest r = read({"--open", "astronomy/transit_depth", "--theme", "dark", "--ask", "what is 2?", "--open", "y"});
    EXPECT_EQ(r.options.open, "astronomy/transit_depth");
    EXPECT_EQ(r.options.theme, "dark");
    EXPECT_EQ(r.options.ask, "what is 2?");

    // The next argument is taken as it stands, even when it looks like an option. The same "--ask"
    // is also found as an option, but nothing follows it, so it has no value.
    const StartRequest last = read({"--theme", "--ask"});
    EXPECT_EQ(last.options.theme, "--ask");
    EXPECT_FALSE(last.options.ask);
    EXPECT_FALSE(read({"x", "--open"}).options.open);
    EXPECT_FALSE(read({"stray"}).options.open);
}

TEST(CommandLine, VersionAndUsageLines) {
    EXPECT_EQ(version_line(), "VELMOR Astronomy 1.2.0 (model astronomy)");
    EXPECT_EQ(usage_line(),
              "usage: velmor-astronomy [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | "
              "--selftest | --version");
}

TEST(WindowIcon, EmbeddedPngDecodesTo256SquareRgba) {
    // The first byte of a PNG signature is not a letter; the name follows in bytes 1 to 3.
    EXPECT_EQ(window_icon_png().substr(1, 3), "PNG");
    const auto icon = window_icon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 256u);
    EXPECT_EQ(icon->height, 256u);
    ASSERT_EQ(icon->rgba.size(), 256u * 256u * 4u);
    // Each pixel takes four bytes with alpha last, so the alpha of pixel (x, y) is at (y * 256 +
    // x) * 4 + 3.
    EXPECT_EQ(icon->rgba[3], 0);                              // a transparent corner
    EXPECT_EQ(icon->rgba[(128 * 256 + 128) * 4 + 3], 255);  // an opaque middle
    EXPECT_FALSE(decode_icon(""));
    EXPECT_FALSE(decode_icon("not a png"));
}

// The status stays -1 when the program could not be started or did not exit normally.
struct ProgramRun {
    std::string out;
    int status = -1;
};

ProgramRun run_program(const std::string& args) {
    // Both display variables are removed so that no window can open, even when the tests run on a
    // desktop. The arguments pass through the shell unquoted, which splits them at blanks.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VELMOR_PROGRAM) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ProgramRun run;
    if (pipe == nullptr) return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
    // pclose gives a wait status, not the exit code, so it has to be unpacked first.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(VelmorProgram, PrintsItsLines) {
    const std::string version = "VELMOR Astronomy 1.2.0 (model astronomy)\n";
    for (const char* args : {"-V", "--version", "--selftest --version"}) {
        const ProgramRun r = run_program(args);
        EXPECT_EQ(r.out, version) << args;
        EXPECT_EQ(r.status, 0) << args;
    }
    const ProgramRun help = run_program("--ask x -h");
    EXPECT_EQ(help.out, usage_line() + "\n");
    EXPECT_EQ(help.status, 0);
    // Without a display, starting the window fails with status 1 and nothing on standard output.
    const ProgramRun window = run_program("--open astronomy/transit_depth");
    EXPECT_EQ(window.out, "");
    EXPECT_EQ(window.status, 1);
}

}  // namespace
}  // namespace vel::desk
