/*
 * Checks how text with colour, size, bold and italic tags is split into runs that each carry one
 * colour, style and size. Parse takes the base size and colour, which text outside the tags keeps;
 * an opening tag changes that state and its closing tag brings back the outer one. Markup that is
 * not accepted has to survive as ordinary characters. Runs hold code points, so they are encoded
 * back to UTF-8 before being compared.
 */
#include "engine/text/RichText.h"

#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

using engine::Color;
using engine::FontStyle;
using engine::RichText;
using engine::TextRun;

namespace {
std::string Text(const TextRun& run) {
    return engine::utf8::Encode(run.text);
}
// A grey that no tag in these tests sets, so a run in the base colour cannot be mistaken for a
// tagged one.
const Color kBase{0.2f, 0.2f, 0.2f, 1};
}  // namespace

TEST(RichText, TagsChangeColourStyleAndSizeUntilClosed) {
    const auto runs =
        RichText::Parse("Sell <color=#FF0000>12</color> <b>now <size=48>!</size></b>", 32, kBase);
    // The space between the two tagged parts is a run of its own, and the last run sits inside
    // both b and size, so it carries both changes.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(Text(runs[0]), "Sell ");
    EXPECT_EQ(runs[0].color, kBase);
    EXPECT_EQ(Text(runs[1]), "12");
    EXPECT_EQ(runs[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(Text(runs[2]), " ");
    EXPECT_EQ(runs[2].color, kBase);
    EXPECT_EQ(Text(runs[3]), "now ");
    EXPECT_EQ(runs[3].style, FontStyle::Bold);
    EXPECT_EQ(runs[3].size, 32);
    EXPECT_EQ(Text(runs[4]), "!");
    EXPECT_EQ(runs[4].style, FontStyle::Bold);
    EXPECT_EQ(runs[4].size, 48);
}

TEST(RichText, NestedTagsRestoreTheOuterState) {
    const auto runs =
        RichText::Parse("<color=#00FF00>a<color=#0000FF>b</color>c</color>d<i>e</i>", 20, kBase);
    // The run "c" is the telling one: closing the inner tag must bring back green, not the base
    // colour.
    std::vector<std::pair<std::string, Color>> seen;
    for (const auto& r : runs)
        seen.emplace_back(Text(r), r.color);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("a"), Color(0, 1, 0, 1)));
    EXPECT_EQ(seen[1], std::make_pair(std::string("b"), Color(0, 0, 1, 1)));
    EXPECT_EQ(seen[2], std::make_pair(std::string("c"), Color(0, 1, 0, 1)));
    EXPECT_EQ(seen[3], std::make_pair(std::string("d"), kBase));
    EXPECT_EQ(runs[4].style, FontStyle::Italic);
}

TEST(RichText, UnknownOrMalformedMarkupStaysAsText) {
    struct Case {
        const char* markup;
        const char* shown;
    };
    // In order: an unknown tag, a bad hex digit, a negative size, a value on a tag that takes
    // none, loose angle brackets, a closing tag without an opening one, and a colour without a
    // value.
    const Case cases[] = {
        {"a<u>b</u>", "a<u>b</u>"},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
        {"<size=-3>x</size>", "<size=-3>x</size>"},
        {"<b=1>x", "<b=1>x"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"</b>x", "</b>x"},
        {"<color>x", "<color>x"},
    };
    for (const Case& c : cases) {
        const auto runs = RichText::Parse(c.markup, 20, kBase);
        std::string joined;
        // The runs are joined because only the visible text matters here, not how many pieces it
        // comes in.
        for (const auto& r : runs)
            joined += Text(r);
        EXPECT_EQ(joined, c.shown) << c.markup;
    }
}

TEST(RichText, DisabledParsingKeepsTagsAsOnePlainRun) {
    const auto runs = RichText::Parse("<b>点击</b>", 20, kBase, FontStyle::Normal, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Text(runs[0]), "<b>点击</b>");
    EXPECT_EQ(runs[0].style, FontStyle::Normal);
    // Empty input gives no runs at all, rather than one empty run.
    EXPECT_TRUE(RichText::Parse("", 20, kBase).empty());
}
