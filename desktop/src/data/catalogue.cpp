// The catalogue: every model's id, names, version and topics with their capability rows.
//
// The document lists models that are not built into this program too; they are read like
// the rest, so that a damaged entry anywhere is caught, and then dropped.
#include "data/data.hpp"
#include "data/doc_reader.hpp"

#include "runtime/value.hpp"

#include <algorithm>

namespace vel::desk {
namespace {

using detail::DocReader;
using detail::Read;
using detail::Step;

// Fills the row by position from an array of exactly three strings. Items past the third are still
// read, so the cursor reaches the closing bracket and the count is the real length: four items
// give "invalid length 4, expected a tuple of size 3". On a fault the row may be half filled, so
// the caller must drop it.
Step read_row(DocReader& r, CapabilityRow& row) {
    std::string* parts[] = {&row.id, &row.title, &row.kind};
    std::size_t count = 0;
    // read_array has already moved past the blanks before it calls for an item, so this is the
    // row's opening bracket. A length fault then points at the row's start and not at its end,
    // where the cursor stands by then.
    const std::size_t start = r.position();
    auto ok = r.read_array("a tuple of size 3", [&](std::size_t i) -> Step {
        ++count;
        if (i >= 3) return r.skip_value();
        auto text = r.read_string();
        if (!text) return std::unexpected(text.error());
        *parts[i] = std::move(*text);
        return {};
    });
    if (!ok) return ok;
    if (count != 3) return r.fault_at(start, "invalid length " + std::to_string(count) + ", expected a tuple of size 3");
    return {};
}

// A row joins the list only once it has been read whole; the first fault ends the walk and goes up
// unchanged.
Step read_rows(DocReader& r, std::vector<CapabilityRow>& rows) {
    return r.read_array("a sequence", [&](std::size_t) -> Step {
        CapabilityRow row;
        if (auto ok = read_row(r, row); !ok) return ok;
        rows.push_back(std::move(row));
        return {};
    });
}

// Accepts a topic as an object with named members in any order, or as an array in declared order.
// Both forms go through the same lambda, whose index is the position in `names`: 0 is the name, 1
// the rows.
Step read_topic(DocReader& r, IndexTopic& topic) {
    static constexpr std::string_view names[] = {"name", "caps"};
    static constexpr bool required[] = {true, true};
    auto field = [&](std::size_t i) -> Step {
        if (i == 0) {
            auto text = r.read_string();
            if (!text) return std::unexpected(text.error());
            topic.name = std::move(*text);
            return {};
        }
        return read_rows(r, topic.caps);
    };
    if (r.next_is_object()) return detail::read_record(r, "struct IndexTopic", names, required, field);
    if (!r.next_is_array()) return r.wrong_type("struct IndexTopic");
    // The values in declared order.
    const std::size_t start = r.position();
    std::size_t count = 0;
    auto ok = r.read_array("struct IndexTopic", [&](std::size_t i) -> Step {
        ++count;
        // The bound keeps surplus items away from the lambda, which would take any index but 0 for
        // the rows and append to them again.
        return i < 2 ? field(i) : r.skip_value();
    });
    if (!ok) return ok;
    if (count != 2)
        return r.fault_at(start, "invalid length " + std::to_string(count) + ", expected struct IndexTopic with 2 elements");
    return {};
}

// Works like read_topic, with six fields in place of two. In the object form a missing or repeated
// field is a fault and unknown keys are skipped; in the array form only the length and the order
// count.
Step read_model(DocReader& r, IndexModel& model) {
    static constexpr std::string_view names[] = {"id", "display", "field", "summary", "version", "topics"};
    static constexpr bool required[] = {true, true, true, true, true, true};
    // The order must match `names`, since one index serves both: 4 is "version" here and there.
    // Index 5, the topics, has no entry and is handled after the text branch.
    std::string* texts[] = {&model.id, &model.display, &model.field, &model.summary, &model.version};
    auto field = [&](std::size_t i) -> Step {
        if (i < 5) {
            auto text = r.read_string();
            if (!text) return std::unexpected(text.error());
            *texts[i] = std::move(*text);
            return {};
        }
        return r.read_array("a sequence", [&](std::size_t) -> Step {
            IndexTopic topic;
            if (auto ok = read_topic(r, topic); !ok) return ok;
            model.topics.push_back(std::move(topic));
            return {};
        });
    };
    if (r.next_is_object()) return detail::read_record(r, "struct IndexModel", names, required, field);
    if (!r.next_is_array()) return r.wrong_type("struct IndexModel");
    const std::size_t start = r.position();
    std::size_t count = 0;
    auto ok = r.read_array("struct IndexModel", [&](std::size_t i) -> Step {
        ++count;
        return i < 6 ? field(i) : r.skip_value();
    });
    if (!ok) return ok;
    if (count != 6)
        return r.fault_at(start, "invalid length " + std::to_string(count) + ", expected struct IndexModel with 6 elements");
    return {};
}

}  // namespace

// Gives every entry or none: a fault in any model discards those already read and returns only the
// message.
std::expected<std::vector<IndexModel>, std::string> read_catalogue(std::string_view text) {
    DocReader r(text);
    std::vector<IndexModel> models;
    auto ok = r.read_array("a sequence", [&](std::size_t) -> Step {
        IndexModel model;
        if (auto read = read_model(r, model); !read) return read;
        models.push_back(std::move(model));
        return {};
    });
    // Runs only when the array was read, so an earlier fault is not replaced by one about trailing
    // text.
    if (ok) ok = r.finish();
    if (!ok) return std::unexpected(ok.error().message());
    return models;
}

std::vector<IndexModel> load_catalogue() { return load_catalogue(catalogue_document()); }

std::vector<IndexModel> load_catalogue(std::string_view document) {
    auto models = read_catalogue(document);
    // The document is compiled in; a fault means the program itself is damaged.
    if (!models) throw AbnormalStop("the bundled index is valid: " + debug_quoted(models.error()));
    // Ids are compared exactly, and the entries that stay keep their document order.
    std::erase_if(*models, [](const IndexModel& m) {
        return std::ranges::none_of(builtin_models(), [&](const BuiltinModel& b) { return b.id == m.id; });
    });
    // `*models` is not a plain local name, so without the move the whole list would be copied.
    return std::move(*models);
}

// The static is initialised on the first call, and threads arriving meanwhile wait for it. If
// loading throws, it stays uninitialised and the next call tries again.
const std::vector<IndexModel>& catalogue() {
    // Never destroyed: worker threads may still read it while the process exits.
    static const std::vector<IndexModel>& list = *new std::vector<IndexModel>(load_catalogue());
    return list;
}

}  // namespace vel::desk
