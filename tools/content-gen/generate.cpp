// The whole run: sources, a first pack to run the readings with, then the three
// documents, each read back by the reader that the program itself uses.
#include "content.hpp"

#include "astronomy.hpp"
#include "data/data.hpp"
#include "runtime/value.hpp"

namespace vel::content {
namespace {

using Failure = std::unexpected<std::string>;

std::expected<std::string, std::string> pack_text(const Json& pack) {
    auto text = write_pack_layout(pack);
    if (!text) return Failure("the pack cannot be written: " + text.error());
    // The program stops when its embedded pack does not load, so a pack that the engine
    // cannot read must never get as far as the repository.
    if (auto loaded = load_distribution(*text); !loaded)
        return Failure("the generated pack does not load: " + loaded.error());
    return text;
}

}  // namespace

std::expected<Documents, std::string> generate(const std::filesystem::path& content_dir) {
    auto sources = read_sources(content_dir);
    if (!sources) return Failure(sources.error());
    auto topics = topics_of(*sources);
    if (!topics) return Failure(topics.error());

    // The readings are run against the model being generated: its declared inputs and
    // kinds with the model's own procedures. The fields that running fills in do not
    // change how anything solves, so a pack without them serves.
    auto first = pack_text(build_pack(*sources, {}));
    if (!first) return Failure(first.error());
    Model model;
    try {
        model = astro::load_builtin_model(*first);
    } catch (const AbnormalStop& stop) {
        return Failure(stop.what());
    }
    auto runs = run_readings(*sources, model);
    if (!runs) return Failure(runs.error());

    Documents out;
    auto pack = pack_text(build_pack(*sources, *runs));
    if (!pack) return Failure(pack.error());
    out.pack = std::move(*pack);

    // The desktop drops a display document that does not read, without a word, so the
    // generator reads it back with the desktop's reader and says why.
    out.display = write_json(build_display(*sources, *topics, *runs, model));
    if (auto doc = desk::read_model_doc(out.display); !doc)
        return Failure("the generated display document does not read: " + doc.error());
    out.catalogue = write_json(build_catalogue(*sources, *topics));
    if (auto cat = desk::read_catalogue(out.catalogue); !cat)
        return Failure("the generated catalogue does not read: " + cat.error());

    for (const Capability& cap : sources->caps) {
        const auto missing = cap.missing_content();
        if (missing.empty()) continue;
        std::string line = cap.key + ":";
        for (std::size_t i = 0; i < missing.size(); ++i) line += (i ? ", " : " ") + missing[i];
        out.incomplete.push_back(std::move(line));
    }
    return out;
}

}  // namespace vel::content
