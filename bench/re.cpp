// The re module on the engine's own patterns and inputs, in ns per operation, beside
// CPython's re doing the same in the same run. The engine compiles its fixed patterns on
// every use, so each figure but the search includes a (cached) compile.
#include "cpython.hpp"

#include "lib/re.hpp"

#include <cstdio>

namespace {

using namespace vel;

// How the engine splits a list input and reads a graph edge.
constexpr const char* list_pattern = "[;,]\\s*";
constexpr const char* list_text = "1, 2; 3.5, 4";
constexpr const char* edge_pattern = "^\\s*([^\\s\\-:>]+)\\s*-+>?\\s*([^\\s:]+)\\s*(?::\\s*(\\S+))?\\s*$";
constexpr const char* edge_text = "A -> B: 2.5";

void BM_compile_cached(benchmark::State& state) {
    for (auto _ : state) {
        auto p = compile_pattern(list_pattern);
        benchmark::DoNotOptimize(p);
    }
}

void BM_split_list(benchmark::State& state) {
    for (auto _ : state) {
        auto p = compile_pattern(list_pattern);
        auto parts = pattern_split(compiled(*p), list_text, 0);
        benchmark::DoNotOptimize(parts);
    }
}

void BM_search(benchmark::State& state) {
    const PyValue p = *compile_pattern(list_pattern);
    const PyValue text = new_str(list_text);
    for (auto _ : state) {
        auto m = pattern_match(compiled(p), "search", text, 0);
        benchmark::DoNotOptimize(m);
    }
}

void BM_edge_groups(benchmark::State& state) {
    const PyValue text = new_str(edge_text);
    for (auto _ : state) {
        auto p = compile_pattern(edge_pattern);
        auto m = pattern_match(compiled(*p), "fullmatch", text, 0);
        auto groups = match_method(*m, "groups", {});
        benchmark::DoNotOptimize(groups);
    }
}

BENCHMARK(BM_compile_cached);
BENCHMARK(BM_split_list);
BENCHMARK(BM_search);
BENCHMARK(BM_edge_groups);

const std::vector<vel::bench::Comparison> comparisons = {
    {"BM_compile_cached", "import re", "re.compile(r'[;,]\\s*')"},
    {"BM_split_list", "import re; s = '1, 2; 3.5, 4'", "re.compile(r'[;,]\\s*').split(s)"},
    {"BM_search", "import re; p = re.compile(r'[;,]\\s*'); s = '1, 2; 3.5, 4'", "p.search(s)"},
    {"BM_edge_groups", "import re; s = 'A -> B: 2.5'",
     "re.compile(r'^\\s*([^\\s\\-:>]+)\\s*-+>?\\s*([^\\s:]+)\\s*(?::\\s*(\\S+))?\\s*$').fullmatch(s).groups()"},
};

}  // namespace

int main(int argc, char** argv) {
    return vel::bench::run_and_compare(argc, argv, comparisons, "CPython", "python3", "faster than CPython, ratio above 1");
}
