#include "probe.hpp"

#include "lib/re.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vel::probe {

namespace {

bool is_integer_literal(const std::string& text) { return text.find_first_of(".eE") == std::string::npos; }

std::expected<double, std::string> hex_float(const Json& j) {
    if (j.is_number()) {
        auto x = decimal_to_f64(j.number_text());
        if (!x) return std::unexpected("bad number " + j.number_text());
        return *x;
    }
    const Json* f = j.find("f");
    if (!f || !f->is_string()) return std::unexpected(std::string("a float needs a number or {\"f\": hex}"));
    const std::string& t = f->as_string();
    if (t == "inf") return HUGE_VAL;
    if (t == "-inf") return -HUGE_VAL;
    if (t == "nan") return std::nan("");
    if (t == "-nan") return -std::nan("");
    char* end = nullptr;
    double x = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0') return std::unexpected("bad hex float " + t);
    return x;
}

std::expected<std::vector<PyValue>, std::string> values_from(const Json& list) {
    if (!list.is_array()) return std::unexpected(std::string("a list of values is expected"));
    std::vector<PyValue> out;
    for (const Json& item : list.items()) {
        auto v = value_from_arg(item);
        if (!v) return std::unexpected(v.error());
        out.push_back(std::move(*v));
    }
    return out;
}

std::string hex_text(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", x);
    return buf;
}

}  // namespace

std::expected<PyValue, std::string> value_from_arg(const Json& arg) {
    switch (arg.type()) {
    case JsonType::Null: return PyValue();
    case JsonType::Bool: return PyValue::from_bool(arg.as_bool());
    case JsonType::Number: {
        const std::string& t = arg.number_text();
        if (is_integer_literal(t)) return int_from_bigint(mpz_class(t));
        auto x = hex_float(arg);
        if (!x) return std::unexpected(x.error());
        return PyValue::from_float(*x);
    }
    case JsonType::String: return new_str(arg.as_string());
    case JsonType::Array: {
        auto items = values_from(arg);
        if (!items) return std::unexpected(items.error());
        return new_list(std::move(*items));
    }
    case JsonType::Object: break;
    }
    if (arg.members().size() != 1) return std::unexpected(std::string("a tagged value has exactly one member"));
    const auto& [tag, body] = arg.members().front();
    if (tag == "f") {
        auto x = hex_float(arg);
        if (!x) return std::unexpected(x.error());
        return PyValue::from_float(*x);
    }
    if (tag == "c") {
        if (!body.is_array() || body.items().size() != 2) return std::unexpected(std::string("c needs [re, im]"));
        auto re = hex_float(body.items()[0]);
        auto im = hex_float(body.items()[1]);
        if (!re || !im) return std::unexpected(std::string("bad complex part"));
        return PyValue::from_complex(*re, *im);
    }
    if (tag == "q") {
        if (!body.is_string()) return std::unexpected(std::string("q needs \"n/d\""));
        const std::string& t = body.as_string();
        auto slash = t.find('/');
        mpz_class n, d(1);
        if (n.set_str(t.substr(0, slash), 10) != 0 ||
            (slash != std::string::npos && d.set_str(t.substr(slash + 1), 10) != 0) || d == 0)
            return std::unexpected("bad fraction " + t);
        return new_fraction(new_ratio(n, d));
    }
    if (tag == "s") {
        if (!body.is_string()) return std::unexpected(std::string("s needs a string"));
        return new_str(body.as_string());
    }
    if (tag == "t" || tag == "set") {
        auto items = values_from(body);
        if (!items) return std::unexpected(items.error());
        return tag == "t" ? new_tuple(std::move(*items)) : new_set(std::move(*items));
    }
    if (tag == "d") {
        if (!body.is_array()) return std::unexpected(std::string("d needs [[k, v], ...]"));
        std::vector<std::pair<PyValue, PyValue>> entries;
        for (const Json& pair : body.items()) {
            auto kv = values_from(pair);
            if (!kv || kv->size() != 2) return std::unexpected(std::string("d needs [[k, v], ...]"));
            entries.emplace_back(std::move((*kv)[0]), std::move((*kv)[1]));
        }
        return new_dict(std::move(entries));
    }
    if (tag == "mpf") {
        if (!body.is_string()) return std::unexpected(std::string("mpf needs decimal text"));
        auto wp = static_cast<mpfr_prec_t>(std::max<std::uint64_t>(script_thread_state.working_precision, 2));
        return mpf_to_value(parse_mpf(body.as_string(), wp));
    }
    if (tag == "re") {
        if (!body.is_string()) return std::unexpected(std::string("re needs the pattern text"));
        auto pattern = compile_pattern(body.as_string());
        if (!pattern) return std::unexpected(pattern.error().message);
        return *std::move(pattern);
    }
    return std::unexpected("unknown value tag " + tag);
}

Json reply_value(const PyValue& v) {
    // A value whose text passes the runtime's bound is answered with that bound's error:
    // a reply line stays within the size of any other text.
    auto repr = repr_bounded(v);
    if (!repr) return reply_error(repr.error());
    JsonObject out{{"ok", Json::boolean(true)}, {"type", Json::string(type_name(v))}, {"repr", Json::string(*std::move(repr))}};
    if (v.is(Tag::Str)) out.emplace_back("text", Json::string(v.as_str()));
    if (v.is(Tag::Float)) out.emplace_back("f", Json::string(hex_text(v.as_float())));
    if (v.is(Tag::Complex))
        out.emplace_back("c", Json::array({Json::string(hex_text(v.as_complex().re)), Json::string(hex_text(v.as_complex().im))}));
    return Json::object(std::move(out));
}

Json reply_error(const PyError& e) {
    static constexpr const char* kinds[] = {"Value", "ZeroDivision", "Overflow", "Type",
                                            "Key",   "Index",        "Unsupported", "Other"};
    return Json::object({{"ok", Json::boolean(false)},
                         {"kind", Json::string(kinds[static_cast<int>(e.kind)])},
                         {"message", Json::string(e.message)}});
}

}  // namespace vel::probe
