// How engine messages quote a user's JSON value: the way Python would print the value
// the JSON reads as (None, True, 'text', [1, 2.5]).
#include "engine/expr_node.hpp"

#include "runtime/runtime.hpp"

#include <limits>

namespace vel {

std::string json_display(const Json& value) {
    switch (value.type()) {
    case JsonType::Null: return "None";
    case JsonType::Bool: return value.as_bool() ? "True" : "False";
    case JsonType::Number: {
        if (auto i = json_number_i64(value.number_text())) return std::to_string(*i);
        // 1e999 has no double; it shows as nan rather than as a made-up number.
        auto x = json_number_f64(value.number_text());
        return format_float(x.value_or(std::numeric_limits<double>::quiet_NaN()));
    }
    case JsonType::String: return repr_str(value.as_string());
    case JsonType::Array: {
        std::string out = "[";
        bool first = true;
        for (const Json& item : value.items()) {
            if (!first) out += ", ";
            first = false;
            out += json_display(item);
        }
        return out + "]";
    }
    case JsonType::Object: {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : value.members()) {
            if (!first) out += ", ";
            first = false;
            out += json_entry_display(key, item);
        }
        return out + "}";
    }
    }
    return "None";
}

std::string json_entry_display(std::string_view key, const Json& value) {
    return repr_str(key) + ": " + json_display(value);
}

}  // namespace vel
