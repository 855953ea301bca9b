// Whether a word is English, as the question reader asks it (`english_word`), against hunspell
// itself with Debian's American and British dictionaries (linked into this test only): the same
// answer on every token of the written question sets and of the word lists the reader is tried
// with, in every shape the reader asks about it. The dictionaries' own stems, affixes and odd
// inputs are compared where the compact dictionaries live (the engine's spelling test). A missing
// dictionary fails it.
#include "ask/ask.hpp"
#include "json/json.hpp"
#include "search/search.hpp"

#include <hunspell/hunspell.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

using namespace vel;

struct Files {
    std::string aff, dic;
};

const std::string dictionary_dir = "/usr/share/hunspell";
const char* const dictionary_names[] = {"en_US", "en_GB"};

std::vector<Files> debian_files() {
    std::vector<Files> files;
    for (const char* name : dictionary_names)
        files.push_back({dictionary_dir + "/" + name + ".aff", dictionary_dir + "/" + name + ".dic"});
    return files;
}

bool have_debian_files() {
    for (const auto& f : debian_files())
        if (!std::filesystem::is_regular_file(f.aff) || !std::filesystem::is_regular_file(f.dic)) return false;
    return true;
}

#define REQUIRE_DICTIONARIES()                                                                                       \
    ASSERT_TRUE(have_debian_files()) << "the reference needs " << dictionary_dir                                     \
                                     << "/en_US.{aff,dic} and en_GB.{aff,dic} (Debian's hunspell-en-us and "          \
                                        "hunspell-en-gb, which scripts/setup installs)"

// Hunspell with both dictionaries: the answer the reader gave before it kept them itself.
struct Reference {
    std::vector<std::unique_ptr<Hunspell>> checkers;
    explicit Reference(const std::vector<Files>& files) {
        for (const auto& f : files) checkers.push_back(std::make_unique<Hunspell>(f.aff.c_str(), f.dic.c_str()));
    }
    bool by(std::size_t d, const std::string& w) const { return checkers[d]->spell(w); }
    bool any(const std::string& w) const {
        for (std::size_t d = 0; d < checkers.size(); ++d)
            if (by(d, w)) return true;
        return false;
    }
};

const Reference& debian_reference() {
    static const Reference r(debian_files());
    return r;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void collect_strings(const Json& v, std::vector<std::string>& out) {
    if (v.is_string()) out.push_back(v.as_string());
    else if (v.is_array())
        for (const Json& item : v.items()) collect_strings(item, out);
    else if (v.is_object())
        for (const auto& [key, item] : v.members()) collect_strings(item, out);
}

std::string ascii_upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string ascii_capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// The shapes in which the reader asks about a word token: as written and lower-cased, in capitals
// and capitalised (a heading, a sentence's start), without a possessive ending, and each part of it
// between hyphens and apostrophes.
void add_shapes(const QuestionToken& t, std::set<std::string>& out) {
    for (const std::string& w : {t.text, t.lower}) {
        out.insert(w);
        out.insert(ascii_upper(w));
        out.insert(ascii_capitalised(w));
        for (std::string_view end : {"'s", "\u2019s", "'"})
            if (w.size() > end.size() && w.ends_with(end)) out.insert(w.substr(0, w.size() - end.size()));
        for (char sep : {'-', '\''})
            for (std::string_view part : split_at(w, sep)) out.insert(std::string(part));
    }
    std::string bare = t.lower;
    std::erase(bare, '\'');
    out.insert(bare);
}

// Every token of the written question sets, of the reader's slot words and of the stress pass's
// friendly words, in every shape.
std::set<std::string> reader_tokens(std::size_t& texts) {
    std::vector<std::string> sources;
    const std::string written = std::string(VEL_ASTRONOMY_DIR) + "/tests/written";
    std::vector<std::string> sets;
    for (const auto& entry : std::filesystem::directory_iterator(written)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("set_") && name.ends_with(".json")) sets.push_back(entry.path().string());
    }
    std::sort(sets.begin(), sets.end());
    EXPECT_GE(sets.size(), 10u) << "the written question sets in " << written;
    for (const std::string& path : sets) {
        auto doc = parse_json(read_text(path));
        EXPECT_TRUE(doc.has_value()) << path;
        if (!doc || !doc->is_array()) continue;
        for (const Json& item : doc->items())
            if (const Json* q = item.find("q"); q && q->is_string()) sources.push_back(q->as_string());
    }
    for (const std::string& path : {written + "/slot_words.json",
                                    std::string(VEL_ASTRONOMY_DIR) + "/../tools/vel-stress/friendly_words.json"}) {
        auto doc = parse_json(read_text(path));
        EXPECT_TRUE(doc.has_value()) << path;
        if (doc) collect_strings(*doc, sources);
    }
    texts = sources.size();
    std::set<std::string> out;
    for (const std::string& s : sources)
        for (const QuestionToken& t : tokenize_question(s))
            if (t.kind == token_word) add_shapes(t, out);
    return out;
}

TEST(EnglishWords, EveryTokenTheReaderReadsAsHunspell) {
    REQUIRE_DICTIONARIES();
    std::size_t texts = 0;
    const std::set<std::string> tokens = reader_tokens(texts);
    ASSERT_GT(tokens.size(), 5000u);
    const Reference& ref = debian_reference();
    std::size_t english = 0, differ = 0;
    for (const std::string& w : tokens) {
        const bool want = !w.empty() && w.size() <= 64 && ref.any(w);
        const bool got = english_word(w);
        english += want;
        if (got != want && ++differ <= 20) ADD_FAILURE() << "\"" << w << "\": hunspell " << want << ", reader " << got;
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(english_dictionary_problem(), "");
    std::printf("%zu texts, %zu distinct token shapes (%zu English), %zu differ\n", texts, tokens.size(), english, differ);
}

}  // namespace
