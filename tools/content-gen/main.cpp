// content-gen CONTENT_DIR PACK DISPLAY CATALOGUE [--compare PACK DISPLAY CATALOGUE]
//
// Writes the model pack, the display document and the catalogue built from CONTENT_DIR
// (each left untouched when its bytes would not change, so a rebuild does not re-embed an
// unchanged document). With --compare, also fails when the committed documents differ
// from what was written: the test that keeps them in step with their sources.
#include "content.hpp"

#include <algorithm>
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
    std::vector<fs::path> committed;
    if (args.size() == 8 && args[4] == "--compare") {
        committed.assign(args.begin() + 5, args.end());
        args.resize(4);
    }
    if (args.size() != 4)
        return fail("usage: content-gen CONTENT_DIR PACK DISPLAY CATALOGUE [--compare PACK DISPLAY CATALOGUE]");

    auto documents = vel::content::generate(args[0]);
    if (!documents) return fail(documents.error());
    const std::string* texts[] = {&documents->pack, &documents->display, &documents->catalogue};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!write_file_if_changed(args[i + 1], *texts[i])) return fail("cannot write " + args[i + 1]);
        std::cout << "content-gen: " << args[i + 1] << ": " << texts[i]->size() << " bytes\n";
    }
    // Authors fill their capabilities one by one; until they are done, say who is missing what.
    if (!documents->incomplete.empty()) {
        std::cout << "content-gen: content still missing in " << documents->incomplete.size() << " of the capabilities:\n";
        for (const std::string& line : documents->incomplete) std::cout << "  " << line << '\n';
    }

    for (std::size_t i = 0; i < committed.size(); ++i) {
        auto shipped = read_file(committed[i]);
        if (!shipped) return fail("cannot read " + committed[i].string());
        if (*shipped != *texts[i])
            return fail(committed[i].string() + " is not what its sources give; regenerate it with the build " +
                        "target \"content\"; " + first_difference(*texts[i], *shipped));
    }
    return 0;
}
