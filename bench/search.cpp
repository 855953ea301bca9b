// Capability search as the side panel uses it: every capability name typed letter by
// letter (each prefix of two or more characters, limit 60) and each name with one letter
// changed, against SQLite's FTS5 over the same texts in the same seven fields, weighted
// like the word sets, with the same words quoted and the last one as a prefix query.
// Also the one-time build of the index against FTS5's table creation and inserts.
#include "cpython.hpp"

#include "astronomy.hpp"
#include "search/search.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace vel;

const Model& model() { return astro::astronomy_model(); }

// The typed queries: prefixes of every name, then every name with one letter changed.
const std::vector<std::string>& queries() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (const Procedure& p : model().procedures)
            for (std::size_t n = 2; n <= p.name.size(); ++n)
                if ((p.name[n - 1] & 0xC0) != 0x80 && (n == p.name.size() || (p.name[n] & 0xC0) != 0x80))
                    out.push_back(p.name.substr(0, n));
        for (const Procedure& p : model().procedures) {
            std::string typo = p.name;
            const std::size_t at = typo.size() / 2;
            if (typo[at] >= 'a' && typo[at] <= 'z') typo[at] = static_cast<char>(typo[at] == 'e' ? 'a' : 'e');
            out.push_back(typo);
        }
        return out;
    }();
    return all;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : " ") + t;
    return out;
}

std::string spaced(std::string text) {
    std::ranges::replace(text, '_', ' ');
    return text;
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
}

// One FTS5 table of the model's capabilities: the seven weighted fields and the key.
struct Fts {
    sqlite3* db = nullptr;
    sqlite3_stmt* search = nullptr;

    Fts() {
        check(sqlite3_open(":memory:", &db), db, "open");
        check(sqlite3_exec(db,
                           "CREATE VIRTUAL TABLE caps USING fts5(name, key_words, keywords, topic, meanings, "
                           "examples, method, key UNINDEXED, tokenize = 'unicode61')",
                           nullptr, nullptr, nullptr),
              db, "create");
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO caps VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr), db,
              "prepare insert");
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        for (const Procedure& p : model().procedures) {
            std::vector<std::string> meanings, examples = p.templates;
            for (const InputSpec& i : p.inputs) meanings.push_back(i.meaning);
            for (const OutputSpec& o : p.outputs) meanings.push_back(o.meaning);
            examples.insert(examples.end(), p.questions.begin(), p.questions.end());
            const std::string fields[] = {p.name, spaced(p.key), joined(p.keywords), spaced(p.topic),
                                          joined(meanings), joined(examples), p.method, p.key};
            for (int k = 0; k < 8; ++k)
                sqlite3_bind_text(insert, k + 1, fields[k].c_str(), static_cast<int>(fields[k].size()), SQLITE_TRANSIENT);
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        check(sqlite3_prepare_v2(db,
                                 "SELECT key, snippet(caps, -1, '', '', '\xe2\x80\xa6', 16) FROM caps WHERE caps MATCH ? "
                                 "ORDER BY bm25(caps, 4.0, 3.5, 3.0, 2.0, 1.5, 1.0, 0.7, 0.0) LIMIT 60",
                                 -1, &search, nullptr),
              db, "prepare search");
    }
    ~Fts() {
        sqlite3_finalize(search);
        sqlite3_close(db);
    }

    std::size_t run(const std::string& match) {
        if (match.empty()) return 0;
        sqlite3_bind_text(search, 1, match.c_str(), static_cast<int>(match.size()), SQLITE_STATIC);
        std::size_t rows = 0;
        int rc;
        while ((rc = sqlite3_step(search)) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(search, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(search, 1));
            ++rows;
        }
        check(rc, db, "search");
        sqlite3_reset(search);
        return rows;
    }
};

// The FTS5 query of a search text: the words our search reads (stop words skipped
// unless being typed), each quoted, the last one a prefix while it is being typed.
std::string fts_query(const std::string& query) {
    std::vector<std::string> words;
    for (const QuestionToken& t : tokenize_question(query))
        if (t.kind == token_word && words.size() < search_query_word_limit) words.push_back(t.lower);
    const bool typing = !query.empty() && query.back() != ' ';
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool last = i + 1 == words.size() && typing;
        if (is_stop_word(words[i]) && !last) continue;
        std::string quoted = "\"";
        for (char c : words[i]) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += last ? "\"*" : "\"";
        out += (out.empty() ? "" : " ") + quoted;
    }
    return out;
}

void BM_search_typed(benchmark::State& state) {
    const auto& qs = queries();
    search_capabilities(model(), "energy", 1);  // the warm-up search builds the index
    for (auto _ : state)
        for (const std::string& q : qs) benchmark::DoNotOptimize(search_capabilities(model(), q, 60));
    state.counters["items"] = static_cast<double>(qs.size());
}

void BM_fts5_typed(benchmark::State& state) {
    Fts fts;
    std::vector<std::string> matches;
    for (const std::string& q : queries()) matches.push_back(fts_query(q));
    for (auto _ : state)
        for (const std::string& m : matches) benchmark::DoNotOptimize(fts.run(m));
    state.counters["items"] = static_cast<double>(matches.size());
}

void BM_index_build(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(build_question_index(model()));
}

void BM_fts5_build(benchmark::State& state) {
    for (auto _ : state) {
        Fts fts;
        benchmark::DoNotOptimize(fts.db);
    }
}

BENCHMARK(BM_search_typed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_fts5_typed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_index_build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fts5_build)->Unit(benchmark::kMillisecond);

// The median over the queries of each query's best of five runs, in nanoseconds.
template <class Run>
double median_ns(std::size_t count, Run run) {
    std::vector<double> best(count, 1e300);
    for (int round = 0; round < 5; ++round)
        for (std::size_t k = 0; k < count; ++k) {
            const auto start = std::chrono::steady_clock::now();
            run(k);
            const auto end = std::chrono::steady_clock::now();
            best[k] = std::min(best[k], std::chrono::duration<double, std::nano>(end - start).count());
        }
    std::ranges::nth_element(best, best.begin() + static_cast<std::ptrdiff_t>(count / 2));
    return best[count / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto& qs = queries();
    Fts fts;
    std::vector<std::string> matches;
    for (const std::string& q : qs) matches.push_back(fts_query(q));
    const double ours = median_ns(qs.size(), [&](std::size_t k) {
        benchmark::DoNotOptimize(search_capabilities(model(), qs[k], 60));
    });
    const double theirs = median_ns(matches.size(), [&](std::size_t k) { benchmark::DoNotOptimize(fts.run(matches[k])); });
    std::printf("\n%zu queries (every name prefix of two or more characters, and each name with one letter changed)\n",
                qs.size());
    std::printf("%-28s %12s %12s %8s  (goal: ratio under 1)\n", "median per query", "ns here", "ns FTS5", "ratio");
    std::printf("%-28s %12.0f %12.0f %8.2f\n", "search, limit 60", ours, theirs, ours / theirs);
    // Both builds run in milliseconds (their benchmarks report in that unit).
    if (auto build = reporter.ns("BM_index_build"), fts_build = reporter.ns("BM_fts5_build"); build && fts_build) {
        std::printf("%-28s %12.0f %12.0f %8.2f  (one 60 Hz frame: 16666667 ns)\n", "index build", *build * 1e6,
                    *fts_build * 1e6, *build / *fts_build);
    }
    benchmark::Shutdown();
    return 0;
}
