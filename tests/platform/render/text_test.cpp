// Rich text and the layout of labels.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Text3D.h"
#include "platform/render/TextLayout.h"

using namespace yr;

// Checks text in two stages: markup is turned into characters that each carry a colour, weight and
// size, and those are laid out as glyph quads in a block. The layout tests compare edges and
// heights in world units with a tolerance, since glyph shapes come from the font.
TEST(RichText, AppliesKnownTagsIgnoresUnknownOnesAndKeepsStrayBrackets) {
    struct Case {
        const char* input;
        const char* plain;
    } cases[] = {
        {"HELLO", "HELLO"},
        {"<color=#ff0000>RED</color> cat", "RED cat"},
        {"<b>bold</b> and <i>slanted</i>", "bold and slanted"},
        {"<size=150%>big</size><size=0.5>small</size>", "bigsmall"},
        {"<sprite=3>x<quad/></unknown>", "x"},
        {"a < b and c > d", "a < b and c > d"},
        {"<color=#ff0000>unclosed", "unclosed"},
        {"1 <3 you", "1 <3 you"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    // Covers the text alone; the styles that the tags leave behind are checked below.
    for (auto& c : cases) EXPECT_EQ(plainText(c.input), c.plain) << c.input;

    auto chars = styleText("a<color=red>b<b>c</b></color><size=2>d</size>", Color::white(), true);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0].color, Color::white());
    EXPECT_EQ(chars[1].color, Color::red());
    EXPECT_FALSE(chars[1].bold);
    EXPECT_TRUE(chars[2].bold);
    EXPECT_EQ(chars[2].color, Color::red());
    // Closing the colour tag brings back the base colour passed in, here white.
    EXPECT_EQ(chars[3].color, Color::white());
    EXPECT_EQ(chars[3].size, 2.0f);
    // A closing tag with nothing open changes nothing; a bad colour is ignored.
    auto odd = styleText("</color><color=#zzzzzz>x", Color::blue(), true);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].color, Color::blue());
    // With rich text off, tags are text.
    EXPECT_EQ(styleText("<b>x</b>", Color::white(), false).size(), 8u);
    // Multi-byte characters decode to one code point; broken bytes to U+FFFD.
    auto cps = decodeUtf8("\xc3\xa9\xe2\x98\x85\xff");
    EXPECT_EQ(cps, (std::vector<uint32_t>{0xE9, 0x2605, 0xFFFD}));
}

TEST(TextLayout, AnchorPlacesTheBlockAndAlignmentPlacesEachLine) {
    auto font = defaultFont(*std::make_unique<Engine>());
    ASSERT_TRUE(font);
    TextStyle style;
    style.characterSize = 2;

    style.anchor = TextAnchor::MiddleCenter;
    TextBlock mid = layoutText(*font, "HELLO\nCATS", style, 64);
    EXPECT_EQ(mid.lineCount, 2);
    // Centred on the origin, so opposite edges differ only in sign.
    EXPECT_NEAR(mid.left, -mid.right, 1e-4f);
    EXPECT_NEAR(mid.top, -mid.bottom, 1e-4f);
    EXPECT_NEAR(mid.top - mid.bottom, 4, 0.01f);  // two lines of characterSize 2

    style.anchor = TextAnchor::LowerLeft;
    TextBlock low = layoutText(*font, "HELLO", style, 64);
    EXPECT_NEAR(low.left, 0, 1e-5f);
    EXPECT_NEAR(low.bottom, 0, 1e-5f);
    for (const GlyphQuad& q : low.quads) {
        EXPECT_GE(q.x0, low.left - 0.2f);
        EXPECT_LE(q.x1, low.right + 0.2f);
        EXPECT_GE(q.y0, low.bottom - 0.5f);
        EXPECT_LE(q.y1, low.top);
    }

    // Right alignment: both lines end at the block's right edge.
    style.anchor = TextAnchor::UpperLeft;
    style.alignment = TextAlignment::Right;
    TextBlock right = layoutText(*font, "WIDE LINE\nI", style, 64);
    float lastOfFirst = -1e9f, onlyOfSecond = 0;
    for (const GlyphQuad& q : right.quads) {
        // Each line is 2 high, so a quad whose lower edge is above top - 2 belongs to the first
        // line. The second line has a single glyph, so its quad needs no maximum.
        if (q.y0 > right.top - 2) lastOfFirst = std::max(lastOfFirst, q.x1);
        else onlyOfSecond = q.x1;
    }
    // Loose, because glyph quads are compared here and not the ends of the lines.
    EXPECT_NEAR(lastOfFirst, onlyOfSecond, 0.35f);
    EXPECT_GT(onlyOfSecond, right.left + (right.right - right.left) * 0.8f);

    // Bigger text from a size tag makes a taller line.
    style.alignment = TextAlignment::Left;
    TextBlock tall = layoutText(*font, "<size=2>A</size>", style, 64);
    // One line of characterSize 2 times the tag's 2 is 4 high.
    EXPECT_NEAR(tall.top - tall.bottom, 4, 0.01f);

    TextAnchor a;
    EXPECT_TRUE(parseTextAnchor("lowerRight", a));
    EXPECT_EQ(a, TextAnchor::LowerRight);
    // The whole name has to match; starting with a known one is not enough.
    EXPECT_FALSE(parseTextAnchor("LowerRightish", a));
}
