#pragma once
// The replay file: how a run started (game version, seed, scene, stored
// keys) and, frame by frame, the frame time, everything the game read from
// the controls, and the state hash after the frame. docs/replay-format.md
// describes the bytes.
//
// The writer appends each frame as it ends and hands it to the operating
// system at once, so a run that is killed keeps every frame it finished.
// Frames are stored as changes to the frame before, so a frame in which
// little moves costs a few bytes. The reader takes a file cut short for what
// it holds, and reads a file as it plays, one record at a time: a recording
// longer than memory plays, and every record is bounded before it is read.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/StateHash.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/ControllerBackend.h"

namespace yr::replay {

inline constexpr char kMagic[8] = {'Y', 'R', 'R', 'E', 'P', 'L', 'A', 'Y'};
inline constexpr uint32_t kFormatVersion = 2;

struct Header {
    std::string gameVersion;
    uint64_t seed = 1;
    std::string scene;
    // The run had a window: the system's quit dialog opens there, and only
    // counts headless, so the replay must know which.
    bool windowed = false;
    std::vector<PreferenceStore::Row> storedKeys;
    // The data folder's JSON documents (the track files) the run could
    // read, by file name, sorted.
    struct DataFile {
        std::string name;
        std::string content;
    };
    std::vector<DataFile> dataFiles;
};

// Everything the game read from the controls in one frame: the controller
// backend's frame and, per input source other than the hands (which the
// controller runtime feeds from the backend's frame), each key's and pointer
// button's edges, then the pointer position and the mouse movement.
struct Controls {
    ControllerFrame controller;
    ButtonEdges keys[2][kKeyCount];                 // [0] the window's device, [1] a script
    ButtonEdges pointers[2][Input::kPointerButtons];
    Vector2 pointerPosition;
    Vector2 mouseMotion;

    // What the game read this frame, taken after the controller runtime.
    static Controls capture(const ControllerFrame& sampled, const Input& input);
    // Gives the input snapshot one source's part, as that source gave it.
    void feedDevice(Input& input) const;
    void feedScript(Input& input) const;
};

struct Frame {
    float frameTime = 0;
    Controls controls;
    uint64_t hash = 0;
    std::vector<uint16_t> digests;  // StateHash::digest of every entry, in order
    // Entries after `digests` whose digests are 0. The reader spells out no
    // zeros past the last digest a record really wrote, so a frame that
    // claims millions of entries costs what it holds, not what it claims.
    uint64_t zerosAfter = 0;

    uint64_t entryCount() const { return digests.size() + zerosAfter; }
    uint16_t digest(uint64_t i) const { return i < digests.size() ? digests[size_t(i)] : 0; }
};

// The same entries with the same digests, however many zeros each spells out.
bool sameDigests(const Frame& a, const Frame& b);

// The fixed layout a frame's controls are stored in (docs/replay-format.md).
std::vector<uint8_t> encodeControls(const Controls& c);
Controls decodeControls(const uint8_t* bytes);
size_t controlsSize();

class Writer {
public:
    // Null, with the reason in `error`, when the file cannot be made.
    static std::unique_ptr<Writer> create(const std::string& path, const Header& header, std::string& error);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Appends a frame and hands it to the operating system. False once a write failed
    // (a full disk); the reason is in error().
    bool write(const Frame& frame);
    long frames() const { return frames_; }
    uint64_t bytes() const { return bytes_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    Writer() = default;
    bool put(const std::vector<uint8_t>& bytes);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    std::vector<uint8_t> lastControls_;
    std::vector<uint8_t> lastDigests_;
    float lastFrameTime_ = 0;
    long frames_ = 0;
    uint64_t bytes_ = 0;
};

// Far beyond any level's state hash; a larger count is a damaged record.
// A count costs nothing by itself: only the digests a record writes are kept.
inline constexpr uint64_t kMaxEntries = uint64_t(1) << 24;
// The largest header and frame record a reader takes in: a header holds the
// stored keys and the track files, a record one frame's changes.
inline constexpr uint64_t kMaxHeaderBytes = uint64_t(64) << 20;
uint64_t maxRecordBytes();

class Reader {
public:
    // Null, with one line saying why in `error`, when the file cannot be
    // read (a folder, say), is not a replay, or was made by another format or
    // game version. The file stays open and is read as the frames are taken.
    static std::unique_ptr<Reader> open(const std::string& path, const std::string& gameVersion, std::string& error);
    // The same from bytes already read; `name` is for messages.
    static std::unique_ptr<Reader> fromBytes(std::vector<uint8_t> bytes, const std::string& name,
                                             const std::string& gameVersion, std::string& error);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    const Header& header() const { return header_; }
    // The file, as messages name it.
    const std::string& name() const { return name_; }
    // The next frame; false at the end of the file or at a record that is
    // cut short or damaged, which ending() then describes.
    bool next(Frame& out);
    long framesRead() const { return framesRead_; }
    // Nothing more to read: the end of the file, or a record that stopped it.
    bool atEnd();
    // Empty while the file ends cleanly; else where and how it ended.
    const std::string& ending() const { return ending_; }

private:
    Reader() = default;
    static std::unique_ptr<Reader> start(std::unique_ptr<Reader> r, const std::string& gameVersion,
                                         std::string& error);
    // Up to `n` bytes from where the reading stands; fewer only at the end of
    // the file or on a read error (readError_ then says which).
    size_t read(uint8_t* to, size_t n);
    // A byte, or -1 at the end of the file.
    int readByte();
    // `n` bytes into `out`, taken in pieces, so a size claimed by a damaged
    // file is never allocated before the file shows it holds that much.
    bool readExactly(uint64_t n, std::vector<uint8_t>& out);

    std::string name_;
    std::FILE* file_ = nullptr;       // the file being played, or
    std::vector<uint8_t> memory_;     // the bytes given
    size_t memoryAt_ = 0;
    int peeked_ = -2;                 // a byte read ahead by atEnd(), -1 the end; -2 none
    std::string readError_;
    uint64_t at_ = 0;                 // offset of the next record
    Header header_;
    std::vector<uint8_t> record_;     // the record being read, kept for its room
    std::vector<uint8_t> controls_;
    std::vector<uint8_t> digests_;    // up to the last digest written; zeros after
    uint64_t entries_ = 0;
    float frameTime_ = 0;
    long framesRead_ = 0;
    std::string ending_;
};

}  // namespace yr::replay
