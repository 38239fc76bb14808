// Handles, finding, transforms and copies of templates.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Tags.h"

using namespace yr;

namespace {

// The fields listed in reflect() are those that copying remaps. The field unreflected is absent
// from that list and serves as the counterexample.
class Linker : public Component {
    YR_COMPONENT(Linker)
public:
    Ref<GameObject> target;
    Ref<Linker> peer;
    std::vector<Ref<GameObject>> list;
    Ref<GameObject> unreflected;
    // The counter is shared by all Linkers and by all tests in the program, so a test that reads
    // it must reset it first.
    static inline int created = 0;
    static void reflect(Fields<Linker>& f) {
        f.add("target", &Linker::target).add("peer", &Linker::peer).add("list", &Linker::list);
    }
    void onCreate() override { ++created; }
};

// The tolerance absorbs rounding from rotations. A failure is reported at these lines, not at the
// caller's.
void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Objects, HandlesReadEmptyAfterDestroyEvenWhenTheSlotIsReused) {
    Engine engine;
    GameObject& a = engine.createObject("a");
    auto& comp = a.addComponent<Linker>();
    Ref<GameObject> ra(a);
    Ref<Linker> rc(comp);
    EXPECT_EQ(ra.get(), &a);
    EXPECT_EQ(rc.get(), &comp);
    engine.destroy(a);
    engine.step(0.02f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    GameObject& b = engine.createObject("b");  // likely reuses the slot
    // If b took over the slot of a, a handle that checked only the slot would now return b. The
    // old handle must stay empty.
    EXPECT_FALSE(ra);
    EXPECT_EQ(Ref<GameObject>(b).get(), &b);
}

TEST(Objects, FindingByNameTagAndPath) {
    Engine engine;
    GameObject& coin1 = engine.createObject("Coin");
    coin1.setTag("Coin");
    GameObject& coin2 = engine.createObject("Coin");
    coin2.setTag("Coin");
    GameObject& star = engine.createObject("StarStuff", &coin1.transform());
    GameObject& inner = engine.createObject("InnerStar", &star.transform());
    inner.setActive(false);
    // An unknown tag is refused with false and the previous tag stays.
    EXPECT_FALSE(coin1.setTag("NoSuchTag"));
    EXPECT_EQ(coin1.tag(), "Coin");

    // Two objects share this name; the one created first wins.
    EXPECT_EQ(engine.find("Coin"), &coin1);
    EXPECT_EQ(engine.findObjectsWithTag("Coin").size(), 2u);
    coin2.setActive(false);
    EXPECT_EQ(engine.findObjectsWithTag("Coin").size(), 1u);
    EXPECT_EQ(coin1.findChild("StarStuff/InnerStar"), &inner);  // inactive children too
    EXPECT_EQ(engine.find("InnerStar"), nullptr);               // but not by global find
    EXPECT_EQ(coin1.findChild("StarStuff/Nope"), nullptr);

    EXPECT_EQ(layers::nameToLayer("IngameMenu"), 9);
    EXPECT_EQ(layers::layerToName(2), "Ignore Raycast");
    // The pointer mask leaves out layer 2 and includes layer 8.
    EXPECT_EQ(layers::kPointer & layers::only(2), 0u);
    EXPECT_NE(layers::kPointer & layers::only(8), 0u);
}

TEST(Objects, TransformsComposeParentTimesChild) {
    Engine engine;
    GameObject& p = engine.createObject("p");
    p.transform().setPosition({10, 0, 0});
    p.transform().setRotation(Quaternion::euler(0, 90, 0));
    p.transform().setLocalScale({2, 2, 2});
    GameObject& c = engine.createObject("c", &p.transform());
    // Scale is applied first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), then
    // (2, 0, 0), then (12, 0, 0).
    c.transform().setLocalPosition({0, 0, 1});
    expectNear(c.transform().position(), {12, 0, 0});  // forward of p is +x, scaled by 2
    expectNear(c.transform().forward(), {1, 0, 0});
    // The inverse undoes the steps in reverse order: minus 10 gives (2, 0, 0), turning back gives
    // (0, 0, 2), and halving gives (0, 0, 1).
    expectNear(p.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is only rotated. Its length stays 1 despite the parent's scale of 2.
    expectNear(p.transform().transformDirection({0, 0, 1}), {1, 0, 0});

    // With no parent left, the local scale must take over the parent's factor of 2 to keep the
    // size in the world.
    c.transform().setParent(nullptr, true);  // keeps its world pose
    expectNear(c.transform().position(), {12, 0, 0});
    expectNear(c.transform().localScale(), {2, 2, 2});
    // The local position stays (12, 0, 0), so the object moves in the world, to (10, 0, -24).
    c.transform().setParent(&p.transform(), false);  // keeps its local values
    expectNear(c.transform().localPosition(), {12, 0, 0});

    GameObject& l = engine.createObject("looker");
    l.transform().lookAt({0, 0, -5});
    expectNear(l.transform().forward(), {0, 0, -1});
    l.transform().rotate({0, 90, 0});
    expectNear(l.transform().forward(), {-1, 0, 0});
    GameObject& orbit = engine.createObject("orbit");
    orbit.transform().setPosition({1, 0, 0});
    // A positive turn about up takes +x to -z, the same sense in which the looker above went from
    // -z to -x.
    orbit.transform().rotateAround({0, 0, 0}, Vector3::up(), 90);
    expectNear(orbit.transform().position(), {0, 0, -1});
}

TEST(Objects, InstantiateRemapsInsideAndKeepsOutside) {
    Engine engine;
    GameObject& outside = engine.createObject("outside");
    GameObject& tmpl = engine.createObject("Burger");
    GameObject& part = engine.createObject("part", &tmpl.transform());
    // The links cover each case: from root to part, from component to component, and from both
    // objects to one outside the template.
    auto& rootLink = tmpl.addComponent<Linker>();
    auto& partLink = part.addComponent<Linker>();
    rootLink.target = part;
    rootLink.peer = partLink;
    rootLink.list = {Ref<GameObject>(outside), Ref<GameObject>(part)};
    rootLink.unreflected = part;
    partLink.target = outside;
    tmpl.setLayer(8);

    // Adding the template's own Linkers has already raised the counter, so it is reset just before
    // the copy.
    Linker::created = 0;
    GameObject& copy = engine.instantiate(tmpl, Vector3{5, 0, 0}, Quaternion::identity());
    EXPECT_EQ(copy.name(), "Burger(Clone)");
    EXPECT_EQ(copy.layer(), 8);
    GameObject* copyPart = copy.findChild("part");
    ASSERT_NE(copyPart, nullptr);
    auto* cl = copy.getComponent<Linker>();
    auto* pl = copyPart->getComponent<Linker>();
    ASSERT_TRUE(cl && pl);
    EXPECT_EQ(cl->target.get(), copyPart);
    // Component references are remapped like object references, to the matching component in the
    // copy.
    EXPECT_EQ(cl->peer.get(), pl);
    // Remapping works entry by entry, so one list can hold both kept and moved references.
    EXPECT_EQ(cl->list[0].get(), &outside);
    EXPECT_EQ(cl->list[1].get(), copyPart);
    EXPECT_EQ(cl->unreflected.get(), &part);  // only author fields are remapped
    EXPECT_EQ(pl->target.get(), &outside);
    EXPECT_EQ(Linker::created, 2);  // both copies were created, once each
    expectNear(copy.transform().position(), {5, 0, 0});
    EXPECT_NE(cl, &rootLink);
    EXPECT_EQ(rootLink.target.get(), &part);  // template untouched
}

}  // namespace
