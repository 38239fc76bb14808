// Track decoration: the texture scroll, the circuit mover and the trail.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "track/StarStuffRenderer.h"
#include "track/TrailLine.h"
#include "track/trackanimator.h"

using namespace yr;

// Two objects share one material and the animator sits on the first. Three frames must move the
// offset by 0.01 each, 0.03 in total, whatever their lengths, and the second object's material
// must not scroll along.
TEST(TrackAnimator, ScrollsItsOwnMaterialOneStepPerFrame) {
    Engine engine;
    auto shared = std::make_shared<Material>();
    GameObject& a = engine.createObject("Track");
    a.addComponent<MeshRenderer>().sharedMaterial = shared;
    auto& anim = a.addComponent<trackanimator>();
    GameObject& b = engine.createObject("Other");
    b.addComponent<MeshRenderer>().sharedMaterial = shared;
    // Frame times differ: the step is per frame.
    for (float dt : {0.01f, 0.05f, 0.02f}) engine.step(dt);
    EXPECT_NEAR(anim.offset1, 0.03f, 1e-6f);
    EXPECT_NEAR(anim.trackmat->mainTextureOffset.y, 0.03f, 1e-6f);
    EXPECT_EQ(anim.trackmat->mainTextureOffset.x, 0);
    // The animator's material has to be the one its renderer now draws with; otherwise the offset
    // would grow without the track showing it.
    EXPECT_EQ(a.getComponent<MeshRenderer>()->sharedMaterial, anim.trackmat);
    EXPECT_EQ(shared->mainTextureOffset.y, 0) << "the other renderer's material stays";
}

TEST(StarStuffRenderer, GoesRoundTheCircuitAtHalfAUnitPerFrame) {
    Engine engine;
    std::vector<GameObject*> points;
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1.2f, 0, 0), Vector3(1.2f, 0, 1)}) {
        points.push_back(&engine.createObject("P"));
        points.back()->transform().setPosition(p);
    }
    GameObject& mover = engine.createObject("Star");
    auto& s = mover.addComponent<StarStuffRenderer>();
    for (GameObject* p : points) s.objectPositions.push_back(*p);
    mover.transform().setPosition({9, 9, 9});

    // The first frame jumps to point 0 and, being there, advances.
    const std::vector<Vector3> expected = {{0, 0, 0},  {0.5f, 0, 0}, {1, 0, 0},    {1.2f, 0, 0}, {1.2f, 0, 0},
                                           {1.2f, 0, 0.5f}, {1.2f, 0, 1}, {1.2f, 0, 1},
                                           Vector3(1.2f, 0, 1) + Vector3(-1.2f, 0, -1).normalized() * 0.5f};
    // Read after each step. Index 1 stays through frames 0 to 3: the jump, two half-unit moves and
    // the last 0.2 to x = 1.2. Frame 4 finds the mover on the point, so it goes on to index 2
    // without moving. Frame 7 does the same at the last point and wraps to 0.
    const int indices[] = {1, 1, 1, 1, 2, 2, 2, 0, 0};
    for (size_t i = 0; i < expected.size(); ++i) {
        engine.step(0.02f);
        EXPECT_NEAR(Vector3::distance(mover.transform().position(), expected[i]), 0, 1e-4f) << "frame " << i;
        EXPECT_EQ(s.currentIndex, indices[i]) << "frame " << i;
    }

    // A single point: it stays there, its index going back to 0 every frame.
    s.objectPositions.resize(1);
    for (int i = 0; i < 30; ++i) engine.step(0.02f);
    EXPECT_EQ(mover.transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(s.currentIndex, 0);
}

TEST(TrailLine, FollowsItsObjectAndForgetsOldPoints) {
    Engine engine;
    GameObject& o = engine.createObject("YarnTrail");
    auto& line = o.addComponent<LineRenderer>();
    auto& trail = o.addComponent<TrailLine>();
    trail.lifetime = 1;
    // At 0.1 units a frame a new point is due about every fifth frame, so one second of 50 frames
    // holds about ten points, hence the bounds of 10 and 12 below.
    trail.minVertexDistance = 0.5f;
    for (int i = 0; i < 100; ++i) {
        o.transform().setPosition({0.1f * float(i), 0, 0});
        engine.step(0.02f);
    }
    // Two seconds of travel at 5 units a second; one second of it is kept.
    ASSERT_GE(line.positions.size(), 10u);
    EXPECT_LE(line.positions.size(), 12u);
    EXPECT_EQ(line.positions.back(), o.transform().position());
    // The last x is 9.9. One second of travel is 5 units, and 0.6 allows for the spacing of the
    // points plus one frame.
    EXPECT_GT(line.positions.front().x, 9.9f - 5.0f - 0.6f);
    trail.clear();
    EXPECT_TRUE(line.positions.empty());
}
