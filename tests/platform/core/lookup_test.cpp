// Look-ups by name, tag and component type stay true to the world as objects
// are created, renamed, retagged, activated, deactivated, destroyed and copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace yr;

namespace {

class Shape : public Component {
public:
    int id = 0;
};
class Ball : public Shape {
    YR_COMPONENT(Ball)
};
class Box : public Shape {
    YR_COMPONENT(Box)
};

template <class T>
std::vector<int> ids(const std::vector<T*>& components) {
    std::vector<int> out;
    for (T* c : components) out.push_back(c->id);
    return out;
}

TEST(Lookups, ByNameAndTagGiveTheFirstLiveObjectInCreationOrder) {
    Engine engine;
    // Objects are known by their place here (1 to 4), whatever their names.
    std::vector<GameObject*> o = {nullptr};
    for (int i = 1; i <= 3; ++i) {
        o.push_back(&engine.createObject("A" + std::to_string(i)));
        o[i]->setTag("Coin");
    }
    auto idOf = [&](GameObject* g) { return g ? int(std::find(o.begin(), o.end(), g) - o.begin()) : 0; };
    auto ids = [&](const std::vector<GameObject*>& list) {
        std::vector<int> out;
        for (GameObject* g : list) out.push_back(idOf(g));
        return out;
    };
    GameObject& holder = engine.createObject("Holder");
    // One change at a time; after each, the first holder of a name and every
    // "Coin" are checked.
    struct Case {
        const char* step;
        std::function<void()> change;
        const char* firstName;      // a name whose first holder is checked
        int expectedFirst;          // id of that object, 0 for none
        std::vector<int> coins;     // ids of every live "Coin", in order
    };
    const std::vector<Case> cases = {
        {"as made", [] {}, "A1", 1, {1, 2, 3}},
        {"the first one deactivated", [&] { o[1]->setActive(false); }, "A1", 0, {2, 3}},
        {"it comes back in its creation place", [&] { o[1]->setActive(true); }, "A1", 1, {1, 2, 3}},
        {"renamed onto another's name: the older one wins", [&] { o[3]->setName("A2"); }, "A2", 2, {1, 2, 3}},
        {"the older one renamed away", [&] { o[2]->setName("A9"); }, "A2", 3, {1, 2, 3}},
        {"retagged", [&] { o[2]->setTag("Obstacle"); }, "A9", 2, {1, 3}},
        {"under an inactive parent",
         [&] {
             o[1]->transform().setParent(&holder.transform(), false);
             holder.setActive(false);
         },
         "A1", 0, {3}},
        {"renamed while inactive, then the parent comes back",
         [&] {
             o[1]->setName("A5");
             engine.step(0.02f);
             holder.setActive(true);
         },
         "A5", 1, {1, 3}},
        {"destroyed: gone at once, not only at the frame's end", [&] { engine.destroy(*o[3]); }, "A2", 0, {1}},
        {"and after the frame",
         [&] {
             engine.step(0.02f);
             o[3] = nullptr;  // freed: its address may come back
         },
         "A2", 0, {1}},
        {"a copy keeps the tag and takes its new name", [&] { o.push_back(&engine.instantiate(*o[1])), o[4]->setName("A4"); }, "A5", 1,
         {1, 4}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(idOf(engine.find(c.firstName)), c.expectedFirst) << c.step;
        EXPECT_EQ(ids(engine.findObjectsWithTag("Coin")), c.coins) << c.step;
        EXPECT_EQ(idOf(engine.findWithTag("Coin")), c.coins.empty() ? 0 : c.coins.front()) << c.step;
    }
}

TEST(Lookups, ByTypeFollowTheObjectsAndCastToBaseTypes) {
    Engine engine;
    auto add = [&](GameObject& o, bool ball, int id) -> Shape& {
        Shape& s = ball ? static_cast<Shape&>(o.addComponent<Ball>()) : o.addComponent<Box>();
        s.id = id;
        return s;
    };
    GameObject& first = engine.createObject("first");
    Shape& s1 = add(first, true, 1);
    Shape& s2 = add(first, false, 2);
    GameObject& later = engine.createObject("later");
    later.setActive(false);
    add(later, true, 3);
    // The lists are made on first use, with part of the world inactive; what
    // comes back later must still be taken in, including a box that was
    // listed before its object went.
    EXPECT_EQ(ids(engine.findObjectsOfType<Box>()), std::vector<int>{2});
    first.setActive(false);
    EXPECT_TRUE(engine.findObjectsOfType<Shape>().empty());
    first.setActive(true);

    struct Case {
        const char* step;
        std::function<void()> change;
        std::vector<int> shapes, balls;
        int firstShape;  // findObjectOfType<Shape>: 0 for none
    };
    GameObject* third = nullptr;
    const std::vector<Case> cases = {
        {"as made", [] {}, {1, 2}, {1}, 1},
        {"an inactive object comes back", [&] { later.setActive(true); }, {1, 2, 3}, {1, 3}, 1},
        {"a component added later to an older object sorts with it",
         [&] {
             third = &engine.createObject("third");
             add(*third, false, 5);
             add(first, true, 4);
         },
         {1, 2, 4, 3, 5}, {1, 4, 3}, 1},
        // The first object's first shape is disabled: the object is skipped,
        // not searched further.
        {"the first match disabled", [&] { s1.setEnabled(false); }, {1, 2, 4, 3, 5}, {1, 4, 3}, 3},
        {"a component destroyed", [&] { engine.destroy(s2); }, {1, 4, 3, 5}, {1, 4, 3}, 3},
        {"an object destroyed", [&] { engine.destroy(later); }, {1, 4, 5}, {1, 4}, 5},
        {"after the frame", [&] { engine.step(0.02f); }, {1, 4, 5}, {1, 4}, 5},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(ids(engine.findObjectsOfType<Shape>()), c.shapes) << c.step;
        EXPECT_EQ(ids(engine.findObjectsOfType<Ball>()), c.balls) << c.step;
        std::vector<int> walked;
        for (Shape* s : engine.allOfType<Shape>()) walked.push_back(s->id);
        EXPECT_EQ(walked, c.shapes) << c.step;
        Shape* f = engine.findObjectOfType<Shape>();
        EXPECT_EQ(f ? f->id : 0, c.firstShape) << c.step;
    }
}

}  // namespace
