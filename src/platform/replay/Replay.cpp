/*
 * Captures each frame's controls, time and state hash into a replay, and plays one back while
 * comparing hashes. On the recording side, controls are captured when a frame begins, and time and
 * digests are added when it ends, so one record holds a frame's causes and its result. On the
 * playing side, the caller calls nextFrame() before each engine step; the controller backend then
 * feeds that frame's controls, and the end of the step checks the state. Both sides share the
 * entry order of StateHash, since digests are matched by index alone.
 */
#include "platform/replay/Replay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

namespace {

// Keeps the order of the hash's entries: playback compares digest i with entry i, so reordering
// here would name the wrong field.
std::vector<uint16_t> digestsOf(const StateHash& h) {
    std::vector<uint16_t> d;
    d.reserve(h.entries().size());
    for (const StateHash::Entry& e : h.entries()) d.push_back(StateHash::digest(e.hash));
    return d;
}

// The JSON documents of the data folder, at its top and in its folders one
// down: the track files a level may read (the hot-seat driving phases read
// the shared one, a race on a kept track its file under tracks/).
std::vector<replay::Header::DataFile> dataFilesOf(const std::string& dir) {
    // A folder that cannot be opened gives an end iterator through the error code, so it adds
    // nothing instead of throwing. Files that cannot be read are left out.
    std::vector<replay::Header::DataFile> out;
    auto take = [&](const std::filesystem::path& folder, const std::string& prefix) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
            if (auto text = files::readText(entry.path().string()))
                out.push_back({prefix + entry.path().filename().string(), std::move(*text)});
        }
    };
    take(dir, "");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_directory(ec)) take(entry.path(), entry.path().filename().string() + "/");
    // Directory iteration has no set order; sorting makes the same files give the same header.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

}  // namespace

// --- Recording ---------------------------------------------------------------

ReplayRecorder* ReplayRecorder::install(Engine& engine, const std::string& path, const Start& start,
                                        std::string& error) {
    replay::Header header;
    header.gameVersion = YARNRACE_VERSION;
    header.seed = start.seed;
    header.scene = start.scene;
    header.windowed = start.windowed;
    header.storedKeys = engine.prefs().rows();
    header.dataFiles = dataFilesOf(engine.dataDir());
    // The file is made before the system is added, so a failure leaves the engine without a
    // recorder.
    auto writer = replay::Writer::create(path, header, error);
    if (!writer) return nullptr;
    VrRuntime::of(engine);  // the controls it records come through the runtime
    ReplayRecorder& r = engine.addSystem<ReplayRecorder>();
    r.writer_ = std::move(writer);
    return &r;
}

void ReplayRecorder::beginFrame(Engine& engine) {
    frame_.controls = replay::Controls::capture(VrRuntime::of(engine).sampledFrame(), Input::of(engine));
}

// After a failed write the writer refuses all later frames and its count stands still, so the
// error is logged once and names the last frame kept.
void ReplayRecorder::endFrame(Engine& engine) {
    frame_.frameTime = engine.time().unscaledDeltaTime();
    engine.hashState(hash_);
    frame_.hash = hash_.total();
    frame_.digests = digestsOf(hash_);
    if (!writer_->write(frame_) && !reported_) {
        Log::error(writer_->error() + "; the replay stops at frame " + std::to_string(writer_->frames()));
        reported_ = true;
    }
}

// --- Playing -----------------------------------------------------------------

ReplayPlayer& ReplayPlayer::install(Engine& engine, std::unique_ptr<replay::Reader> reader) {
    PreferenceStore& prefs = engine.prefs();
    for (const PreferenceStore::Row& row : reader->header().storedKeys) {
        if (auto* i = std::get_if<int>(&row.value))
            prefs.setInt(row.key, *i);
        else if (auto* f = std::get_if<float>(&row.value))
            prefs.setFloat(row.key, *f);
        else
            prefs.setString(row.key, std::get<std::string>(row.value));
    }
    for (const replay::Header::DataFile& f : reader->header().dataFiles) {
        std::string error;
        // For "tracks/a.json" this makes the folder "tracks" first. The reader accepts at most one
        // slash in a name, so one level is enough.
        if (const size_t slash = f.name.find('/'); slash != std::string::npos) {
            std::error_code ec;
            std::filesystem::create_directories(engine.dataDir() + "/" + f.name.substr(0, slash), ec);
        }
        if (!files::writeTextAtomic(engine.dataDir() + "/" + f.name, f.content, &error))
            Log::error("replay: " + error + "; the run may part from the recording");
    }
    Input::of(engine).setDeviceMuted(true);
    VrRuntime& vr = VrRuntime::of(engine);
    vr.setHeadless(!reader->header().windowed);
    ReplayPlayer& p = engine.addSystem<ReplayPlayer>();
    // The name is taken here because the next line moves the reader away.
    vr.setBackend(std::make_unique<ReplayController>(reader->name()));
    p.reader_ = std::move(reader);
    return p;
}

// Stops for good after a difference. When the reader has no further frame, frame_ keeps the last
// one and pending_ stays false, so endFrame() compares nothing.
bool ReplayPlayer::nextFrame() {
    if (difference_) return false;
    pending_ = reader_->next(frame_);
    return pending_;
}

void ReplayPlayer::endFrame(Engine& engine) {
    if (!pending_) return;  // a frame the recording does not hold
    pending_ = false;
    engine.hashState(hash_);
    ++played_;
    if (hash_.total() == frame_.hash) return;
    Difference d;
    d.frame = played_;
    d.gameTime = engine.time().timeExact();
    const auto& entries = hash_.entries();
    // The first mismatch by index is named. With 5 entries now and 4 recorded, all 4 alike, i = 4
    // is reported as not in the recording. Digests are only 16 bits, so the totals can differ
    // while every digest agrees; the fallback texts below cover that and a shorter list.
    const uint64_t recorded = frame_.entryCount();
    for (size_t i = 0; i < entries.size() && d.what.empty(); ++i)
        if (i >= recorded || StateHash::digest(entries[i].hash) != frame_.digest(i))
            d.what = StateHash::describe(entries[i]) + (i >= recorded ? " (not in the recording)" : "");
    if (d.what.empty())
        d.what = entries.size() < recorded
                     ? "fewer things than recorded (" + std::to_string(entries.size()) + " fields, recorded " +
                           std::to_string(recorded) + ")"
                     : "the state as a whole (no single field tells)";
    difference_ = d;
}

// Reads the frame that nextFrame() loaded, so that call must come before the engine step. Without
// a player, the input and `out` stay untouched.
void ReplayController::sample(const SampleContext& ctx, ControllerFrame& out) {
    const ReplayPlayer* player = ctx.engine.system<ReplayPlayer>();
    if (!player) return;
    const replay::Controls& c = player->frame().controls;
    // The window's part first, as the snapshot took it, then the script's.
    c.feedDevice(ctx.input);
    c.feedScript(ctx.input);
    out = c.controller;
}

}  // namespace yr
