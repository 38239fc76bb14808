// The menu scene as authored: every control of the menu is there, found by
// the pointer ray (a body and a collider), and every text fits where it
// stands, for every text a label can come to hold.
#include <gtest/gtest.h>

#include "MenuRun.h"
#include "flow/CharacterDescriptions.h"
#include "game/LevelCatalogue.h"
#include "game/StoredKeys.h"
#include "platform/physics/Rigidbody.h"

using namespace yr;
using yr::test::MenuRun;

namespace {

// Every object of the scene by name, shown or not.
std::vector<GameObject*> allNamed(Engine& engine, std::string_view name) {
    std::vector<GameObject*> out;
    for (const auto& o : engine.objects())
        if (!o->isDestroyed() && o->name() == name) out.push_back(o.get());
    return out;
}

// How wide a text is, in world units, when `label` holds it.
float widthOf(Text3D& label, const std::string& text) {
    // The label is only borrowed for the measurement: its own text goes back before returning, so
    // callers can try many texts on one label and later checks still see the scene as loaded.
    const std::string kept = label.text;
    label.text = text;
    const TextBlock& b = label.layout();
    // The width must be taken before the old text is restored, while the block still describes
    // `text`. The absolute value keeps it positive for a label mirrored by a negative x scale.
    const float w = (b.right - b.left) * std::fabs(label.transform().lossyScale().x);
    label.text = kept;
    return w;
}

// Gives 0 for an object without a box. On a face check this leaves a limit of -0.1, so even an
// empty label fails there instead of passing unmeasured.
float boxWidth(const GameObject& o) {
    const auto* box = o.getComponent<BoxCollider>();
    return box ? box->size.x * std::fabs(o.transform().lossyScale().x) : 0;
}

constexpr float kMargin = 0.05f;  // units of clear face on each side of a label

}  // namespace

TEST(MenuLayout, EveryControlIsInTheSceneWithABodyAndACollider) {
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    // Walks the enum by value, so a control is checked only if its value lies between these two
    // names, both included.
    for (int c = int(MenuControl::SETTINGS); c <= int(MenuControl::CHARACTERARROW_L_P2); ++c) {
        const std::string_view name = menuControlName(MenuControl(c));
        SCOPED_TRACE(std::string(name));
        const std::vector<GameObject*> found = allNamed(run.engine, name);
        ASSERT_FALSE(found.empty());
        // Several objects may share one control's name, and each of them has to pass, shown or
        // not.
        for (GameObject* o : found) {
            EXPECT_NE(o->getComponent<Rigidbody>(), nullptr);
            EXPECT_NE(o->getComponent<BoxCollider>(), nullptr);
            EXPECT_NE(o->layer(), layers::IgnoreRaycast) << "the pointer's ray skips layer 2";
        }
    }
}

TEST(MenuLayout, EveryControlsLabelFitsItsFace) {
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    int checked = 0;
    for (const auto& o : run.engine.objects()) {
        // Objects whose name is not a control's are passed over, and so are controls without a
        // "Label" child that holds a text; the count at the end keeps those skips from emptying
        // the test.
        if (o->isDestroyed() || menuControl(o->name()) == MenuControl::None) continue;
        GameObject* label = o->findChild("Label");
        Text3D* text = label ? label->getComponent<Text3D>() : nullptr;
        if (!text) continue;
        SCOPED_TRACE(o->name() + ": \"" + text->text + "\"");
        EXPECT_LE(widthOf(*text, text->text), boxWidth(*o) - 2 * kMargin);
        ++checked;
    }
    // At least 31 labels must have been measured, otherwise a renamed child could let the loop
    // pass having compared nothing.
    EXPECT_GT(checked, 30) << "every control has a label";
}

TEST(MenuLayout, EveryTextALabelCanHoldFitsBetweenItsArrows) {
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    // The room between two arrows, less the arrows themselves.
    auto room = [&](const char* left, const char* right) {
        GameObject* l = allNamed(run.engine, left).front();
        GameObject* r = allNamed(run.engine, right).front();
        // Positions are centre to centre, and half of each arrow's box reaches inward. Arrows 3.0
        // apart and 0.4 wide each leave 3.0 - 0.4 - 0.1 = 2.5 for the text.
        return Vector3::distance(l->transform().position(), r->transform().position()) -
               (boxWidth(*l) + boxWidth(*r)) / 2 - 2 * kMargin;
    };
    struct Case {
        Text3D* label;
        float room;
        std::vector<std::string> texts;
    };
    // These lists come from the catalogue and the stored keys, so a new level, figure or character
    // is measured without a change here. The words written out in the table below have to be kept
    // in step by hand.
    std::vector<std::string> levels, figures, characters;
    for (const CatalogueLevel& l : LevelCatalogue::game().levels()) levels.push_back(l.name);
    for (const ConstellationFigure& f : LevelCatalogue::game().constellations()) figures.push_back(f.label);
    for (std::string_view c : keys::kCharacters) characters.emplace_back(c);
    const Case cases[] = {
        {m.levelName.get(), room("LEVELARROW_L", "LEVELARROW_R"), levels},
        {m.levelName_MP.get(), room("LEVELARROW_L_MP", "LEVELARROW_R_MP"), levels},
        {m.difficultyLevel.get(), room("DIFFICULTY_ARROW_L", "DIFFICULTY_ARROW_R"), {"EASY", "HARD", "ZERO", "MY TRACK"}},
        {m.difficultyLevel_MP.get(), room("DIFFICULTY_ARROW_L_MP", "DIFFICULTY_ARROW_R_MP"), {"EASY", "HARD"}},
        {m.levelName_C.get(), room("LEVELARROW_L_C", "LEVELARROW_R_C"), figures},
        {m.characterText.get(), room("CHARACTERARROW_L", "CHARACTERARROW_R"), characters},
        {m.characterText2.get(), room("CHARACTERARROW_L_P2", "CHARACTERARROW_R_P2"), characters},
        {m.comfortLevel.get(), room("COMFORT_ARROW_L", "COMFORT_ARROW_R"), {"OFF", "LIGHT", "STRONG"}},
    };
    for (const Case& c : cases) {
        // Stops the test at a missing label, since widthOf dereferences it.
        ASSERT_NE(c.label, nullptr);
        for (const std::string& t : c.texts) EXPECT_LE(widthOf(*c.label, t), c.room) << t;
    }
    // The ghost switch's two words on its face.
    GameObject* ghost = allNamed(run.engine, "GHOST_SWITCH").front();
    // The switch has no arrows beside it, so its limit is its own box less the two margins.
    for (const char* t : {"ON", "OFF"}) EXPECT_LE(widthOf(*m.ghostSwitch.get(), t), boxWidth(*ghost) - 2 * kMargin) << t;
    // The preset markers' own texts, between the preset arrows.
    const float presetRoom = room("QUALITY_ARROW_L", "QUALITY_ARROW_R");
    // Marker texts are measured as the scene holds them, so an edited one is checked without a
    // list here.
    for (const Ref<GameObject>* marker : {&m.retro, &m.turbo, &m.crisp, &m.basic, &m.highroller})
        for (Text3D* t : (*marker)->getComponentsInChildren<Text3D>(true))
            EXPECT_LE(widthOf(*t, t->text), presetRoom) << (*marker)->name() << ": " << t->text;
}

TEST(MenuLayout, TheDescriptionsAndTheBestTimeFitTheirPanels) {
    MenuRun run;
    ASSERT_TRUE(run.load("NewMenu"));
    menuSelect& m = run.menu();
    // Leaves 2.2 - 0.1 = 2.1 units; the number repeats the panel's size and must change with it.
    const float chooser = 2.2f - 2 * kMargin;  // the chooser's panel, "panel:2.2x3.0"
    // Both panels are tried with every character, as the two players' descriptions sit on separate
    // labels.
    for (std::string_view c : keys::kCharacters)
        for (Text3D* d : {m.descriptionP1.get(), m.descriptionP2.get()})
            EXPECT_LE(widthOf(*d, std::string(menu::characterDescription(c))), chooser) << c;
    const float page = 4.2f - 2 * kMargin;  // "panel:4.2x3.3"
    // 5999 seconds is 99:59, the last whole second whose minutes still take two digits.
    EXPECT_LE(widthOf(*m.bestTimeText.get(), menuSelect::bestTimeLine(5999.0f)), page);
    for (const char* d : {"EASY", "HARD"})
        for (float best : {0.0f, 5999.0f}) EXPECT_LE(widthOf(*m.bestTimeText.get(), menuSelect::myTrackLine(d, best)), page);
}
