// The committed model pack: it loads, it is written in the shipped layout, its
// vocabulary came over whole, and its capabilities are exactly the built procedures,
// declared with the inputs the dispatcher binds.
#include "astronomy.hpp"
#include "procedures/procedures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace vel::astro {
namespace {

const Model& pack() {
    static const Model loaded = [] {
        auto m = load_distribution(astronomy_pack_document());
        if (!m) throw std::runtime_error("the pack does not load: " + m.error());
        return std::move(*m);
    }();
    return loaded;
}

TEST(AstronomyPack, LoadsWithItsIdentityAndNoRelations) {
    const Model& p = pack();
    EXPECT_EQ(p.model, "astronomy");
    EXPECT_EQ(p.distribution, "astronomy-velmor");
    EXPECT_EQ(p.version, "1.0.3");
    EXPECT_EQ(p.kinds.size(), 53u);
    EXPECT_EQ(p.labels.size(), 317u);
    EXPECT_TRUE(p.relations.empty());
    for (const Procedure& proc : p.procedures) {
        EXPECT_TRUE(proc.native) << proc.key;
        EXPECT_TRUE(proc.conditions.empty() && proc.equations.empty() && proc.keywords.empty()) << proc.key;
        for (const OutputSpec& out : proc.outputs) EXPECT_FALSE(out.expr.has_value()) << proc.key;
    }
}

// ---- layout ----------------------------------------------------------------------------

// Writes a parsed document back in the shipped layout, members in their stored order,
// and notes any object whose keys are not strictly ascending.
void relayout(const Json& v, std::string& out, std::vector<std::string>& unsorted) {
    switch (v.type()) {
        case JsonType::Null: out += "null"; break;
        case JsonType::Bool: out += v.as_bool() ? "true" : "false"; break;
        case JsonType::Number: out += v.number_text(); break;
        case JsonType::String:
            out += '"';
            for (unsigned char c : v.as_string()) {
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += static_cast<char>(c);
                } else if (c < 0x20 || c > 0x7e) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
            }
            out += '"';
            break;
        case JsonType::Array:
            out += '[';
            for (std::size_t i = 0; i < v.items().size(); ++i) {
                if (i) out += ", ";
                relayout(v.items()[i], out, unsorted);
            }
            out += ']';
            break;
        case JsonType::Object:
            out += '{';
            for (std::size_t i = 0; i < v.members().size(); ++i) {
                if (i) {
                    out += ", ";
                    if (!(v.members()[i - 1].first < v.members()[i].first)) unsorted.push_back(v.members()[i].first);
                }
                relayout(Json::string(v.members()[i].first), out, unsorted);
                out += ": ";
                relayout(v.members()[i].second, out, unsorted);
            }
            out += '}';
            break;
    }
}

TEST(AstronomyPack, IsOneLineOfSortedKeysWithTheShippedSeparators) {
    const std::string_view text = astronomy_pack_document();
    EXPECT_TRUE(std::ranges::all_of(text, [](char c) { return c >= 0x20 && c <= 0x7e; }))
        << "the pack must be one line of printable ASCII";
    auto parsed = parse_json(text);
    ASSERT_TRUE(parsed) << parsed.error().message();
    std::string rewritten;
    std::vector<std::string> unsorted;
    relayout(*parsed, rewritten, unsorted);
    EXPECT_TRUE(unsorted.empty()) << "out of order: " << unsorted.front();
    EXPECT_EQ(rewritten, text);
}

// ---- vocabulary --------------------------------------------------------------------------

// Every kind's unit text must mean exactly its exponents, in SI without a scale: the two
// columns were transcribed separately, so this catches a slip in either.
TEST(AstronomyPack, EveryKindUnitMatchesItsDimension) {
    for (const auto& [name, kind] : pack().kinds) {
        auto unit = parse_unit(kind.unit);
        ASSERT_TRUE(unit) << name << ": " << unit.error();
        EXPECT_TRUE(same_dimension(*unit, kind.dim)) << name;
        EXPECT_EQ(unit->scale, 1.0) << name;
        EXPECT_EQ(kind.difference, name == "temperature_difference") << name;
    }
    const auto& dim = pack().kinds.at("gas_constant").dim;
    const std::int64_t expected[] = {1, 2, -2, 0, -1, -1, 0, 0};
    for (std::size_t i = 0; i < dimension_count; ++i) EXPECT_EQ(dim[i], (Exponent{expected[i], 1})) << i;
}

TEST(AstronomyPack, LabelsKeepTheirKindsAndRoles) {
    std::set<std::string> kinds, roles;
    int plain = 0;
    for (const auto& [phrase, label] : pack().labels) {
        EXPECT_TRUE(pack().kinds.contains(label.first)) << phrase;
        kinds.insert(label.first);
        roles.insert(label.second);
        plain += label.second == "plain";
    }
    EXPECT_EQ(kinds.size(), 45u);
    EXPECT_EQ(roles.size(), 72u);
    EXPECT_EQ(plain, 92);
    const std::map<std::string, std::pair<std::string, std::string>> spots = {
        {"surface gravity", {"acceleration", "gravity"}},
        {"weight parallel to the slope", {"force", "weight_along_slope"}},
        {"amplitude of the steady-state motion", {"length", "amplitude"}},
        {"radius of the pulley", {"length", "radius"}},
        {"small-angle cycle", {"time", "period"}},
        {"warmed by", {"temperature_difference", "plain"}},
        {"coefficient of performance", {"efficiency", "cop"}},
    };
    for (const auto& [phrase, label] : spots) {
        auto it = pack().labels.find(phrase);
        ASSERT_NE(it, pack().labels.end()) << phrase;
        EXPECT_EQ(it->second, label) << phrase;
    }
}

std::vector<std::string> texts(const Json& list) {
    std::vector<std::string> out;
    for (const Json& item : list.items()) out.push_back(item.as_string());
    return out;
}

TEST(AstronomyPack, ReaderTermsComeWhole) {
    const Json& terms = pack().terms;
    ASSERT_TRUE(terms.is_object());
    std::vector<std::string> keys;
    for (const auto& member : terms.members()) keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"context", "implied", "kind_tags", "refine", "role_default_tags",
                                              "sign", "unsupported"}));

    // The context phrases stand in their runs, in order: the reader takes the first match.
    const JsonArray& context = terms.find("context")->items();
    ASSERT_EQ(context.size(), 442u);
    std::set<std::string> tags;
    int runs = 0;
    for (std::size_t i = 0; i < context.size(); ++i) {
        tags.insert(context[i].find("tag")->as_string());
        runs += i == 0 || context[i].find("tag")->as_string() != context[i - 1].find("tag")->as_string();
    }
    EXPECT_EQ(tags.size(), 57u);
    EXPECT_EQ(runs, 80);
    EXPECT_EQ(write_json(context.front()), R"({"phrase":"moon","tag":"non_earth"})");
    EXPECT_EQ(write_json(context[16]), R"({"phrase":"perpendicular","tag":"oblique_force"})");
    EXPECT_EQ(write_json(context[21]), R"({"phrase":"thrown straight up","tag":"thrown_up"})");
    EXPECT_EQ(write_json(context.back()), R"({"phrase":"elliptical orbit","tag":"orbit"})");

    const JsonArray& implied = terms.find("implied")->items();
    ASSERT_EQ(implied.size(), 20u);
    // Values keep their written text: 0 and 90 stay integers, gravity keeps its digits.
    EXPECT_EQ(write_json(implied[0]),
              R"({"kind":"speed","phrase":"from rest","role":"initial","unit":"m/s","value":0})");
    EXPECT_EQ(write_json(implied[5]),
              R"({"kind":"angle","phrase":"perpendicular","role":"plain","unit":"deg","value":90})");
    EXPECT_EQ(implied[6].find("value")->number_text(), "9.80665");
    EXPECT_EQ(implied[19].find("phrase")->as_string(), "comes to a hover");

    EXPECT_EQ(write_json(*terms.find("kind_tags")),
              R"({"angle":"oblique_force","angular_acceleration":"rotating","angular_momentum":"rotating",)"
              R"("flow_rate":"flow","force":"force_stated","moment_of_inertia":"rotating"})");
    const auto refine = texts(*terms.find("refine"));
    ASSERT_EQ(refine.size(), 46u);
    EXPECT_EQ(refine.front(), "acceleration due to gravity");
    EXPECT_EQ(refine.back(), "voltage on");
    EXPECT_EQ(texts(*terms.find("role_default_tags")).size(), 16u);
    EXPECT_EQ(texts(*terms.find("sign")),
              (std::vector<std::string>{"brakes at", "decelerat", "slow down at", "slow down by", "slowing down at",
                                        "slows down at", "slows down by"}));
    EXPECT_TRUE(terms.find("unsupported")->items().empty());
}

// ---- capabilities ------------------------------------------------------------------------

// The pack's declared inputs and the dispatcher's bindings are two descriptions of one
// call: a symbol, order or optional flag that differs would bind the wrong value or let
// the runner pass a request the procedure cannot run.
TEST(AstronomyPack, ProceduresAreTheBuiltCapabilitiesWithTheDispatchersInputs) {
    std::set<std::string> in_pack;
    std::string previous;
    for (const Procedure& proc : pack().procedures) {
        EXPECT_LT(previous, proc.key) << "procedures stand in key order";
        previous = proc.key;
        in_pack.insert(proc.key);
        const Capability* row = find_capability_entry(proc.key);
        ASSERT_NE(row, nullptr) << proc.key;
        ASSERT_EQ(proc.inputs.size(), row->inputs.size()) << proc.key;
        for (std::size_t i = 0; i < proc.inputs.size(); ++i) {
            EXPECT_EQ(proc.inputs[i].symbol, row->inputs[i].symbol) << proc.key << " input " << i;
            EXPECT_EQ(proc.inputs[i].required, row->inputs[i].fallback == InputDefault::Required)
                << proc.key << " input " << proc.inputs[i].symbol;
        }
        EXPECT_TRUE(std::ranges::any_of(proc.outputs, [&](const OutputSpec& o) { return o.symbol == proc.primary; }))
            << proc.key;
    }
    for (const Capability& row : capability_table())
        EXPECT_TRUE(in_pack.contains(std::string(row.key))) << row.key << " is built but not in the pack";
}

// ---- output meanings -----------------------------------------------------------------------

// The units that output meanings name, by the words they use ("distance in parsecs",
// "hour angle at setting (hours)"), longest first so that "km/s/Mpc" is not read as
// "km/s". A unit text of "" is a unit known only by its name: magnitudes, and sidereal
// hours, which are not the hours of the unit table.
struct NamedUnitWords {
    const char* words;
    const char* unit;
};
constexpr NamedUnitWords unit_words[] = {
    {"arcseconds per pixel", "arcsec"}, {"kpc per arcsecond", "kpc/arcsec"}, {"astronomical units", "au"},
    {"cubic gigaparsecs", "Gpc^3"},     {"solar luminosities", "Lsun"},      {"parts per million", ""},
    {"sidereal hours", ""},             {"decimal hours", "h"},              {"solar masses", "Msun"},
    {"solar radii", "Rsun"},            {"nanopascals", "nPa"},              {"light-years", "ly"},
    {"arcminutes", "arcmin"},           {"arcseconds", "arcsec"},            {"millimetres", "mm"},
    {"kilometres", "km"},               {"magnitudes", ""},                  {"nanometres", "nm"},
    {"km/s/Mpc", "km/s/Mpc"},           {"degrees", "deg"},                  {"parsecs", "pc"},
    {"metres", "m"},                    {"J/m^3", "J/m^3"},                  {"rad/s", "rad/s"},
    {"hours", "h"},                     {"years", "yr"},                     {"days", "d"},
    {"km/s", "km/s"},                   {"Gyr", "Gyr"},                      {"Mpc", "Mpc"},
    {"mag", ""},
};

// The unit a meaning names: words of the table right after "in " or "(", and ending
// there (at the end, a blank, ")" or ";"). None when it names no unit.
const NamedUnitWords* named_unit_of(std::string_view meaning) {
    for (const NamedUnitWords& w : unit_words)
        for (std::string_view lead : {"in ", "("}) {
            const std::string with_lead = std::string(lead) + w.words;
            for (std::size_t at = meaning.find(with_lead); at != std::string_view::npos;
                 at = meaning.find(with_lead, at + 1)) {
                const std::size_t end = at + with_lead.size();
                if (end == meaning.size() || std::string_view(" );").find(meaning[end]) != std::string_view::npos)
                    return &w;
            }
        }
    return nullptr;
}

// Every output's meaning names the quantity its value is in: a value in SI is described
// in its kind's unit or in none ("plasma frequency in rad/s" only for a value in rad/s),
// and a pure number in the unit it is counted in, which its sibling in SI confirms
// (d_pc, the distance in parsecs, is the distance d divided by a parsec). The phrase of a
// solved answer is the meaning of the value it stands beside.
TEST(AstronomyPack, EveryOutputMeaningNamesTheUnitOfItsValue) {
    const Model& model = astronomy_model();
    std::size_t siblings = 0;
    for (const Procedure& proc : model.procedures) {
        const Json* form = nullptr;
        for (const Json& f : model.forms)
            if (const Json* key = f.find("key"); key && key->is_string() && key->as_string() == proc.key) {
                form = &f;
                break;
            }
        ASSERT_NE(form, nullptr) << proc.key;
        const Json request = Json::object({{"key", Json::string(proc.key)}, {"inputs", *form->find("inputs")}});
        auto reply = parse_json(compute_json(model, write_json(request)));
        ASSERT_TRUE(reply && reply->find("outcome")->as_string() == "SOLVED") << proc.key;

        // The SI value of every input and output, by symbol.
        std::map<std::string, double> value;
        for (const char* list : {"si", "values"})
            if (const Json* rows = reply->find(list))
                for (const Json& row : rows->items())
                    if (row.items()[1].is_number())
                        value[row.items()[0].as_string()] = *json_number_f64(row.items()[1].number_text());
        auto kind_of = [&](const std::string& symbol) -> const Kind* {
            std::string kind;
            for (const InputSpec& in : proc.inputs)
                if (in.symbol == symbol) kind = in.kind;
            for (const OutputSpec& out : proc.outputs)
                if (out.symbol == symbol) kind = out.kind;
            auto found = model.kinds.find(kind);
            return found == model.kinds.end() ? nullptr : &found->second;
        };

        for (const OutputSpec& out : proc.outputs) {
            const std::string where = proc.key + " " + out.symbol + " '" + out.meaning + "'";
            const NamedUnitWords* named = named_unit_of(out.meaning);
            std::optional<Unit> unit;
            if (named && *named->unit) {
                auto parsed = parse_unit(named->unit);
                ASSERT_TRUE(parsed) << where;
                unit = *parsed;
            }
            if (const Kind* kind = kind_of(out.symbol)) {
                // A value in SI: a unit the meaning names is the kind's own.
                if (named) {
                    ASSERT_TRUE(unit) << where;
                    EXPECT_TRUE(same_dimension(*unit, kind->dim) && unit->scale == 1.0) << where << " is in " << kind->unit;
                }
                continue;
            }
            // A pure number X_<unit> counted in the unit its meaning names: the symbol
            // says that unit too, and X, the same quantity in SI, confirms the value.
            if (!named) continue;
            const double scale = unit ? unit->scale : std::string_view(named->words) == "parts per million" ? 1e-6 : 0.0;
            for (std::size_t cut = out.symbol.rfind('_'); cut != std::string::npos && cut > 0;
                 cut = out.symbol.rfind('_', cut - 1)) {
                std::string suffix = out.symbol.substr(cut + 1);
                std::ranges::replace(suffix, '_', '/');
                const std::map<std::string, std::string> spelt = {{"days", "d"}, {"Gpc3", "Gpc^3"}, {"ppm", "1e-6"}};
                if (auto alias = spelt.find(suffix); alias != spelt.end()) suffix = alias->second;
                const double suffix_scale = suffix == "1e-6" ? 1e-6 : parse_unit(suffix) ? parse_unit(suffix)->scale : 0.0;
                if (scale == 0.0 || suffix_scale != scale) continue;
                if (unit && !same_dimension(*parse_unit(suffix), unit->dim)) continue;
                const std::string base = out.symbol.substr(0, cut);
                if (!value.contains(base) || !value.contains(out.symbol)) continue;
                if (const Kind* kind = kind_of(base)) {
                    EXPECT_TRUE(unit && same_dimension(*unit, kind->dim)) << where << " beside " << base;
                }
                EXPECT_NEAR(value[out.symbol] * scale, value[base], 1e-9 * std::abs(value[base])) << where;
                ++siblings;
                break;
            }
        }

        const Json* phrase = reply->find("phrase");
        const OutputSpec* primary = nullptr;
        for (const OutputSpec& out : proc.outputs)
            if (out.symbol == proc.primary) primary = &out;
        ASSERT_TRUE(phrase && primary) << proc.key;
        EXPECT_EQ(phrase->as_string(), primary->meaning) << proc.key;
        if (const Kind* kind = kind_of(proc.primary); kind && named_unit_of(phrase->as_string())) {
            auto unit = parse_unit(named_unit_of(phrase->as_string())->unit);
            EXPECT_TRUE(unit && same_dimension(*unit, kind->dim)) << proc.key << ": '" << phrase->as_string() << "'";
        }
    }
    EXPECT_GE(siblings, 40u) << siblings;
}

}  // namespace
}  // namespace vel::astro
