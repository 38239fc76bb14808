// Reading the headset's controller bindings: the game's own file, and the
// faults a hand-edited one can have.
#include <gtest/gtest.h>

#include "platform/vr/OpenXrBindings.h"

using namespace yr;

TEST(OpenXrBindings, TheGamesFileHasEveryCommonProfileWithAnAimPoseForBothHands) {
    std::vector<std::string> faults;
    auto profiles = loadXrBindings(defaultXrBindingsPath(), faults);
    // The shipped file must load without a single fault; a faulty profile would be left out and be
    // missing from the list below.
    EXPECT_EQ(faults, std::vector<std::string>{});
    std::vector<std::string> paths;
    for (const XrProfileBindings& p : profiles) {
        paths.push_back(p.path);
        for (const char* hand : {"/user/hand/left/input/aim/pose", "/user/hand/right/input/aim/pose"}) {
            bool found = false;
            // Control and full path must match in the same binding: an aim pose for one hand does
            // not count for the other.
            for (const auto& b : p.bindings) found |= b.control == XrControl::Aim && b.path == hand;
            EXPECT_TRUE(found) << p.path << " has no " << hand;
        }
    }
    // The order counts as well, since the vectors are compared element by element: the profiles
    // must come out as they stand in the file.
    EXPECT_EQ(paths, (std::vector<std::string>{"/interaction_profiles/khr/simple_controller",
                                               "/interaction_profiles/oculus/touch_controller",
                                               "/interaction_profiles/valve/index_controller",
                                               "/interaction_profiles/htc/vive_controller",
                                               "/interaction_profiles/oculus/go_controller"}));
}

TEST(OpenXrBindings, ABindingUnderInputIsMadeForEachListedHandAndANamedOneAsItIs) {
    std::vector<std::string> faults;
    auto profiles = parseXrBindings(R"({"profiles": [{"path": "/interaction_profiles/x/y", "hands": ["right"],
        "bindings": {"trigger": "/input/trigger/value", "back": ["/user/hand/left/input/menu/click"],
                     "aim": "/input/aim/pose"}}]})",
                                    "b.json", faults);
    ASSERT_EQ(faults, std::vector<std::string>{});
    ASSERT_EQ(profiles.size(), 1u);
    std::vector<std::pair<XrControl, std::string>> got;
    // Reduced to pairs, which can be compared and printed as a whole.
    for (const auto& b : profiles[0].bindings) got.push_back({b.control, b.path});
    // With just "right" listed, the short paths get /user/hand/right in front. The menu path
    // already names the left hand and stays, although that hand is not listed. The order is that
    // of the text, not of the alphabet.
    EXPECT_EQ(got, (std::vector<std::pair<XrControl, std::string>>{
                       {XrControl::Trigger, "/user/hand/right/input/trigger/value"},
                       {XrControl::Back, "/user/hand/left/input/menu/click"},
                       {XrControl::Aim, "/user/hand/right/input/aim/pose"}}));
}

TEST(OpenXrBindings, AFaultNamesTheFileAndPlaceAndLeavesOnlyThatProfileOut) {
    // Has no "hands" entry and must still be accepted.
    const std::string good = R"({"path": "/interaction_profiles/good/one", "bindings": {"aim": "/input/aim/pose"}})";
    struct Case {
        const char* bad;
        // The start of the expected message: the file, the place as a path into the JSON with list
        // positions counted from 0, then the reason.
        const char* says;
    } cases[] = {
        {R"({"path": "/interaction_profiles/a/b", "bindings": {"jump": "/input/a/click", "aim": "/input/aim/pose"}})",
         "b.json: /profiles/0/bindings/jump: not a control"},
        {R"({"path": "/interaction_profiles/a/b", "bindings": {"primary": "/input/a/click"}})",
         "b.json: /profiles/0/bindings: a profile needs an \"aim\" pose"},
        {R"({"path": "oculus", "bindings": {"aim": "/input/aim/pose"}})", "b.json: /profiles/0/path: expected an interaction profile path"},
        {R"({"path": "/interaction_profiles/a/b", "bindings": {"aim": "aim/pose"}})",
         "b.json: /profiles/0/bindings/aim: \"aim/pose\" is not an input path"},
        {R"({"path": "/interaction_profiles/a/b", "hands": ["middle"], "bindings": {"aim": "/input/aim/pose"}})",
         "b.json: /profiles/0/hands/0: expected \"left\" or \"right\""},
        {R"({"path": "/interaction_profiles/a/b", "bindings": {"trigger": 3, "aim": "/input/aim/pose"}})",
         "b.json: /profiles/0/bindings/trigger: expected an input path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        std::vector<std::string> faults;
        // The bad profile comes first, so its place is /profiles/0 in each case, and the parser
        // has to carry on past it to reach the good one.
        auto profiles = parseXrBindings("{\"profiles\": [" + std::string(c.bad) + ", " + good + "]}", "b.json", faults);
        ASSERT_EQ(faults.size(), 1u);
        // Searching backwards from position 0 can match nowhere but at the start, so this checks
        // that the message begins with the expected text.
        EXPECT_EQ(faults[0].rfind(c.says, 0), 0u) << faults[0];
        EXPECT_NE(faults[0].find("that profile is left out"), std::string::npos);
        ASSERT_EQ(profiles.size(), 1u);
        EXPECT_EQ(profiles[0].path, "/interaction_profiles/good/one");
    }
    std::vector<std::string> faults;
    // Broken JSON cannot be split into profiles, so nothing is returned. On the second line two
    // spaces and the brace fill columns 1 to 3, which puts the stray comma at column 4.
    EXPECT_TRUE(parseXrBindings("{\"profiles\": [\n  {,}]}", "b.json", faults).empty());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("b.json: line 2, column 4: not valid JSON", 0), 0u) << faults[0];
}
