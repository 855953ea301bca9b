// content-gen CONTENT_DIR PACK_OUT [--compare COMMITTED]
//
// Writes the model pack document built from CONTENT_DIR to PACK_OUT (left untouched when
// its bytes would not change, so a rebuild does not re-embed an unchanged pack). With
// --compare, also fails when COMMITTED differs from what was written: the test that keeps
// the committed pack in step with its sources.
#include "content.hpp"

#include "engine/engine.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_file_if_changed(const fs::path& path, const std::string& bytes) {
    if (read_file(path) == bytes) return true;
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// Where two texts part, with a little of each around that place.
std::string first_difference(const std::string& expected, const std::string& actual) {
    const auto [e, a] = std::ranges::mismatch(expected, actual);
    const std::size_t at = static_cast<std::size_t>(e - expected.begin());
    const std::size_t from = at > 40 ? at - 40 : 0;
    return "they differ from byte " + std::to_string(at) + " on (of " + std::to_string(expected.size()) +
           " generated and " + std::to_string(actual.size()) + " committed bytes)\n  generated: ..." +
           expected.substr(from, 100) + "\n  committed: ..." + actual.substr(from, 100);
}

int fail(const std::string& message) {
    std::cerr << "content-gen: " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<fs::path> committed;
    if (args.size() == 4 && args[2] == "--compare") {
        committed = args[3];
        args.resize(2);
    }
    if (args.size() != 2) return fail("usage: content-gen CONTENT_DIR PACK_OUT [--compare COMMITTED]");

    auto document = vel::content::build_pack(args[0]);
    if (!document) return fail(document.error());
    auto text = vel::content::write_pack_layout(*document);
    if (!text) return fail(text.error());

    // The program stops when its embedded pack does not load, so a pack that the engine
    // cannot read must never get as far as the repository.
    auto model = vel::load_distribution(*text);
    if (!model) return fail("the generated pack does not load: " + model.error());

    if (!write_file_if_changed(args[1], *text)) return fail("cannot write " + args[1]);
    std::cout << "content-gen: " << args[1] << ": " << text->size() << " bytes, " << model->kinds.size()
              << " kinds, " << model->procedures.size() << " procedures, " << model->labels.size() << " labels\n";

    if (committed) {
        auto shipped = read_file(*committed);
        if (!shipped) return fail("cannot read " + committed->string());
        if (*shipped != *text)
            return fail(committed->string() + " is not what its sources give; regenerate it with the build " +
                        "target \"content\"; " + first_difference(*text, *shipped));
    }
    return 0;
}
