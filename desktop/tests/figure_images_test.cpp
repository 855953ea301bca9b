// The figures of an engine figures reply, drawn for the interface.
#include "compute/compute.hpp"

#include <gtest/gtest.h>

namespace vel::desk {
namespace {

// Builds one JSON element of a reply. The raw strings keep the backslashes, so the SVG's quotes
// arrive escaped for JSON. The slug and fill go in unescaped and must hold no quote or backslash.
std::string figure(std::string_view slug, std::string_view fill) {
    return R"({"slug":")" + std::string(slug) + R"(","title":"T )" + std::string(slug) +
           R"(","svg":"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 520 340\" width=\"520\" height=\"340\"><rect width=\"520\" height=\"340\" fill=\")" +
           std::string(fill) + R"(\"/></svg>","caption":"C"})";
}

TEST(FigureImages, EveryFigureInReplyOrder) {
    // The space and newline after the closing bracket are part of the case: trailing whitespace
    // must not spoil the reply.
    const auto figures = figure_images_from_reply("[" + figure("one", "#85828f") + "," + figure("two", "#e0306f") + "] \n", 2.0f, true);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].slug, "one");
    EXPECT_EQ(figures[0].title, "T one");
    EXPECT_EQ(figures[0].caption, "C");
    EXPECT_TRUE(figures[0].svg.starts_with("<svg"));
    ASSERT_TRUE(figures[0].image);
    // 520 units at scale 2 give 1040 pixels.
    EXPECT_EQ(figures[0].image->width, 1040u);
    // The rect covers the whole canvas, so the first byte is the fill's red: 0x85 in the document,
    // 0xb4 once recoloured.
    EXPECT_EQ(figures[0].image->pixels[0], 0xb4);  // drawn for the dark theme
    EXPECT_EQ(figures[1].slug, "two");
    ASSERT_TRUE(figures[1].image);
    // This fill's red stays 0xe0 even in the dark theme.
    EXPECT_EQ(figures[1].image->pixels[0], 0xe0);
}

TEST(FigureImages, RepliesThatAreNotFigureArrays) {
    EXPECT_TRUE(figure_images_from_reply("[]", 1.0f, false).empty());
    EXPECT_TRUE(figure_images_from_reply("", 1.0f, false).empty());
    // Unlike whitespace, other text after the array voids the whole reply.
    EXPECT_TRUE(figure_images_from_reply("[] x", 1.0f, false).empty());
    EXPECT_TRUE(figure_images_from_reply(R"({"slug":"a"})", 1.0f, false).empty());
    // An element without texts (or not an object) stays, with empty texts and no image.
    const auto odd = figure_images_from_reply(R"([{"title":5}, 7, {"svg":"not svg","slug":"s"}])", 1.0f, false);
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(odd[0].title, "");
    EXPECT_FALSE(odd[0].image);
    EXPECT_FALSE(odd[1].image);
    EXPECT_EQ(odd[2].slug, "s");
    EXPECT_FALSE(odd[2].image);
}

}  // namespace
}  // namespace vel::desk
