// Built-in meshes, generated textures, picture files and material documents.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/BuiltinMeshes.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/TextureGen.h"

using namespace yr;

TEST(BuiltinMeshes, AreWellFormedFaceOutwardsAndHaveTheDocumentedSize) {
    struct Case {
        const char* name;
        Vector3 min, max;
        bool convex;  // every face looks away from the centre
    } cases[] = {
        {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"torus", {-0.65f, -0.15f, -0.65f}, {0.65f, 0.15f, 0.65f}, false},
        {"plane", {-5, 0, -5}, {5, 0, 5}, false},
        {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fine = meshes::named(c.name);
        ASSERT_TRUE(fine);
        // Round shapes are faceted, so their boxes fall a little short.
        EXPECT_NEAR(Vector3::distance(fine->boundsMin(), c.min), 0, 0.02f);
        EXPECT_NEAR(Vector3::distance(fine->boundsMax(), c.max), 0, 0.02f);
        for (auto m = fine; m; m = m->coarser) {
            SCOPED_TRACE(m->name);
            ASSERT_EQ(m->normals.size(), m->positions.size());
            ASSERT_EQ(m->uvs.size(), m->positions.size());
            ASSERT_GT(m->triangleCount(), 0u);
            ASSERT_EQ(m->indices.size() % 3, 0u);
            Vector3 centre = (m->boundsMin() + m->boundsMax()) * 0.5f;
            for (size_t t = 0; t < m->indices.size(); t += 3) {
                uint32_t a = m->indices[t], b = m->indices[t + 1], d = m->indices[t + 2];
                // Asserted before the lookups below, since an index past the end would read
                // outside the arrays.
                ASSERT_LT(std::max({a, b, d}), m->positions.size());
                Vector3 pa = m->positions[a], pb = m->positions[b], pd = m->positions[d];
                // The cross product points to the side the triangle is wound towards and has twice
                // its area as length. A collapsed triangle gives zero, so the checks for greater
                // than 0 reject it too.
                Vector3 face = Vector3::cross(pb - pa, pd - pa);
                // Winding agrees with the normals: the drawn side is the outside.
                ASSERT_GT(Vector3::dot(face, m->normals[a] + m->normals[b] + m->normals[d]), 0) << "triangle " << t / 3;
                // In a convex shape the line from the centre to a face's middle leaves through the
                // outer side. The inner ring of a torus faces its centre, and on the flat plane
                // and quad that line lies in the face and the product is 0, so those three skip
                // this check.
                if (c.convex) {
                    ASSERT_GT(Vector3::dot(face, (pa + pb + pd) / 3 - centre), 0) << "triangle " << t / 3;
                }
            }
            for (const Vector3& n : m->normals) ASSERT_NEAR(n.magnitude(), 1, 1e-4f);
            // Each step down must save triangles, which also rules out a chain that leads back to
            // itself.
            if (m->coarser) {
                EXPECT_LT(m->coarser->triangleCount(), m->triangleCount());
            }
        }
    }
    EXPECT_FALSE(meshes::named("teapot"));
}

TEST(Textures, GeneratedOnesAreStableAndPicturesRoundTripThroughPng) {
    auto a = texgen::named("grass"), b = texgen::named("grass");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->pixels, b->pixels);
    auto checker = texgen::checker(Color::white(), Color::black(), 2, 8);
    // Two squares across 8 pixels are 4 pixels each: x 4 starts the second square and is black,
    // and moving 4 in y as well changes the colour again, back to white.
    EXPECT_EQ(checker->pixel(0, 0), Color::white());
    EXPECT_EQ(checker->pixel(4, 0), Color::black());
    EXPECT_EQ(checker->pixel(4, 4), Color::white());
    // Tileable noise: the left and right columns meet without a seam.
    auto n = texgen::noise(Color::black(), Color::white(), 4, 3, 7, 64);
    EXPECT_NEAR(n->sample(0.0f, 0.5f).r, n->sample(1.0f, 0.5f).r, 1e-3f);

    Engine engine;
    auto dir = std::filesystem::path(engine.dataDir());
    auto smiley = texgen::named("smiley");
    Image img{smiley->width, smiley->height, smiley->pixels};
    std::string error;
    ASSERT_TRUE(img.savePng((dir / "face.png").string(), &error)) << error;
    auto back = Texture::loadFile((dir / "face.png").string(), &error);
    ASSERT_TRUE(back) << error;
    // PNG keeps pixels without loss, so the picture read back is compared exactly, with no
    // tolerance.
    EXPECT_EQ(back->pixels, smiley->pixels);

    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the load opens it.
    std::ofstream(dir / "broken.png") << "not a picture";
    EXPECT_FALSE(Texture::loadFile((dir / "broken.png").string(), &error));
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
    EXPECT_FALSE(Texture::loadFile((dir / "missing.png").string(), &error));
    // The error string still held the text about broken.png; looking for the other name proves
    // that this load wrote its own.
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

TEST(Materials, DocumentsSetEveryFieldAndFaultsNameFileAndPlace) {
    Engine engine;
    // Has to come before parsing, because the texture name in a document is looked up in the
    // engine's assets.
    installRenderAssets(engine);
    std::string error;
    auto m = Material::parse(R"({"color": "#ff000080", "texture": "wood", "offset": [0.5, 0],
                                 "scale": [2, 3], "lit": false, "transparent": true, "shader": "standard"})",
                             "Red.json", engine.assets(), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "Red");
    EXPECT_NEAR(m->color.r, 1, 1e-6);
    // The last two digits of the colour are alpha: 80 in hexadecimal is 128, about 0.502 of 255.
    EXPECT_NEAR(m->color.a, 128 / 255.0f, 1e-6);
    ASSERT_TRUE(m->mainTexture);
    EXPECT_EQ(m->mainTexture->name, "wood");
    EXPECT_EQ(m->mainTextureOffset.x, 0.5f);
    EXPECT_EQ(m->mainTextureScale.y, 3.0f);
    EXPECT_FALSE(m->lit);
    EXPECT_TRUE(m->transparent);

    // The two oversized numbers fail at different stages. 1e300 fits a double but not a float, so
    // the fault is reported against the field. 1e400 is too big even for a double, so the message
    // gives its place in the text, the 18th character, instead of a field.
    struct Bad {
        const char* text;
        const char* mentions;
    } bad[] = {
        {R"({"color": [1, 0]})", "M.json: /color: expected a colour"},
        {R"({"color": [2, 0, 0]})", "/color"},
        {R"({"color": "#12345"})", "/color"},
        {R"({"texture": "no-such-picture"})", "M.json: /texture: no texture named \"no-such-picture\""},
        {R"({"offset": [1]})", "/offset: expected [u, v]"},
        {R"({"scale": [1e300, 1]})", "/scale: expected [u, v]"},
        {R"({"color": [1, 0, 1e400]})", "M.json: line 1, column 18: the number 1e400 is out of range"},
        {R"({"lit": "yes"})", "/lit: expected true or false"},
        {R"({"shader": "toon"})", "/shader: expected a shader name"},
        {R"({"colour": [1, 1, 1]})", "/colour: unknown field"},
        {"[1, 2]", "M.json: /: a material is a JSON object"},
        {"{\n  \"lit\": true,\n  oops\n}", "M.json: line 3, column 3"},
    };
    for (auto& b : bad) {
        std::string e;
        EXPECT_FALSE(Material::parse(b.text, "M.json", engine.assets(), &e)) << b.text;
        EXPECT_NE(e.find(b.mentions), std::string::npos) << e;
    }
}

TEST(Materials, ShippedDocumentsAllLoad) {
    Engine engine;
    installRenderAssets(engine);
    int seen = 0;
    for (auto& entry : std::filesystem::directory_iterator(std::string(YARNRACE_SOURCE_DIR) + "/content/materials")) {
        std::string error;
        auto m = engine.assets().get<Material>(entry.path().stem().string(), &error);
        EXPECT_TRUE(m) << error;
        ++seen;
    }
    // Without this an empty folder would pass, as the loop would have checked nothing.
    EXPECT_GT(seen, 0);
    std::string error;
    // A name that leads out of the folder is refused as a name, and the message says so.
    EXPECT_FALSE(engine.assets().get<Material>("../secrets", &error));
    EXPECT_NE(error.find("bad material name"), std::string::npos);
}
