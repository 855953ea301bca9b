// Capability search and question routing as the desktop uses them: ranked hits with the
// catalogue's titles and topics, kept in a one-entry cache for the search box that asks on
// every frame, and a question in words routed to a capability with its form texts, or to
// a notice with the closest capabilities.
#pragma once

#include "data/data.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vel::desk {

struct SearchHit {
    std::string model;       // the model's id ("astronomy")
    std::string model_name;  // its display name in the catalogue; the id without one
    std::string key;
    std::string title;
    std::string topic;
    float score = 0;
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// The engine's ranked search: JSON text of at most `limit` hits.
using EngineSearch = std::function<std::string(std::string_view query, std::size_t limit)>;

// The hits for a query, best first, at most `limit`; empty for a blank query. The last
// completed search is kept process-wide and answered again without the engine while the
// query (leading white space removed) and the limit stay the same.
std::vector<SearchHit> search_model(std::string_view query, std::size_t limit);
// The same with another engine search (the built-in model's by default).
std::vector<SearchHit> search_model(std::string_view query, std::size_t limit, const EngineSearch& engine);
// A hit with its title, topic and model name from the catalogue; the engine's name (or the
// key) and topic for a capability the catalogue does not list.
SearchHit hit_from_engine(std::string_view model_id, std::string_view key, std::string_view name, float score,
                          std::string_view topic);
// Score descending, then model and key ascending in byte order; stable.
void sort_search_hits(std::vector<SearchHit>& hits);
// The hits of an engine reply text, sorted and cut to `limit`; empty when it is not an array.
std::vector<SearchHit> search_hits_from_reply(std::string_view reply, std::size_t limit);

// ---- question routing ------------------------------------------------------------------------

// A notice above the page for a question that named no capability.
struct HomeNotice {
    std::string message;
    std::vector<SearchHit> hits;  // at most 6
};

// One input the reader placed, as the form shows it.
struct RoutedInput {
    std::string symbol;
    std::string value;
    std::string unit;
    friend bool operator==(const RoutedInput&, const RoutedInput&) = default;
};

struct RoutedQuestion {
    SearchHit hit;
    std::vector<RoutedInput> inputs;    // in the reply's order
    std::vector<SearchHit> alternatives;  // at most 6, score 0, never the routed one, no repeats
    std::string outcome;
    std::string message;
    std::vector<std::string> needs;
    std::optional<std::string> target;
    bool solved = false;
    // The (trimmed) question it reads, for reading it again as another capability.
    std::string question;
    // The reply's "unplaced": the numbers and lists the question states that no input of a
    // reading that stops at the form holds, as the question writes them. The reader decides
    // them; the window only shows them.
    std::vector<std::string> unplaced;
    // The reply's "set_aside": the numbers an answer does not use, each with what the reader read
    // it as ("30 nT (a supposed case)"), or with no kind where it could not tell.
    std::vector<std::string> set_aside;
};

using RouteResult = std::variant<HomeNotice, RoutedQuestion>;

// Reads a question with the built-in model on the calling thread (a complete reading is
// solved there) and routes it. Never fails.
RouteResult route_question(std::string_view question);

// A question in words that the built-in model answers, to show a new user what to type:
// the first documented question with a solved answer, asked as a question, of the first
// capability of the catalogue; that capability's worked question when it has none of those;
// empty when neither exists. Read once from the model and the catalogue.
const std::string& example_question();
std::string example_question(const std::vector<IndexModel>& catalogue, const Pack& pack, const ModelDoc& doc);
// Routes a reply of the question reader for the (trimmed) question it answers.
RouteResult route_reply(const Json& reply, std::string_view question);
// The question read as the capability `key` of the built-in model alone (the user chose it
// among the other readings), solved when that reading is complete: its inputs as form
// texts, its outcome, message, needs and the values it could not place. A key the model
// lacks, or a question the reader refuses, gives a reading without inputs, not solved,
// with the reader's message.
RoutedQuestion read_question_as(std::string_view question, std::string_view key);
// The same from a reply of the reader for that key.
RoutedQuestion reading_as_reply(const Json& reply, std::string_view question, std::string_view key);
// The form texts of an input value the reader placed: "3 kg" gives 3 and kg.
RoutedInput routed_input(std::string symbol, const Json& value);

}  // namespace vel::desk
