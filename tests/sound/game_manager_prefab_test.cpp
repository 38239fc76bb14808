// The "GameManagerLib" prefab document: that it says what the sound library
// needs, and that the library set up from it plays effects and music.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundSet.h"

using namespace yr;
using nlohmann::json;

namespace {

// Builds the prefab's tree from its document, for the value kinds this prefab
// uses: flags, numbers, clip names, paths to components and lists of them.
// Anything else, or a name or path that matches nothing, is collected as an
// error naming its place in the document.
class PrefabReader {
public:
    explicit PrefabReader(Engine& e) : e_(e) {}

    GameObject* read(const json& doc) {
        Engine::BuildScope scope(e_);
        GameObject* root = object(doc, nullptr, "");
        for (auto& r : refs_) resolve(r);
        return root;
    }
    std::vector<std::string> errors;

private:
    struct PendingRef {
        Component* component;
        const FieldDesc* field;
        json value;
        GameObject* owner;
        std::string where;
    };

    GameObject* object(const json& j, Transform* parent, const std::string& where) {
        GameObject& o = e_.createObject(j.value("name", std::string()), parent);
        for (size_t i = 0; i < j.value("components", json::array()).size(); ++i)
            component(j["components"][i], o, where + "/components/" + std::to_string(i));
        for (size_t i = 0; i < j.value("children", json::array()).size(); ++i)
            object(j["children"][i], &o.transform(), where + "/children/" + std::to_string(i));
        return &o;
    }

    void component(const json& j, GameObject& o, const std::string& where) {
        const ComponentType* type = ComponentRegistry::global().find(j.value("type", std::string()));
        if (!type || !type->create) {
            errors.push_back(where + ": unknown component type");
            return;
        }
        Component& c = o.addComponent(type->create());
        for (auto& [key, value] : j.items()) {
            if (key == "type") continue;
            const FieldDesc* f = type->field(key);
            if (!f) {
                errors.push_back(where + "/" + key + ": no such field");
                continue;
            }
            if (f->type->kind == FieldKind::ComponentRef || f->type->kind == FieldKind::List)
                refs_.push_back({&c, f, value, &o, where + "/" + key});
            else
                assign(*f->type, f->address(c), value, o, where + "/" + key);
        }
    }

    void assign(const TypeDesc& t, void* at, const json& v, GameObject& owner, const std::string& where) {
        switch (t.kind) {
            case FieldKind::Bool:
                if (v.is_boolean()) return void(*static_cast<bool*>(at) = v.get<bool>());
                break;
            case FieldKind::Float:
                if (v.is_number()) return void(*static_cast<float*>(at) = v.get<float>());
                break;
            case FieldKind::Asset:
                if (v.is_string()) {
                    std::string err;
                    auto asset = e_.assets().get(t.assetKind, v.get<std::string>(), &err);
                    if (asset && t.assignAsset(at, asset)) return;
                    return errors.push_back(where + ": " + err);
                }
                break;
            case FieldKind::ComponentRef:
                if (v.is_string()) {
                    GameObject* target = path(owner, v.get<std::string>(), where);
                    if (!target) return;
                    for (auto& c : target->components())
                        if (t.accepts(c.get())) return void(*static_cast<RefBase*>(at) = RefBase(c.get()));
                    return errors.push_back(where + ": no " + t.componentType + " there");
                }
                break;
            case FieldKind::List:
                if (v.is_array()) {
                    t.listResize(at, v.size());
                    for (size_t i = 0; i < v.size(); ++i)
                        assign(*t.element, t.listAt(at, i), v[i], owner, where + "/" + std::to_string(i));
                    return;
                }
                break;
            default: break;
        }
        errors.push_back(where + ": a " + t.name + " cannot be written as " + v.dump());
    }

    // A path below the owner; each step must name exactly one child.
    GameObject* path(GameObject& owner, const std::string& p, const std::string& where) {
        GameObject* at = &owner;
        size_t start = 0;
        while (start <= p.size()) {
            size_t end = p.find('/', start);
            std::string step = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
            GameObject* next = nullptr;
            int matches = 0;
            for (Transform* c : at->transform().children())
                if (c->gameObject().name() == step) {
                    next = &c->gameObject();
                    ++matches;
                }
            if (matches != 1) {
                errors.push_back(where + ": \"" + p + "\" matches " + std::to_string(matches) + " objects");
                return nullptr;
            }
            at = next;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return at;
    }

    void resolve(PendingRef& r) { assign(*r.field->type, r.field->address(*r.component), r.value, *r.owner, r.where); }

    Engine& e_;
    std::vector<PendingRef> refs_;
};

json prefabDocument() {
    std::ifstream in(contentDir() + "/prefabs/GameManagerLib.json");
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

class GameManagerLibPrefab : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerComponents();
        registerSoundSet(engine.assets());
        json doc = prefabDocument();
        ASSERT_FALSE(doc.is_discarded()) << "GameManagerLib.json is not valid JSON";
        PrefabReader reader(engine);
        root = reader.read(doc);
        for (const std::string& e : reader.errors) ADD_FAILURE() << "GameManagerLib.json: " << e;
        lib = root->getComponent<SoundLibrary>();
        ASSERT_NE(lib, nullptr);
    }

    Engine engine;
    GameObject* root = nullptr;
    SoundLibrary* lib = nullptr;
};

TEST_F(GameManagerLibPrefab, GivesTheLibraryEverySoundAVoicePoolAndAMusicPlayer) {
    EXPECT_EQ(root->name(), "GameManagerLib");
    for (const FieldDesc& f : SoundLibrary::staticType().fields) {
        if (f.type->kind != FieldKind::Asset) continue;
        EXPECT_NE(f.type->readAsset(f.address(*lib)), nullptr) << f.name << " has no clip";
    }
    int a1 = 0;
    for (const Ref<AudioSource>& s : lib->availableAudioSources) {
        ASSERT_TRUE(s) << "a pool entry is not a source";
        a1 += s->gameObject().name() == "A1";
        EXPECT_FALSE(s->positioned) << "effects are heard wherever the player is";
    }
    EXPECT_GE(a1, 4);
    AudioSource* music = lib->soundtrackPlayer.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop());
    EXPECT_TRUE(music->playWhenClipAssigned);
    for (const Ref<AudioSource>& s : lib->availableAudioSources) EXPECT_NE(s.get(), music);
}

TEST_F(GameManagerLibPrefab, MeowsAtStartAndTheMusicStartsLoopsAndStops) {
    engine.step(0.02f);
    AudioSource* meow = lib->returnAvailableAudioSource();
    int busy = 0;
    for (const Ref<AudioSource>& s : lib->availableAudioSources) {
        if (!s->isPlaying()) continue;
        ++busy;
        EXPECT_EQ(s->clip()->name.rfind("catMeow", 0), 0u) << s->clip()->name;
        EXPECT_NE(s.get(), meow);
    }
    EXPECT_EQ(busy, 1);

    AudioSource* music = lib->soundtrackPlayer.get();
    lib->playSoundrackCastle();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip()->name, sounds::finalCastleOST);
    for (int i = 0; i < 200; ++i) engine.step(0.25f);  // 50 s, past the end of the tune
    EXPECT_TRUE(music->isPlaying());
    lib->stopOST();
    EXPECT_FALSE(music->isPlaying());
    lib->playSoundrackCatgod();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip()->name, sounds::radIvoOST);
}

}  // namespace
