// The value runtime's hot operations in ns per operation, beside CPython doing the same
// operation on the same values in the same run.
#include "cpython.hpp"

#include "runtime/runtime.hpp"

#include <cstdio>

namespace {

using namespace vel;

// Op is a template argument, so each instantiation calls one fixed function. The caller builds
// both operands once, before the loop, and the timed part is the call plus the destruction of its
// result r at the end of each round.
template <PyResult (*Op)(const PyValue&, const PyValue&)>
void binary(benchmark::State& state, PyValue a, PyValue b) {
    for (auto _ : state) {
        PyResult r = Op(a, b);
        benchmark::DoNotOptimize(r);
    }
}

void BM_float_add(benchmark::State& s) { binary<op_add>(s, PyValue::from_float(1.5), PyValue::from_float(2.25)); }
void BM_int_add(benchmark::State& s) { binary<op_add>(s, PyValue::from_int(123456), PyValue::from_int(654321)); }
void BM_float_lt(benchmark::State& s) { binary<op_lt>(s, PyValue::from_float(1.5), PyValue::from_float(2.25)); }
void BM_int_lt(benchmark::State& s) { binary<op_lt>(s, PyValue::from_int(123456), PyValue::from_int(654321)); }

// A dict shaped like the procedures' result dicts: a handful of short text keys.
PyValue sample_dict() {
    std::vector<std::pair<PyValue, PyValue>> entries;
    // These eight keys, their order and the value 1.0 are repeated in the dict.fromkeys setup of
    // the BM_dict_get comparison; change both together or the two sides look up in different
    // dicts.
    for (const char* k : {"distance", "redshift", "luminosity", "age", "depth_ppm", "period", "mass", "radius"})
        entries.emplace_back(new_str(k), PyValue::from_float(1.0));
    return new_dict(std::move(entries));
}

void BM_dict_get(benchmark::State& s) { binary<subscript>(s, sample_dict(), new_str("depth_ppm")); }

void BM_list_iteration(benchmark::State& state) {
    std::vector<double> values(1000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
    PyValue list = new_float_list(values);
    for (auto _ : state) {
        // One pass uses an iterator up, so each round makes a new one and its creation is part of
        // the measured time.
        auto it = iter_value(list);
        while (auto v = iter_next(*it)) benchmark::DoNotOptimize(*v);
    }
    // The figure equals the length of values and the last field of this benchmark's comparison
    // row, so a change of length has to reach all three.
    state.counters["items"] = 1000;
}

BENCHMARK(BM_float_add);
BENCHMARK(BM_int_add);
BENCHMARK(BM_float_lt);
BENCHMARK(BM_int_lt);
BENCHMARK(BM_dict_get);
BENCHMARK(BM_list_iteration);

// The first string of a row is the name that BENCHMARK registers, which is the function's own
// name. Operands in the setup text repeat the C++ ones.
const std::vector<vel::bench::Comparison> comparisons = {
    {"BM_float_add", "x = 1.5; y = 2.25", "x + y", 1},
    {"BM_int_add", "x = 123456; y = 654321", "x + y", 1},
    {"BM_float_lt", "x = 1.5; y = 2.25", "x < y", 1},
    {"BM_int_lt", "x = 123456; y = 654321", "x < y", 1},
    {"BM_dict_get",
     "d = dict.fromkeys(['distance', 'redshift', 'luminosity', 'age', 'depth_ppm', 'period', 'mass', 'radius'], 1.0); "
     "k = 'depth_ppm'",
     "d[k]", 1},
    {"BM_list_iteration", "xs = [float(i) for i in range(1000)]", "for v in xs: pass", 1000},
};

}  // namespace

int main(int argc, char** argv) {
    return vel::bench::run_and_compare(argc, argv, comparisons, "CPython", "python3", "CPython at least 3x slower");
}
