// Fixture packs of the engine tests, read from tests/data.
#pragma once

#include "engine/engine.hpp"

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

}  // namespace vel::test
