// Capability search with its one-entry cache. The search box asks on every frame; while
// its text and limit stay the same a frame costs one comparison and one copy of the hits.
#include "search/model_search.hpp"

#include "num/num.hpp"
#include "search/search.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vel::desk {
namespace {

// The lock guards all the other fields. `query` holds the text after trim_leading, and `filled`
// tells an unused entry from a stored one.
struct SearchCache {
    std::mutex lock;
    bool filled = false;
    std::string query;
    std::size_t limit = 0;
    std::vector<SearchHit> hits;
};

SearchCache& cache() {
    // Never destroyed: a detached worker may still search while the process exits.
    static SearchCache& c = *new SearchCache;
    return c;
}

// Trailing blanks stay, so "a" and "a " are different queries to the cache. The pointer
// subtraction relies on trim_white_space returning a view into the same text.
std::string_view trim_leading(std::string_view text) {
    const std::string_view both = trim_white_space(text);
    if (both.empty()) return {};
    return text.substr(static_cast<std::size_t>(both.data() - text.data()));
}

std::string text_member(const Json& object, std::string_view key) {
    const Json* v = object.find(key);
    return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

// Uses the first built-in model, the same one search_hits_from_reply credits the hits to; the two
// must stay in step.
std::string engine_search(std::string_view query, std::size_t limit) {
    return search_capabilities(builtin_models()[0].model(), query, limit);
}

}  // namespace

// The catalogue's title and topic take precedence over the engine's. The passed name and topic
// serve only when the model or the key is not listed, and an empty name then gives way to the key.
SearchHit hit_from_engine(std::string_view model_id, std::string_view key, std::string_view name, float score,
                          std::string_view topic) {
    SearchHit hit;
    hit.model = std::string(model_id);
    hit.key = std::string(key);
    hit.score = score;
    const std::vector<IndexModel>& models = catalogue();
    const auto model = std::ranges::find_if(models, [&](const IndexModel& m) { return m.id == model_id; });
    if (model != models.end()) {
        hit.model_name = model->display;
        for (const IndexTopic& t : model->topics)
            for (const CapabilityRow& row : t.caps)
                if (row.id == key) {
                    hit.title = row.title;
                    hit.topic = t.name;
                    return hit;
                }
    } else hit.model_name = std::string(model_id);
    hit.title = std::string(name.empty() ? key : name);
    hit.topic = std::string(topic);
    return hit;
}

// Best score first, with ties settled by model and then key. A NaN would break this ordering; the
// isfinite test in search_hits_from_reply keeps it out.
void sort_search_hits(std::vector<SearchHit>& hits) {
    std::ranges::stable_sort(hits, [](const SearchHit& a, const SearchHit& b) {
        if (a.score > b.score) return true;
        if (a.score < b.score) return false;
        if (a.model != b.model) return a.model < b.model;
        return a.key < b.key;
    });
}

std::vector<SearchHit> search_hits_from_reply(std::string_view reply, std::size_t limit) {
    std::vector<SearchHit> hits;
    auto parsed = parse_json(reply);
    // A reply that does not parse or is not an array counts as no hits, not as an error.
    if (!parsed || !parsed->is_array()) return hits;
    const std::string_view model_id = builtin_models()[0].id;
    for (const Json& element : parsed->items()) {
        const Json* key = element.find("key");
        // A hit without a key is skipped, while one with a missing or unusable score is kept with
        // score 0.
        if (key == nullptr || !key->is_string()) continue;
        float score = 0;
        if (const Json* s = element.find("score"); s != nullptr && s->is_number())
            if (auto value = json_number_f64(s->number_text()); value && std::isfinite(*value))
                score = static_cast<float>(*value);
        hits.push_back(hit_from_engine(model_id, key->as_string(), text_member(element, "name"), score,
                                       text_member(element, "topic")));
    }
    if (hits.size() >= 2) sort_search_hits(hits);
    // Cutting after the sort means the lowest-ranked hits are the ones dropped.
    if (hits.size() > limit) hits.resize(limit);
    return hits;
}

// The lock is released while the engine runs, so a slow search does not block others. Two threads
// may then compute the same query, and the later one overwrites the entry. The engine is not part
// of the cache key: equal text and limit return the stored hits whichever engine is passed.
std::vector<SearchHit> search_model(std::string_view query, std::size_t limit, const EngineSearch& engine) {
    const std::string_view q = trim_leading(query);
    if (q.empty()) return {};
    SearchCache& c = cache();
    {
        std::lock_guard guard(c.lock);
        // The hits are copied while the guard is still held, so another thread cannot replace them
        // halfway.
        if (c.filled && c.query == q && c.limit == limit) return c.hits;
    }
    builtin_models()[0].model();
    std::vector<SearchHit> hits = search_hits_from_reply(engine(q, limit), limit);
    {
        std::lock_guard guard(c.lock);
        c.filled = true;
        c.query = std::string(q);
        c.limit = limit;
        c.hits = hits;
    }
    return hits;
}

std::vector<SearchHit> search_model(std::string_view query, std::size_t limit) {
    return search_model(query, limit, engine_search);
}

}  // namespace vel::desk
