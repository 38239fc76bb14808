/*
 * Connects rendering to an engine by adding one provider per asset kind and registering the
 * component types. Generated textures and the default font sit in function-local statics shared by
 * the whole process, while the file-backed providers each keep their own copy of the content root.
 * Calling prepareGeneratedTextures first only moves the shared work earlier: the first font
 * request would otherwise start the load itself and wait for it.
 */
#include "platform/render/RenderAssets.h"

#include <filesystem>
#include <future>
#include <mutex>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/OncePerRun.h"
#include "platform/core/Paths.h"
#include "platform/render/Animator.h"
#include "platform/render/BuiltinMeshes.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Lighting.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/render/Text3D.h"
#include "platform/render/TextureGen.h"

namespace yr {

namespace {
// Names become file names: keep them to one plain path component.
bool plainName(std::string_view name) {
    // Both separators are refused on every platform, so "a/b" and "a\b" fail alike. A name such as
    // "..x" passes, being an ordinary file name.
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name != "." && name != "..";
}
OncePerRun<Texture>& generatedTextures() {
    static OncePerRun<Texture> made([](std::string_view name) { return texgen::named(name); });
    return made;
}

// The default font, read once per run and shared by every engine, with the
// bake 3D text uses made with it: on a worker from start-up, so that no
// level's first drawn frame waits for it.
struct LoadedFont {
    std::shared_ptr<Font> font;
    std::string error;
};
std::shared_future<LoadedFont>& defaultFontLoad() {
    // The shared_future lets several threads wait for one result and read it by reference; as a
    // static it keeps that result until the process exits.
    static std::shared_future<LoadedFont> load = std::async(std::launch::async, [] {
        LoadedFont l;
        l.font = Font::loadFile(Font::kDefaultPath, Font::kDefaultBoldPath, &l.error);
        if (l.font) {
            // Both atlases are requested before the future becomes ready, so no caller gets the
            // font ahead of them.
            l.font->atlas(Text3D::kAtlasPixels, false);
            l.font->atlas(Text3D::kAtlasPixels, true);
        }
        return l;
    }).share();
    return load;
}

}  // namespace

void prepareGeneratedTextures() {
    static std::once_flag once;
    std::call_once(once, [] {
        generatedTextures().prepareInBackground(std::vector<std::string>(texgen::kNames.begin(), texgen::kNames.end()),
                                                4);
        // The future is ignored on purpose: the call alone starts the load, and nothing here waits
        // for it.
        defaultFontLoad();
    });
}

void installRenderAssets(Engine& engine, std::string contentRoot) {
    AssetLibrary& assets = engine.assets();
    // The font provider is added last below, so a known font kind means the other three are in
    // place too. A second call changes nothing, not even the content root.
    if (assets.knowsKind(Font::kKind)) return;  // installed already
    if (contentRoot.empty()) contentRoot = contentDir();

    assets.addProvider(Mesh::kKind, [](std::string_view name, std::string* error) -> std::shared_ptr<Asset> {
        if (auto m = meshes::named(name)) return m;
        if (error)
            *error = "no mesh named \"" + std::string(name) +
                     "\" (built in: cube, sphere, cylinder, cone, capsule, torus, plane, quad)";
        return nullptr;
    });

    assets.addProvider(Texture::kKind, [contentRoot](std::string_view name, std::string* error) -> std::shared_ptr<Asset> {
        // Generated names are tried before the name check and win over a PNG of the same name.
        if (auto t = generatedTextures().get(name)) return t;
        if (!plainName(name)) {
            if (error) *error = "bad texture name \"" + std::string(name) + "\"";
            return nullptr;
        }
        std::string path = contentRoot + "/textures/" + std::string(name) + ".png";
        // With an error_code, exists() does not throw; a failed query counts as a missing file.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            if (error) *error = "no texture named \"" + std::string(name) + "\" (not generated, and no " + path + ")";
            return nullptr;
        }
        return Texture::loadFile(path, error);
    });

    // The root is copied because the parameter ends with this call; the library is held by
    // reference, so it must outlive the provider.
    assets.addProvider(Material::kKind, [&assets, contentRoot](std::string_view name,
                                                               std::string* error) -> std::shared_ptr<Asset> {
        // Answered before any path is built, so a Default.json in the folder is not read for this
        // name.
        if (name == "Default") return std::make_shared<Material>();
        if (!plainName(name)) {
            if (error) *error = "bad material name \"" + std::string(name) + "\"";
            return nullptr;
        }
        std::string path = contentRoot + "/materials/" + std::string(name) + ".json";
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            if (error) *error = "no material named \"" + std::string(name) + "\" (no " + path + ")";
            return nullptr;
        }
        // A missing file returned null above; a faulty one still yields a material, and `error`
        // stays untouched.
        Material::Fault fault;
        if (auto m = Material::loadFile(path, assets, fault)) return m;
        // The fault is the material file's, not the scene's: say so once
        // (the library keeps the stand-in) and draw on.
        Log::error(path + ": " + (fault.where.empty() ? "" : fault.where + ": ") + fault.what +
                   "; drawn with the default material");
        return std::make_shared<Material>();
    });

    assets.addProvider(Font::kKind, [](std::string_view name, std::string* error) -> std::shared_ptr<Asset> {
        if (name != Font::kDefaultName && name != "default") {
            if (error) *error = "no font named \"" + std::string(name) + "\" (there is \"DejaVuSans\")";
            return nullptr;
        }
        // Blocks until the load is done. A failed load is kept, so later requests report the same
        // error without trying again.
        const LoadedFont& l = defaultFontLoad().get();
        if (!l.font && error) *error = l.error;
        return l.font;
    });
}

void registerRenderComponents() {
    // The registry is global, so no engine is needed here.
    auto& r = ComponentRegistry::global();
    r.add<Camera>();
    r.add<MeshRenderer>();
    r.add<Terrain>();
    r.add<LineRenderer>();
    r.add<Text3D>();
    r.add<SpriteRenderer>();
    r.add<ParticleEmitter>();
    r.add<Animator>();
    r.add<DirectionalLight>();
    r.add<SceneEnvironment>();
}

}  // namespace yr
