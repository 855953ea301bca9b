// The difference of two long lists, once quadratic, beside CPython's nearest operation on
// the same values: set(a) - set(b), which hashes as the runtime now does.
#include "cpython.hpp"

#include "runtime/runtime.hpp"

namespace {

using namespace vel;

PyValue int_list(std::int64_t from, std::int64_t to) {
    std::vector<PyValue> items;
    // Needs from <= to: a negative difference would turn into a huge unsigned size.
    items.reserve(static_cast<std::size_t>(to - from));
    for (std::int64_t i = from; i < to; ++i) items.push_back(PyValue::from_int(i));
    return new_list(std::move(items));
}

PyValue float_list(std::int64_t from, std::int64_t to) {
    std::vector<PyValue> items;
    // The added half keeps the values from being whole numbers, yet is exact in a double at this
    // size, so values shared by both lists compare equal.
    for (std::int64_t i = from; i < to; ++i) items.push_back(PyValue::from_float(static_cast<double>(i) + 0.5));
    return new_list(std::move(items));
}

void difference(benchmark::State& state, const PyValue& a, const PyValue& b) {
    for (auto _ : state) {
        // The result is destroyed at the end of each pass, so releasing it is timed too.
        PyResult r = op_sub(a, b);
        benchmark::DoNotOptimize(r);
    }
}

// The lists overlap in 20000 to 39999, half of each. Both temporaries are built before the timed
// loop and live until difference returns.
void BM_difference_ints_40000(benchmark::State& s) { difference(s, int_list(0, 40000), int_list(20000, 60000)); }
void BM_difference_floats_40000(benchmark::State& s) { difference(s, float_list(0, 40000), float_list(20000, 60000)); }
BENCHMARK(BM_difference_ints_40000);
BENCHMARK(BM_difference_floats_40000);

// Each row's first string repeats a registered benchmark name, and its setup builds the same
// values as the C++ lists, so change them together.
const std::vector<vel::bench::Comparison> comparisons = {
    {"BM_difference_ints_40000", "a = list(range(40000)); b = list(range(20000, 60000))", "set(a) - set(b)", 1},
    {"BM_difference_floats_40000", "a = [i + 0.5 for i in range(40000)]; b = [i + 0.5 for i in range(20000, 60000)]",
     "set(a) - set(b)", 1},
};

}  // namespace

int main(int argc, char** argv) {
    return vel::bench::run_and_compare(argc, argv, comparisons, "CPython", "/usr/bin/python3",
                                       "within a few times of CPython's hashed sets");
}
