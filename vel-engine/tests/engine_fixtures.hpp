// Fixture packs of the engine tests, read from tests/data.
#pragma once

#include "engine/engine.hpp"
#include "json/json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace vel::test {

inline std::string read_test_data(const std::string& name) {
    std::ifstream in(std::string(VEL_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pack document tests/data/<name> as a model whose native entry is `native`.
inline Model load_fixture_model(const std::string& name, NativeFn native = nullptr) {
    auto loaded = load_distribution(read_test_data(name));
    if (!loaded) ADD_FAILURE() << name << ": " << loaded.error();
    Model m = loaded ? std::move(*loaded) : Model{};
    m.native = native;
    return m;
}

// Inputs from a JSON object text, in member order.
inline InputList inputs(const std::string& json_object) {
    InputList out;
    auto j = parse_json(json_object);
    EXPECT_TRUE(j && j->is_object()) << json_object;
    if (j && j->is_object())
        for (const auto& [symbol, value] : j->members()) out.emplace_back(symbol, json_to_input(value));
    return out;
}

}  // namespace vel::test
