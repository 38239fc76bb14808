/*
 * Turns scene, prefab and figure documents into engine objects or a list of faults. A document is
 * read through the shared source, and if it is usable, a SceneBuilder fills the engine inside a
 * build scope. Building and checking take the same path; a check only adds the destruction of what
 * was built before the scope closes. The bool results say whether the document was usable, not
 * whether it was free of faults, so callers must look at the fault list too. installSceneDocuments
 * connects all this to the engine's scene manager.
 */
#include "platform/content/ContentLibrary.h"

#include <map>

#include "platform/content/SceneBuilder.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace yr {

using content::BuildMode;
using content::Document;
using content::Json;
using content::Loc;
using content::SceneBuilder;

namespace {
// Lies in the same folder as the scenes, which is why buildOrder and hasScene refuse "build-order"
// as a scene name.
constexpr const char* kBuildOrderPath = "scenes/build-order.json";
// The name comes from the caller and may hold any bytes. The replace handler puts a substitute
// character in place of invalid UTF-8, where the default handler would throw.
std::string inQuotes(const std::string& s) { return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

struct ContentLibrary::Impl {
    Impl(std::shared_ptr<const DocumentSource> s, const ComponentRegistry& r)
        : source(std::move(s)), registry(r), prefabs(*source) {}

    // Builds one document inside a build scope. `check`: destroy it all again
    // before the scope closes, so no hook ever runs.
    template <class Build>
    void build(Engine& engine, FaultList& faults, const std::string& file, BuildMode mode, const std::string& scene,
               bool check, Build&& what) {
        // Declared before the builder, so it is destroyed after it: the scope closes last, once
        // references are resolved and a check has destroyed its objects.
        Engine::BuildScope scope(engine);
        SceneBuilder builder(engine, registry, prefabs, faults, mode, scene);
        // An exception becomes a fault on the whole document instead of leaving this method.
        // Control then still reaches the check below, so objects built before the throw are
        // destroyed as well.
        try {
            what(builder);
            // Must follow the whole build, since an object may refer to one that comes later in
            // the document.
            builder.resolve();
        } catch (const std::exception& e) {
            // Every value is checked before it is read; this is the last guard.
            faults.add(ContentFault{file, "", std::string("could not be built: ") + e.what()});
        }
        if (check)
            for (GameObject* o : builder.topLevel()) engine.destroy(*o);
    }

    bool scene(Engine& engine, std::string_view name, FaultList& faults, bool check) {
        std::string sceneName(name);
        const std::string path = "scenes/" + sceneName + ".json";
        // Tested before the read, so a name that fails never reaches the source's read; the path
        // is used only to name the document in the fault.
        if (!content::isDocumentName(name)) {
            faults.add(ContentFault{source->displayName(path), "", inQuotes(sceneName) + " is not a scene name"});
            return false;
        }
        Document doc = content::readDocument(*source, path, sceneName);
        // An unusable document must carry its fault, as it is dereferenced here without a test.
        // The other callers rely on the same rule.
        if (!doc.usable) {
            faults.add(*doc.fault);
            return false;
        }
        // Capturing doc by reference is fine because build calls the lambda before it returns.
        // Faults added while building do not change the result: the scene counts as built.
        build(engine, faults, doc.file, BuildMode::Scene, sceneName, check, [&](SceneBuilder& b) { b.buildScene(doc); });
        return true;
    }

    // Must stay declared before prefabs, which is constructed from *source; members are
    // initialised in the order of declaration.
    std::shared_ptr<const DocumentSource> source;
    // Held by reference, so a registry passed in must outlive the library.
    const ComponentRegistry& registry;
    content::PrefabCache prefabs;
};

ContentLibrary::ContentLibrary(std::shared_ptr<const DocumentSource> source)
    : ContentLibrary(std::move(source), ComponentRegistry::global()) {}

ContentLibrary::ContentLibrary(std::shared_ptr<const DocumentSource> source, const ComponentRegistry& registry)
    : impl_(std::make_unique<Impl>(std::move(source), registry)) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
ContentLibrary::~ContentLibrary() = default;

const DocumentSource& ContentLibrary::source() const { return *impl_->source; }

// Entries in `faults` are dropped from the result, those in `unreadable` are kept. With ["A", "A",
// "B"] the second A is a fault and the result is A, B, so B has index 1.
std::vector<std::string> ContentLibrary::buildOrder(FaultList& faults, FaultList& unreadable) const {
    const DocumentSource& src = *impl_->source;
    Document doc = content::readDocument(src, kBuildOrderPath, "build-order");
    if (!doc.usable) {
        faults.add(*doc.fault);
        return {};
    }
    auto fault = [&](const Loc& loc, std::string what) {
        faults.add(ContentFault{doc.file, loc.pointer(), std::move(what)});
    };
    const Loc root;
    if (!doc.root.is_array()) {
        fault(root, "expected an array of scene names, the intro first, got " + content::describe(doc.root));
        return {};
    }
    std::vector<std::string> order;
    // Holds the position in the document's array, not in the result, so the message points at what
    // the author wrote. In [5, "A", "A"] the duplicate is reported as first at /1, though A comes
    // out at index 0.
    std::map<std::string, size_t> listedAt;
    for (size_t i = 0; i < doc.root.size(); ++i) {
        const Json& e = doc.root[i];
        const Loc here = root.at(i);
        if (!e.is_string()) {
            fault(here, "expected a scene name, got " + content::describe(e));
            continue;
        }
        const std::string& name = e.get_ref<const std::string&>();
        if (!content::isDocumentName(name) || name == "build-order") {
            fault(here, e.dump() + " is not a scene name");
            continue;
        }
        if (auto it = listedAt.find(name); it != listedAt.end()) {
            fault(here, e.dump() + " is listed twice (first at /" + std::to_string(it->second) + ")");
            continue;
        }
        listedAt[name] = i;
        const std::string path = "scenes/" + name + ".json";
        // Kept in the order all the same, so build indices stay as written.
        if (!src.exists(path)) {
            // This read is made only for its reason; the text is discarded. The message below
            // names the document itself, so a reason that already starts with that name has it cut
            // off. An empty reason becomes "does not exist".
            std::string why;
            src.read(path, &why);
            const std::string shown = src.displayName(path);
            if (why.starts_with(shown + ": ")) why.erase(0, shown.size() + 2);
            unreadable.add(ContentFault{doc.file, here.pointer(),
                                        "scene " + e.dump() + " cannot be read (" + shown + ": " +
                                            (why.empty() ? "does not exist" : why) + "), so the game cannot load it"});
        }
        order.push_back(name);
    }
    return order;
}

// Looks only at the name and whether the document exists, without parsing it. A malformed scene
// therefore answers true here and fails later in buildScene.
bool ContentLibrary::hasScene(std::string_view name) const {
    const std::string n(name);
    return content::isDocumentName(n) && n != "build-order" && impl_->source->exists("scenes/" + n + ".json");
}

bool ContentLibrary::buildScene(Engine& engine, std::string_view name, FaultList& faults) {
    return impl_->scene(engine, name, faults, false);
}

bool ContentLibrary::checkScene(Engine& engine, std::string_view name, FaultList& faults) {
    return impl_->scene(engine, name, faults, true);
}

bool ContentLibrary::checkPrefab(Engine& engine, std::string_view name, FaultList& faults) {
    std::string prefab(name);
    // A reference into the cache. Its file name is passed on by reference and may be read after
    // the builder has used the same cache, so the entry must stay in place until build returns.
    const Document& doc = impl_->prefabs.get(prefab);
    if (!doc.usable) {
        faults.add(*doc.fault);
        return false;
    }
    impl_->build(engine, faults, doc.file, BuildMode::LonePrefab, "", true,
                 [&](SceneBuilder& b) { b.buildLonePrefab(prefab); });
    return true;
}

bool ContentLibrary::checkFigure(std::string_view name, FaultList& faults) {
    const Document& doc = impl_->prefabs.figure(std::string(name));
    if (!doc.usable) {
        faults.add(*doc.fault);
        return false;
    }
    // The lines are thrown away; reading them is just the way to collect the figure's faults, so
    // no engine is needed.
    std::vector<layout::Line> lines;
    content::readFigure(doc, lines, faults);
    return true;
}

std::shared_ptr<ContentLibrary> installSceneDocuments(Engine& engine, std::shared_ptr<const DocumentSource> source) {
    auto library = std::make_shared<ContentLibrary>(std::move(source));
    FaultList faults, unreadable;
    engine.scenes().setBuildOrder(library->buildOrder(faults, unreadable));
    for (auto& f : faults.all()) Log::error(f.text());
    // Both lambdas hold a shared_ptr, so the library, its source and its prefab cache live as long
    // as the scene manager keeps them, even if the caller drops the returned pointer.
    engine.scenes().setLoader(
        [library](Engine& e, const std::string& name) {
            // A new list for each load, because a FaultList ignores repeats: with a shared one, a
            // scene loaded again would not log its faults a second time.
            FaultList sceneFaults;
            bool built = library->buildScene(e, name, sceneFaults);
            for (auto& f : sceneFaults.all()) Log::error(f.text());
            return built;
        },
        [library](std::string_view name) { return library->hasScene(name); });
    return library;
}

}  // namespace yr
