// The work_load fixture model (figures_pack.json): a capability with a number, an
// integer, a choice, a text, a vector, a matrix and an edges input whose cost, clock and
// gaps a test drives, plus a cheap pair and a relation.
#pragma once

#include "engine_fixtures.hpp"
#include "runtime/value.hpp"

#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace vel::test {

// The driven clock, and how far each native call moves it.
inline thread_local std::chrono::nanoseconds fake_now{1'000'000'000};
inline thread_local std::chrono::nanoseconds per_call{0};
// What the native entry was called with, in order: x (SI) and n of work_load.
inline thread_local std::vector<std::pair<double, std::int64_t>> calls;
// work_load stops abnormally for x above this.
inline thread_local double stop_above = INFINITY;

inline std::chrono::nanoseconds driven_now() { return fake_now; }

inline double number_arg(const ArgMap& args, std::string_view symbol, double otherwise) {
    auto it = args.find(symbol);
    if (it == args.end()) return otherwise;
    if (const double* x = std::get_if<double>(&it->second.value)) return *x;
    if (const std::int64_t* i = std::get_if<std::int64_t>(&it->second.value)) return static_cast<double>(*i);
    return otherwise;
}

// work_load costs 1000 + 1000 n counted steps (50000 more for n = 4), has no answer for x above 3 or between
// 1.2 and 1.4, and gives
// y = x factor(mode) + n / 100 + the sum of v + a thousandth of every number in the
// note, z = 2 y and whether y is above one.
// plain_pair costs 150 steps and gives p = a, q = 2 a.
inline void figures_native(NativeOutcome& result, std::string_view key, const ArgMap& args) {
    fake_now += per_call;
    if (key == "plain_pair") {
        for (int i = 0; i < 150; ++i) (void)count_step();
        const double a = number_arg(args, "a", 0);
        result.value = NativeOutcome::Outputs{{{"p", Json::number(a)}, {"q", Json::number(2 * a)}}, 0.0};
        return;
    }
    const double x = number_arg(args, "x", 1);
    const std::int64_t n = static_cast<std::int64_t>(number_arg(args, "n", 0));
    calls.emplace_back(x, n);
    if (x > stop_above) throw AbnormalStop("fixture stop");
    for (std::int64_t i = 0; i < 1000 + 1000 * n + (n == 4 ? 50000 : 0); ++i)
        if (count_step()) {
            result.value = NativeOutcome::Error{"work limit"};
            return;
        }
    if (x > 3 || (x > 1.2 && x < 1.4)) {
        result.value = NativeOutcome::Error{"x must be at most 3 m, and not between 1.2 m and 1.4 m"};
        return;
    }
    double factor = 1;
    if (auto it = args.find("mode"); it != args.end()) {
        const std::string mode = std::get<std::string>(it->second.value);
        factor = mode == "slow" ? 2 : mode == "Exact" ? 3 : 1;
    }
    double shift = 0;
    if (auto it = args.find("v"); it != args.end())
        for (double e : std::get<Arg::Vector>(it->second.value)) shift += e;
    if (auto it = args.find("note"); it != args.end()) {
        // Every run of digits in the note adds a thousandth of its value.
        double run = 0;
        for (char ch : std::get<std::string>(it->second.value) + " ") {
            if (ch >= '0' && ch <= '9') {
                run = run * 10 + (ch - '0');
            } else {
                shift += run / 1000;
                run = 0;
            }
        }
    }
    const double y = x * factor + static_cast<double>(n) / 100 + shift;
    result.value = NativeOutcome::Outputs{
        {{"y", Json::number(y)}, {"z", Json::number(2 * y)}, {"big", Json::boolean(y > 1)}}, 0.0};
}

inline const Model& work_load_model() {
    static const Model m = load_fixture_model("figures_pack.json", figures_native);
    return m;
}

}  // namespace vel::test
