// Samples of a figure request: the capability solved again with changed inputs, under
// one budget of samples, script steps (scaled by the cost of the first sample) and 250 ms
// of wall clock. Each later sample runs under a step limit of its own, so one runaway
// sample cannot eat the budget of the figures after it.
#include "figures/figures.hpp"

#include "runtime/runtime.hpp"
#include "runtime/value.hpp"

#include <cmath>
#include <limits>

namespace vel {
namespace {

// Solves a capability repeatedly with altered inputs and keeps account of what that costs. A
// context is opened once, which starts the clock; the first sample then sets the cost from which
// the step budget is derived, and later samples draw on that budget. All counters live in the
// context, while the running step count and the current limit live in the thread's script state,
// so a context's samples must be solved on the thread whose state is read. Other functions here
// build the changed inputs and label the resulting outputs.
constexpr std::uint64_t no_limit = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t wall_clock_us = 250'000;

// Sticks at the maximum instead of wrapping, since a wrapped sum would turn a huge limit into a
// tiny one.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > no_limit - b ? no_limit : a + b; }
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > no_limit / a) return no_limit;
    return a * b;
}

// With a given ms and a first sample of 20000 steps or more, the cap is 400 even if the caller
// asked for fewer samples; otherwise the caller's budget holds.
std::uint64_t count_cap(const SampleContext& ctx) {
    if (ctx.ms && ctx.first_done && ctx.first_cost >= 20000) return 400;
    return ctx.budget_count;
}

// Scales the first sample's cost. With ms at 100 and a cost of 10000 the factor is 4.5, giving
// 45000 steps; without ms, a budget of 400 samples gives 10000 * 400 * 1.5, or 6000000.
std::uint64_t step_budget(const SampleContext& ctx) {
    if (ctx.ms) {
        const double b = std::min(450.0 / *ctx.ms, 400.0) * static_cast<double>(ctx.first_cost);
        // Written as a negation so that NaN also ends here, along with a zero or negative product.
        if (!(b > 0)) return 0;
        // The constant is 2 to the power 64; converting a double of that size or more to a 64-bit
        // unsigned integer is undefined.
        if (b >= 18446744073709551616.0) return no_limit;
        return static_cast<std::uint64_t>(b);
    }
    return saturating_mul(saturating_mul(ctx.first_cost, ctx.budget_count), 3) >> 1;
}

std::uint64_t remaining_steps(const SampleContext& ctx) {
    const std::uint64_t b = step_budget(ctx);
    // Tested before subtracting because a sample can overrun the budget and the unsigned
    // difference would wrap.
    return ctx.steps_used >= b ? 0 : b - ctx.steps_used;
}

// Microseconds since the request began; none when the clock reads earlier than start.
std::optional<std::int64_t> elapsed_us(const SampleContext& ctx) {
    const std::chrono::nanoseconds now = ctx.clock();
    if (now < ctx.start) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::microseconds>(now - ctx.start).count();
}

// Puts the thread back to "no limit" on every way out of a limited sample, an
// AbnormalStop included: the thread's next compute must not inherit a sample's limit.
struct StepLimitGuard {
    // The limit is an absolute value of the thread's running step count, not a number of steps for
    // this sample. The hit flag is cleared so that an earlier hit is not read as this sample's.
    explicit StepLimitGuard(std::uint64_t limit) {
        script_thread_state.step_limit = limit;
        script_thread_state.limit_hit = false;
    }
    ~StepLimitGuard() {
        script_thread_state.step_limit = no_limit;
        script_thread_state.limit_hit = false;
    }
    // A copy would lift the limit when it was destroyed, while the sample was still running.
    StepLimitGuard(const StepLimitGuard&) = delete;
    StepLimitGuard& operator=(const StepLimitGuard&) = delete;
};

std::int64_t round_to_i64(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);  // halves away from zero
    // The literal rounds to 2 to the power 63 as a double, one more than the largest integer, so
    // equality must saturate as well.
    if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

}  // namespace

std::chrono::nanoseconds steady_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// Keeps a pointer to the model, which must outlive the context. A missing budget means 400
// samples, zero means 1, and larger requests are cut to 400.
SampleContext open_sample_context(const Model& model, std::string_view key, const std::optional<std::string>& target,
                                  std::optional<double> ms, std::optional<std::uint64_t> budget,
                                  const FigureClock& clock) {
    SampleContext ctx;
    ctx.clock = clock ? clock : FigureClock(steady_now);
    // Start must come from the same clock that elapsed_us reads later, or their difference means
    // nothing.
    ctx.start = ctx.clock();
    ctx.ms = ms;
    ctx.model = &model;
    ctx.key = std::string(key);
    ctx.target = target;
    ctx.budget_count = !budget ? 400 : *budget == 0 ? 1 : std::min<std::uint64_t>(*budget, 400);
    return ctx;
}

bool sample_refused(const SampleContext& ctx) {
    if (ctx.count >= count_cap(ctx)) return true;
    // Before the first sample there is no cost to scale, so the step test waits for it.
    if (ctx.first_done && step_budget(ctx) <= ctx.steps_used) return true;
    const auto e = elapsed_us(ctx);
    // A clock that reads earlier than the start does not refuse a sample.
    return e && *e >= wall_clock_us;
}

// Gives an answer only for a solved sample. A sample cut off by its limit or left unsolved still
// uses up count and steps; last_limit_hit lets the caller tell the two apart.
std::optional<Answer> eval_sample(SampleContext& ctx, const InputList& inputs) {
    ctx.last_limit_hit = false;
    if (sample_refused(ctx)) return std::nullopt;
    ++ctx.count;
    ScriptThreadState& state = script_thread_state;
    const std::uint64_t before = state.step_count;
    Answer answer;
    if (!ctx.first_done) {
        answer = solve(*ctx.model, ctx.key, inputs, ctx.target);
        // The floor of 2000 steps keeps a very cheap first sample from producing a budget too
        // small for slightly dearer ones.
        const std::uint64_t cost = std::max<std::uint64_t>(state.step_count - before, 2000);
        ctx.first_done = true;
        ctx.first_cost = cost;
        ctx.steps_used = cost;
    } else {
        const std::uint64_t b = step_budget(ctx);
        // Allows the larger of one and a half first costs and an eighth of the budget, then cuts
        // it to what is left. A first cost of 10000 with a budget of 45000 allows 15000, since an
        // eighth is only 5625.
        std::uint64_t allowance = std::max(saturating_add(ctx.first_cost, ctx.first_cost / 2), b / 8);
        allowance = std::max<std::uint64_t>(std::min(allowance, remaining_steps(ctx)), 1);
        {
            StepLimitGuard guard(saturating_add(before, allowance));
            answer = solve(*ctx.model, ctx.key, inputs, ctx.target);
            // Must be copied inside the block, because the guard's destructor clears the flag.
            ctx.last_limit_hit = state.limit_hit;
        }
        const std::uint64_t t = state.step_count - before;
        ctx.steps_used = saturating_add(ctx.steps_used, t);
        ctx.limited_steps = saturating_add(ctx.limited_steps, t);
        ++ctx.limited_count;
        if (ctx.last_limit_hit) return std::nullopt;
    }
    if (answer.outcome != "SOLVED") return std::nullopt;
    return answer;
}

// Estimates how many more samples fit, as the smallest of three bounds: the count, the steps and
// the time. It reserves nothing, so the result can change after each sample.
std::uint64_t samples_left(const SampleContext& ctx) {
    const std::uint64_t cap = count_cap(ctx);
    std::uint64_t r = ctx.count > cap ? 0 : cap - ctx.count;
    if (ctx.first_done) {
        std::uint64_t mean = ctx.first_cost;
        // Once limited samples exist, their mean replaces the first cost, which may be raised by
        // the floor or by one-time work.
        if (ctx.limited_count != 0) mean = std::max<std::uint64_t>(ctx.limited_steps / ctx.limited_count, 1);
        if (mean == 0) mean = 1;
        r = std::min(r, remaining_steps(ctx) / mean);
    }
    const std::int64_t e = elapsed_us(ctx).value_or(0);
    if (e > wall_clock_us - 1) return 0;
    if (ctx.count == 0) return r;
    // After 10 samples in 50000 microseconds each took 5000, so the remaining 200000 leave room
    // for 40. The minimum of 1 avoids dividing by zero.
    const std::int64_t per_sample = std::max<std::int64_t>(e / static_cast<std::int64_t>(ctx.count), 1);
    return std::min<std::uint64_t>(r, static_cast<std::uint64_t>((wall_clock_us - e) / per_sample));
}

// Joins an answer's values with the meaning and kind declared in the model. A procedure yields one
// output per value; otherwise the key is looked up among the relations and yields at most one.
SampleOutputs sample_outputs(const Model& model, std::string_view key, const Answer& answer) {
    SampleOutputs out;
    if (const Procedure* p = find_capability(model.procedures, key)) {
        out.reserve(answer.values.size());
        for (const OutputValue& v : answer.values) {
            std::string meaning, kind;
            Turnover turn;
            // The first matching specification wins; a value without one is kept with empty texts.
            for (const OutputSpec& o : p->outputs)
                if (o.symbol == v.symbol) {
                    meaning = o.meaning;
                    kind = o.kind;
                    turn = output_turnover(o);
                    break;
                }
            out.push_back(SampleOutput{v.symbol, v.unit, std::move(meaning), v.value, std::move(kind), turn});
        }
        return out;
    }
    if (!answer.value) return out;
    const std::string symbol = answer.solved_for.value_or("");
    std::string meaning, kind;
    for (const Relation& r : model.relations)
        if (r.key == key) {
            for (const RelationSymbol& s : r.symbols)
                if (s.name == symbol) {
                    meaning = s.desc;
                    kind = s.kind;
                    break;
                }
            break;
        }
    const double x = *answer.value;
    // A value that is not finite has no JSON number, so a default Json stands in its place and the
    // output itself remains.
    out.push_back(SampleOutput{symbol, answer.unit.value_or(""), std::move(meaning),
                               std::isfinite(x) ? Json::number_text(json_number_text(x)) : Json(), std::move(kind)});
    return out;
}

// Writes the value back in the form the user gave, trying the forms in order: a span inside a
// text, one entry of a list or matrix, a whole number, then a number with its unit. For the text
// "x^2+3" with span 4 to 5, the value 7 gives "x^2+7".
InputList sample_inputs(double value, const InputList& user_inputs, const CandidateParam& c) {
    std::string text;
    if (c.text) {
        const std::string& t = *c.text;
        text = t.substr(0, c.span_start) + std::to_string(round_to_i64(value)) + t.substr(std::min(c.span_end, t.size()));
    } else if (c.entry_form) {
        std::vector<double> values = c.list_values;
        if (c.entry_index < values.size()) values[c.entry_index] = value;
        const std::size_t columns = std::max<std::size_t>(c.columns, 1);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // With two columns, entries a, b, c and d are written as "a b; c d"; a list uses
            // commas throughout.
            if (i) text += !c.matrix ? ", " : (i % columns == 0 ? "; " : " ");
            text += format_float(values[i]);
        }
    } else if (c.integer) {
        text = std::to_string(round_to_i64(value));
    } else {
        text = format_float(value);
        if (!c.written_unit.empty()) text += " " + c.written_unit;
    }
    return inputs_with_text(user_inputs, c.symbol, text);
}

// Replaces the value under the symbol and keeps the order of inputs. A symbol that is not present
// is not added.
InputList inputs_with_text(const InputList& user_inputs, std::string_view symbol, std::string_view text) {
    InputList out;
    out.reserve(user_inputs.size());
    for (const auto& [s, v] : user_inputs) {
        if (s == symbol)
            out.emplace_back(s, InputValue::text(std::string(text)));
        else
            out.emplace_back(s, v);
    }
    return out;
}

}  // namespace vel
