// Whether a word of a question is English: Debian's American and British hunspell dictionaries,
// each of which knows words the other lacks ("colour" and "color", "metre" and "meter", "whilst",
// "gotten"). Only whether a word is a word is asked of them here; what a word may be said of a value
// is the accounting's own business.
//
// The dictionaries are read once per process, on the first look-up or on the warm-up thread of
// the window, and never change after. They are read into the compact form of affix_dictionary.hpp,
// which answers as hunspell does in a twelfth of hunspell's memory and needs no lock; an affix file it
// does not follow is left to hunspell itself, whose checker keeps scratch state while it checks a
// word, so that its look-ups go through one lock. Each thread keeps the words it has asked about
// already, which makes a question read again and again cost no look-up at all.
#include "ask/ask.hpp"
#include "spelling/affix_dictionary.hpp"

#include <hunspell/hunspell.hxx>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace vel {
namespace {

// Where Debian's hunspell-en-us and hunspell-en-gb packages put their dictionaries.
constexpr const char* dictionary_dir = "/usr/share/hunspell";
constexpr const char* dictionary_names[] = {"en_US", "en_GB"};

struct Dictionaries {
    std::unique_ptr<spelling::AffixDictionaries> compact;
    std::vector<std::unique_ptr<Hunspell>> checkers;  // where the compact reader declined
    std::string problem;  // why a dictionary is missing, "" when both are read
    std::mutex lock;
};

std::atomic<bool> read_already{false};

Dictionaries& dictionaries() {
    static Dictionaries d;
    static std::once_flag once;
    std::call_once(once, [] {
        // (A switch to see how the reader behaves on a machine without the dictionaries: it can only
        // make the reader refuse more, never read more.)
        if (const char* off = std::getenv("VEL_NO_DICTIONARY"); off != nullptr && *off != '\0' && *off != '0') {
            d.problem = "the English dictionaries are switched off (VEL_NO_DICTIONARY)";
            read_already.store(true, std::memory_order_release);
            return;
        }
        std::vector<std::string> missing;
        std::vector<spelling::AffixDictionaries::Files> files;
        for (const char* name : dictionary_names) {
            const std::string base = std::string(dictionary_dir) + "/" + name;
            std::error_code error;
            if (!std::filesystem::is_regular_file(base + ".aff", error) ||
                !std::filesystem::is_regular_file(base + ".dic", error)) {
                missing.push_back(base + ".dic");
                continue;
            }
            files.push_back({base + ".aff", base + ".dic"});
        }
        if (!missing.empty()) {
            std::string list;
            for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
            d.problem = "the English dictionary is not installed (" + list +
                        "; Debian's hunspell-en-us and hunspell-en-gb packages)";
            // Half a dictionary is not the dictionary: the reader stays on the safe side.
            read_already.store(true, std::memory_order_release);
            return;
        }
        // (Read on a thread of its own, so that the small blocks of the reading, and hunspell's many
        // where it reads them, sit in that thread's heap and not among the reader's, whose every
        // allocation would get slower for them.)
        std::string why;
        std::thread([&] { d.compact = spelling::AffixDictionaries::read(files, why); }).join();
        // (The reading's blocks of a moment are free again: their pages go back now, with those of
        // whatever else was freed before, instead of staying in a heap.)
        if (d.compact) ::malloc_trim(0);
        if (!d.compact) {
            for (const auto& f : files) {
                std::unique_ptr<Hunspell> checker;
                std::thread([&] { checker = std::make_unique<Hunspell>(f.aff.c_str(), f.dic.c_str()); }).join();
                d.checkers.push_back(std::move(checker));
            }
        }
        read_already.store(true, std::memory_order_release);
    });
    return d;
}

}  // namespace

void load_english_dictionary() { (void)dictionaries(); }

const std::string& english_dictionary_problem() { return dictionaries().problem; }

const std::string* english_dictionary_problem_if_read() {
    return read_already.load(std::memory_order_acquire) ? &dictionaries().problem : nullptr;
}

bool english_word(std::string_view word) {
    // Only words hunspell can judge: letters, with an apostrophe or a hyphen inside.
    if (word.empty() || word.size() > 64) return false;
    thread_local std::unordered_map<std::string, bool, TextHash, std::equal_to<>> seen;
    if (const auto it = seen.find(word); it != seen.end()) return it->second;
    Dictionaries& d = dictionaries();
    bool found = false;
    if (d.compact) {
        found = d.compact->spelled(word);
    } else if (!d.checkers.empty()) {
        const std::string w(word);
        std::lock_guard guard(d.lock);
        for (const auto& checker : d.checkers)
            if ((found = checker->spell(w))) break;
    }
    // (Bounded: a thread that reads many questions forgets and starts again.)
    if (seen.size() >= 65536) seen.clear();
    seen.emplace(std::string(word), found);
    return found;
}

}  // namespace vel
