// Menu panels are asked for by size in their mesh's name.
#include <gtest/gtest.h>

#include "game/art/MenuArt.h"

using namespace yr;

// Runs each name through panelSize and checks the optional it returns, field by field when there
// is one. The radius may be left out: in "panel:2x0.5" it comes out as 0.5 / 4 = 0.125.
TEST(MenuArt, APanelNameGivesItsSizeAndAnythingElseGivesNone) {
    struct Case {
        const char* name;
        bool valid;
        float width, height, radius;
    };
    // A radius of exactly half the side, 0.21 on 0.42, is still accepted.
    const Case cases[] = {
        {"panel:4.2x3.3r0.22", true, 4.2f, 3.3f, 0.22f},
        {"panel:2x0.5", true, 2, 0.5f, 0.125f},  // a quarter of the shorter side
        {"panel:0.42x0.42r0.21", true, 0.42f, 0.42f, 0.21f},
        {"panel:4.2x", false, 0, 0, 0},
        {"panel:-1x2", false, 0, 0, 0},
        {"panel:1x2r0", false, 0, 0, 0},
        {"panel:1x2r0.1junk", false, 0, 0, 0},
        {"panel:nanx2", false, 0, 0, 0},
        {"quad", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = menuart::panelSize(c.name);
        // A mismatch ends the test here, so p is read below only where a size was expected.
        ASSERT_EQ(p.has_value(), c.valid);
        if (!p) continue;
        EXPECT_FLOAT_EQ(p->width, c.width);
        EXPECT_FLOAT_EQ(p->height, c.height);
        EXPECT_FLOAT_EQ(p->radius, c.radius);
    }
}
