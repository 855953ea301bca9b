// Searches on many threads at once, starting from a cold question index, answer alike.
// (Its own test program, so that no earlier test has built the index.)
#include "astronomy.hpp"
#include "search/search.hpp"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

namespace vel::astro {
namespace {

TEST(SearchThreads, EightThreadsOnAColdIndexGetIdenticalReplies) {
    const Model& model = astronomy_model();
    const char* queries[] = {"absolute magnitude", "schwarzs", "the", "orbit speed of a planet", "magnitide", "pc"};
    constexpr int threads = 8;
    std::barrier start(threads);
    std::vector<std::vector<std::string>> replies(threads);
    {
        std::vector<std::jthread> searchers;
        for (int t = 0; t < threads; ++t)
            searchers.emplace_back([&, t] {
                start.arrive_and_wait();
                for (const char* q : queries) replies[t].push_back(search_capabilities(model, q, 60));
            });
    }
    for (int t = 1; t < threads; ++t) EXPECT_EQ(replies[t], replies[0]) << "thread " << t;
    EXPECT_NE(replies[0][0], "[]");
    // Later lookups all return one index, whichever thread's build won.
    EXPECT_EQ(question_index(model).get(), question_index(model).get());
}

}  // namespace
}  // namespace vel::astro
