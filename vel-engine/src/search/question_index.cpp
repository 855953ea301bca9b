// The shared question index of a model and the process-wide cache that hands it out.
#include "search/search.hpp"
#include "search/search_private.hpp"

#include <algorithm>
#include <mutex>

namespace vel {
namespace {

using namespace search_detail;

// Bounds how many indexes the cache itself keeps alive.
constexpr std::size_t index_cache_limit = 64;

// Makes the parts of a key readable as separate words: "free_fall" becomes "free fall".
std::string spaced_words(std::string_view text) {
    std::string out(text);
    std::ranges::replace(out, '_', ' ');
    return out;
}

// A word set of the content words of every text, in text order.
void add_word_set(CapabilityEntry& entry, float weight, const std::vector<std::string_view>& texts) {
    // All texts share one set, so a word repeated across them counts once under this weight. The
    // set does not keep the views past the call's use of them.
    WordSet set;
    for (std::string_view text : texts) extend_word_set(set, content_words(text));
    entry.word_sets.emplace_back(weight, std::move(set));
}

// The same from texts whose content words are already at hand.
void add_word_set(CapabilityEntry& entry, float weight, const std::vector<std::vector<std::string>>& words) {
    // The words are copied, not moved, because procedure_entry needs the same lists again for its
    // snippets.
    WordSet set;
    for (const auto& list : words) set.insert(list.begin(), list.end());
    entry.word_sets.emplace_back(weight, std::move(set));
}

// Taken by value so that procedure_entry can move its lists in. Sorting comes first and puts equal
// words side by side for dedup_strings.
std::vector<std::string> snippet_word_list(std::vector<std::string> words) {
    sort_strings(words);
    dedup_strings(words);
    return words;
}

// snippet_words runs parallel to snippet_texts, so call this once, after the last text is added.
void add_snippet_words(CapabilityEntry& entry) {
    for (const std::string& text : entry.snippet_texts) entry.snippet_words.push_back(snippet_word_list(content_words(text)));
}

// Builds the search entry of one formula. Each source of words has its own weight, from 4.0 for
// the name down to 0.7 for the assumptions, and build_question_index later keeps the highest
// weight a word has in the entry.
CapabilityEntry relation_entry(const Relation& r) {
    CapabilityEntry e;
    e.key = r.key;
    e.name = r.name;
    e.topic = r.family.empty() ? "formulas" : spaced_words(r.family);
    e.kind = "formula";
    const std::string key_words = spaced_words(r.key);
    const std::string family_words = spaced_words(r.family);
    std::vector<std::string> symbol_texts;
    // symbol_texts owns the joined strings. It must be complete before views of them are taken,
    // since growing the vector can move the strings.
    for (const RelationSymbol& s : r.symbols) symbol_texts.push_back(s.desc + " " + spaced_words(s.kind));
    add_word_set(e, 4.0f, {r.name});
    add_word_set(e, 3.5f, {key_words});
    add_word_set(e, 2.0f, {family_words});
    add_word_set(e, 1.5f, std::vector<std::string_view>(symbol_texts.begin(), symbol_texts.end()));
    add_word_set(e, 1.0f, std::vector<std::string_view>(r.examples.begin(), r.examples.end()));
    add_word_set(e, 0.7f, std::vector<std::string_view>(r.assumptions.begin(), r.assumptions.end()));
    e.snippet_texts = r.examples;
    e.snippet_texts.push_back(r.equation);
    e.default_snippet = r.equation;
    add_snippet_words(e);
    return e;
}

// Does for a procedure what relation_entry does for a formula, with keywords as an extra source at
// 3.0 and the meanings of inputs and outputs together at 1.5.
CapabilityEntry procedure_entry(const Procedure& p) {
    CapabilityEntry e;
    e.key = p.key;
    e.name = p.name;
    e.topic = p.topic.empty() ? "other" : spaced_words(p.topic);
    e.kind = "procedure";
    const std::string key_words = spaced_words(p.key);
    const std::string topic_words = spaced_words(p.topic);
    std::vector<std::string_view> meanings;
    for (const InputSpec& input : p.inputs) meanings.push_back(input.meaning);
    for (const OutputSpec& output : p.outputs) meanings.push_back(output.meaning);
    // The templates, questions and method are both indexed and snippet texts: their
    // words are read once for both.
    std::vector<std::vector<std::string>> examples;
    for (const std::string& t : p.templates) examples.push_back(content_words(t));
    for (const std::string& q : p.questions) examples.push_back(content_words(q));
    std::vector<std::vector<std::string>> method{content_words(p.method)};
    add_word_set(e, 4.0f, {p.name});
    add_word_set(e, 3.5f, {key_words});
    add_word_set(e, 3.0f, std::vector<std::string_view>(p.keywords.begin(), p.keywords.end()));
    add_word_set(e, 2.0f, {topic_words});
    add_word_set(e, 1.5f, meanings);
    add_word_set(e, 1.0f, examples);
    add_word_set(e, 0.7f, method);
    // The texts go in as templates, questions, method, the order in which their words are appended
    // to snippet_words below. Changing one order without the other would pair a text with the
    // wrong words.
    e.snippet_texts = p.templates;
    e.snippet_texts.insert(e.snippet_texts.end(), p.questions.begin(), p.questions.end());
    e.snippet_texts.push_back(p.method);
    e.default_snippet = p.method;
    // The lists are moved from only here, after add_word_set has read them.
    for (auto& words : examples) e.snippet_words.push_back(snippet_word_list(std::move(words)));
    e.snippet_words.push_back(snippet_word_list(std::move(method[0])));
    return e;
}

// Every field hashed on its own and mixed in with its length, so ("ab","c") and
// ("a","bc") differ. It runs on every search, so it hashes whole texts, not bytes.
struct Fingerprint {
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    void count(std::uint64_t n) {
        // The shifts feed the running value back in, so the result depends on the order of the
        // calls as well as on their values.
        h ^= n + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    // std::hash need not give the same value in another run of the program, so a fingerprint suits
    // this in-memory cache and must not be stored.
    void text(std::string_view s) {
        count(s.size());
        count(std::hash<std::string_view>{}(s));
    }
};

// The counts go in ahead of their lists, so a key moved from the relations to the procedures
// alters what is hashed. It runs before the cache lock is taken.
std::uint64_t model_fingerprint(const Model& model) {
    Fingerprint f;
    f.text(model.model);
    f.text(model.version);
    f.count(model.forms.size());
    f.count(model.relations.size());
    for (const Relation& r : model.relations) f.text(r.key);
    f.count(model.procedures.size());
    for (const Procedure& p : model.procedures) {
        f.text(p.key);
        f.text(p.name);
        f.count(p.templates.size());
        f.count(p.inputs.size());
    }
    return f.h;
}

// The model pointer is only compared, never followed, so a record may outlive its model. A new
// model at a reused address is told apart when its fingerprint differs.
struct CacheRecord {
    const Model* model;
    std::uint64_t fingerprint;
    std::shared_ptr<const QuestionIndex> index;
};

// The mutex guards records; hold it for every read or change of the vector.
struct IndexCache {
    std::mutex mutex;
    std::vector<CacheRecord> records;  // oldest first
};

// A local static is created on first use, and only once even if several threads arrive together.
IndexCache& index_cache() {
    static IndexCache cache;
    return cache;
}

// The caller must hold cache.mutex. The result shares ownership, so the index stays alive after
// its record is dropped. With two equal records the older one answers.
std::shared_ptr<const QuestionIndex> find_cached(IndexCache& cache, const Model& model, std::uint64_t fingerprint) {
    for (const CacheRecord& record : cache.records)
        if (record.model == &model && record.fingerprint == fingerprint) return record.index;
    return nullptr;
}

}  // namespace

// The hash depends on the order of the pairs, so the same inputs hash alike only once
// input_kind_pairs has sorted them.
std::size_t InputSignatureHash::operator()(const InputSignature& signature) const noexcept {
    std::size_t h = signature.size();
    for (const auto& [type, kind] : signature) {
        h = h * 31 + std::hash<std::string>{}(type);
        h = h * 31 + std::hash<std::string>{}(kind);
    }
    return h;
}

// Describes inputs by type and kind, without their symbols. Sorting makes the order of declaration
// irrelevant, but repeats stay: two number inputs of kind length give two equal pairs. An empty
// type counts as "number".
InputSignature input_kind_pairs(const std::vector<InputSpec>& inputs, bool required_only) {
    InputSignature pairs;
    for (const InputSpec& input : inputs)
        if (!required_only || input.required) pairs.emplace_back(input.type.empty() ? "number" : input.type, input.kind);
    std::ranges::stable_sort(pairs);
    return pairs;
}

// The order of the steps matters: postings and name_words look up idf, which needs the finished
// entries. Relations come before procedures in entries, and postings refer to an entry by its
// position there, so entries must not be reordered afterwards.
QuestionIndex build_question_index(const Model& model) {
    QuestionIndex index;
    index.entries.reserve(model.relations.size() + model.procedures.size());
    for (const Relation& r : model.relations) index.entries.push_back(relation_entry(r));
    for (const Procedure& p : model.procedures) index.entries.push_back(procedure_entry(p));

    // Document frequency: an entry counts once for a word, whichever of its sets hold it.
    TextMap<std::uint32_t> df;
    for (const CapabilityEntry& e : index.entries) {
        WordSet seen;
        for (const auto& [weight, set] : e.word_sets)
            for (const std::string& word : set)
                if (seen.insert(word).second) ++df[word];
    }
    const float n = static_cast<float>(index.entries.empty() ? 1 : index.entries.size());
    index.idf.reserve(df.size());
    index.vocabulary.reserve(df.size());
    for (const auto& [word, count] : df) {
        // Rarer words weigh more. With 100 entries, a word found in one of them gets log(101) and
        // a word found in all gets log(2); the added 1 keeps the latter above zero.
        index.idf.emplace(word, log_f32(n / static_cast<float>(count) + 1.0f));
        index.vocabulary.push_back(word);
    }
    // Sorted so that the order does not hang on how the map iterates.
    sort_strings(index.vocabulary);

    for (std::size_t e = 0; e < index.entries.size(); ++e)
        for (const auto& [weight, set] : index.entries[e].word_sets)
            for (const std::string& word : set) {
                auto& entries = index.postings[word].entries;
                // Entries are visited in rising order, so an earlier pair for this entry can only
                // be the last one. A word in both the name (4.0) and the examples (1.0) leaves a
                // single pair with 4.0.
                if (!entries.empty() && entries.back().first == e) entries.back().second = std::max(entries.back().second, weight);
                else entries.emplace_back(static_cast<std::uint32_t>(e), weight);
            }
    // The lookup cannot fail, as postings and idf are filled from the same word sets.
    for (auto& [word, posting] : index.postings) posting.idf = index.idf.at(word);

    // A form that yields no documented question is left out, so positions here need not match
    // those in model.forms.
    for (const Json& form : model.forms)
        if (auto question = index_documented_questions(form, model)) index.documented_questions.push_back(std::move(*question));

    for (const Relation& r : model.relations)
        for (const RelationSymbol& s : r.symbols) index.input_symbols.insert(lower_case(s.name));
    for (const Procedure& p : model.procedures)
        for (const InputSpec& input : p.inputs) index.input_symbols.insert(lower_case(input.symbol));

    for (const Procedure& p : model.procedures) {
        // Holds all input symbols of the procedure before the first meaning is read, so its inputs
        // and outputs are named with the same set.
        WordSet skipped;
        for (const InputSpec& input : p.inputs) insert_word(skipped, lower_case(input.symbol));
        // A quantity is named by its meaning's words and by its symbol ("dm", "vp").
        for (const InputSpec& input : p.inputs) {
            QuantityName q{p.key, input.symbol, input.kind, true, quantity_name_words(input.meaning, skipped)};
            add_name_pieces(q.words, lower_case(input.symbol));
            index.quantities.push_back(std::move(q));
        }
        for (const OutputSpec& output : p.outputs) {
            QuantityName q{p.key, output.symbol, output.kind, false, quantity_name_words(output.meaning, skipped)};
            add_name_pieces(q.words, lower_case(output.symbol));
            index.quantities.push_back(std::move(q));
        }
    }
    // Runs once quantities is complete. It stores positions instead of pointers, which stay right
    // when the index is moved, and each list of positions is in rising order.
    for (std::size_t i = 0; i < index.quantities.size(); ++i)
        for (const std::string& w : index.quantities[i].words) index.quantities_named_by[w].push_back(static_cast<std::uint32_t>(i));

    // The words of a text, lower-cased and without apostrophes.
    const auto words_of = [](std::string_view text) {
        std::vector<std::string> out;
        for (const QuestionToken& t : tokenize_question(text)) {
            // Numbers, lists and other kinds of token are dropped. Hyphens are kept in the word,
            // for add_text to split.
            if (t.kind != token_word) continue;
            std::string& w = out.emplace_back();
            for (char c : t.lower)
                if (c != '\'') w.push_back(c);
        }
        return out;
    };
    auto add_naming = [&](std::string_view text) {
        // Stop words are tested as written, before normalize_word can change their form.
        for (const std::string& w : words_of(text))
            if (!is_stop_word(w)) insert_word(index.naming_words, normalize_word(w));
    };
    for (const Procedure& p : model.procedures) {
        add_naming(p.name);
        for (const std::string& k : p.keywords) add_naming(k);
        for (const InputSpec& input : p.inputs) {
            // Only the part before the first bracket, colon or equals sign names the input:
            // "initial speed (m/s)" gives "initial speed ". Without such a sign find_first_of
            // returns npos and substr keeps the whole meaning.
            add_naming(input.meaning.substr(0, input.meaning.find_first_of("(:=")));
            for (const std::string& c : input.choices) add_naming(c);
        }
        for (const OutputSpec& output : p.outputs) add_naming(output.meaning.substr(0, output.meaning.find_first_of("(:=")));
    }
    for (const Relation& r : model.relations) add_naming(r.name);

    // Unlike add_naming, this keeps stop words and stores each word both normalized and as
    // written, so either form can be found.
    auto add_text = [&](std::string_view text) {
        for (const std::string& w : words_of(text)) {
            insert_word(index.text_words, normalize_word(w));
            insert_word(index.text_words, w);
            // (Each piece of a hyphenated word: "free-fall" holds "free" and "fall".)
            if (w.find('-') != std::string::npos)
                for (std::size_t from = 0; from < w.size();) {
                    // The minimum makes the last piece end with the word. "free-fall" gives 0 to
                    // 4, then 5 to 9, and then from is 10 and the loop ends. The test below skips
                    // the empty piece between two hyphens.
                    const std::size_t dash = std::min(w.find('-', from), w.size());
                    if (dash > from) insert_word(index.text_words, normalize_word(w.substr(from, dash - from)));
                    from = dash + 1;
                }
        }
    };
    // The lambda gets itself as an argument because it has no name to recurse by. Member names are
    // read as well as strings, at each depth; numbers, booleans and null add nothing.
    const auto add_json = [&](const auto& self, const Json& j) -> void {
        if (j.is_string()) add_text(j.as_string());
        else if (j.is_array())
            for (const Json& x : j.items()) self(self, x);
        else if (j.is_object())
            for (const JsonMember& m : j.members()) {
                add_text(m.first);
                self(self, m.second);
            }
    };
    for (const Procedure& p : model.procedures) {
        for (const std::string* text : {&p.name, &p.topic, &p.method}) add_text(*text);
        for (const auto* list : {&p.assumptions, &p.keywords, &p.templates, &p.questions})
            for (const std::string& text : *list) add_text(text);
        for (const InputSpec& input : p.inputs) {
            add_text(input.meaning);
            add_text(input.symbol);
            for (const std::string& c : input.choices) add_text(c);
        }
        for (const OutputSpec& output : p.outputs) {
            add_text(output.meaning);
            add_text(output.symbol);
        }
    }
    for (const Relation& r : model.relations) {
        add_text(r.name);
        for (const std::string& text : r.assumptions) add_text(text);
        for (const std::string& text : r.examples) add_text(text);
    }
    // Only the phrase is read here, not the label it maps to.
    for (const auto& [phrase, label] : model.labels) add_text(phrase);
    add_json(add_json, model.terms);

    index.name_words.reserve(index.entries.size());
    // name_words runs parallel to entries. Repeats are removed before the sum, so a word that
    // occurs twice in a name adds its idf once.
    for (const CapabilityEntry& e : index.entries) {
        NameWords name;
        name.words = content_words(e.name);
        sort_strings(name.words);
        dedup_strings(name.words);
        for (const std::string& word : name.words)
            if (auto idf = index.idf.find(word); idf != index.idf.end()) name.name_idf += idf->second;
        index.name_words.push_back(std::move(name));
    }

    for (const Procedure& p : model.procedures) {
        // Each procedure is filed under its required inputs and again under all of them. The pair
        // ("*", "all") keeps the two apart; without it a procedure with no optional input would be
        // listed twice under one key. It is added after the sort, so a lookup must also append it
        // last.
        InputSignature all = input_kind_pairs(p.inputs, false);
        all.emplace_back("*", "all");
        index.input_signatures[input_kind_pairs(p.inputs, true)].push_back(p.key);
        index.input_signatures[std::move(all)].push_back(p.key);
    }
    return index;
}

// Hands out the index of a model, building it on a miss. A hit costs one fingerprint and one scan
// of at most 64 records.
std::shared_ptr<const QuestionIndex> question_index(const Model& model) {
    const std::uint64_t fingerprint = model_fingerprint(model);
    IndexCache& cache = index_cache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto found = find_cached(cache, model, fingerprint)) return found;
    }
    // Built without the lock: a slow build never blocks a lookup of another model. Two
    // threads that miss together both build; the older record answers later lookups.
    auto built = std::make_shared<const QuestionIndex>(build_question_index(model));
    // The first guard ended with its block, so taking the mutex again cannot deadlock.
    std::lock_guard lock(cache.mutex);
    // Records leave by age, not by last use, since a hit does not move its record. Dropping one
    // before adding keeps the list at 64 or fewer, and a caller still holding the dropped index
    // keeps it alive.
    if (cache.records.size() >= index_cache_limit) cache.records.erase(cache.records.begin());
    cache.records.push_back({&model, fingerprint, built});
    return built;
}

}  // namespace vel
