/*
 * Five checks, one for each kind of input, turn raw bytes into a verdict: an empty string when all
 * is well, else a sentence that says what went wrong. Input that is refused is judged by its error
 * text; input that is accepted is written out and read again, compared with its JSON, or played in
 * an engine. The table in targets() ties each check to a name, and findTarget() looks it up there.
 * prepare() changes the environment, the log and the component registry for the whole process, and
 * the callers run it before the first input. The material check shares one engine between inputs,
 * while the script check builds a new one for each script it accepts.
 */
#include "FuzzTargets.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/Registration.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"
#include "platform/replay/ReplayFile.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/vr/ScriptedController.h"
#include "platform/vr/VrRuntime.h"
#include "track/SavedTrack.h"

namespace yr::fuzz {

namespace {

// "line L, column C" with L a line the text has, or a JSON pointer.
bool namesPlace(std::string_view where, std::string_view text) {
    // A pointer is known by its leading slash alone; it is not followed into the document.
    if (where.starts_with("/")) return true;
    if (!where.starts_with("line ")) return false;
    const long line = std::strtol(std::string(where.substr(5)).c_str(), nullptr, 10);
    return line >= 1 && line <= long(std::count(text.begin(), text.end(), '\n')) + 1 &&
           where.find(", column ") != std::string_view::npos;
}

// --- Track files ------------------------------------------------------------

std::string trackFile(std::string_view text) {
    std::string error;
    auto track = SavedTrack::CreateFromJSON(text, &error);
    if (!track) return namesPlace(error, text) ? "" : "the refusal names no place: " + error;
    const std::vector<Vector3>& points = *track->savedPositionsJSON;
    // This has to come before the text is written, since JSON has no number for infinity or NaN.
    for (const Vector3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return "a point that is not finite";
    const std::string written = track->toJSON();
    auto again = SavedTrack::CreateFromJSON(written, &error);
    if (!again) return "the track's own text is refused: " + error + " in " + written;
    const std::vector<Vector3>& back = *again->savedPositionsJSON;
    if (back.size() != points.size()) return "the track reads back with another point count";
    // The bits are compared, not the values: == would take -0 for 0, and a last digit lost in
    // printing shows as well. The sizes are equal by now, so `back[i]` is in range.
    for (size_t i = 0; i < points.size(); ++i)
        for (int a = 0; a < 3; ++a)
            if (std::bit_cast<uint32_t>(back[i][a]) != std::bit_cast<uint32_t>(points[i][a]))
                return "point " + std::to_string(i) + " reads back as another value";
    return {};
}

// --- Materials --------------------------------------------------------------

Engine& materialEngine() {
    // Built on the first call and then shared, so the assets are installed once and not for every
    // input. It is never deleted, so no engine is torn down when the process exits.
    static Engine* engine = [] {
        auto* e = new Engine();  // lives as long as the process
        installRenderAssets(*e);
        return e;
    }();
    return *engine;
}

// Throws on text that is not hexadecimal, so it may only be given a colour string that the
// material reader has accepted.
int hexByte(const std::string& s, size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16); }

// What an accepted material says, field by field, against its document.
std::string materialMatches(const Material& m, const nlohmann::json& doc) {
    // JSON numbers arrive as double while the material holds float. Without narrowing, a correct
    // 0.1 would compare as different.
    auto same = [](float got, double want) { return got == float(want); };
    // Only fields the document writes are compared; the defaults of absent ones are not looked at.
    for (auto& [key, v] : doc.items()) {
        if (key == "color") {
            const float c[4] = {m.color.r, m.color.g, m.color.b, m.color.a};
            if (v.is_string()) {
                const std::string s = v.get<std::string>();
                // The first character is skipped and each channel takes two digits. Seven
                // characters give i = 0, 1, 2, the three colours; nine give the alpha too. A
                // channel written "80" is 128 and must come back as 128 after the scaling by 255.
                for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
                    if (std::lround(c[i] * 255) != hexByte(s, 1 + i * 2)) return "/color reads as another colour";
                if (s.size() == 7 && c[3] != 1) return "/color has an alpha it was not given";
            } else {
                for (size_t i = 0; i < v.size(); ++i)
                    if (!same(c[i], v[i].get<double>())) return "/color/" + std::to_string(i) + " reads as another value";
                if (v.size() == 3 && c[3] != 1) return "/color has an alpha it was not given";
            }
            // Written as a negated "inside" test so that NaN, which fails every comparison, is
            // caught as well.
            for (float x : c)
                if (!(x >= 0 && x <= 1)) return "/color has a channel outside 0-1";
        } else if (key == "offset" || key == "scale") {
            const Vector2 got = key == "offset" ? m.mainTextureOffset : m.mainTextureScale;
            if (!same(got.x, v[0].get<double>()) || !same(got.y, v[1].get<double>()))
                return "/" + key + " reads as another value";
        } else if (key == "lit") {
            if (m.lit != v.get<bool>()) return "/lit reads as another value";
        } else if (key == "transparent") {
            if (m.transparent != v.get<bool>()) return "/transparent reads as another value";
        } else if (key == "shader") {
            if (m.shader != v.get<std::string>()) return "/shader reads as another value";
        } else if (key == "texture") {
            // Null must leave the material without a texture; a name must have led to a texture
            // that carries that same name.
            if (v.is_null() ? m.mainTexture != nullptr : !m.mainTexture || m.mainTexture->name != v.get<std::string>())
                return "/texture reads as another texture";
        } else {
            // A field added to the material reader needs a branch above, or every document that
            // uses it ends here.
            return "an unknown field /" + key + " was accepted";
        }
    }
    return {};
}

std::string material(std::string_view text) {
    Material::Fault fault;
    auto m = Material::read(text, "M.json", materialEngine().assets(), fault);
    if (!m) {
        if (fault.what.empty()) return "a refusal without a reason";
        return namesPlace(fault.where, text) ? "" : "the refusal names no place: " + fault.where + ": " + fault.what;
    }
    // Accepted, so it is an object of known fields; the library reads it as
    // the material reader did.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // With exceptions switched off, text the library cannot parse becomes a discarded value. That
    // is no object either, so this line also reports a text that only the material reader accepts.
    if (!doc.is_object()) return "accepted a document that is not an object";
    return materialMatches(*m, doc);
}

// --- Scene and prefab documents ---------------------------------------------

const char* kPrefab = R"({ "name": "Crate", "components": [ { "type": "MeshRenderer", "mesh": "cube" } ],
  "children": [ { "name": "Lid", "position": [0, 1, 0] } ] })";
const char* kScene = R"({ "objects": [ { "prefab": "Crate" }, { "prefab": "Crate", "name": "Crate2" },
  { "name": "Main Camera", "components": [ { "type": "Camera" } ] } ] })";

// The first byte says what the rest is: even, the level's scene (with a
// prefab it may place); odd, that prefab (placed twice by the scene).
std::string sceneOrPrefab(std::string_view input) {
    if (input.empty()) return {};
    // The lowest bit decides: a file that starts with 'a' (97) is a prefab, one that starts with
    // 'b' (98) a scene. The byte itself is not part of the document.
    const bool isPrefab = (static_cast<unsigned char>(input[0]) & 1) != 0;
    const std::string doc(input.substr(1));
    const std::string path = isPrefab ? "prefabs/Crate.json" : "scenes/Level.json";
    auto source = std::make_shared<MemorySource>(std::map<std::string, std::string>{
        {"scenes/build-order.json", R"(["Level"])"},
        {"scenes/Level.json", isPrefab ? kScene : doc},
        {"prefabs/Crate.json", isPrefab ? doc : kPrefab}});
    ContentCheckReport report = checkContent(source, [](Engine& e) { installRenderAssets(e); });
    // Faults are the normal outcome for a spoilt document and do not fail the run; only their form
    // is judged.
    for (const ContentFault& f : report.faults.all()) {
        if (f.what.empty()) return "a fault without a reason: " + f.text();
        if (f.file != "scenes/Level.json" && f.file != "prefabs/Crate.json" && f.file != "scenes/build-order.json")
            return "a fault names a file that is not there: " + f.text();
        if (!f.where.empty() && !namesPlace(f.where, f.file == path ? std::string_view(doc) : std::string_view()))
            return "a fault names no place: " + f.text();
    }
    return {};
}

// --- Input scripts ------------------------------------------------------------

std::string scriptTimeline(std::string_view text) {
    std::string error;
    auto script = ControllerScript::parse(text, "t.json", error);
    // "t.json: " is eight characters long, so a longer text means that something follows the file
    // name.
    if (!script) return error.starts_with("t.json: ") && error.size() > 8 ? "" : "a refusal that names no file: " + error;
    // Played for a second and a half: every hand state stays a number.
    Engine engine;
    engine.addSystem<SdlEvents>();
    engine.addSystem<Input>();
    VrRuntime& vr = engine.addSystem<VrRuntime>(true);
    // The script is moved into the controller and must not be used after this line.
    vr.setBackend(std::make_unique<ScriptedController>(std::move(*script)));
    GameObject& rig = engine.createObject(kCameraRigName);
    engine.createObject("Head", &rig.transform()).addComponent<Camera>();
    engine.createObject(kRightHandAnchorName, &rig.transform());
    engine.createObject(kLeftHandAnchorName, &rig.transform());
    // 108 frames at 72 a second are 1.5 s; whatever a script does later than that is not played.
    for (int frame = 0; frame < 108; ++frame) {
        engine.step(1.0f / 72);
        for (Hand h : {Hand::Right, Hand::Left}) {
            const HandState& s = vr.hand(h);
            const Quaternion& q = s.orientation;
            // NaN is neither below 0 nor above 1, so the range test alone would let it through.
            if (!std::isfinite(s.trigger) || s.trigger < 0 || s.trigger > 1) return "a trigger outside 0-1";
            if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
                return "an orientation that is not finite";
            if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y) || !std::isfinite(s.position.z))
                return "a position that is not finite";
            // Pressed and released within one frame is a quick tap and allowed; it is wrong only
            // if the button also still counts as held.
            if (s.primary.pressed && s.primary.held && s.primary.released) return "a button both held and let go";
        }
    }
    return {};
}

// --- Replay files -------------------------------------------------------------

bool sameRow(const PreferenceStore::Row& a, const PreferenceStore::Row& b) {
    // Once both rows are known to hold the same type, the std::get on the second one below cannot
    // throw.
    if (a.key != b.key || a.value.index() != b.value.index()) return false;
    // By bits a NaN equals itself and -0 differs from 0, which is what an exact copy needs; ==
    // would say the opposite of both.
    if (auto* f = std::get_if<float>(&a.value))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b.value));
    return a.value == b.value;
}

// The controls are compared in their encoded form, so two frames are equal when they would be
// written as the same bytes.
bool sameFrame(const replay::Frame& a, const replay::Frame& b) {
    return std::bit_cast<uint32_t>(a.frameTime) == std::bit_cast<uint32_t>(b.frameTime) && a.hash == b.hash &&
           replay::sameDigests(a, b) && replay::encodeControls(a.controls) == replay::encodeControls(b.controls);
}

constexpr long kMaxReplayFrames = 5000;  // enough for any input of the fuzzer's length

std::string replayFile(std::string_view input) {
    const std::string name = "r.replay";
    std::string error;
    auto reader = replay::Reader::fromBytes(std::vector<uint8_t>(input.begin(), input.end()), name, YARNRACE_VERSION,
                                            error);
    if (!reader) {
        // The error has to start with the file's name and stay on one line.
        if (!error.starts_with(name) || error.find('\n') != std::string::npos) return "a refusal that names no file: " + error;
        return {};
    }
    std::vector<replay::Frame> frames;
    replay::Frame frame;
    while (long(frames.size()) < kMaxReplayFrames && reader->next(frame)) frames.push_back(frame);
    // An empty ending means the file closed properly. A damaged tail must say at which byte it
    // broke off, and the frames read before it still go through the round trip below.
    if (!reader->ending().empty() && reader->ending().find(" at byte ") == std::string::npos)
        return "the ending names no place: " + reader->ending();

    // What was read, written again, reads back the same.
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("yarnrace-fuzz-replay-" + std::to_string(::getpid()))).string();
    {
        // The writer lives only inside this block, so it is destroyed before the file is opened
        // for reading. The process number in the path keeps programs that run side by side out of
        // each other's file.
        auto writer = replay::Writer::create(path, reader->header(), error);
        if (!writer) return "the header cannot be written again: " + error;
        for (const replay::Frame& f : frames)
            if (!writer->write(f)) return "a frame cannot be written again: " + writer->error();
    }
    auto again = replay::Reader::open(path, YARNRACE_VERSION, error);
    // Removed ahead of every return below, so that a mismatch leaves no file behind.
    std::filesystem::remove(path);
    if (!again) return "its own file is refused: " + error;
    const replay::Header &h = reader->header(), &h2 = again->header();
    if (h.gameVersion != h2.gameVersion || h.seed != h2.seed || h.scene != h2.scene || h.windowed != h2.windowed ||
        h.storedKeys.size() != h2.storedKeys.size())
        return "the header reads back as another";
    // The sizes were found equal above, so the same index is valid in both lists.
    for (size_t i = 0; i < h.storedKeys.size(); ++i)
        if (!sameRow(h.storedKeys[i], h2.storedKeys[i])) return "stored key " + std::to_string(i) + " reads back as another";
    // `frame` is overwritten at every turn. The message counts frames from 1.
    for (size_t i = 0; i < frames.size(); ++i)
        if (!again->next(frame) || !sameFrame(frame, frames[i])) return "frame " + std::to_string(i + 1) + " reads back as another";
    // One more read has to fail, and with an empty ending: the input may break off, but a file
    // written here must end cleanly.
    if (again->next(frame) || !again->ending().empty()) return "the file written again holds more, or ends badly";
    return {};
}

}  // namespace

const std::vector<Target>& targets() {
    // Static, so the pointers that findTarget() hands out stay valid for the whole run. Each name
    // is also a folder of the corpus and a value for YARNRACE_FUZZ_TARGET; a new target without
    // its folder makes the corpus test fail.
    static const std::vector<Target> all = {
        {"track_file", trackFile},
        {"scene", sceneOrPrefab},
        {"material", material},
        {"script", scriptTimeline},
        {"replay", replayFile},
    };
    return all;
}

const Target* findTarget(std::string_view name) {
    for (const Target& t : targets())
        if (name == t.name) return &t;
    // Null for an unknown name; the fuzz program aborts on it.
    return nullptr;
}

void prepare() {
    // SDL reads these when its video and audio start, so they must be set before any engine is
    // made. The 1 replaces a value that the environment already has.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    Log::setEcho(false);
    // Scene and prefab documents name their components by type, so the registration has to come
    // before the first of them is read.
    app::registerComponents();
}

}  // namespace yr::fuzz
