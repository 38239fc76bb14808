// The racers' fur and their figures on the boards are told apart by the same
// colours; the fur lives in material documents, so check they agree.
#include <gtest/gtest.h>

#include "app/Platform.h"
#include "game/CharacterColors.h"
#include "game/StoredKeys.h"
#include "platform/render/Material.h"

using namespace yr;

TEST(CharacterColors, FurMaterialsMatchTheBoardPalette) {
    Engine engine;
    app::PlatformOptions options;
    options.sceneDocuments = false;
    ASSERT_TRUE(app::installPlatform(engine, options));
    const char* materials[] = {"CatLudo", "CatShade", "CatTank", "CatScram", "CatMittens"};
    for (int i = 0; i < 5; ++i) {
        std::string error;
        auto m = engine.assets().get<Material>(materials[i], &error);
        ASSERT_NE(m, nullptr) << error;
        Color want = kCharacterColors[size_t(i)];
        EXPECT_NEAR(m->color.r, want.r, 0.5f / 255) << materials[i];
        EXPECT_NEAR(m->color.g, want.g, 0.5f / 255) << materials[i];
        EXPECT_NEAR(m->color.b, want.b, 0.5f / 255) << materials[i];
    }
}
