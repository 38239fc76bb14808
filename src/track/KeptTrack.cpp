/*
 * Writes a kept track as one JSON object and reads it back, checking each member on the way. The
 * small readers share one pattern: find the member, test its type, then its bounds, and on a fault
 * put its place in the document into the message. fromJSON runs them in order and stops at the
 * first fault of the track. The ghost comes last and reports through a message of its own, so its
 * faults do not cost the track.
 */
#include "track/KeptTrack.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "game/StoredKeys.h"
#include "platform/core/Excerpt.h"
#include "platform/core/JsonText.h"
#include "platform/core/TextPlace.h"
#include "platform/core/Time.h"
#include "platform/storage/PointListJson.h"
#include "track/GhostPoses.h"

namespace yr {

namespace {

constexpr const char* kPointsMember = "savedPositionsJSON";
// File names are read back with scenes of up to 64 characters, so a higher limit here would let in
// scenes whose files are never listed.
constexpr size_t kMaxTextMember = 64;  // characters of a scene, a date or a character

void appendFloat(std::string& out, float v) {
    char buf[32];
    // to_chars gives the shortest text that reads back as the same float, with a point in any
    // locale. JSON has no NaN or infinity, so these are written as 0.
    auto r = std::to_chars(buf, buf + sizeof buf, std::isfinite(v) ? v : 0.0f);
    out.append(buf, r.ptr);
}

// Puts a comma in front, so the object must already hold a member.
void appendMember(std::string& out, const char* name) {
    out += ",\"";
    out += name;
    out += "\":";
}

void appendString(std::string& out, std::string_view s) { out += nlohmann::json(std::string(s)).dump(); }

// The result is false in every case, so a reader can set the message and return in one statement.
// Callers that want no message pass null.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Scene names are plain: letters, digits and underscores, as the catalogue
// writes them. A kept file's name is made from its scene.
bool plainSceneName(std::string_view s) {
    if (s.empty() || s.size() > kMaxTextMember) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Where a member's parent is, for the message: the top is "/".
std::string parentAt(const std::string& at) { return at.empty() ? "/" : at; }

bool readString(const nlohmann::json& doc, const char* name, const std::string& at, std::string& out,
                std::string* error) {
    auto it = doc.find(name);
    if (it == doc.end()) return fail(error, parentAt(at) + ": missing \"" + name + "\"");
    if (!it->is_string()) return fail(error, at + "/" + name + ": expected a text, found " + it->type_name());
    out = it->get<std::string>();
    if (out.size() > kMaxTextMember)
        return fail(error, at + "/" + name + ": " + std::to_string(out.size()) + " characters, more than " +
                               std::to_string(kMaxTextMember));
    return true;
}

bool readWhole(const nlohmann::json& doc, const char* name, const std::string& at, int64_t lo, int64_t hi,
               int64_t& out, std::string* error) {
    auto it = doc.find(name);
    if (it == doc.end()) return fail(error, parentAt(at) + ": missing \"" + name + "\"");
    // 3.0 is refused as well, because the parser holds it as a floating-point number.
    if (!it->is_number_integer())
        return fail(error, at + "/" + name + ": expected a whole number, found " + it->dump().substr(0, 40));
    // An unsigned number above INT64_MAX is brought down to it and then fails the range test. A
    // plain cast would turn 18446744073709551615 into -1.
    out = it->is_number_unsigned() ? int64_t(std::min<uint64_t>(it->get<uint64_t>(), uint64_t(INT64_MAX)))
                                   : it->get<int64_t>();
    if (out < lo || out > hi)
        return fail(error, at + "/" + name + ": " + std::to_string(out) + " is outside " + std::to_string(lo) +
                               " to " + std::to_string(hi));
    return true;
}

bool readNumber(const nlohmann::json& doc, const char* name, const std::string& at, float lo, float hi, float& out,
                std::string* error) {
    auto it = doc.find(name);
    if (it == doc.end()) return fail(error, parentAt(at) + ": missing \"" + name + "\"");
    if (!it->is_number() || !jsonFloat(*it, out))
        return fail(error, at + "/" + name + ": expected a number, found " + it->dump().substr(0, 40));
    // Put as a negated test so that a NaN, which compares false with everything, is refused too.
    if (!(out >= lo && out <= hi))
        return fail(error, at + "/" + name + ": " + it->dump() + " is outside " + std::to_string(int(lo)) + " to " +
                               std::to_string(int(hi)));
    return true;
}

std::optional<GhostRun> readGhost(const nlohmann::json& g, std::string* error) {
    const std::string at = "/ghost";
    if (!g.is_object()) {
        fail(error, at + ": expected an object, found " + std::string(g.type_name()));
        return std::nullopt;
    }
    GhostRun run;
    int64_t steps = 0;
    std::string poses;
    if (!readString(g, "character", at, run.character, error)) return std::nullopt;
    if (keys::characterIndex(run.character) < 0) {
        fail(error, at + "/character: \"" + excerpt(run.character) + "\" is none of the five cats");
        return std::nullopt;
    }
    if (!readNumber(g, "time", at, 0.0f, float(KeptTrack::kMaxGhostSteps) * Time::kFixedDeltaTime, run.time,
                    error) ||
        !readWhole(g, "steps", at, 1, int64_t(KeptTrack::kMaxGhostSteps), steps, error))
        return std::nullopt;
    // readNumber lets its lower bound through, so a time of 0 has to be refused here.
    if (run.time <= 0) {
        fail(error, at + "/time: a won race takes some time, not 0");
        return std::nullopt;
    }
    auto it = g.find("poses");
    if (it == g.end() || !it->is_string()) {
        fail(error, at + (it == g.end() ? ": missing \"poses\"" : "/poses: expected a text"));
        return std::nullopt;
    }
    auto bytes = fromBase64(it->get_ref<const std::string&>());
    if (!bytes) {
        fail(error, at + "/poses: not base64 text");
        return std::nullopt;
    }
    run.steps = size_t(steps);
    // Each step is decoded once here, so a stream that is cut short, leaves the allowed range or
    // has bytes left over is refused now and not in the middle of a race. The check only views the
    // bytes, so they are moved into the run after it.
    if (std::string why = checkGhostPoses(*bytes, run.steps); !why.empty()) {
        fail(error, at + "/poses: " + why);
        return std::nullopt;
    }
    run.poses = std::move(*bytes);
    return run;
}

}  // namespace

// At 50 steps a second, 1521 steps last 30.42 seconds.
float GhostRun::seconds() const { return float(steps) * Time::kFixedDeltaTime; }

// The leg from the last point back to the first counts: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 + 5
// = 12. If the last point repeats the first, that leg adds 0. The sum is a double so that
// thousands of short legs lose little to rounding.
float KeptTrack::loopLength(const std::vector<Vector3>& points) {
    if (points.size() < 2) return 0;
    double sum = 0;
    for (size_t i = 1; i < points.size(); ++i) sum += Vector3::distance(points[i - 1], points[i]);
    sum += Vector3::distance(points.back(), points.front());
    return float(sum);
}

std::string KeptTrack::toJSON() const {
    std::string out = json::writePointList(kPointsMember, points);
    out.pop_back();  // the closing brace: the facts follow the points
    // Base64 makes four letters of three bytes; the rest is room for the facts, so that the long
    // text is not copied again as it grows.
    out.reserve(out.size() + 160 + (ghost ? ghost->poses.size() * 4 / 3 + 8 : 0));
    appendMember(out, "version");
    out += std::to_string(kVersion);
    appendMember(out, "scene");
    appendString(out, scene);
    appendMember(out, "date");
    appendString(out, date);
    // This count repeats what the list shows, so that fromJSON can notice a list that lost or
    // gained points.
    appendMember(out, "points");
    out += std::to_string(points.size());
    appendMember(out, "length");
    appendFloat(out, length);
    appendMember(out, "crystals");
    out += std::to_string(crystals);
    if (ghost) {
        // The first member is written by hand, since appendMember would put a comma before it.
        out += ",\"ghost\":{\"character\":";
        appendString(out, ghost->character);
        appendMember(out, "time");
        appendFloat(out, ghost->time);
        appendMember(out, "steps");
        out += std::to_string(ghost->steps);
        appendMember(out, "poses");
        out += '"';
        // The base64 letters need no escaping in JSON, so they go between the quotes as they are.
        out += toBase64(ghost->poses);
        out += "\"}";
    }
    out += '}';
    return out;
}

std::optional<KeptTrack> KeptTrack::fromJSON(std::string_view text, std::string* error, std::string* ghostError) {
    if (ghostError) ghostError->clear();
    // Tested before parsing, so an oversized text costs no parse and no memory for its document.
    if (text.size() > kMaxFileBytes) {
        fail(error, std::to_string(text.size()) + " bytes, more than a track file may have (" +
                        std::to_string(kMaxFileBytes >> 20) + " MiB)");
        return std::nullopt;
    }
    nlohmann::json doc;
    if (auto fault = parseJsonText(text, doc)) {
        fail(error, lineAndColumn(text, fault->offset) + ": not JSON: " + fault->what);
        return std::nullopt;
    }
    if (!doc.is_object()) {
        fail(error, std::string("/: expected an object, found ") + doc.type_name());
        return std::nullopt;
    }
    auto version = doc.find("version");
    if (version == doc.end()) {
        // The hot seat's and the constellations' files hold points alone.
        fail(error, "/: no \"version\": a plain track file, which names no level to race it on");
        return std::nullopt;
    }
    // The version is settled before the other members are read, so a file of another version is
    // reported as that and not as lacking some member.
    if (!version->is_number_integer() || version->get<int64_t>() != kVersion) {
        fail(error, "/version: " + version->dump().substr(0, 20) + ": made by another version of the game (this one reads " +
                        std::to_string(kVersion) + ")");
        return std::nullopt;
    }
    KeptTrack t;
    if (!readString(doc, "scene", "", t.scene, error)) return std::nullopt;
    if (!plainSceneName(t.scene)) {
        fail(error, "/scene: \"" + excerpt(t.scene) + "\" is no scene name (letters, digits and _ only)");
        return std::nullopt;
    }
    auto points = json::readPointList(doc, kPointsMember, error, kMaxPoints);
    if (!points) return std::nullopt;
    for (size_t i = 0; i < points->size(); ++i) {
        const Vector3 p = (*points)[i];
        if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate || std::fabs(p.z) > kMaxCoordinate) {
            fail(error, "/" + std::string(kPointsMember) + "/" + std::to_string(i) + ": further than " +
                            std::to_string(int(kMaxCoordinate)) + " units from the middle of any level");
            return std::nullopt;
        }
    }
    if (points->size() < 2) {
        fail(error, "/" + std::string(kPointsMember) + ": " + std::to_string(points->size()) +
                        (points->size() == 1 ? " point" : " points") + ", no track to race");
        return std::nullopt;
    }
    t.points = std::move(*points);
    int64_t count = 0, crystals = 0;
    // "points" is only the number of points; the list itself stands under kPointsMember. The lower
    // bound of 0 makes the cast to size_t below keep the value.
    if (!readWhole(doc, "points", "", 0, int64_t(kMaxPoints), count, error)) return std::nullopt;
    if (size_t(count) != t.points.size()) {
        fail(error, "/points: says " + std::to_string(count) + " but the track has " + std::to_string(t.points.size()) +
                        " (the file is damaged)");
        return std::nullopt;
    }
    if (!readString(doc, "date", "", t.date, error) ||
        !readNumber(doc, "length", "", 0.0f, kMaxCoordinate * float(kMaxPoints), t.length, error) ||
        !readWhole(doc, "crystals", "", 0, 100000, crystals, error))
        return std::nullopt;
    t.crystals = int(crystals);
    // A track without a ghost leaves `ghostError` empty, while a faulty ghost fills it. `ghost` is
    // empty in both cases, so the message is what tells them apart.
    if (auto g = doc.find("ghost"); g != doc.end()) t.ghost = readGhost(*g, ghostError);
    return t;
}

}  // namespace yr
