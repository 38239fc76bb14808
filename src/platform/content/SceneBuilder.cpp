/*
 * Turns JSON scene and prefab documents into live objects in the engine, in two phases. Building
 * walks a document depth first, creates objects and components and writes plain values at once,
 * but only checks and queues references, because their targets may not exist yet. resolve() must
 * run after building: it lays out, checks required components, indexes the top-level objects by
 * name and then turns the queued paths into pointers. A Scope travels with each step to tell which
 * document a value came from and which prefab root its paths may not leave. Bad input is recorded
 * in the shared fault list and skipped, so one run can report many mistakes.
 */
#include "platform/content/SceneBuilder.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Tags.h"
#include "platform/core/TextPlace.h"
#include "platform/render/Terrain.h"

namespace yr::content {

namespace {

// Deeper than any level needs; it keeps a runaway document off the stack's end.
constexpr int kMaxDepth = 200;
constexpr const char* kTemplateHolderName = "(templates)";

// These three lists only feed the "did you mean" suggestions. What is accepted is decided by
// applyProperty() and the skip lists in the build methods, so a new key has to be added in both
// places.
const std::vector<std::string_view> kObjectKeys = {"name",     "tag",      "layer",      "active",   "position", "at",
                                                   "lift",     "rotation", "scale",      "keepClear", "components",
                                                   "children", "scatter",  "along"};
const std::vector<std::string_view> kInstanceKeys = {"prefab",   "name",      "tag",        "layer",    "active",
                                                     "position", "at",        "lift",       "rotation", "scale",
                                                     "keepClear", "overrides", "components", "children", "scatter",
                                                     "along"};
// What an override entry may set on an object besides its components. applyOverrides() joins this
// list with the component type names when it suggests a spelling.
const std::vector<std::string_view> kPropertyKeys = {"name",  "tag", "layer", "active",   "position",
                                                     "at",    "lift", "rotation", "scale", "keepClear"};

// Gives the noun phrase that completes "expected ..., got ...", so each text must read well after
// "expected". Reference and asset kinds name the concrete type, as one wording would not tell the
// reader what fits.
std::string expectation(const TypeDesc& t) {
    switch (t.kind) {
        case FieldKind::Bool: return "true or false";
        case FieldKind::Int: return "a whole number";
        case FieldKind::Float: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Vector2: return "a Vector2 [x, y]";
        case FieldKind::Vector3: return "a Vector3 [x, y, z]";
        case FieldKind::Quaternion: return "a rotation [x, y, z] in degrees";
        case FieldKind::Color: return "a Color [r, g, b], [r, g, b, a] or \"#rrggbb\"";
        case FieldKind::ObjectRef: return "an object path, { \"prefab\": NAME } or null";
        case FieldKind::ComponentRef: return "the path of an object with a " + t.componentType + ", or null";
        case FieldKind::Asset: return "the name of a " + t.assetKind + ", or null";
        case FieldKind::List: return "a " + t.name + " (an array)";
    }
    return t.name;
}

bool readFloat(const Json& v, float& out) { return jsonFloat(v, out); }

// The array must have exactly N numbers. On failure some of out may already be overwritten, so
// callers read into a local array and copy only on success.
template <size_t N>
bool readFloats(const Json& v, float (&out)[N]) {
    if (!v.is_array() || v.size() != N) return false;
    for (size_t i = 0; i < N; ++i)
        if (!readFloat(v[i], out[i])) return false;
    return true;
}

// Leaves out untouched unless all three numbers can be read. readValue() relies on this when it
// passes a component's field directly.
bool readVector3(const Json& v, Vector3& out) {
    float f[3];
    if (!readFloats(v, f)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool parseHexColor(std::string_view s, Color& out) {
    // Only 7 or 9 characters pass, so the loop below always finds whole pairs of digits. The size
    // is tested first, which keeps s[0] from being read on an empty string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form gives an opaque colour.
    int channels[4] = {0, 0, 0, 255};
    // i steps over pairs, with the '#' shifting each by one. For "#ff8000", i = 2 reads '8' and
    // '0', and 8 * 16 + 0 = 128 goes into channel 1.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        channels[i / 2] = hi * 16 + lo;
    }
    out = Color::rgb8(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// "AudioSource#1" -> ("AudioSource", 1); "Rigidbody" -> ("Rigidbody", 0).
bool parseTypeIndex(std::string_view key, std::string_view& type, size_t& nth) {
    // Without a '#', find() gives npos and substr() takes the whole key. type is set before any
    // check can fail, so callers can still use it to suggest a spelling.
    size_t hash = key.find('#');
    type = key.substr(0, hash);
    nth = 0;
    if (type.empty()) return false;
    if (hash == std::string_view::npos) return true;
    std::string_view digits = key.substr(hash + 1);
    // "Rigidbody#" with no digits is refused, and four digits at most keep nth within 9999, so the
    // sum below cannot overflow.
    if (digits.empty() || digits.size() > 4) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        nth = nth * 10 + size_t(c - '0');
    }
    return true;
}

// Finds the nth live component, counting from 0, whose type has exactly this name; a derived type
// does not count. The loop goes on after the match so that count is the full number: asking for
// nth = 2 among two gives null and a count of 2, which the caller puts in its message.
Component* nthComponent(const GameObject& o, std::string_view type, size_t nth, size_t* count = nullptr) {
    size_t seen = 0;
    Component* found = nullptr;
    for (auto& c : o.components()) {
        if (c->isDestroyed() || c->type().name != type) continue;
        if (seen == nth && !found) found = c.get();
        ++seen;
    }
    if (count) *count = seen;
    return found;
}

}  // namespace

// Escapes one step of a JSON pointer, where '/' separates steps and '~' starts an escape: "a/b~c"
// becomes "a~1b~0c". Working character by character keeps the '~' of a fresh "~1" from being
// escaped again.
std::string pointerToken(std::string_view token) {
    std::string out;
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// --- Documents ---------------------------------------------------------------

// As JSON writes it; a name cut short mid-letter still prints.
std::string inQuotes(std::string_view s) {
    // The replace handler matters: by default dump() throws on invalid UTF-8, and a fault message
    // must not fail because of the text it quotes.
    return Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A name is pasted between a folder and ".json" to make a path. Refusing separators and a leading
// dot means it can only name an entry directly in that folder; "../x" fails on both counts.
bool isDocumentName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

// Reports failure through the Document, not by throwing or returning null. A missing file has
// exists false, an unreadable or malformed one has exists true but usable false, and in these
// cases fault is set. root may be relied on only when usable is true.
Document readDocument(const DocumentSource& source, std::string path, std::string name) {
    Document d;
    // Has to come before the next line, which moves path away.
    d.file = source.displayName(path);
    d.path = std::move(path);
    d.name = std::move(name);
    std::string error;
    auto text = source.read(d.path, &error);
    if (!text) {
        // Asked only after a failed read, to tell a missing file from one that is there but cannot
        // be read.
        d.exists = source.exists(d.path);
        // The file reader names the file itself; the fault names it already.
        if (error.starts_with(d.file + ": ")) error.erase(0, d.file.size() + 2);
        d.fault = ContentFault{d.file, "", d.exists ? "cannot be read: " + error : "does not exist"};
        return d;
    }
    d.exists = true;
    if (auto fault = parseJsonText(*text, d.root))
        d.fault = ContentFault{d.file, lineAndColumn(*text, fault->offset), fault->what};
    else
        d.usable = true;
    return d;
}

// Climbs from this step to the root, then writes the root's prefix and the steps in reverse: the
// root's child "objects", its item 2 and that item's "name" give "/objects/2/name". Steps point at
// their parents, which mostly live on the callers' stack, so whatever outlasts the build keeps
// this text and not the Loc.
std::string Loc::pointer() const {
    std::vector<const Loc*> chain;
    const Loc* root = this;
    for (const Loc* l = this; l && l->up; l = l->up) {
        chain.push_back(l);
        root = l->up;
    }
    std::string out(root->prefix);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        out += (*it)->isIndex ? std::to_string((*it)->index) : pointerToken((*it)->key);
    }
    return out;
}

// Says what was found, for the second half of "expected ..., got ...". Scalars show their value;
// arrays and objects are only summed up, so a large subtree cannot flood a message.
std::string describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "the number " + v.dump();
        case Json::value_t::string: {
            std::string s = v.get<std::string>();
            if (s.size() > 40) {
                // Counted in bytes: 37 plus the three dots makes 40. If byte 37 lies inside a
                // UTF-8 letter, cut moves back to that letter's first byte and the whole letter is
                // dropped.
                size_t cut = 37;
                while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a letter
                s = s.substr(0, cut) + "...";
            }
            return "the string " + inQuotes(s);
        }
        case Json::value_t::array:
            return v.empty() ? "an empty array" : "an array of " + std::to_string(v.size());
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

// Reads each document once and keeps failures too, so a missing prefab named many times is looked
// for once. The unique_ptr keeps a Document at one address while the map grows; scopes and queued
// references hold pointers into it.
const Document& PrefabCache::get(const std::string& name) {
    auto it = docs_.find(name);
    if (it == docs_.end())
        it = docs_.emplace(name, std::make_unique<Document>(readDocument(source_, "prefabs/" + name + ".json", name)))
                 .first;
    return *it->second;
}

const std::vector<std::string>& PrefabCache::names() {
    if (!names_) names_ = source_.list("prefabs", ".json");
    return *names_;
}

// Works as get() does, but with its own map and folder, so a figure and a prefab may share a name.
const Document& PrefabCache::figure(const std::string& name) {
    auto it = figures_.find(name);
    if (it == figures_.end())
        it = figures_.emplace(name, std::make_unique<Document>(readDocument(source_, "figures/" + name + ".json", name)))
                 .first;
    return *it->second;
}

const std::vector<std::string>& PrefabCache::figureNames() {
    if (!figureNames_) figureNames_ = source_.list("figures", ".json");
    return *figureNames_;
}

// --- Building ----------------------------------------------------------------

SceneBuilder::SceneBuilder(Engine& engine, const ComponentRegistry& registry, PrefabCache& prefabs,
                           FaultList& faults, BuildMode mode, std::string sceneName)
    : engine_(engine),
      registry_(registry),
      prefabs_(prefabs),
      faults_(faults),
      mode_(mode),
      sceneName_(std::move(sceneName)) {}

// Turns loc into text at once, since it points at steps that are gone when the caller returns.
void SceneBuilder::fault(const Scope& scope, const Loc& loc, std::string what) {
    faults_.add(ContentFault{scope.doc->file, loc.pointer(), std::move(what)});
}

void SceneBuilder::fault(const Scope& scope, const std::string& pointer, std::string what) {
    faults_.add(ContentFault{scope.doc->file, pointer, std::move(what)});
}

// Returns views of the registry's own names, not copies, so the result must not outlive the
// registry's types.
std::vector<std::string_view> SceneBuilder::componentTypeNames() const {
    std::vector<std::string_view> names;
    for (const ComponentType* t : registry_.all()) names.push_back(t->name);
    return names;
}

// Builds what it can: an unknown key or a bad entry is recorded and the rest still gets built.
// References stay unset until resolve() runs.
void SceneBuilder::buildScene(const Document& doc) {
    // This reference is held while nested prefabs add more scopes, and queued references keep a
    // pointer to it until resolve(), so scopes_ needs a container that does not move its elements.
    // The null root marks a scene, whose paths have no prefab boundary.
    const Scope& scope = scopes_.emplace_back(Scope{&doc, nullptr, {}});
    const Loc root;
    if (!doc.root.is_object()) {
        fault(scope, root, "expected a scene (a JSON object with \"objects\"), got " + describe(doc.root));
        return;
    }
    for (auto it = doc.root.begin(); it != doc.root.end(); ++it) {
        if (it.key() != "objects") {
            fault(scope, root.child(it.key()), "unknown scene property " + inQuotes(it.key()) +
                                                   didYouMean(it.key(), {"objects"}));
            continue;
        }
        const Loc objects = root.child(it.key());
        if (!it->is_array()) {
            fault(scope, objects, "expected an array of objects, got " + describe(*it));
            continue;
        }
        // The empty default name means each top-level object must bring its own; buildPlain()
        // records a fault if it does not.
        for (size_t i = 0; i < it->size(); ++i) buildNode((*it)[i], objects.at(i), nullptr, scope, 0, {});
    }
}

// The scope made here only gives faults about the prefab itself a file to be listed under.
// buildPrefabRoot() adds a second one for the contents, with the root that bounds their paths.
void SceneBuilder::buildLonePrefab(const std::string& name) {
    const Document& doc = prefabs_.get(name);
    const Scope& scope = scopes_.emplace_back(Scope{&doc, nullptr, name});
    buildPrefabRoot(name, Loc{}, scope, nullptr, 0);
}

// Objects without a parent go into two lists. sceneRoots_ is what absolute paths search, while
// topLevel_ also takes the template holder, which paths must not find.
GameObject& SceneBuilder::createObject(std::string name, Transform* parent) {
    GameObject& o = engine_.createObject(std::move(name), parent);
    if (!parent) {
        topLevel_.push_back(&o);
        sceneRoots_.push_back(&o);
    }
    return o;
}

// The mere presence of "prefab" makes a node an instance, even if its value turns out to be of the
// wrong type. defaultName serves plain nodes only. Null comes back only for too deep a nesting or
// a node that is not an object, since a failed instance still yields a placeholder.
GameObject* SceneBuilder::buildNode(const Json& j, const Loc& loc, Transform* parent, const Scope& scope, int depth,
                                    std::string_view defaultName) {
    // Children and prefab instances both add a level, so nesting is counted across documents. A
    // node at depth 200 is still built and one at 201 is refused with everything below it.
    if (depth > kMaxDepth) {
        fault(scope, loc, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return nullptr;
    }
    if (!j.is_object()) {
        fault(scope, loc, "expected an object (a JSON object with a \"name\"), got " + describe(j));
        return nullptr;
    }
    if (j.contains("prefab")) return buildInstance(j, loc, parent, scope, depth);
    return &buildPlain(j, loc, parent, scope, depth, defaultName);
}

GameObject& SceneBuilder::buildPlain(const Json& j, const Loc& loc, Transform* parent, const Scope& scope, int depth,
                                     std::string_view defaultName) {
    std::string name(defaultName);
    if (auto n = j.find("name"); n == j.end()) {
        // A prefab's root may leave out its name, as it then takes the prefab's. Elsewhere the
        // default is empty and the object is still created, nameless, so that mistakes further
        // down are found in the same run.
        if (defaultName.empty()) fault(scope, loc, "missing \"name\"");
    } else if (!n->is_string()) {
        fault(scope, loc.child("name"), "expected a string, got " + describe(*n));
    } else {
        name = n->get<std::string>();
    }
    GameObject& o = createObject(std::move(name), parent);
    checkPlacementKeys(j, loc, scope);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name" || key == "components" || key == "children" || key == "scatter" || key == "along") continue;
        if (!applyProperty(o, key, *it, loc.child(key), scope))
            fault(scope, loc.child(key), "unknown object property " + inQuotes(key) + didYouMean(key, kObjectKeys));
    }
    // Components before children, whatever the key order: hooks then run
    // parents first, as for objects built by code.
    if (auto c = j.find("components"); c != j.end()) buildComponents(*c, loc.child("components"), o, scope);
    if (auto c = j.find("children"); c != j.end()) buildChildren(*c, loc.child("children"), o, scope, depth);
    queueGenerators(j, loc, o, scope, depth);
    return o;
}

// Builds the prefab first and then treats the instance's own keys as changes on top: properties,
// overrides, added components, added children. A later step therefore wins over what the prefab
// wrote.
GameObject* SceneBuilder::buildInstance(const Json& j, const Loc& loc, Transform* parent, const Scope& scope,
                                        int depth) {
    const Json& prefab = j.at("prefab");
    std::string prefabName;
    GameObject* root = nullptr;
    if (!prefab.is_string()) {
        fault(scope, loc.child("prefab"), "expected the name of a prefab, got " + describe(prefab));
    } else {
        prefabName = prefab.get<std::string>();
        // The prefab's root is built straight under the instance's parent and becomes the
        // instance; there is no wrapper object between them.
        root = buildPrefabRoot(prefabName, loc.child("prefab"), scope, parent, depth + 1);
    }
    // Without its prefab the instance still stands, with what it adds itself,
    // so the rest of the scene can refer to it.
    const bool placeholder = root == nullptr;
    if (placeholder) root = &createObject(prefabName, parent);

    checkPlacementKeys(j, loc, scope);
    for (auto it = j.begin(); it != j.end(); ++it) {
        // "name" is not skipped here as it is in buildPlain(): the root already has the prefab's
        // name, and applyProperty() renames it.
        const std::string& key = it.key();
        if (key == "prefab" || key == "overrides" || key == "components" || key == "children" || key == "scatter" ||
            key == "along")
            continue;
        if (!applyProperty(*root, key, *it, loc.child(key), scope))
            fault(scope, loc.child(key), "unknown instance property " + inQuotes(key) + didYouMean(key, kInstanceKeys));
    }
    // Must come before the instance's own components and children. Override paths and indices such
    // as "AudioSource#1" then count only what the prefab holds, and adding something to the
    // instance cannot shift them. A placeholder has nothing to override, and trying would only
    // repeat the fault already recorded.
    if (auto o = j.find("overrides"); o != j.end() && !placeholder)
        applyOverrides(*root, *o, loc.child("overrides"), scope, prefabName);
    if (auto c = j.find("components"); c != j.end()) buildComponents(*c, loc.child("components"), *root, scope);
    if (auto c = j.find("children"); c != j.end()) buildChildren(*c, loc.child("children"), *root, scope, depth);
    queueGenerators(j, loc, *root, scope, depth);
    return root;
}

// Returns an empty string when the prefab can be used, otherwise the text of the fault, which the
// caller records at the place that names the prefab. The name is checked before it becomes part of
// a file path.
std::string SceneBuilder::prefabProblem(const std::string& name) {
    if (!isDocumentName(name)) return inQuotes(name) + " is not a prefab name";
    const Document& doc = prefabs_.get(name);
    if (!doc.exists) {
        std::vector<std::string_view> known(prefabs_.names().begin(), prefabs_.names().end());
        return "no prefab " + inQuotes(name) + " (" + doc.file + " does not exist)" + didYouMean(name, known);
    }
    if (!doc.usable) {
        // A broken document leads to two faults: its own, in its own file, and the returned text
        // where it is used.
        faults_.add(*doc.fault);
        return "prefab " + inQuotes(name) + " cannot be used until " + doc.file + " is mended";
    }
    return {};
}

// Builds the named prefab's root under parent, in a fresh scope. Null means that the reason has
// been recorded already, so callers add no fault of their own.
GameObject* SceneBuilder::buildPrefabRoot(const std::string& name, const Loc& loc, const Scope& scope,
                                          Transform* parent, int depth) {
    if (std::string problem = prefabProblem(name); !problem.empty()) {
        fault(scope, loc, std::move(problem));
        return nullptr;
    }
    // instanceStack_ holds the prefabs now being built, outermost first. If A contains B and B
    // contains A, the second A is found here and the message reads "A > B > A". Returning null
    // ends the recursion; the same prefab used twice side by side is fine, as the first is popped
    // by then.
    if (std::find(instanceStack_.begin(), instanceStack_.end(), name) != instanceStack_.end()) {
        std::string chain;
        for (auto& p : instanceStack_) chain += p + " > ";
        fault(scope, loc, "prefab " + inQuotes(name) + " contains itself: " + chain + name);
        return nullptr;
    }
    const Document& doc = prefabs_.get(name);
    Scope& inner = scopes_.emplace_back(Scope{&doc, nullptr, name});
    instanceStack_.push_back(name);
    // The Loc starts afresh because pointers are relative to the prefab's own file, and the
    // prefab's name is the default for its root.
    GameObject* root = buildNode(doc.root, Loc{}, parent, inner, depth, name);
    instanceStack_.pop_back();
    // Only needed once references resolve, so it may be set after the build.
    inner.root = root;
    return root;
}

// Returns false only when the key is no property at all. A known key with a bad value records its
// fault and returns true, so the caller does not report it a second time. applyOverrides() takes
// false as the sign to try the key as a component type.
bool SceneBuilder::applyProperty(GameObject& o, std::string_view key, const Json& v, const Loc& loc,
                                 const Scope& scope) {
    auto expected = [&](const char* what) { fault(scope, loc, std::string("expected ") + what + ", got " + describe(v)); };
    if (key == "name") {
        if (v.is_string())
            o.setName(v.get<std::string>());
        else
            expected("a string");
    } else if (key == "tag") {
        if (!v.is_string()) {
            expected("a tag name");
        } else if (const std::string& tag = v.get_ref<const std::string&>(); !isKnownTag(tag)) {
            std::vector<std::string_view> tags(kTags.begin(), kTags.end());
            fault(scope, loc, "unknown tag " + inQuotes(tag) + didYouMean(tag, tags));
        } else {
            o.setTag(tag);
        }
    } else if (key == "layer") {
        if (v.is_string()) {
            const std::string& name = v.get_ref<const std::string&>();
            if (auto layer = layers::nameToLayer(name)) {
                o.setLayer(*layer);
            } else {
                std::vector<std::string_view> names;
                // Layers without a name are left out, so the suggestion is drawn from names that
                // can be written.
                for (int i = 0; i < layers::kCount; ++i)
                    if (!layers::layerToName(i).empty()) names.push_back(layers::layerToName(i));
                fault(scope, loc, "unknown layer " + inQuotes(name) + didYouMean(name, names));
            }
        } else if (v.is_number_integer()) {
            // An unsigned number of 2^63 or more turns negative in this conversion, so the range
            // test below catches it as well.
            int64_t n = v.get<int64_t>();
            if (n < 0 || n >= layers::kCount)
                fault(scope, loc, "layer " + v.dump() + " is out of range (0 to 31)");
            else
                o.setLayer(int(n));
        } else {
            expected("a layer name or number");
        }
    } else if (key == "active") {
        if (v.is_boolean())
            o.setActive(v.get<bool>());
        else
            expected("true or false");
    } else if (key == "position" || key == "rotation") {
        Vector3 p;
        if (!readVector3(v, p)) {
            expected(key == "position" ? "a position [x, y, z]" : "Euler angles [x, y, z] in degrees");
        } else if (key == "position") {
            o.transform().setLocalPosition(p);
            // A position written after "at" (an instance moving what its
            // prefab stood on the ground) takes the object off the ground,
            // and the lift with it.
            if (auto g = groundOf_.find(&o); g != groundOf_.end()) {
                // The entry is blanked in place and keeps its object, so that the key groundOf_
                // holds for it stays good.
                ground_[g->second] = {};
                ground_[g->second].object = &o;
            }
        } else {
            o.transform().setLocalEulerAngles(p);
        }
    } else if (key == "scale") {
        Vector3 s;
        float k;
        // A single number scales evenly: 2 becomes (2, 2, 2).
        if (readFloat(v, k))
            o.transform().setLocalScale({k, k, k});
        else if (readVector3(v, s))
            o.transform().setLocalScale(s);
        else
            expected("a scale [x, y, z] or one number");
    } else {
        // The remaining keys are tried as layout properties. This result is the final answer on
        // whether the key is known.
        return applyLayoutProperty(o, key, v, loc, scope);
    }
    return true;
}

void SceneBuilder::buildChildren(const Json& j, const Loc& loc, GameObject& o, const Scope& scope, int depth) {
    if (!j.is_array()) {
        fault(scope, loc, "expected an array of objects, got " + describe(j));
        return;
    }
    // A child that cannot be built does not stop its siblings. Like top-level objects, children
    // get no default name.
    for (size_t i = 0; i < j.size(); ++i) buildNode(j[i], loc.at(i), &o.transform(), scope, depth + 1, {});
}

void SceneBuilder::buildComponents(const Json& j, const Loc& loc, GameObject& o, const Scope& scope) {
    if (!j.is_array()) {
        fault(scope, loc, "expected an array of components, got " + describe(j));
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) buildComponent(j[i], loc.at(i), o, scope);
}

// Everything about the type is checked before the component is added, so a faulty entry adds
// nothing. A faulty field is different: the component stays and its other fields are still
// written.
void SceneBuilder::buildComponent(const Json& j, const Loc& loc, GameObject& o, const Scope& scope) {
    if (!j.is_object()) {
        fault(scope, loc, "expected a component (a JSON object with its \"type\"), got " + describe(j));
        return;
    }
    auto t = j.find("type");
    if (t == j.end()) {
        fault(scope, loc, "missing \"type\"");
        return;
    }
    if (!t->is_string()) {
        fault(scope, loc.child("type"), "expected the name of a component type, got " + describe(*t));
        return;
    }
    const std::string& typeName = t->get_ref<const std::string&>();
    const ComponentType* type = registry_.find(typeName);
    if (!type) {
        fault(scope, loc.child("type"),
              "unknown component type " + inQuotes(typeName) + didYouMean(typeName, componentTypeNames()));
        return;
    }
    // A registered type may lack a way to be created. Such a type can be known by name and still
    // not be written as an entry here.
    if (!type->create) {
        fault(scope, loc.child("type"), typeName + " cannot be made from a document (it has no default constructor)");
        return;
    }
    Component& c = o.addComponent(type->create());
    bindFields(c, j, loc, scope, true);
    if (auto* t = dynamic_cast<Terrain*>(&c)) terrains_.push_back(t);
    // Only types with requirements are noted, which is why checkRequirements() may dereference the
    // lookup without a test. The place is kept as text because loc does not outlive this call.
    if (registry_.requirements(typeName)) needy_.push_back(Needy{&c, scope.doc->file, loc.pointer()});
}

// Checked once everything is built, so components an instance or an
// override adds count too.
void SceneBuilder::checkRequirements() {
    for (const Needy& n : needy_) {
        const std::string& typeName = n.component->type().name;
        for (const std::string& sibling : *registry_.requirements(typeName)) {
            bool found = false;
            for (const auto& c : n.component->gameObject().components()) found |= c->type().name == sibling;
            if (!found)
                faults_.add(ContentFault{n.file, n.pointer, typeName + " needs " + sibling + " on its object"});
        }
    }
    // Emptied so that a further resolve() does not report the same components again.
    needy_.clear();
}

// Serves both component entries and overrides, and touches only the fields that are written; the
// rest keep their defaults or the prefab's values. componentEntry tells whether "type" is the
// entry's own key, to be passed over; in an override it is looked up like any other field name.
void SceneBuilder::bindFields(Component& c, const Json& j, const Loc& loc, const Scope& scope, bool componentEntry) {
    const ComponentType& type = c.type();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Loc here = loc.child(key);
        if (key == "type" && componentEntry) continue;
        // Handled apart because it is set on the component itself and is not one of the type's
        // fields. For the same reason the suggestions below add it by hand.
        if (key == "enabled") {
            if (it->is_boolean())
                c.setEnabled(it->get<bool>());
            else
                fault(scope, here, "expected true or false, got " + describe(*it));
            continue;
        }
        const FieldDesc* f = type.field(key);
        if (!f) {
            std::vector<std::string_view> names = {"enabled"};
            for (auto& fd : type.fields) names.push_back(fd.name);
            fault(scope, here, type.name + " has no field " + inQuotes(key) + didYouMean(key, names));
            continue;
        }
        // Each write of a field gets a new serial and serials_ keeps the latest. If a prefab
        // queues a reference with serial 5 and an override writes the field with 9, resolve()
        // drops number 5. This holds too when the override is null and queues nothing: the
        // prefab's reference must not come back. So the serial is recorded before the value is
        // read.
        Write w{&c, f, ++serial_, &scope, {}};
        serials_[FieldKey{&c, f}] = w.serial;
        readValue(*it, *f->type, f->address(c), w, here);
    }
}

// Writes v into the storage at addr, which must be of the type t describes, since the casts check
// nothing. A scalar that cannot be read leaves the field as it was; lists and references are
// cleared first. Lists call this again for each element.
void SceneBuilder::readValue(const Json& v, const TypeDesc& t, void* addr, Write& w, const Loc& loc) {
    auto expected = [&] { fault(*w.scope, loc, "expected " + expectation(t) + ", got " + describe(v)); };
    switch (t.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return expected();
            *static_cast<bool*>(addr) = v.get<bool>();
            return;
        case FieldKind::Int: {
            // 3.0 is a whole number too.
            const bool whole = v.is_number_integer() ||
                               (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>());
            if (!whole) return expected();
            // Unsigned and signed numbers are read by their own type first, so large ones do not
            // wrap. A double holds every int exactly, so the test below is exact at both ends:
            // 4294967296 is reported and does not become 0.
            const double d = v.is_number_unsigned() ? double(v.get<uint64_t>())
                             : v.is_number_integer() ? double(v.get<int64_t>())
                                                     : v.get<double>();
            // Must come before the cast, as converting a double outside int's range is undefined.
            if (d < double(INT_MIN) || d > double(INT_MAX)) {
                fault(*w.scope, loc, v.dump() + " is out of range for an int");
                return;
            }
            *static_cast<int*>(addr) = int(d);
            return;
        }
        case FieldKind::Float: {
            if (!v.is_number()) return expected();
            float f;
            if (!readFloat(v, f)) {
                fault(*w.scope, loc, v.dump() + " is too large for a float");
                return;
            }
            *static_cast<float*>(addr) = f;
            return;
        }
        case FieldKind::String:
            if (!v.is_string()) return expected();
            *static_cast<std::string*>(addr) = v.get<std::string>();
            return;
        case FieldKind::Vector2: {
            float f[2];
            if (!readFloats(v, f)) return expected();
            *static_cast<Vector2*>(addr) = {f[0], f[1]};
            return;
        }
        case FieldKind::Vector3:
            if (!readVector3(v, *static_cast<Vector3*>(addr))) return expected();
            return;
        case FieldKind::Quaternion: {
            Vector3 e;
            if (!readVector3(v, e)) return expected();
            *static_cast<Quaternion*>(addr) = Quaternion::euler(e);
            return;
        }
        case FieldKind::Color: {
            Color c;
            if (v.is_string()) {
                if (!parseHexColor(v.get_ref<const std::string&>(), c)) {
                    fault(*w.scope, loc, v.dump() + " is not a colour: write \"#rrggbb\" or \"#rrggbbaa\"");
                    return;
                }
            } else {
                // Alpha defaults to 1, so three channels give an opaque colour. The size test
                // below also keeps the loop inside these four.
                float f[4] = {0, 0, 0, 1};
                bool ok = v.is_array() && (v.size() == 3 || v.size() == 4);
                for (size_t i = 0; ok && i < v.size(); ++i) ok = readFloat(v[i], f[i]);
                if (!ok) return expected();
                // Range is checked after all channels are read, and the fault points at the
                // channel: in [0, 2, 0] it is item 1. Nothing has been written to the field yet.
                for (size_t i = 0; i < v.size(); ++i)
                    if (f[i] < 0 || f[i] > 1) {
                        fault(*w.scope, loc.at(i), "colour channels go from 0 to 1, got " + v[i].dump());
                        return;
                    }
                c = {f[0], f[1], f[2], f[3]};
            }
            *static_cast<Color*>(addr) = c;
            return;
        }
        case FieldKind::ObjectRef:
        // Only queued, as the target may come later in the document.
        case FieldKind::ComponentRef: queueRef(v, t, addr, w, loc); return;
        case FieldKind::Asset: {
            if (v.is_null()) {
                // Null is a valid value here and clears the field, including an asset set by the
                // prefab.
                t.assignAsset(addr, nullptr);
                return;
            }
            if (!v.is_string()) return expected();
            std::string error;
            auto asset = engine_.assets().get(t.assetKind, v.get_ref<const std::string&>(), &error);
            if (!asset) {
                fault(*w.scope, loc, error.empty() ? "no " + t.assetKind + " named " + v.dump() : error);
                return;
            }
            if (!t.assignAsset(addr, asset))
                fault(*w.scope, loc, v.dump() + " is a " + asset->assetKind() + ", not a " + t.assetKind);
            return;
        }
        case FieldKind::List: {
            if (!v.is_array()) return expected();
            // Replaced, not merged: an element that cannot be read is left
            // at its default, not at the prefab's value.
            t.listResize(addr, 0);
            t.listResize(addr, v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                // Notes the way down to this element for references inside lists. For the first
                // item of the third inner list the indices are 2, 0, and resolve() follows them
                // again. The pop must match each push, or later siblings would get a wrong path.
                w.indices.push_back(uint32_t(i));
                readValue(v[i], *t.element, t.listAt(addr, i), w, loc.at(i));
                w.indices.pop_back();
            }
            return;
        }
    }
}

// Checks the form of a reference now, while its place is at hand, and leaves the search for the
// target to resolve(). A reference that fails here is not queued, so its field stays null and
// yields no second fault.
void SceneBuilder::queueRef(const Json& v, const TypeDesc& t, void* addr, Write& w, const Loc& loc) {
    // The document's value replaces what was there, even when it cannot be used.
    static_cast<RefBase*>(addr)->reset();
    if (v.is_null()) return;
    if (v.is_string()) {
        if (v.get_ref<const std::string&>().empty()) {
            fault(*w.scope, loc, "an empty path names nothing (write null for none)");
            return;
        }
    } else if (v.is_object()) {
        // All keys are looked at before giving up, so several mistakes in one reference are
        // reported together. After this loop each value is known to be a string, which the get_ref
        // calls below depend on.
        bool ok = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            const bool known = key == "object" || key == "prefab" || key == "component";
            if (!known) {
                fault(*w.scope, loc.child(key),
                      "unknown reference property " + inQuotes(key) + didYouMean(key, {"object", "prefab", "component"}));
                ok = false;
            } else if (!it->is_string()) {
                fault(*w.scope, loc.child(key), "expected a string, got " + describe(*it));
                ok = false;
            } else if (key == "component" && t.kind == FieldKind::ObjectRef) {
                fault(*w.scope, loc.child(key), "this field holds an object; a \"component\" has no place here");
                ok = false;
            }
        }
        if (!ok) return;
        // Equal means both or neither: {} and an object with both keys are refused alike.
        if (v.contains("object") == v.contains("prefab")) {
            fault(*w.scope, loc, "a reference names either an \"object\" or a \"prefab\"");
            return;
        }
        if (auto c = v.find("component"); c != v.end()) {
            std::string_view type;
            size_t nth;
            const std::string& name = c->get_ref<const std::string&>();
            // Only asks whether such a type is registered. Whether the object has that component,
            // and whether the field can hold it, is known only in resolveRef().
            if (!parseTypeIndex(name, type, nth) || !registry_.find(type)) {
                fault(*w.scope, loc.child("component"), "unknown component type " + inQuotes(name) +
                                                            didYouMean(type, componentTypeNames()));
                return;
            }
        }
        if (auto p = v.find("prefab"); p != v.end()) {
            // The template is built right here, if it is not there yet, so that its own references
            // join the queue before resolve() goes through it.
            if (!ensureTemplate(p->get_ref<const std::string&>(), loc.child("prefab"), *w.scope)) return;
        } else if (v.at("object").get_ref<const std::string&>().empty()) {
            fault(*w.scope, loc.child("object"), "an empty path names nothing (write null for none)");
            return;
        }
    } else {
        fault(*w.scope, loc, "expected " + expectation(t) + ", got " + describe(v));
        return;
    }
    // The entry points at the JSON value and the scope and does not copy them, so the document
    // must stay alive and unchanged until resolve() is done. The indices are copied, since w goes
    // on changing.
    pending_.push_back(PendingRef{w.component, w.field, w.indices, w.serial, &t, &v, w.scope, loc.pointer()});
}

// Keys are paths from the instance's root, with "" for the root itself. An entry that fails is
// skipped and the others still apply.
void SceneBuilder::applyOverrides(GameObject& root, const Json& j, const Loc& loc, const Scope& scope,
                                  const std::string& prefab) {
    if (!j.is_object()) {
        fault(scope, loc, "expected an object keyed by child path, got " + describe(j));
        return;
    }
    for (auto entry = j.begin(); entry != j.end(); ++entry) {
        const std::string& path = entry.key();
        const Loc here = loc.child(path);
        if (!entry->is_object()) {
            fault(scope, here, "expected an object of properties and components, got " + describe(*entry));
            continue;
        }
        GameObject* target = &root;
        std::string targetName = "the root of prefab " + inQuotes(prefab);
        if (!path.empty()) {
            if (path.front() == '/') {
                fault(scope, here, "override paths start at the instance's root, not at the scene root");
                continue;
            }
            // The root is both start and boundary, so ".." can move about inside the instance but
            // not above it.
            PathMatch m = matchPath(path, &root, &root, prefab);
            if (!m.error.empty()) {
                fault(scope, here, inQuotes(path) + " " + m.error);
                continue;
            }
            // An override needs exactly one target. If two children are named "Leg", "Leg" is a
            // fault and neither is changed.
            if (m.objects.size() != 1) {
                fault(scope, here,
                      m.objects.empty() ? "no object " + inQuotes(path) + " inside prefab " + inQuotes(prefab) + m.hint
                                        : inQuotes(path) + " matches " + std::to_string(m.objects.size()) +
                                              " objects inside prefab " + inQuotes(prefab));
                continue;
            }
            target = m.objects[0];
            targetName = inQuotes(path) + " in prefab " + inQuotes(prefab);
        }
        checkPlacementKeys(*entry, here, scope);
        for (auto it = entry->begin(); it != entry->end(); ++it) {
            const std::string& key = it.key();
            // Properties are tried first; only a key that is none of them is read as a component
            // type, with an optional index.
            if (applyProperty(*target, key, *it, here.child(key), scope)) continue;
            std::string_view type;
            size_t nth;
            if (!parseTypeIndex(key, type, nth) || !registry_.find(type)) {
                std::vector<std::string_view> names = componentTypeNames();
                names.insert(names.end(), kPropertyKeys.begin(), kPropertyKeys.end());
                fault(scope, here.child(key), "unknown property or component type " + inQuotes(key) + didYouMean(key, names));
                continue;
            }
            size_t count = 0;
            // count lets the message explain a wrong index: "has no AudioSource#2 (it has 2
            // AudioSource)", as indices start at 0.
            Component* c = nthComponent(*target, type, nth, &count);
            if (!c) {
                fault(scope, here.child(key),
                      targetName + " has no " + key +
                          (count ? " (it has " + std::to_string(count) + " " + std::string(type) + ")" : ""));
                continue;
            }
            if (!it->is_object()) {
                fault(scope, here.child(key), "expected an object of field values, got " + describe(*it));
                continue;
            }
            // These writes carry the scope of the document holding the override, not the prefab's.
            // A reference written here starts at the target's object but may climb out of the
            // inner prefab, up to the boundary of the outer one.
            bindFields(*c, *it, here.child(key), scope, false);
        }
    }
}

// Builds one template for each prefab name, and later references share it. True means the
// reference may be queued, not that the template's root exists.
bool SceneBuilder::ensureTemplate(const std::string& name, const Loc& loc, const Scope& scope) {
    if (auto it = templates_.find(name); it != templates_.end()) {
        if (!it->second.problem.empty()) fault(scope, loc, it->second.problem);
        // Its root may still be in the making (a prefab naming itself); it is
        // looked up again when references resolve.
        return it->second.problem.empty();
    }
    // The entry is made before the build, so a prefab that refers to itself, or two that refer to
    // each other, find it and stop there. It is used again after nested calls may have added
    // others, so templates_ must keep references valid on insertion. A problem is remembered too,
    // and reported at each place that names the prefab.
    Template& entry = templates_[name];
    entry.problem = prefabProblem(name);
    if (!entry.problem.empty()) {
        fault(scope, loc, entry.problem);
        return false;
    }
    if (!holder_) {
        // Calls the engine directly and not createObject(), which would list the holder in
        // sceneRoots_ and let absolute paths reach the templates.
        holder_ = &engine_.createObject(kTemplateHolderName);
        holder_->setActive(false);
        topLevel_.push_back(holder_);
    }
    // A template is not part of the instance that names it, so naming a prefab
    // from inside itself is no cycle.
    auto outer = std::exchange(instanceStack_, {});
    // Null if the document's root cannot be built; that is a fault already, and resolveRef() then
    // passes over the reference in silence.
    entry.root = buildPrefabRoot(name, loc, scope, &holder_->transform(), 0);
    instanceStack_ = std::move(outer);
    return true;
}

// --- Resolving ---------------------------------------------------------------

std::string SceneBuilder::placeOf(const GameObject& o, const Scope& scope) const {
    // Inside a prefab, the place below the instance's root: the same text for
    // every instance, so a fault of the prefab is listed once. In a scene, the
    // path from the scene root.
    const GameObject* stop = scope.root ? scope.root : holder_;
    // Built from the object upwards, leaving out the object it stops at. Inside a prefab, a Hand
    // below an Arm gives "Arm/Hand", while the instance's root itself gives an empty path and gets
    // its own wording.
    std::string path;
    for (const GameObject* g = &o; g && g != stop;) {
        path = "/" + g->name() + path;
        const Transform* parent = g->transform().parent();
        g = parent ? &parent->gameObject() : nullptr;
    }
    if (!scope.root) return inQuotes(path);
    if (path.empty()) return "the root of prefab " + inQuotes(scope.prefab);
    return inQuotes(path.substr(1)) + " in prefab " + inQuotes(scope.prefab);
}

// Follows the path one step at a time with the set of objects that match so far, as siblings may
// share a name. The result is an error, an empty set with a hint, or one or more objects;
// insisting on exactly one is up to the caller. A null boundary means that the path may climb to
// the scene root.
SceneBuilder::PathMatch SceneBuilder::matchPath(std::string_view path, GameObject* from, GameObject* boundary,
                                                std::string_view boundaryName) const {
    PathMatch m;
    // nullptr stands for the scene root, whose children are the top-level objects.
    std::vector<GameObject*> frontier;
    if (path.starts_with('/')) {
        // A prefab built alone has no scene to look in, so an absolute path can be neither
        // confirmed nor faulted.
        if (mode_ == BuildMode::LonePrefab) {
            m.unchecked = true;
            return m;
        }
        path.remove_prefix(1);
        frontier.push_back(nullptr);
    } else {
        frontier.push_back(from);
    }
    for (;;) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        // Catches "a//b", a trailing slash as in "a/", and "/" on its own.
        if (step.empty()) {
            m.error = "has an empty step";
            return m;
        }
        if (step == "..") {
            std::vector<GameObject*> up;
            for (GameObject* o : frontier) {
                // Has to come before the boundary test: in a scene the boundary is null too, and
                // the scene root would be taken for a prefab's edge.
                if (!o) {
                    m.error = "goes above the scene root";
                    return m;
                }
                if (o == boundary) {
                    m.error = "leaves prefab " + inQuotes(boundaryName);
                    return m;
                }
                Transform* p = o->transform().parent();
                GameObject* parent = p ? &p->gameObject() : nullptr;
                // Two matches under one parent lead up to the same object, which must be kept once
                // or "Leg/.." would look ambiguous.
                if (std::find(up.begin(), up.end(), parent) == up.end()) up.push_back(parent);
            }
            frontier = std::move(up);
        } else if (step != ".") {
            std::vector<GameObject*> next;
            for (GameObject* o : frontier) {
                if (!o) {
                    // rootIndex_ is filled in resolve(), so the children of the scene root can be
                    // found only from then on. Overrides run earlier, but they refuse absolute
                    // paths and stop at their own root.
                    if (auto it = rootIndex_.find(step); it != rootIndex_.end())
                        next.insert(next.end(), it->second.begin(), it->second.end());
                } else {
                    for (Transform* c : o->transform().children())
                        if (c->gameObject().name() == step) next.push_back(&c->gameObject());
                }
            }
            // The names come from where the search stopped, not from the whole scene, so the hint
            // fits the step that failed.
            if (next.empty()) {
                // Nothing by that name: offer the nearest name found there.
                std::vector<std::string_view> names;
                for (GameObject* o : frontier) {
                    if (!o)
                        for (auto& [name, objects] : rootIndex_) names.push_back(name);
                    else
                        for (Transform* c : o->transform().children()) names.push_back(c->gameObject().name());
                }
                m.hint = didYouMean(step, names);
                return m;
            }
            frontier = std::move(next);
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // Reached by ".." from a top-level object with no step after it. "../Door" is fine, as it goes
    // on to a sibling.
    if (std::find(frontier.begin(), frontier.end(), nullptr) != frontier.end()) {
        m.error = "names the scene root, which is not an object";
        return m;
    }
    m.objects = std::move(frontier);
    return m;
}

// Returns the object or component a queued reference names, or null when there is none. A search
// that fails here records its own fault, so resolve() can write the result without a check.
Object* SceneBuilder::resolveRef(const PendingRef& p) {
    const Json& v = *p.value;
    GameObject* from = &p.component->gameObject();
    auto refFault = [&](std::string what, bool absolute, const std::string& hint = {}) {
        // A prefab's path from the scene root depends on the scene it is placed in.
        if (absolute && p.scope->root && mode_ == BuildMode::Scene) what += " in scene " + inQuotes(sceneName_);
        what += hint;
        faults_.add(ContentFault{p.scope->doc->file, p.where, std::move(what)});
    };

    GameObject* obj = nullptr;
    std::string named;
    bool absolute = false;
    std::string component;
    if (v.is_object() && v.contains("prefab")) {
        const std::string& prefab = v.at("prefab").get_ref<const std::string&>();
        auto it = templates_.find(prefab);
        if (it == templates_.end() || !it->second.root) return nullptr;  // already a fault
        obj = it->second.root;
        named = "prefab " + inQuotes(prefab);
    } else {
        const std::string& path = v.is_string() ? v.get_ref<const std::string&>() : v.at("object").get_ref<const std::string&>();
        absolute = path.starts_with('/');
        PathMatch m = matchPath(path, from, p.scope->root, p.scope->prefab);
        // The field stays null without a fault, since the path may well be right once the prefab
        // stands in a scene.
        if (m.unchecked) return nullptr;
        const std::string fromText = absolute ? "" : " from " + placeOf(*from, *p.scope);
        if (!m.error.empty()) {
            refFault(inQuotes(path) + fromText + " " + m.error, absolute);
            return nullptr;
        }
        if (m.objects.size() != 1) {
            refFault(m.objects.empty() ? "no object at " + inQuotes(path) + fromText
                                       : inQuotes(path) + fromText + " matches " + std::to_string(m.objects.size()) +
                                             " objects",
                     absolute, m.hint);
            return nullptr;
        }
        obj = m.objects[0];
        named = inQuotes(path);
    }
    if (v.is_object())
        if (auto c = v.find("component"); c != v.end()) component = c->get<std::string>();

    if (p.type->kind == FieldKind::ObjectRef) return obj;

    Component* found = nullptr;
    // With no component named, the first live one the field's type accepts is taken. A named one
    // is found by its exact type name and index instead, and must then still be accepted.
    if (component.empty()) {
        for (auto& c : obj->components())
            if (!c->isDestroyed() && p.type->accepts(c.get())) {
                found = c.get();
                break;
            }
        if (!found) refFault(named + " has no " + p.type->componentType, absolute);
        return found;
    }
    std::string_view type;
    size_t nth;
    // The result needs no check, as queueRef() has queued only names that parse.
    parseTypeIndex(component, type, nth);
    found = nthComponent(*obj, type, nth);
    if (!found) {
        refFault(named + " has no " + component, absolute);
        return nullptr;
    }
    if (!p.type->accepts(found)) {
        refFault(component + " is not a " + p.type->componentType, false);
        return nullptr;
    }
    return found;
}

// To be called once building is done. The order matters: the root index is made after layOut() and
// just before the lookups that use it.
void SceneBuilder::resolve() {
    layOut();
    checkRequirements();
    rootIndex_.clear();
    // Names are read only now because an instance may rename its root after it was created.
    // Objects sharing a name share an entry, so an ambiguous path is noticed.
    for (GameObject* o : sceneRoots_) rootIndex_[o->name()].push_back(o);
    for (const PendingRef& p : pending_) {
        // A later value for the same field (an override) wins; this one is stale.
        auto s = serials_.find(FieldKey{p.component, p.field});
        // Skipping stale entries also protects the walk below: a later write may have made the
        // list shorter, and the old indices would then point past its end.
        if (s == serials_.end() || s->second != p.serial) continue;
        Object* target = resolveRef(p);
        void* addr = p.field->address(*p.component);
        const TypeDesc* t = p.field->type;
        // Goes down from the field to the list element, with address and type in step. A plain
        // reference field has no indices and is used as it is.
        for (uint32_t i : p.indices) {
            addr = t->listAt(addr, i);
            t = t->element;
        }
        *static_cast<RefBase*>(addr) = RefBase(target);
    }
    // Dropped because the entries point into the documents, which are no longer needed for them.
    pending_.clear();
}

}  // namespace yr::content
