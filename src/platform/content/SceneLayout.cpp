// The layout half of the scene builder: objects that stand on the ground
// ("at", "lift"), children made by generators ("scatter", "along"), and zones
// kept clear of scattered scenery ("keepClear"). Everything here runs once the
// whole scene is built, before references resolve, so it sees every object
// and every override, and the ground as the scene finally shapes it.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/content/SceneBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/TextPlace.h"
#include "platform/render/Terrain.h"

namespace yr::content {

namespace {

// The type test comes first, so for a string or a boolean the conversion is not tried and `out`
// keeps the value it had. Callers rely on that to set a default before an optional key is read.
bool readNumber(const Json& v, float& out) { return v.is_number() && jsonFloat(v, out); }

// Both numbers go through locals, so `out` changes only when the whole pair is good. A list of
// three such as [1, 2, 3] is refused, not cut short. For places on the ground the second number is
// world z, held in the vector's `y`; readFigure uses the same reader for its [x, y] points.
bool readXZ(const Json& v, Vector2& out) {
    float x, z;
    if (!v.is_array() || v.size() != 2 || !readNumber(v[0], x) || !readNumber(v[1], z)) return false;
    out = {x, z};
    return true;
}

// A number n stands for [n, n].
bool readRange(const Json& v, layout::Range& out) {
    // 4 gives [4, 4], [2, 5] is taken as it is, and [5, 2] is refused. A range that was read
    // therefore has min <= max, and a caller that tests only `min` against a lower limit has
    // tested both ends.
    float a, b;
    if (readNumber(v, a)) {
        out = {a, a};
        return true;
    }
    if (!v.is_array() || v.size() != 2 || !readNumber(v[0], a) || !readNumber(v[1], b) || b < a) return false;
    out = {a, b};
    return true;
}

// A whole number passes in any form JSON has for it: 3 and 3.0 do, 3.5 does not. The limits are
// inclusive.
bool readWhole(const Json& v, int64_t lo, int64_t hi, int64_t& out) {
    double d;
    // Asked first because is_number_integer is true for unsigned values as well; the other order
    // would read a large unsigned number as a signed one.
    if (v.is_number_unsigned())
        d = double(v.get<uint64_t>());
    else if (v.is_number_integer())
        d = double(v.get<int64_t>());
    else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>())
        d = v.get<double>();
    else
        return false;
    // Compared as a double, before the cast: a value like 1e300 falls out here, where converting
    // it to int64_t would be undefined.
    if (d < double(lo) || d > double(hi)) return false;
    out = int64_t(d);
    return true;
}

// Extends a JSON pointer that is already text. The key is escaped, so a key with "/" in it stays
// one step of the pointer.
std::string child(const std::string& where, std::string_view key) { return where + "/" + pointerToken(key); }
// An index has nothing to escape: child("/lines", 2) gives "/lines/2".
std::string child(const std::string& where, size_t i) { return where + "/" + std::to_string(i); }

// The place in the world as seen from above; the height is dropped.
Vector2 xzOf(const GameObject& o) {
    const Vector3 p = o.transform().position();
    return {p.x, p.z};
}

// Degrees about the vertical axis that turn +z to face `d`.
float yawOf(Vector2 d) { return std::atan2(d.x, d.y) * kRad2Deg; }

// Goes through the same kind of rotation makeItems gives the items, so a line and an item turned
// by the same number of degrees turn the same way.
Vector2 turned(Vector2 p, float degrees) {
    const Vector3 r = Quaternion::euler({0, degrees, 0}) * Vector3{p.x, 0, p.y};
    return {r.x, r.z};
}

// "Marker##" -> "Marker07": the run of #s becomes the number, padded to its
// length. A name without # is left as it is.
std::string numbered(const std::string& name, size_t n) {
    // Only the first run of #s counts: "A#B##" with 3 becomes "A3B##".
    const size_t first = name.find('#');
    if (first == std::string::npos) return name;
    size_t last = first;
    while (last < name.size() && name[last] == '#') ++last;
    std::string digits = std::to_string(n);
    // Zeros are added but digits are not cut: for "##", 7 gives "07" and 123 gives "123", so names
    // stay distinct past the width of the run.
    if (digits.size() < last - first) digits.insert(0, last - first - digits.size(), '0');
    return name.substr(0, first) + digits + name.substr(last);
}

// The list both refuses unknown keys and supplies the spellings didYouMean suggests. A key newly
// read by expandScatter has to be added here, or it is reported as unknown.
const std::vector<std::string_view> kScatterKeys = {"seed",    "count", "density", "area", "keepClear", "spacing",
                                                    "items",   "scale", "turn",    "lift", "height"};
const std::vector<std::string_view> kScatterItemKeys = {"weight", "scale", "turn", "lift"};
// The same for expandAlong: a key it reads has to be listed here too.
const std::vector<std::string_view> kAlongKeys = {"path",    "figure", "closed", "smooth",    "at",   "scale", "turn",
                                                  "spacing", "count",  "corners", "faceAlong", "item", "lift", "height"};
// Shared by the faults of readShapes and readShape. A new kind of shape needs an entry here, in
// readShape's `kinds` and in its `allowed` keys.
const char* kShapeForms =
    "a shape: {\"rect\": [x, z], \"size\": [w, l]}, {\"circle\": [x, z], \"radius\": r or [inner, outer]}, "
    "{\"along\": PATH or [[x, z], ...], \"distance\": d} or {\"around\": PATH, \"radius\": r}";

}  // namespace

// Carries on past a bad key, line or point, so one reading reports several faults; a wrong root or
// a wrong "lines" value ends it at once. `lines` can hold some lines even when the result is
// false, so the caller has to drop them, as expandAlong does by giving up its generator.
bool readFigure(const Document& doc, std::vector<layout::Line>& lines, FaultList& faults) {
    auto fault = [&](const std::string& where, std::string what) {
        faults.add(ContentFault{doc.file, where, std::move(what)});
    };
    const Json& root = doc.root;
    // Also guards the `root.at("lines")` further down, which throws when the key is absent.
    if (!root.is_object() || !root.contains("lines")) {
        fault("", "expected a figure (a JSON object with \"lines\"), got " + describe(root));
        return false;
    }
    bool ok = true;
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "lines") {
            fault(child("", it.key()), "unknown figure property " + inQuotes(it.key()) + didYouMean(it.key(), {"lines"}));
            ok = false;
        }
    const Json& ls = root.at("lines");
    // An empty list is a fault too, not a figure with nothing in it.
    if (!ls.is_array() || ls.empty()) {
        fault("/lines", "expected a list of lines, each {\"points\": [[x, y], ...], \"closed\": true or false}, got " +
                            describe(ls));
        return false;
    }
    for (size_t i = 0; i < ls.size(); ++i) {
        const std::string here = child("/lines", i);
        const Json& l = ls[i];
        if (!l.is_object() || !l.contains("points")) {
            fault(here, "expected a line {\"points\": [[x, y], ...], \"closed\": true or false}, got " + describe(l));
            ok = false;
            continue;
        }
        layout::Line line;
        // Goes through the keys in document order, so the faults of a line come out in that order.
        // Without "closed" the line keeps the default of layout::Line.
        for (auto it = l.begin(); it != l.end(); ++it) {
            const std::string& key = it.key();
            if (key == "closed") {
                if (it->is_boolean()) {
                    line.closed = it->get<bool>();
                } else {
                    fault(child(here, key), "expected true or false, got " + describe(*it));
                    ok = false;
                }
            } else if (key != "points") {
                fault(child(here, key), "unknown line property " + inQuotes(key) + didYouMean(key, {"points", "closed"}));
                ok = false;
            }
        }
        const Json& pts = l.at("points");
        if (!pts.is_array() || pts.empty()) {
            fault(child(here, "points"), "expected a list of points [x, y], got " + describe(pts));
            ok = false;
            continue;
        }
        for (size_t k = 0; k < pts.size(); ++k) {
            Vector2 p;
            if (!readXZ(pts[k], p)) {
                fault(child(child(here, "points"), k), "expected a point [x, y], got " + describe(pts[k]));
                ok = false;
            }
            // Added even after a fault: `ok` is false by then, and expandAlong stops before it
            // uses the lines.
            line.points.push_back(p);
        }
        lines.push_back(std::move(line));
    }
    return ok;
}

// --- Properties --------------------------------------------------------------

SceneBuilder::Ground& SceneBuilder::groundFor(GameObject& o) {
    // One record per object, however often it is asked for. The map stores the index the record is
    // about to get, and try_emplace leaves an index that is already there alone. The reference
    // returned points into a vector that grows, so finish with it before the next call for another
    // object.
    auto [it, fresh] = groundOf_.try_emplace(&o, ground_.size());
    if (fresh) {
        Ground g;
        g.object = &o;
        ground_.push_back(std::move(g));
    }
    return ground_[it->second];
}

bool SceneBuilder::applyLayoutProperty(GameObject& o, std::string_view key, const Json& v, const Loc& loc,
                                       const Scope& scope) {
    // True means the key belongs to the layout, even when its value was bad and has been reported;
    // false leaves the key to the caller. Otherwise a bad "at" could be reported a second time as
    // a property nobody knows.
    if (key == "at") {
        Vector2 xz;
        if (!readXZ(v, xz)) {
            fault(scope, loc, "expected a place on the ground [x, z], got " + describe(v));
            return true;
        }
        // x and z are set at once because generators and zones read them through xzOf before
        // anything stands on the ground. The height 0 is provisional: standOnGround replaces it.
        o.transform().setLocalPosition({xz.x, 0, xz.y});
        Ground& g = groundFor(o);
        g.at = true;
        // Kept in the parent's space, so standOnGround can work out the place in the world after
        // the parent itself has been moved.
        g.xz = xz;
        // A fault about this may come only in the pass after building, when the chain of Locs on
        // the stack is gone. So the place is turned into text now, and the scope is held by a
        // pointer that stays good because scopes live in a deque.
        g.atScope = &scope;
        g.atWhere = loc.pointer();
    } else if (key == "lift") {
        float lift;
        if (!readNumber(v, lift)) {
            fault(scope, loc, "expected a height above the ground, got " + describe(v));
            return true;
        }
        // Makes a record whether or not "at" has been read yet, so the two keys may come in either
        // order. A record that ends up with "lift" alone is reported by standOnGround.
        Ground& g = groundFor(o);
        g.lift = lift;
        g.liftScope = &scope;
        g.liftWhere = loc.pointer();
    } else if (key == "keepClear") {
        // The latest value counts, as for any property an override sets.
        auto [it, fresh] = clearOf_.try_emplace(&o, clearZones_.size());
        // A first value adds a record at the index just stored, and a later one overwrites it in
        // place, so an object has one record at most. Only a pointer to `v` is kept: the JSON has
        // to live until layOut has read it.
        if (fresh) clearZones_.emplace_back();
        clearZones_[it->second] = ClearZone{&o, &scope, &v, loc.pointer()};
    } else {
        return false;
    }
    return true;
}

void SceneBuilder::checkPlacementKeys(const Json& j, const Loc& loc, const Scope& scope) {
    // Looks at a single description, so "position" in one and "at" in another do not clash here.
    if (j.is_object() && j.contains("position") && j.contains("at"))
        fault(scope, loc.child("at"), "give either \"position\" or \"at\" (a place on the ground), not both");
}

void SceneBuilder::queueGenerators(const Json& j, const Loc& loc, GameObject& o, const Scope& scope, int depth) {
    // Only notes the work; the children are made in layOut. When both keys are present neither is
    // queued. The record points into `j`, which must outlive the pass, and keeps the depth so that
    // items are built one level further down than their parent.
    const auto s = j.find("scatter"), a = j.find("along");
    if (s != j.end() && a != j.end()) {
        fault(scope, loc.child("along"), "an object makes its children by \"scatter\" or by \"along\", not both");
        return;
    }
    if (s != j.end()) generators_.push_back(Generator{true, &o, &scope, &*s, loc.child("scatter").pointer(), depth});
    if (a != j.end()) generators_.push_back(Generator{false, &o, &scope, &*a, loc.child("along").pointer(), depth});
}

// --- The pass after building -------------------------------------------------

void SceneBuilder::layOut() {
    // With nothing queued the index of top-level objects is not touched either.
    if (generators_.empty() && ground_.empty() && clearZones_.empty()) return;
    // Built from the names as they are now. Each name has a list, because several top-level
    // objects may share it.
    rootIndex_.clear();
    for (GameObject* o : sceneRoots_) rootIndex_[o->name()].push_back(o);
    // Each generator not yet run of the kind asked for, in document order.
    auto run = [&](bool scatters, const std::vector<layout::Shape>& zones) {
        bool any = false;
        // Goes by index and asks for the size every time: running a generator can append others,
        // which would invalidate an iterator. One of the right kind that is appended meanwhile
        // still gets its turn in this same pass.
        for (size_t i = 0; i < generators_.size(); ++i) {
            if (generators_[i].done || generators_[i].scatter != scatters) continue;
            // Marked in the list, since `g` below is a copy, and before it runs, so a generator
            // that ends in a fault is not tried again and the loops around this can come to an
            // end.
            generators_[i].done = any = true;
            Generator g = generators_[i];  // the list grows as items are made
            if (scatters)
                expandScatter(g, zones);
            else
                expandAlong(g);
        }
        // Tells the loops below whether another round is needed: items made in this one may have
        // queued more.
        return any;
    };
    // Lines first: a scatter keeps clear of what they made (a predrawn
    // track, crystals). Then the zones, then the scatters; an item may carry
    // a generator of its own, which runs after.
    while (run(false, {})) {
    }
    // Read once, after the lines have run, so a zone that follows an object's children finds the
    // ones just made. Every scatter gets this same list; a zone on an object that a scatter makes
    // is not in it.
    const std::vector<layout::Shape> sceneClear = sceneClearZones();
    // A single | on purpose: both calls run in every round. With || a round that ran a scatter
    // would skip the lines its items brought along.
    while (run(true, sceneClear) | run(false, {})) {
    }
    // Has to come last: makeItems adds ground records up to this point, and they are gone through
    // once.
    standOnGround();
}

bool SceneBuilder::underTemplates(const GameObject& o) const {
    // Without a holder there are no templates. The walk starts at the object itself, so the holder
    // counts as well as what lies below it.
    if (!holder_) return false;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == holder_) return true;
    return false;
}

bool SceneBuilder::groundHeight(float x, float z, float& y) const {
    // `y` is written only where some ground reaches; after false it holds nothing to use.
    bool found = false;
    // Grounds at heights 2 and 5 over the same place give 5, whichever of them is listed first.
    for (const Terrain* t : terrains_) {
        const GameObject& o = t->gameObject();
        // A Terrain inside a template is a model for copies and is not part of the scene, so it
        // carries nothing.
        if (!o.activeInHierarchy() || underTemplates(o)) continue;
        float h;
        if (!t->worldSurfaceHeightAt(x, z, h)) continue;
        // Where two grounds overlap, things stand on the upper one.
        if (!found || h > y) y = h;
        found = true;
    }
    return found;
}

void SceneBuilder::standOnGround() {
    // Parents before children: a child's place on the ground depends on
    // where its parent ended up.
    std::vector<std::pair<int, size_t>> order;
    // The depth is the number of parents: 0 for a top-level object, 1 for its child. Records were
    // added in the order the keys were read, which need not put a parent first.
    for (size_t i = 0; i < ground_.size(); ++i) {
        int depth = 0;
        for (const Transform* t = ground_[i].object->transform().parent(); t; t = t->parent()) ++depth;
        order.push_back({depth, i});
    }
    // Stable, so objects at the same depth keep the order of their records and their faults come
    // out in the same order each time.
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto [depth, i] : order) {
        const Ground& g = ground_[i];
        // Such a record was made by "lift" alone, so there is no place to stand on.
        if (!g.at) {
            if (g.liftScope)
                fault(*g.liftScope, g.liftWhere, "\"lift\" raises an object standing on the ground: give it \"at\" too");
            continue;
        }
        GameObject& o = *g.object;
        // Templates are placed by the code that copies them.
        if (underTemplates(o)) continue;
        const Transform* parent = o.transform().parent();
        // Under a parent at (10, 0, 5) that is neither turned nor scaled, "at" [2, 1] is looked up
        // at x 12, z 6. The parent has its final place by now because of the order above.
        Vector3 world = parent ? parent->transformPoint({g.xz.x, 0, g.xz.y}) : Vector3{g.xz.x, 0, g.xz.y};
        float y;
        if (!groundHeight(world.x, world.z, y)) {
            // A prefab checked on its own has no ground; the scenes placing it do.
            if (mode_ == BuildMode::LonePrefab) continue;
            std::string what = "no ground under (" + formatFloat(world.x) + ", " + formatFloat(world.z) +
                               "): no active Terrain reaches there";
            // A scope with a root is a prefab. The fault names the prefab's file, which several
            // scenes may place, so the scene is named as well.
            if (g.atScope->root) what += " in scene " + inQuotes(sceneName_);
            fault(*g.atScope, g.atWhere, what + "; it stays at height 0");
            continue;
        }
        // The ground's height replaces the one that came from the parent: over ground at 3.5 a
        // lift of 0.5 gives 4, however high the parent stands.
        world.y = y + g.lift;
        o.transform().setPosition(world);
    }
}

// --- Zones -------------------------------------------------------------------

std::vector<layout::Shape> SceneBuilder::sceneClearZones() {
    std::vector<layout::Shape> out;
    for (const ClearZone& z : clearZones_) {
        // A switched-off object keeps nothing clear, and a template is not in the scene.
        if (!z.spec || !z.object->activeInHierarchy() || underTemplates(*z.object)) continue;
        // The result can be ignored: a bad shape has been reported by then, and the good ones of
        // the same list are already in `out`.
        readShapes(*z.spec, z.where, *z.object, *z.scope, out);
    }
    return out;
}

bool SceneBuilder::readShapes(const Json& v, const std::string& where, GameObject& owner, const Scope& scope,
                              std::vector<layout::Shape>& out) {
    // A shape given without a list is reported at `where` itself; those in a list get their index
    // added, so a fault points at the right one.
    if (v.is_object()) return readShape(v, where, owner, scope, out);
    if (!v.is_array() || v.empty()) {
        fault(scope, where, std::string("expected ") + kShapeForms + ", or a list of them, got " + describe(v));
        return false;
    }
    bool ok = true;
    // &= does not stop at the first failure, so each shape in the list is read and reported. The
    // good ones land in `out` even when the result is false.
    for (size_t i = 0; i < v.size(); ++i) ok &= readShape(v[i], child(where, i), owner, scope, out);
    return ok;
}

bool SceneBuilder::pointsOf(const std::string& path, const std::string& where, GameObject& owner, const Scope& scope,
                            std::vector<Vector2>& out, bool& unchecked) {
    // An unchecked path is one that cannot be judged here, so it gives true with no points and no
    // fault, and the caller learns of it through `unchecked`.
    PathMatch m = matchPath(path, &owner, scope.root, scope.prefab);
    if (m.unchecked) {
        unchecked = true;
        return true;
    }
    const bool absolute = path.starts_with('/');
    // A path from the scene root written in a prefab is looked up in the scene, so the message has
    // to say which scene it was.
    const std::string inScene = absolute && scope.root ? " in scene " + inQuotes(sceneName_) : "";
    if (!m.error.empty()) {
        fault(scope, where, inQuotes(path) + " " + m.error);
        return false;
    }
    // Exactly one object has to match. With two, the points would depend on which was taken, so
    // that is a fault as well.
    if (m.objects.size() != 1) {
        fault(scope, where,
              m.objects.empty() ? "no object at " + inQuotes(path) + inScene + m.hint
                                : inQuotes(path) + " matches " + std::to_string(m.objects.size()) + " objects");
        return false;
    }
    // The object's children in order (a row of crystals, a track's markers),
    // or the object itself when it has none.
    const GameObject& o = *m.objects[0];
    // The two steps exclude each other: with no children the loop below adds nothing, and with
    // three children there are three points and the object's own place is not among them. Only
    // direct children count, and all the places are in the world.
    if (o.transform().children().empty()) out.push_back(xzOf(o));
    for (const Transform* c : o.transform().children()) out.push_back(xzOf(c->gameObject()));
    return true;
}

bool SceneBuilder::readShape(const Json& v, const std::string& where, GameObject& owner, const Scope& scope,
                             std::vector<layout::Shape>& out) {
    // Gives false, so a check can report and leave in one statement.
    auto bad = [&](const std::string& at, std::string what) {
        fault(scope, at, std::move(what));
        return false;
    };
    if (!v.is_object()) return bad(where, std::string("expected ") + kShapeForms + ", got " + describe(v));
    const char* kinds[] = {"rect", "circle", "along", "around"};
    const char* kind = nullptr;
    // Goes through all four kinds, not just up to the first hit, so that a shape naming two of
    // them is refused instead of one being picked silently.
    for (const char* k : kinds)
        if (v.contains(k)) {
            if (kind) return bad(where, std::string("a shape is one of \"rect\", \"circle\", \"along\" and \"around\", not both \"") +
                                            kind + "\" and \"" + k + "\"");
            kind = k;
        }
    if (!kind) return bad(where, std::string("expected ") + kShapeForms + ", got an object without any of them");
    const std::string k(kind);
    // Depends on the kind: "radius" belongs to a circle but is an unknown key on a rect.
    const std::vector<std::string_view> allowed = k == "rect"     ? std::vector<std::string_view>{"rect", "size"}
                                                  : k == "circle" ? std::vector<std::string_view>{"circle", "radius"}
                                                  : k == "along"  ? std::vector<std::string_view>{"along", "distance", "closed"}
                                                                  : std::vector<std::string_view>{"around", "radius"};
    bool ok = true;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            ok = bad(child(where, it.key()), "a " + k + " shape has no " + inQuotes(it.key()) + didYouMean(it.key(), allowed));
    // Waits until every unknown key has been reported, but comes before any value is read.
    if (!ok) return false;
    // Numbers in a shape are offsets from the owner's place in the world: with the owner at (10,
    // 5), a centre [2, 0] means (12, 5). The owner's turn and scale play no part.
    const Vector2 origin = xzOf(owner);
    // Reports an absent key itself, so callers just leave on null.
    auto need = [&](const char* key) -> const Json* {
        if (auto it = v.find(key); it != v.end()) return &*it;
        bad(where, "a " + k + " shape needs \"" + key + "\"");
        return nullptr;
    };

    if (k == "rect") {
        // `need` runs before the centre is checked, so a rect with a bad centre and no size gets
        // both faults.
        const Json *c = &v.at("rect"), *s = need("size");
        Vector2 centre, size;
        if (!readXZ(*c, centre)) return bad(child(where, "rect"), "expected the centre [x, z], got " + describe(*c));
        if (!s) return false;
        if (!readXZ(*s, size) || size.x < 0 || size.y < 0)
            return bad(child(where, "size"), "expected a width and length [w, l], not below 0, got " + describe(*s));
        out.push_back(layout::Shape::rect(origin + centre, size));
        return true;
    }
    if (k == "circle") {
        const Json *c = &v.at("circle"), *r = need("radius");
        Vector2 centre;
        if (!readXZ(*c, centre)) return bad(child(where, "circle"), "expected the centre [x, z], got " + describe(*c));
        if (!r) return false;
        // [3, 8] is read as min 3 and max 8 and handed on as outer 8, inner 3. A plain 8 is read
        // as [8, 8] and would be a ring without width, which is why the JSON is asked below
        // whether it was a list.
        layout::Range radius;
        if (!readRange(*r, radius) || radius.min < 0)
            return bad(child(where, "radius"), "expected a radius, or [inner, outer] for a ring, not below 0, got " +
                                                   describe(*r));
        // One number is the whole disc; a pair is a ring.
        out.push_back(r->is_array() ? layout::Shape::circle(origin + centre, radius.max, radius.min)
                                    : layout::Shape::circle(origin + centre, radius.max));
        return true;
    }
    const bool around = k == "around";
    const Json& pts = v.at(kind);
    std::vector<Vector2> points;
    bool unchecked = false;
    // Points found by a path are already places in the world, so the origin is not added to them
    // as it is to written ones. "around" takes only a path, because written points for it are
    // refused further down.
    if (pts.is_string()) {
        if (!pointsOf(pts.get<std::string>(), child(where, kind), owner, scope, points, unchecked)) return false;
    } else if (!around && pts.is_array() && !pts.empty()) {
        for (size_t i = 0; i < pts.size(); ++i) {
            Vector2 p;
            if (!readXZ(pts[i], p)) return bad(child(child(where, kind), i), "expected a point [x, z], got " + describe(pts[i]));
            points.push_back(origin + p);
        }
    } else {
        return bad(child(where, kind), around ? "expected the path of an object, got " + describe(pts)
                                              : "expected the path of an object or a list of points [x, z], got " +
                                                    describe(pts));
    }
    if (around) {
        const Json* r = need("radius");
        float radius;
        if (!r) return false;
        if (!readNumber(*r, radius) || radius < 0)
            return bad(child(where, "radius"), "expected a radius, not below 0, got " + describe(*r));
        // One disc for each point: an object with four children gives four. An unchecked path left
        // no points, so it gives none.
        for (Vector2 p : points) out.push_back(layout::Shape::circle(p, radius));
        return true;
    }
    const Json* d = need("distance");
    float distance;
    if (!d) return false;
    if (!readNumber(*d, distance) || distance < 0)
        return bad(child(where, "distance"), "expected a distance either side of the line, not below 0, got " +
                                                 describe(*d));
    // A band is open unless "closed" says otherwise. This and the distance are checked even for a
    // path left unchecked, so a lone prefab still reports them.
    bool closed = false;
    if (auto c = v.find("closed"); c != v.end()) {
        if (!c->is_boolean()) return bad(child(where, "closed"), "expected true or false, got " + describe(*c));
        closed = c->get<bool>();
    }
    // A path checked later, in the scenes placing this prefab: nothing to keep clear here.
    if (!unchecked) out.push_back(layout::Shape::band(std::move(points), closed, distance));
    return true;
}

// --- Generators --------------------------------------------------------------

void SceneBuilder::makeItems(const Generator& g, const std::vector<const Json*>& kinds, const std::vector<Placed>& places,
                             const std::string& itemsWhere, bool kindIndexed) {
    GameObject& parent = *g.object;
    // Items with a "height" float that far above the object that makes them, so its height in the
    // world is the zero they are measured from.
    const Vector3 base = parent.transform().position();
    for (size_t i = 0; i < places.size(); ++i) {
        const Placed& p = places[i];
        // Finite numbers in the document can still overflow a float once scaled and added. It
        // leaves altogether, so there is one fault and not one for each item; items made before
        // this place remain.
        if (!std::isfinite(p.at.x) || !std::isfinite(p.at.y) || !std::isfinite(p.height)) {
            fault(*g.scope, g.where, "its items would stand past any number a float holds: mend its scale or points");
            return;
        }
        // Sends faults inside an item to where it is written: ".../items/2" for the third kind of
        // a scatter, ".../item" for a line. The Loc holds only a view, so this string has to
        // outlive the buildNode call.
        const std::string prefix = kindIndexed ? child(itemsWhere, size_t(p.kind)) : itemsWhere;
        Loc root;
        root.prefix = prefix;
        GameObject* o = buildNode(*kinds[size_t(p.kind)], root, &parent.transform(), *g.scope, g.depth + 1, {});
        // A skipped place still uses up its number, so the other names keep matching their places.
        if (!o) continue;
        o->setName(numbered(o->name(), i));
        Transform& t = o->transform();
        // Multiplied from the left, the turn goes about the parent's vertical axis, on top of
        // whatever rotation the item gives itself.
        t.setLocalRotation(Quaternion::euler({0, p.turn, 0}) * t.localRotation());
        // Multiplies the item's own scale: 2 in its description and 1.5 here make 3.
        t.setLocalScale(t.localScale() * p.scale);
        const Vector3 world{p.at.x, p.onGround ? 0.0f : base.y + p.height, p.at.y};
        // Places come in world terms, while a ground record is kept in the parent's space.
        // standOnGround takes it back through transformPoint.
        const Vector3 local = parent.transform().inverseTransformPoint(world);
        t.setLocalPosition(local);
        if (p.onGround) {
            // Fetched only after buildNode, which may add records and so move them. It takes over
            // a record the item already has, and its faults point at the generator, which chose
            // the place.
            Ground& gr = groundFor(*o);
            gr.at = true;
            gr.xz = {local.x, local.z};
            gr.atScope = g.scope;
            gr.atWhere = g.where;
            gr.lift = p.lift;
        }
    }
}

// Reads and checks the whole spec first: `bad` reports and clears `ok`, and checking goes on so
// that one run shows several mistakes. Nothing is placed unless all of it was good. Then
// layout::scatter picks the places and makeItems builds on them.
void SceneBuilder::expandScatter(Generator& g, const std::vector<layout::Shape>& sceneClear) {
    const Json& j = *g.spec;
    const std::string& where = g.where;
    const Scope& scope = *g.scope;
    if (!j.is_object()) {
        fault(scope, where, "expected a scatter (an object with \"seed\", \"count\" or \"density\", \"area\" and "
                            "\"items\"), got " + describe(j));
        return;
    }
    bool ok = true;
    auto bad = [&](const std::string& at, std::string what) {
        fault(scope, at, std::move(what));
        ok = false;
    };
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(kScatterKeys.begin(), kScatterKeys.end(), it.key()) == kScatterKeys.end())
            bad(child(where, it.key()), "unknown scatter property " + inQuotes(it.key()) + didYouMean(it.key(), kScatterKeys));

    layout::ScatterSpec spec;
    // Used for the seed and again for the count. A seed may be negative; the cast wraps it, so -1
    // becomes 4294967295.
    int64_t n = 0;
    if (auto s = j.find("seed"); s == j.end())
        bad(where, "a scatter needs a \"seed\": its own random numbers, which leave the game's alone");
    else if (!readWhole(*s, INT_MIN, UINT32_MAX, n))
        bad(child(where, "seed"), "expected a whole number, got " + describe(*s));
    else
        spec.seed = uint32_t(n);

    // The two tests are equal when both keys are present and when both are absent, so one fault
    // covers either mistake.
    const auto count = j.find("count"), density = j.find("density");
    float perThousand = 0;
    if ((count == j.end()) == (density == j.end()))
        bad(where, "a scatter needs either \"count\" (items) or \"density\" (items per 1000 square units)");
    else if (count != j.end() && !readWhole(*count, 0, layout::kMaxItems, n))
        bad(child(where, "count"), "expected a whole number from 0 to " + std::to_string(layout::kMaxItems) + ", got " +
                                       describe(*count));
    else if (count != j.end())
        spec.count = int(n);
    else if (!readNumber(*density, perThousand) || perThousand < 0 || perThousand > 1000)
        bad(child(where, "density"), "expected items per 1000 square units, from 0 to 1000, got " + describe(*density));

    if (auto a = j.find("area"); a == j.end())
        bad(where, "a scatter needs an \"area\": where its items may stand");
    else if (!readShapes(*a, child(where, "area"), *g.object, scope, spec.area))
        ok = false;
    if (auto k = j.find("keepClear");
        k != j.end() && !readShapes(*k, child(where, "keepClear"), *g.object, scope, spec.keepClear))
        ok = false;
    // The scatter's own zones and those of the scene are joined, so an item has to stay out of
    // both.
    spec.keepClear.insert(spec.keepClear.end(), sceneClear.begin(), sceneClear.end());
    if (auto s = j.find("spacing"); s != j.end() && (!readNumber(*s, spec.spacing) || spec.spacing < 0))
        bad(child(where, "spacing"), "expected the least distance between two items, not below 0, got " + describe(*s));
    if (auto s = j.find("scale"); s != j.end() && (!readRange(*s, spec.scale) || spec.scale.min <= 0))
        bad(child(where, "scale"), "expected a scale, or [least, most], above 0, got " + describe(*s));
    if (auto s = j.find("turn"); s != j.end() && !readRange(*s, spec.turn))
        bad(child(where, "turn"), "expected a turn in degrees, or [least, most], got " + describe(*s));
    // The lift for every kind that gives none of its own.
    float lift = 0;
    if (auto s = j.find("lift"); s != j.end() && !readNumber(*s, lift))
        bad(child(where, "lift"), "expected a height above the ground, got " + describe(*s));
    // Merely having a height is what makes the items float: makeItems then sets them relative to
    // the parent, and they get no ground record from it.
    if (auto s = j.find("height"); s != j.end()) {
        layout::Range h;
        if (j.contains("lift"))
            bad(child(where, "height"), "items stand on the ground (\"lift\") or float at a \"height\", not both");
        else if (!readRange(*s, h))
            bad(child(where, "height"), "expected a height, or [least, most], got " + describe(*s));
        else
            spec.height = h;
    }

    // Items: what each kind builds, and its own weight, scale, turn and lift.
    std::vector<const Json*> kinds;
    // Runs side by side with `spec.kinds` and `kinds`: the number of a kind picks from all three,
    // so an item has to be added to each of them or to none.
    std::vector<float> lifts;
    const std::string itemsWhere = child(where, "items");
    const auto items = j.find("items");
    if (items == j.end() || !items->is_array() || items->empty()) {
        bad(items == j.end() ? where : itemsWhere,
            "a scatter needs \"items\": a list of objects or prefab instances, each with an optional \"weight\"");
    } else {
        for (size_t i = 0; i < items->size(); ++i) {
            const Json& item = (*items)[i];
            const std::string here = child(itemsWhere, i);
            if (!item.is_object()) {
                bad(here, "expected an object or a prefab instance, got " + describe(item));
                continue;
            }
            layout::ScatterKind kind;
            float itemLift = lift;
            // A copy without the keys the scatter applies itself, so that buildNode does not apply
            // them again. It goes into a deque because `kinds` and references still waiting point
            // at it, and a deque does not move its elements when it grows at the end.
            Json& built = madeItems_.emplace_back(Json::object());
            for (auto it = item.begin(); it != item.end(); ++it) {
                const std::string& key = it.key();
                const std::string at = child(here, key);
                layout::Range r;
                if (key == "weight") {
                    if (!readNumber(*it, kind.weight) || kind.weight < 0)
                        bad(at, "expected a weight, not below 0, got " + describe(*it));
                } else if (key == "scale") {
                    if (readRange(*it, r) && r.min > 0)
                        kind.scale = r;
                    else
                        bad(at, "expected a scale, or [least, most], above 0, got " + describe(*it));
                } else if (key == "turn") {
                    if (readRange(*it, r))
                        kind.turn = r;
                    else
                        bad(at, "expected a turn in degrees, or [least, most], got " + describe(*it));
                } else if (key == "lift") {
                    if (!readNumber(*it, itemLift)) bad(at, "expected a height above the ground, got " + describe(*it));
                } else if (key == "position" || key == "at") {
                    bad(at, "the scatter places its items: an item gives no " + inQuotes(key));
                } else {
                    built[key] = *it;
                }
            }
            spec.kinds.push_back(kind);
            kinds.push_back(&built);
            lifts.push_back(itemLift);
        }
    }
    if (!ok) return;
    if (density != j.end()) {
        // Only possible here, once the areas are known to be good. A density of 5 over 400 square
        // units makes 5 * 400 / 1000 = 2 items.
        const double wanted = std::round(double(perThousand) * double(layout::totalArea(spec.area)) / 1000.0);
        // Written the negative way round so that NaN is refused too, and done before the cast,
        // since converting a double that does not fit an int is undefined.
        if (!(wanted <= layout::kMaxItems)) {
            fault(scope, child(where, "density"), "that density over this area makes " + formatFloat(float(wanted)) +
                                                      " items, more than " + std::to_string(layout::kMaxItems));
            return;
        }
        spec.count = int(wanted);
    }

    const std::vector<layout::Scattered> placed = layout::scatter(spec);
    // Too few places is reported but does not stop anything: the items that found room are still
    // made.
    if (int(placed.size()) < spec.count)
        fault(scope, where,
              "only " + std::to_string(placed.size()) + " of " + std::to_string(spec.count) +
                  " items found room: widen the area, or lower the count, the density or the spacing");
    std::vector<Placed> places;
    places.reserve(placed.size());
    for (const layout::Scattered& s : placed)
        places.push_back(Placed{s.at, s.turn, s.scale, !spec.height, lifts[size_t(s.kind)], s.height, s.kind});
    makeItems(g, kinds, places, itemsWhere, true);
}

// Follows the pattern of expandScatter: every check first, then the work. The lines are moved into
// the world, counted, turned into points, and each point gets a copy of the one item.
void SceneBuilder::expandAlong(Generator& g) {
    const Json& j = *g.spec;
    const std::string& where = g.where;
    const Scope& scope = *g.scope;
    if (!j.is_object()) {
        fault(scope, where, "expected points along a line (an object with \"path\" or \"figure\", \"spacing\", "
                            "\"count\" or \"corners\", and \"item\"), got " + describe(j));
        return;
    }
    bool ok = true;
    auto bad = [&](const std::string& at, std::string what) {
        fault(scope, at, std::move(what));
        ok = false;
    };
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(kAlongKeys.begin(), kAlongKeys.end(), it.key()) == kAlongKeys.end())
            bad(child(where, it.key()), "unknown property " + inQuotes(it.key()) + " of points along a line" +
                                            didYouMean(it.key(), kAlongKeys));
    // An absent key counts as false, and so does a bad one after its fault, so the checks that
    // follow can go on.
    auto flag = [&](const char* key) {
        auto it = j.find(key);
        if (it == j.end()) return false;
        if (!it->is_boolean()) {
            bad(child(where, key), "expected true or false, got " + describe(*it));
            return false;
        }
        return it->get<bool>();
    };

    layout::AlongSpec spec;
    const auto path = j.find("path"), figure = j.find("figure");
    bool fromFigure = false;
    if ((path == j.end()) == (figure == j.end())) {
        bad(where, "points along a line need either \"path\" (points [x, z]) or \"figure\" (a figure's name)");
    } else if (path != j.end()) {
        layout::Line line;
        if (!path->is_array() || path->empty()) {
            bad(child(where, "path"), "expected a list of points [x, z], got " + describe(*path));
        } else {
            for (size_t i = 0; i < path->size(); ++i) {
                Vector2 p;
                if (!readXZ((*path)[i], p))
                    bad(child(child(where, "path"), i), "expected a point [x, z], got " + describe((*path)[i]));
                line.points.push_back(p);
            }
        }
        line.closed = flag("closed");
        spec.lines.push_back(std::move(line));
    } else if (!figure->is_string()) {
        bad(child(where, "figure"), "expected the name of a figure, got " + describe(*figure));
    } else {
        // Remembered because a figure's points are turned round before use, unlike those of a
        // path.
        fromFigure = true;
        const std::string name = figure->get<std::string>();
        // A name that is not fit for a file does not reach the cache, so a figure cannot be asked
        // for in some other folder. It then gets the same fault as one that does not exist.
        const Document* doc = isDocumentName(name) ? &prefabs_.figure(name) : nullptr;
        if (!doc || !doc->exists) {
            std::vector<std::string_view> known(prefabs_.figureNames().begin(), prefabs_.figureNames().end());
            bad(child(where, "figure"), "no figure " + inQuotes(name) + " (figures/" + name + ".json does not exist)" +
                                            didYouMean(name, known));
        } else if (!doc->usable) {
            // Two faults: the document's own says why it could not be read, the next one where it
            // was wanted.
            faults_.add(*doc->fault);
            bad(child(where, "figure"), "figure " + inQuotes(name) + " cannot be used until " + doc->file + " is mended");
        } else if (!readFigure(*doc, spec.lines, faults_)) {
            bad(child(where, "figure"), "figure " + inQuotes(name) + " cannot be used until " + doc->file + " is mended");
        }
        if (j.contains("closed")) bad(child(where, "closed"), "a figure's lines say themselves whether they close");
    }

    const bool smooth = flag("smooth");
    spec.corners = flag("corners");
    const bool faceAlong = flag("faceAlong");
    const auto spacing = j.find("spacing"), count = j.find("count");
    int64_t n = 0;
    if (spec.corners && smooth) bad(child(where, "smooth"), "a smooth line has no corners to stand on");
    if (spec.corners && count != j.end()) bad(child(where, "count"), "on the corners, \"spacing\" fills between them, not a \"count\"");
    // With "corners" neither is needed, and "spacing" may be added to fill the stretches between
    // them. Without it, exactly one of the two has to be there.
    if (!spec.corners && (spacing == j.end()) == (count == j.end()))
        bad(where, "points along a line need either \"spacing\" (units apart) or \"count\" (items), or \"corners\"");
    if (spacing != j.end() && (!readNumber(*spacing, spec.spacing) || spec.spacing <= 0))
        bad(child(where, "spacing"), "expected a distance above 0, got " + describe(*spacing));
    if (count != j.end() && !spec.corners && (!readWhole(*count, 1, layout::kMaxItems, n)))
        bad(child(where, "count"), "expected a whole number from 1 to " + std::to_string(layout::kMaxItems) + ", got " +
                                       describe(*count));
    else if (count != j.end())
        spec.count = int(n);

    Vector2 at;
    // The scale here stretches the line and not the items, which are later placed with a scale of
    // 1.
    float scale = 1, turn = 0, lift = 0, height = 0;
    if (auto s = j.find("at"); s != j.end() && !readXZ(*s, at))
        bad(child(where, "at"), "expected where the line's origin goes [x, z], got " + describe(*s));
    if (auto s = j.find("scale"); s != j.end() && (!readNumber(*s, scale) || scale <= 0))
        bad(child(where, "scale"), "expected a scale above 0, got " + describe(*s));
    if (auto s = j.find("turn"); s != j.end() && !readNumber(*s, turn))
        bad(child(where, "turn"), "expected a turn in degrees, got " + describe(*s));
    if (auto s = j.find("lift"); s != j.end() && !readNumber(*s, lift))
        bad(child(where, "lift"), "expected a height above the ground, got " + describe(*s));
    const auto heightKey = j.find("height");
    if (heightKey != j.end() && j.contains("lift"))
        bad(child(where, "height"), "items stand on the ground (\"lift\") or float at a \"height\", not both");
    else if (heightKey != j.end() && !readNumber(*heightKey, height))
        bad(child(where, "height"), "expected a height, got " + describe(*heightKey));

    const std::string itemWhere = child(where, "item");
    const Json* item = nullptr;
    if (auto it = j.find("item"); it == j.end() || !it->is_object()) {
        bad(it == j.end() ? where : itemWhere, "points along a line need an \"item\": the object or prefab instance "
                                               "made at each point");
    } else {
        // Refused here because makeItems sets the place of every item and would overwrite them.
        for (const char* key : {"position", "at"})
            if (it->contains(key)) bad(child(itemWhere, key), std::string("the line places its items: an item gives no \"") + key + "\"");
        // Points straight into the document. No copy is needed as for a scatter, since no keys
        // have to be taken out of it.
        item = &*it;
    }
    if (!ok) return;

    // A figure is drawn as seen from the start of a level, where the drawing
    // camera looks along -z: its right is the world's -x, its up the world's
    // -z. A path is written in world x and z as it is.
    const Vector2 origin = xzOf(*g.object) + at;
    for (layout::Line& l : spec.lines) {
        // Scaled, then turned about the line's own origin, then shifted. With scale 3, no turn and
        // an origin of (10, 20), the point [1, 2] of a path lands on (13, 26), and that of a
        // figure on (7, 14).
        for (Vector2& p : l.points) p = origin + turned(fromFigure ? Vector2{-p.x, -p.y} * scale : p * scale, turn);
        // Smoothed before the count below, so the limit is held against the line the items will
        // really stand on.
        if (smooth) l = layout::smoothed(l);
    }
    // Counted before the points are made, so a tiny spacing on a long line is refused without
    // first building a huge list. As with the density, the negated test also catches NaN.
    if (const double n = layout::countAlong(spec); !(n <= layout::kMaxItems)) {
        fault(scope, where, "the line makes " + formatFloat(float(n)) + " items, more than " +
                                std::to_string(layout::kMaxItems) + ": space them wider");
        return;
    }
    std::vector<Placed> places;
    // `direction` is used only with "faceAlong"; otherwise the turn is 0 and the item keeps the
    // way it faces by itself. "turn" has already gone into the points and is not added to the
    // items.
    for (const layout::AlongPoint& p : layout::pointsAlong(spec))
        places.push_back(Placed{p.at, faceAlong ? yawOf(p.direction) : 0.0f, 1, heightKey == j.end(), lift, height, 0});
    // A single kind, so every place has kind 0, and false keeps an index out of the pointers,
    // since "item" is not a list.
    makeItems(g, {item}, places, itemWhere, false);
}

}  // namespace yr::content
