// The command line. The version, help and self-test options are looked for among all
// arguments, so that "--selftest --version" prints the version and "--ask x -h" the usage.
#include "app/app.hpp"
#include "app/window_run.hpp"

#include "data/data.hpp"
#include "selftest/selftest.hpp"

#include <algorithm>
#include <cstdio>

namespace vel::desk {
namespace {

// An empty b stands for "no second spelling": it is tested before the comparison, so that an empty
// argument does not count as a match when only one spelling is given.
bool has(std::span<const std::string> args, std::string_view a, std::string_view b = {}) {
    return std::ranges::any_of(args, [&](const std::string& arg) { return arg == a || (!b.empty() && arg == b); });
}

// Finds the first occurrence only and copies its neighbour without looking at it: "--open --theme
// dark" gives "--theme" for --open and still "dark" for --theme.
std::optional<std::string> value_after(std::span<const std::string> args, std::string_view option) {
    const auto it = std::ranges::find(args, option);
    // The order matters: it + 1 may be formed only once it is known not to be the end.
    if (it == args.end() || it + 1 == args.end()) return std::nullopt;
    return *(it + 1);
}

}  // namespace

StartRequest read_command_line(std::span<const std::string> args) {
    StartRequest request;
    if (has(args, "-V", "--version")) request.kind = StartKind::version;
    else if (has(args, "-h", "--help")) request.kind = StartKind::help;
    else if (has(args, "--selftest")) request.kind = StartKind::selftest;
    else {
        request.kind = StartKind::window;
        // Three separate searches over all arguments, so the options may come in any order; an
        // unknown argument is passed over without an error.
        request.options.open = value_after(args, "--open");
        request.options.theme = value_after(args, "--theme");
        request.options.ask = value_after(args, "--ask");
    }
    return request;
}

std::string version_line() {
    // Takes the first built-in model unchecked, so that list must not be empty.
    return window_title() + " " + std::string(program_version) + " (model " + std::string(builtin_models()[0].id) + ")";
}

std::string usage_line() {
    return "usage: " + app_id() +
           " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version";
}

int velmor_main(std::span<const std::string> args) {
    const StartRequest request = read_command_line(args);
    switch (request.kind) {
        case StartKind::version: std::printf("%s\n", version_line().c_str()); return 0;
        case StartKind::help: std::printf("%s\n", usage_line().c_str()); return 0;
        case StartKind::selftest: return program_self_test();
        case StartKind::window: break;
    }
    return run_window(request.options);
}

}  // namespace vel::desk
