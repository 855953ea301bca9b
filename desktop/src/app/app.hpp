// The program's start: the command line, the version and usage lines, and the window icon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vel::desk {

// What the command line asks for, tested in this order wherever the option stands.
enum class StartKind {
    version,   // -V or --version
    help,      // -h or --help
    selftest,  // --selftest
    window,    // anything else
};

// The options of a window start: the argument after the first "--open", "--theme" and
// "--ask", whatever it is; absent when the option is missing or last.
struct StartOptions {
    std::optional<std::string> open;
    std::optional<std::string> theme;
    std::optional<std::string> ask;
};

struct StartRequest {
    StartKind kind = StartKind::window;
    StartOptions options;
};

// The arguments after the program name.
StartRequest read_command_line(std::span<const std::string> args);

// "VELMOR Astronomy 1.2.0 (model astronomy)".
std::string version_line();
// "usage: velmor-astronomy [--open <model>/<capability>] [--theme dark|light] [--ask "question"] | --selftest | --version".
std::string usage_line();
inline constexpr std::string_view program_version = "1.2.0";

// The embedded window icon, a 256 x 256 PNG, and its pixels decoded to 8-bit RGBA; none
// when it does not decode (the window then keeps the toolkit's own icon).
std::string_view window_icon_png();
struct WindowIcon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};
std::optional<WindowIcon> window_icon();
std::optional<WindowIcon> decode_icon(std::string_view png);

// The whole program: the exit status.
int velmor_main(std::span<const std::string> args);

}  // namespace vel::desk
