// The compact affix dictionaries against hunspell itself with Debian's American and British
// dictionaries (linked into this test only): the same answer on every stem of both lists with its
// capitals, on affixed forms, compounds, breaks and odd inputs, and on a small dictionary of our own
// for the rules of a list's order. A missing dictionary fails them.
#include "spelling/affix_dictionary.hpp"

#include <hunspell/hunspell.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vel;
using spelling::AffixDictionaries;

const std::string dictionary_dir = "/usr/share/hunspell";
const char* const dictionary_names[] = {"en_US", "en_GB"};

std::vector<AffixDictionaries::Files> debian_files() {
    std::vector<AffixDictionaries::Files> files;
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
    explicit Reference(const std::vector<AffixDictionaries::Files>& files) {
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

const AffixDictionaries& debian_compact() {
    static const std::unique_ptr<AffixDictionaries> d = [] {
        std::string why;
        auto out = AffixDictionaries::read(debian_files(), why);
        EXPECT_NE(out, nullptr) << why;
        return out;
    }();
    return *d;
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

TEST(AffixDictionaries, TheDebianDictionariesAreKeptCompactly) {
    REQUIRE_DICTIONARIES();
    std::string why;
    const auto d = AffixDictionaries::read(debian_files(), why);
    ASSERT_NE(d, nullptr) << "the reader declines Debian's dictionaries and would fall back to hunspell: " << why;
    EXPECT_EQ(d->dictionaries(), 2u);
    // What keeps the window within its memory: hunspell's objects hold some 18 MB of these words.
    EXPECT_LT(d->bytes(), 2u * 1024 * 1024);
}

// Each dictionary on its own, on every stem it lists, lower-cased, in capitals and capitalised.
TEST(AffixDictionaries, EveryStemAndItsCapitalsAsHunspell) {
    REQUIRE_DICTIONARIES();
    const Reference& ref = debian_reference();
    const AffixDictionaries& compact = debian_compact();
    std::size_t compared = 0, differ = 0;
    const auto files = debian_files();
    for (std::size_t d = 0; d < files.size(); ++d) {
        std::ifstream in(files[d].dic);
        std::string line;
        std::getline(in, line);  // the count
        while (std::getline(in, line)) {
            std::string w = line.substr(0, line.find_first_of("/\t"));
            for (const std::string& v : {w, ascii_upper(w), ascii_capitalised(w), std::string(w + "'s")}) {
                ++compared;
                if (ref.by(d, v) != compact.spelled_by(static_cast<unsigned>(d), v) && ++differ <= 20)
                    ADD_FAILURE() << files[d].dic << " \"" << v << "\": hunspell " << ref.by(d, v);
            }
        }
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(compared, 600000u);
    std::printf("%zu stem shapes compared, %zu differ\n", compared, differ);
}

// Affixed forms of every tenth stem, compounds of numbers, hyphens, abbreviations, apostrophes,
// the odd inputs hunspell has rules of its own for, and words with a byte changed.
TEST(AffixDictionaries, AffixesCompoundsBreaksAndOddInputsAsHunspell) {
    REQUIRE_DICTIONARIES();
    const Reference& ref = debian_reference();
    const AffixDictionaries& compact = debian_compact();
    std::vector<std::string> words = {
        "", ".", "...", " colour", "<?xml?>", "-", "--", "colour-", "-colour", "colour--grey", "a-b-c-d-e-f-g-h-i-j-k",
        "well-known", "WELL-KNOWN", "Well-Known", "colour-color", "1st", "21st", "22nd", "113th", "11th", "12TH", "2th",
        "1th", "101St", "0th", "1,000.5", "1..2", "-5", "3-4", "e.g.", "etc", "etc.", "ETC.", "Mr", "Mr.", "MR.", "o'clock",
        "O'CLOCK", "O'Clock", "don\u2019t", "DON\u2019T", "isn't", "ISN'T", "NASA", "Nasa", "NASA'S", "nasa", "iPod",
        "IPOD", "Ipod", "McDonald", "MCDONALD", "Mcdonald", "OpenOffice.org", "OPENOFFICE.ORG", "caf\u00e9", "CAF\u00c9",
        "Caf\u00e9", "\u00c5ngstr\u00f6m", "\u00c5NGSTR\u00d6M", "na\u00efve", "NA\u00cfVE", "\u03b1", "\u0391",
        "colour\xf0\x9f\x98\x80", "colour\xc3", "\xc3\xa9t\xc3\xa9", "\xe2\x84\xaa" "elvin", "\xc4\xb0stanbul",
        "colour\xe2\x80\x99s", "unhappy", "UNHAPPINESS", "reopen", "Reopened", "unreopenable"};
    const auto files = debian_files();
    for (std::size_t d = 0; d < files.size(); ++d) {
        std::ifstream in(files[d].dic);
        std::string line;
        std::getline(in, line);
        for (std::size_t n = 0; std::getline(in, line); ++n) {
            if (n % 10 != 0) continue;
            const std::string w = line.substr(0, line.find_first_of("/\t"));
            for (const char* end : {"s", "es", "ed", "ing", "ly", "er", "est", "ness", "ment", "ation", "'s", "s'", "."})
                words.push_back(w + end);
            for (const char* start : {"un", "re", "in", "dis", "non"}) words.push_back(start + w);
            words.push_back(ascii_upper(w) + "'S");
            words.push_back("re" + w + "ed");
            words.push_back(w + "-" + w);
        }
    }
    // Stems with a byte put in, taken out or changed, bytes of broken UTF-8, curly apostrophes,
    // dots, digits and blanks among them: the paths of hunspell's that no listed word takes.
    const std::string alphabet = std::string("aeiosyCLNT'-., 09") + "\xc3\xa9\x80\xe2\x80\x99\xf0\x9f\xff\xc4\xb0";
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const std::size_t listed = words.size();
    for (std::size_t n = 0; n < 20000; ++n) {
        std::string w = words[next(static_cast<std::uint32_t>(listed))];
        const std::size_t at = w.empty() ? 0 : next(static_cast<std::uint32_t>(w.size()));
        switch (next(3)) {
        case 0:
            w.insert(at, 1, alphabet[next(static_cast<std::uint32_t>(alphabet.size()))]);
            break;
        case 1:
            if (!w.empty()) w.erase(at, 1);
            break;
        default:
            if (!w.empty()) w[at] = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
        }
        words.push_back(w);
    }
    std::size_t differ = 0;
    for (const std::string& w : words)
        for (std::size_t d = 0; d < files.size(); ++d)
            if (ref.by(d, w) != compact.spelled_by(static_cast<unsigned>(d), w) && ++differ <= 20)
                ADD_FAILURE() << files[d].dic << " \"" << w << "\": hunspell " << ref.by(d, w);
    EXPECT_EQ(differ, 0u);
    std::printf("%zu affixed and odd words compared in each dictionary, %zu differ\n", words.size(), differ);
}

// A dictionary of our own, in a temporary folder: the rules hunspell applies to a word list's own
// order (a hidden capitalised stem and a listed one of the same word, homonyms), prefixes and
// suffixes with conditions, cross products, and compounds by rule, each against hunspell.
class FixtureDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vel-dict-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    AffixDictionaries::Files write(const std::string& aff, const std::string& dic) {
        AffixDictionaries::Files f{(dir_ / "x.aff").string(), (dir_ / "x.dic").string()};
        std::ofstream(f.aff) << aff;
        std::ofstream(f.dic) << dic;
        return f;
    }
    std::filesystem::path dir_;
};

TEST_F(FixtureDictionary, ListOrderConditionsCrossProductsAndCompoundsAsHunspell) {
    const auto files = write(
        "SET UTF-8\nICONV 1\nICONV \u2019 '\nONLYINCOMPOUND c\nCOMPOUNDMIN 1\nCOMPOUNDRULE 2\nCOMPOUNDRULE n*1t\n"
        "COMPOUNDRULE n*mp\n"
        "PFX U Y 1\nPFX U 0 un .\n"
        "PFX R N 2\nPFX R 0 re [^e]\nPFX R 0 re- e\n"
        "SFX S Y 4\nSFX S y ies [^aeiou]y\nSFX S 0 s [aeiou]y\nSFX S 0 es [sxz]\nSFX S 0 s [^sxyz]\n"
        "SFX D Y 3\nSFX D 0 d e\nSFX D y ied [^aeiou]y\nSFX D 0 ed [^ey]\n"
        "SFX M Y 1\nSFX M 0 's .\n"
        "SFX G Y 2\nSFX G e ing e\nSFX G 0 ing [^e]\n",
        "20\nNASA/M\nNasa\nIBM/MS\niPod/S\nMcDonald/M\nfly/SDG\ncopy/SDGU\nhappy/U\nedit/RDG\nelect/RDG\nbox/S\n"
        "tie/DG\n0/nm\n1/n1\n2/nm\n1st/p\n2nd/p\n1th/tc\n2th/tc\n0th/pt\ncafé/S\nNaïve\n");
    std::string why;
    const auto compact = AffixDictionaries::read(std::span(&files, 1), why);
    ASSERT_NE(compact, nullptr) << why;
    Hunspell ref(files.aff.c_str(), files.dic.c_str());
    std::vector<std::string> words;
    for (const char* w : {"NASA", "Nasa", "nasa", "NASA's", "NASA'S", "Nasa's", "nasa's", "IBM", "IBMs", "IBM's", "Ibm",
                          "IBMS", "iPod", "iPods", "IPODS", "Ipods", "McDonald's", "MCDONALD'S", "Mcdonald's", "flies",
                          "flys", "flied", "flying", "copies", "uncopied", "uncopying", "uncopies", "UNCOPIED",
                          "Uncopied", "unhappy", "unhappies", "reedit", "re-edit", "reedited", "reelect", "re-elect",
                          "re-elected", "boxes", "boxs", "tied", "tying", "tieing", "cafés", "CAFÉS", "Cafés", "naïve",
                          "NAÏVE", "0th", "10th", "11th", "12th", "21st", "22nd", "1th", "2th", "111th", "2021st",
                          "1112th", "1ST", "copy\u2019s", "fly-box", "box-fly", "Fly-Box", "copy-nasa", "NASA-copy", "uncopy",
                          "re-", "-edit"})
        words.push_back(w);
    std::size_t differ = 0;
    for (const std::string& w : words)
        if (ref.spell(w) != compact->spelled_by(0, w) && ++differ <= 20)
            ADD_FAILURE() << "\"" << w << "\": hunspell " << ref.spell(w);
    EXPECT_EQ(differ, 0u);
}

// An affix file with a directive the compact reader does not follow is declined with the reason,
// and the reader keeps hunspell for it.
TEST_F(FixtureDictionary, AnAffixFileWithDirectivesItDoesNotFollowIsDeclined) {
    for (const char* directive : {"KEEPCASE K", "FORBIDDENWORD F", "BREAK 1\nBREAK -", "FLAG long", "COMPOUNDFLAG X",
                                  "IGNORE a", "CHECKSHARPS", "NEEDAFFIX N"}) {
        const auto files = write(std::string("SET UTF-8\n") + directive + "\nSFX S Y 1\nSFX S 0 s .\n", "1\nword/S\n");
        std::string why;
        EXPECT_EQ(AffixDictionaries::read(std::span(&files, 1), why), nullptr) << directive;
        EXPECT_NE(why.find(std::string(directive).substr(0, std::string(directive).find_first_of(" \n"))),
                  std::string::npos)
            << why;
    }
    const auto latin = write("SET ISO8859-1\nSFX S Y 1\nSFX S 0 s .\n", "1\nword/S\n");
    std::string why;
    EXPECT_EQ(AffixDictionaries::read(std::span(&latin, 1), why), nullptr);
    EXPECT_NE(why.find("UTF-8"), std::string::npos) << why;
    const AffixDictionaries::Files missing{(dir_ / "none.aff").string(), (dir_ / "none.dic").string()};
    EXPECT_EQ(AffixDictionaries::read(std::span(&missing, 1), why), nullptr);
    EXPECT_NE(why.find("none.aff"), std::string::npos) << why;
}

}  // namespace
