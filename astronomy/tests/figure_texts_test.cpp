// The texts of the built-in model's figures read as a person reads them: a label that had
// to be shortened ends between two words (or two parts of a symbol), never inside one.
#include "astronomy.hpp"
#include "figures/figures.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

std::chrono::nanoseconds still_clock() { return std::chrono::nanoseconds(0); }

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words of a text: runs of letters, lower-cased (a byte beyond ASCII counts as a letter).
std::set<std::string> words_of(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u) || u >= 0x80) {
            word += static_cast<char>(std::tolower(u));
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    if (!word.empty()) words.insert(word);
    return words;
}

std::string unescaped(std::string text) {
    for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, entity.size(), c);
    return text;
}

// Where a text was cut: the word it ends with before the dots, when it ends inside a word;
// empty when the cut falls between words.
std::string last_word_before_dots(const std::string& text) {
    const std::size_t dots = text.find("...");
    if (dots == std::string::npos || dots == 0) return {};
    std::size_t start = dots;
    while (start > 0) {
        const unsigned char u = static_cast<unsigned char>(text[start - 1]);
        if (!(std::isalpha(u) || u >= 0x80)) break;
        --start;
    }
    std::string word = text.substr(start, dots - start);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// Every capability's worked example, its templates and their checks, and its worked
// questions that solve, as requests.
std::vector<std::pair<std::string, std::string>> requests_of_every_capability() {
    std::vector<std::pair<std::string, std::string>> out;  // key, request
    for (const Procedure& p : astronomy_model().procedures) {
        const auto source = parse_json(read_file(std::string(VEL_ASTRONOMY_DIR) + "/content/caps/" + p.key + ".json"));
        EXPECT_TRUE(source.has_value()) << p.key;
        if (!source) continue;
        auto add = [&](const Json* inputs) {
            if (!inputs || !inputs->is_object()) return;
            out.emplace_back(p.key, write_json(Json::object({{"key", Json::string(p.key)}, {"inputs", *inputs}, {"target", Json()}})));
        };
        add(source->find("example"));
        if (const Json* templates = source->find("templates"))
            for (const Json& t : templates->items()) {
                add(t.find("reading"));
                if (const Json* checks = t.find("checks"))
                    for (const Json& c : checks->items()) add(c.find("reading"));
            }
        if (const Json* questions = source->find("questions"))
            for (const Json& q : questions->items())
                if (q.find("outcome") && q.find("outcome")->as_string() == "SOLVED") add(q.find("reading"));
    }
    return out;
}

// Every text of every figure of every capability (and of requests whose bars were once
// labelled "energy_de..." and "most_prob..."): a text cut with "..." ends between words, so
// the word before the dots is whole, a word the capability or the figure itself uses.
TEST(FigureLabels, NoLabelIsCutInsideAWord) {
    auto requests = requests_of_every_capability();
    requests.emplace_back("magnetic_pressure", R"({"key":"magnetic_pressure","inputs":{"B":"50 nT"},"target":null})");
    requests.emplace_back("thermal_speed",
                          R"({"key":"thermal_speed","inputs":{"T":"5800 K","convention":"mean"},"target":null})");
    static const std::regex text_element(R"re(<text[^>]*>([^<]*)</text>)re");
    std::size_t figures = 0, cut = 0;
    std::set<std::string> labels;  // the whole texts of the two reproducing figures
    for (const auto& [key, request] : requests) {
        compute_json(astronomy_model(), request);
        const auto reply = parse_json(figures_json(astronomy_model(), request, still_clock));
        ASSERT_TRUE(reply && reply->is_array()) << request;
        const std::set<std::string> source = words_of(read_file(std::string(VEL_ASTRONOMY_DIR) + "/content/caps/" + key + ".json"));
        for (const Json& figure : reply->items()) {
            ++figures;
            const std::string svg = figure.find("svg")->as_string();
            std::vector<std::string> texts{figure.find("title")->as_string()};
            for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_element); it != std::sregex_iterator(); ++it)
                texts.push_back(unescaped((*it)[1]));
            std::set<std::string> known = source;
            for (const std::string& w : words_of(figure.find("caption")->as_string() + " " + request)) known.insert(w);
            for (const std::string& t : texts) {
                if (key == "magnetic_pressure" || key == "thermal_speed") labels.insert(t);
                if (t.find("...") == std::string::npos) continue;
                ++cut;
                const std::string word = last_word_before_dots(t);
                EXPECT_TRUE(word.empty() || known.count(word)) << request << ": \"" << t << "\" is cut inside a word";
            }
        }
    }
    EXPECT_GE(figures, 900u);
    RecordProperty("cut_texts", static_cast<int>(cut));
    EXPECT_TRUE(labels.count("energy_density")) << "the bar of magnetic_pressure's energy_density is labelled whole";
    EXPECT_TRUE(labels.count("most_probable")) << "the bar of thermal_speed's most_probable is labelled whole";
}

}  // namespace
}  // namespace vel::astro
