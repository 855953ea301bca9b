// A model: its pack and the native entry point that runs its procedures, and the reading
// of a pack document.
#pragma once

#include "engine/pack.hpp"
#include "runtime/arg.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vel {

// The typed inputs a native procedure receives, by exact symbol.
using ArgMap = TextMap<Arg>;

// One computed output: the key of the procedure's result and its JSON value. JSON has no
// infinity and no NaN, so such a number is written as null and named here: the runner
// refuses the answer instead of calling a null value solved.
enum class NonFinite : std::uint8_t { None, Infinite, NotANumber };
struct NativeOutput {
    std::string symbol;
    Json value;
    NonFinite non_finite = NonFinite::None;
};

struct NativeOutcome {
    struct NoAnswer {};  // the model cannot answer: an internal error of the engine
    struct Error {       // the procedure refused its inputs with its own sentence
        std::string message;
    };
    struct Outputs {  // the outputs in the procedure's order and the self-check's residual
        std::vector<NativeOutput> outputs;
        double residual = 0.0;
    };
    std::variant<NoAnswer, Error, Outputs> value;
};

// A model's native entry point: a plain function without captured state that fills the
// caller's result slot with exactly one alternative. It may run on several threads.
using NativeFn = void (*)(NativeOutcome& result, std::string_view key, const ArgMap& args);

// A pack together with its native entry point; a null `native` means the model has
// none, and every native procedure is then answered as an internal error.
struct Model : Pack {
    NativeFn native = nullptr;
};

// Reads a model pack document. The error is the first failure met ("no kinds",
// "bad dimension of speed", an expression node's error, ...). The result has no native
// entry; whoever registers the model attaches it.
std::expected<Model, std::string> load_distribution(std::string_view text);

}  // namespace vel
