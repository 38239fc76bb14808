#include "platform/replay/ReplayFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

#include "platform/core/Excerpt.h"

namespace yr::replay {

namespace {

// No control characters: what names a scene or a file.
bool plain(const std::string& s) {
    // Bytes from 0x80 up pass, which lets UTF-8 names through. An empty string passes too;
    // readHeader checks for empty file names itself.
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

// One name, without separators, that is no step up or aside.
bool namePart(std::string_view s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos &&
           s.find('\\') == std::string_view::npos && plain(std::string(s));
}

// "savedTrack.json" or "tracks/SHOEMOUNTAIN_EASY-000001.json".
bool dataFileName(const std::string& name) {
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return namePart(name);
    return namePart(std::string_view(name).substr(0, slash)) && namePart(std::string_view(name).substr(slash + 1));
}

// --- Bytes, little-endian ----------------------------------------------------

struct Out {
    std::vector<uint8_t> b;

    void u8(uint8_t v) { b.push_back(v); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    void f32(float f) {
        // Copies the bits as they are, so a value comes back exactly, negative zero and NaN
        // included.
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes AC
    // 02. Values below 128 take a single byte.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            b.push_back(uint8_t(v | 0x80));
            v >>= 7;
        }
        b.push_back(uint8_t(v));
    }
    void str(const std::string& s) {
        varint(s.size());
        b.insert(b.end(), s.begin(), s.end());
    }
    void raw(const uint8_t* p, size_t n) { b.insert(b.end(), p, p + n); }
};

// Reads within [p, end); any read past the end clears `ok` and gives zeros.
struct In {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;

    size_t left() const { return size_t(end - p); }
    // Only checks that n bytes are left; the caller moves p. Once ok is false it stays false, and
    // all later reads fail as well.
    bool take(size_t n) {
        if (!ok || left() < n) return ok = false;
        return true;
    }
    uint8_t u8() { return take(1) ? *p++ : 0; }
    uint32_t u32() {
        if (!take(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(*p++) << (8 * i);
        return v;
    }
    uint64_t u64() {
        if (!take(8)) return 0;
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(*p++) << (8 * i);
        return v;
    }
    float f32() {
        const uint32_t v = u32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    uint64_t varint() {
        uint64_t v = 0;
        // Ten bytes at most, with shifts from 0 to 63.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t c = u8();
            if (!ok) return 0;
            v |= uint64_t(c & 0x7F) << shift;
            if (!(c & 0x80)) return v;
        }
        ok = false;  // longer than any 64-bit number
        return 0;
    }
    std::string str() {
        const uint64_t n = varint();
        // The length is checked against the bytes left before the string is made, so a damaged
        // length cannot ask for a huge allocation.
        if (!take(n)) return {};
        std::string s(reinterpret_cast<const char*>(p), size_t(n));
        p += n;
        return s;
    }
};

// A byte block as the runs of bytes that differ from the block before: a
// count, then for each run the bytes skipped since the last run, its length
// and its bytes. Runs closer than a few bytes are joined: a short gap costs
// less than a new run's two numbers.
// The block is `size` bytes long now; both read as zeros past their ends,
// so a list of digests needs spelling out only as far as its last one that
// is not 0, and what lay past a shrunk block is cut by its size alone.
void putRuns(Out& o, const std::vector<uint8_t>& before, const std::vector<uint8_t>& now, size_t blockSize) {
    constexpr size_t kJoinGap = 3;
    const size_t size = std::min(blockSize, std::max(before.size(), now.size()));
    auto at = [](const std::vector<uint8_t>& b, size_t i) { return i < b.size() ? b[i] : uint8_t(0); };
    auto differs = [&](size_t i) { return at(before, i) != at(now, i); };
    std::vector<std::pair<size_t, size_t>> runs;  // [start, end)
    for (size_t i = 0; i < size;) {
        if (!differs(i)) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < size && differs(j)) ++j;
        if (!runs.empty() && i - runs.back().second <= kJoinGap)
            runs.back().second = j;
        else
            runs.push_back({i, j});
        i = j;
    }
    o.varint(runs.size());
    size_t end = 0;
    for (auto [start, stop] : runs) {
        o.varint(start - end);
        o.varint(stop - start);
        for (size_t i = start; i < stop; ++i) o.u8(at(now, i));
        end = stop;
    }
}

// One run of a record: `len` bytes at `at` in the block, taken from `bytes`.
struct Run {
    uint64_t at, len;
    const uint8_t* bytes;
};

// The runs of a block of `size` bytes, each checked to lie inside it; false
// on a run that would not fit or bytes the record does not hold. Nothing is
// applied yet, so a damaged record leaves the block as it was.
bool readRuns(In& in, uint64_t size, std::vector<Run>& runs) {
    runs.clear();
    const uint64_t count = in.varint();
    // Every run takes at least two bytes of the record.
    if (!in.ok || count > in.left() / 2) return false;
    uint64_t at = 0;
    for (uint64_t r = 0; r < count; ++r) {
        const uint64_t skip = in.varint(), len = in.varint();
        if (!in.ok || skip > size - at || len > size - at - skip || !in.take(len)) return false;
        at += skip;
        runs.push_back({at, len, in.p});
        in.p += len;
        at += len;
    }
    return true;
}

void applyRuns(const std::vector<Run>& runs, std::vector<uint8_t>& block) {
    for (const Run& r : runs) {
        if (r.at + r.len > block.size()) block.resize(size_t(r.at + r.len), 0);
        // An empty run may come with an empty block, whose data may be null.
        if (r.len > 0) std::memcpy(block.data() + r.at, r.bytes, size_t(r.len));
    }
}

// Three bits hold one button's edges, so a window's and a script's state fit in one byte.
uint8_t edgeBits(const ButtonEdges& e) { return uint8_t((e.held ? 1 : 0) | (e.pressed ? 2 : 0) | (e.released ? 4 : 0)); }
ButtonEdges edgesOf(uint8_t bits) { return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0}; }
void setButton(ButtonState& b, uint8_t bits) {
    const ButtonEdges e = edgesOf(bits);
    b.held = e.held, b.pressed = e.pressed, b.released = e.released;
}

void putVec(Out& o, Vector3 v) { o.f32(v.x), o.f32(v.y), o.f32(v.z); }
Vector3 getVec(In& in) {
    Vector3 v;
    v.x = in.f32(), v.y = in.f32(), v.z = in.f32();
    return v;
}
void putQuat(Out& o, Quaternion q) { o.f32(q.x), o.f32(q.y), o.f32(q.z), o.f32(q.w); }
Quaternion getQuat(In& in) {
    Quaternion q;
    q.x = in.f32(), q.y = in.f32(), q.z = in.f32(), q.w = in.f32();
    return q;
}

// These values are stored in the file; changing one makes existing recordings unreadable or
// misread.
enum StoredKind : uint8_t { kInt = 1, kFloat = 2, kString = 3 };

std::vector<uint8_t> headerBytes(const Header& h) {
    Out o;
    o.str(h.gameVersion);
    o.u64(h.seed);
    o.str(h.scene);
    o.u8(h.windowed ? 1 : 0);
    // Stored so that the reader can turn down a file whose controls block has another size than
    // this build's.
    o.varint(controlsSize());
    o.varint(h.storedKeys.size());
    for (const PreferenceStore::Row& row : h.storedKeys) {
        o.str(row.key);
        if (auto* i = std::get_if<int>(&row.value)) {
            o.u8(kInt);
            o.u32(uint32_t(*i));
        } else if (auto* f = std::get_if<float>(&row.value)) {
            o.u8(kFloat);
            o.f32(*f);
        } else {
            o.u8(kString);
            o.str(std::get<std::string>(row.value));
        }
    }
    o.varint(h.dataFiles.size());
    for (const Header::DataFile& f : h.dataFiles) {
        o.str(f.name);
        o.str(f.content);
    }
    return o.b;
}

// The header's fields in their order; returns the size of the controls
// block the file says it uses. Leaves `h.ok` false on a fault.
uint64_t readHeader(In& h, Header& header) {
    header.gameVersion = h.str();
    header.seed = h.u64();
    header.scene = h.str();
    if (!plain(header.scene)) h.ok = false;  // scene names are plain words; the message would show it
    header.windowed = (h.u8() & 1) != 0;
    const uint64_t layout = h.varint();
    const uint64_t keys = h.varint();
    for (uint64_t i = 0; i < keys && h.ok; ++i) {
        PreferenceStore::Row row;
        row.key = h.str();
        switch (h.u8()) {
            case kInt: row.value = int(h.u32()); break;
            case kFloat: row.value = h.f32(); break;
            case kString: row.value = h.str(); break;
            default: h.ok = false;
        }
        header.storedKeys.push_back(std::move(row));
    }
    const uint64_t files = h.varint();
    for (uint64_t i = 0; i < files && h.ok; ++i) {
        Header::DataFile f;
        f.name = h.str();
        f.content = h.str();
        // A file name, or a folder's and a file's: a damaged one must not
        // write outside the fresh folder.
        if (!dataFileName(f.name)) h.ok = false;
        header.dataFiles.push_back(std::move(f));
    }
    return layout;
}

// The digests as little-endian bytes, up to the last one that is not 0.
std::vector<uint8_t> digestBytes(const Frame& frame) {
    const std::vector<uint16_t>& digests = frame.digests;
    std::vector<uint8_t> b(digests.size() * 2);
    for (size_t i = 0; i < digests.size(); ++i) {
        b[2 * i] = uint8_t(digests[i]);
        b[2 * i + 1] = uint8_t(digests[i] >> 8);
    }
    while (!b.empty() && b.back() == 0) b.pop_back();
    return b;
}

}  // namespace

// --- Controls ----------------------------------------------------------------

Controls Controls::capture(const ControllerFrame& sampled, const Input& input) {
    Controls c;
    c.controller = sampled;
    // Index 0 is the window and 1 the script; the feed functions and the byte layout rely on this
    // order.
    const InputSource sources[2] = {InputSource::Device, InputSource::Script};
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < kKeyCount; ++k) c.keys[s][k] = input.keyFrom(Key(k), sources[s]);
        for (int b = 0; b < Input::kPointerButtons; ++b) c.pointers[s][b] = input.pointerFrom(b, sources[s]);
    }
    c.pointerPosition = input.pointerPosition();
    c.mouseMotion = input.mouseMotion();
    return c;
}

void Controls::feedDevice(Input& input) const {
    for (int k = 0; k < kKeyCount; ++k) input.feedKeyEdges(Key(k), InputSource::Device, keys[0][k]);
    for (int b = 0; b < Input::kPointerButtons; ++b) input.feedPointerEdges(b, InputSource::Device, pointers[0][b]);
    // Position and motion are recorded once and not for each source, so only this half gives them
    // back.
    input.setPointerPosition(pointerPosition);
    input.addMouseMotion(mouseMotion);
}

void Controls::feedScript(Input& input) const {
    for (int k = 0; k < kKeyCount; ++k) input.feedKeyEdges(Key(k), InputSource::Script, keys[1][k]);
    for (int b = 0; b < Input::kPointerButtons; ++b) input.feedPointerEdges(b, InputSource::Script, pointers[1][b]);
}

std::vector<uint8_t> encodeControls(const Controls& c) {
    Out o;
    for (const HandState& h : c.controller.hands) {
        o.u8(h.connected ? 1 : 0);
        o.f32(h.trigger);
        for (const ButtonState* b : {&h.triggerButton, &h.primary, &h.back, &h.touch}) o.u8(edgeBits(*b));
        o.f32(h.touchPosition.x), o.f32(h.touchPosition.y);
        putVec(o, h.linearAcceleration);
        putQuat(o, h.orientation);
        putVec(o, h.position);
    }
    o.u8(uint8_t((c.controller.head ? 1 : 0) | (c.controller.headPosition ? 2 : 0) | (c.controller.levelled ? 4 : 0)));
    putQuat(o, c.controller.head.value_or(Quaternion{}));
    putVec(o, c.controller.headPosition.value_or(Vector3{}));
    for (int k = 0; k < kKeyCount; ++k) o.u8(uint8_t(edgeBits(c.keys[0][k]) | edgeBits(c.keys[1][k]) << 3));
    for (int b = 0; b < Input::kPointerButtons; ++b)
        o.u8(uint8_t(edgeBits(c.pointers[0][b]) | edgeBits(c.pointers[1][b]) << 3));
    o.f32(c.pointerPosition.x), o.f32(c.pointerPosition.y);
    o.f32(c.mouseMotion.x), o.f32(c.mouseMotion.y);
    return o.b;
}

Controls decodeControls(const uint8_t* bytes) {
    In in{bytes, bytes + controlsSize()};
    Controls c;
    for (HandState& h : c.controller.hands) {
        h.connected = in.u8() != 0;
        h.trigger = in.f32();
        for (ButtonState* b : {&h.triggerButton, &h.primary, &h.back, &h.touch}) setButton(*b, in.u8());
        h.touchPosition.x = in.f32(), h.touchPosition.y = in.f32();
        h.linearAcceleration = getVec(in);
        h.orientation = getQuat(in);
        h.position = getVec(in);
    }
    const uint8_t head = in.u8();
    const Quaternion q = getQuat(in);
    const Vector3 p = getVec(in);
    if (head & 1) c.controller.head = q;
    if (head & 2) c.controller.headPosition = p;
    c.controller.levelled = (head & 4) != 0;
    for (int k = 0; k < kKeyCount; ++k) {
        const uint8_t bits = in.u8();
        c.keys[0][k] = edgesOf(bits & 7), c.keys[1][k] = edgesOf(bits >> 3);
    }
    for (int b = 0; b < Input::kPointerButtons; ++b) {
        const uint8_t bits = in.u8();
        c.pointers[0][b] = edgesOf(bits & 7), c.pointers[1][b] = edgesOf(bits >> 3);
    }
    c.pointerPosition.x = in.f32(), c.pointerPosition.y = in.f32();
    c.mouseMotion.x = in.f32(), c.mouseMotion.y = in.f32();
    return c;
}

size_t controlsSize() {
    // Measured by encoding an empty Controls once, so a new field changes the size without a
    // constant to update.
    static const size_t size = encodeControls(Controls{}).size();
    return size;
}

// --- Writer ------------------------------------------------------------------

std::unique_ptr<Writer> Writer::create(const std::string& path, const Header& header, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write the replay " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Owned from here on, so the early return below closes the file through the destructor.
    std::unique_ptr<Writer> w(new Writer);
    w->file_ = f;
    w->path_ = path;
    Out o;
    o.raw(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic);
    o.u32(kFormatVersion);
    const std::vector<uint8_t> h = headerBytes(header);
    // The length lets the reader confine header parsing to these bytes and find where the frames
    // begin.
    o.varint(h.size());
    o.raw(h.data(), h.size());
    if (!w->put(o.b)) {
        error = w->error_;
        return nullptr;
    }
    return w;
}

Writer::~Writer() {
    if (file_) std::fclose(file_);
}

bool Writer::put(const std::vector<uint8_t>& bytes) {
    // After one error nothing more is written, since a record after a gap could not be decoded.
    if (!error_.empty()) return false;
    // Handed to the operating system at once: a killed run keeps every frame it ended.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
        error_ = "cannot write the replay " + path_ + ": " + std::strerror(errno);
        return false;
    }
    bytes_ += bytes.size();
    return true;
}

bool Writer::write(const Frame& frame) {
    Out p;
    std::vector<uint8_t> controls = encodeControls(frame.controls);
    std::vector<uint8_t> digests = digestBytes(frame);
    uint32_t timeBits, lastBits;
    std::memcpy(&timeBits, &frame.frameTime, 4);
    std::memcpy(&lastBits, &lastFrameTime_, 4);
    const bool newTime = frames_ == 0 || timeBits != lastBits;
    p.u8(newTime ? 1 : 0);
    if (newTime) p.f32(frame.frameTime);
    putRuns(p, lastControls_, controls, controls.size());
    p.u64(frame.hash);
    p.varint(frame.entryCount());
    putRuns(p, lastDigests_, digests, size_t(frame.entryCount()) * 2);

    Out record;
    record.varint(p.b.size());
    record.raw(p.b.data(), p.b.size());
    if (!put(record.b)) return false;
    lastControls_ = std::move(controls);
    lastDigests_ = std::move(digests);
    lastFrameTime_ = frame.frameTime;
    ++frames_;
    return true;
}

// --- Reader ------------------------------------------------------------------

bool sameDigests(const Frame& a, const Frame& b) {
    if (a.entryCount() != b.entryCount()) return false;
    const size_t spelled = std::max(a.digests.size(), b.digests.size());
    for (size_t i = 0; i < spelled; ++i)
        if (a.digest(i) != b.digest(i)) return false;
    return true;
}

uint64_t maxRecordBytes() {
    // Flags, time, hash and count take under 32 bytes. The writer joins runs
    // closer than four bytes, so a block of B bytes is written as at most B
    // bytes in B / 4 + 1 runs of two numbers of at most 4 bytes each: under
    // 3 B with the run count. Anything longer no recording of ours holds.
    static const uint64_t bound = 32 + 3 * (controlsSize() + 2 * kMaxEntries) + 16;
    return bound;
}

Reader::~Reader() {
    if (file_) std::fclose(file_);
}

std::unique_ptr<Reader> Reader::open(const std::string& path, const std::string& gameVersion, std::string& error) {
    // A folder opens like a file here, and fails only at the first read.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "cannot read the replay " + path + ": it is a folder, not a file";
        return nullptr;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read the replay " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<Reader> r(new Reader);
    r->file_ = f;
    r->name_ = path;
    return start(std::move(r), gameVersion, error);
}

std::unique_ptr<Reader> Reader::fromBytes(std::vector<uint8_t> bytes, const std::string& name,
                                          const std::string& gameVersion, std::string& error) {
    std::unique_ptr<Reader> r(new Reader);
    r->memory_ = std::move(bytes);
    r->name_ = name;
    return start(std::move(r), gameVersion, error);
}

size_t Reader::read(uint8_t* to, size_t n) {
    size_t got = 0;
    if (n > 0 && peeked_ != -2) {
        if (peeked_ == -1) return 0;
        to[got++] = uint8_t(peeked_);
        peeked_ = -2;
    }
    if (file_) {
        got += std::fread(to + got, 1, n - got, file_);
        if (got < n && std::ferror(file_) && readError_.empty())
            readError_ = std::strerror(errno ? errno : EIO);
    } else {
        const size_t take = std::min(n - got, memory_.size() - memoryAt_);
        if (take > 0) std::memcpy(to + got, memory_.data() + memoryAt_, take);
        memoryAt_ += take;
        got += take;
    }
    return got;
}

int Reader::readByte() {
    uint8_t b;
    return read(&b, 1) == 1 ? b : -1;
}

bool Reader::readExactly(uint64_t n, std::vector<uint8_t>& out) {
    constexpr size_t kPiece = size_t(1) << 20;
    out.clear();
    while (out.size() < n) {
        const size_t have = out.size();
        const size_t want = size_t(std::min<uint64_t>(n - have, kPiece));
        out.resize(have + want);
        const size_t got = read(out.data() + have, want);
        if (got < want) {
            out.resize(have + got);
            return false;
        }
    }
    return true;
}

bool Reader::atEnd() {
    if (!ending_.empty()) return true;
    if (peeked_ == -2) peeked_ = readByte();
    return peeked_ == -1;
}

std::unique_ptr<Reader> Reader::start(std::unique_ptr<Reader> r, const std::string& gameVersion,
                                      std::string& error) {
    const std::string& name = r->name_;
    auto refuse = [&](const std::string& why) {
        error = r->readError_.empty() ? why : "cannot read the replay " + name + ": " + r->readError_;
        return nullptr;
    };
    uint8_t start[sizeof kMagic + 4];
    if (r->read(start, sizeof start) < sizeof start || std::memcmp(start, kMagic, sizeof kMagic) != 0)
        return refuse(name + " is not a replay");
    const uint32_t format = uint32_t(start[8]) | uint32_t(start[9]) << 8 | uint32_t(start[10]) << 16 |
                            uint32_t(start[11]) << 24;
    if (format != kFormatVersion)
        return refuse(name + " is a replay of format " + std::to_string(format) + "; this game reads format " +
                      std::to_string(kFormatVersion));
    uint64_t headerSize = 0;
    size_t sizeBytes = 0;
    for (int shift = 0;; shift += 7) {
        const int c = r->readByte();
        if (c < 0) return refuse(name + ": the replay's header is cut short");
        ++sizeBytes;
        if (shift >= 63) return refuse(name + ": the replay's header is damaged");
        headerSize |= uint64_t(c & 0x7F) << shift;
        if (!(c & 0x80)) break;
    }
    if (headerSize > kMaxHeaderBytes) return refuse(name + ": the replay's header is damaged");
    std::vector<uint8_t> headerBytes;
    if (!r->readExactly(headerSize, headerBytes)) return refuse(name + ": the replay's header is cut short");
    Header& header = r->header_;
    In h{headerBytes.data(), headerBytes.data() + headerBytes.size()};
    const uint64_t layout = readHeader(h, header);
    if (!h.ok || h.left() != 0) return refuse(name + ": the replay's header is damaged");
    if (header.gameVersion != gameVersion)
        return refuse(name + " was recorded by yarnrace " + excerpt(header.gameVersion) + "; this is " + gameVersion +
                      ", which plays only its own replays");
    if (layout != controlsSize())
        return refuse(name + ": the replay's controls take " + std::to_string(layout) + " bytes a frame, not " +
                      std::to_string(controlsSize()) + "; it is damaged");
    r->at_ = sizeof start + sizeBytes + headerSize;
    r->controls_.assign(controlsSize(), 0);
    return r;
}

bool Reader::next(Frame& out) {
    if (!ending_.empty()) return false;
    const long number = framesRead_ + 1;
    auto stop = [&](const std::string& how) {
        ending_ = "the recording ends after frame " + std::to_string(framesRead_) + ": frame " +
                  std::to_string(number) + " at byte " + std::to_string(at_) + " " +
                  (readError_.empty() ? how : "could not be read (" + readError_ + ")");
        return false;
    };
    // The record's size; the end of the file before its first byte is the clean end.
    uint64_t size = 0;
    size_t sizeBytes = 0;
    for (int shift = 0;; shift += 7) {
        const int c = readByte();
        if (c < 0) {
            if (sizeBytes == 0 && readError_.empty()) return false;
            return stop("is cut short");
        }
        ++sizeBytes;
        if (shift >= 63) return stop("is damaged");
        size |= uint64_t(c & 0x7F) << shift;
        if (!(c & 0x80)) break;
    }
    if (size > maxRecordBytes()) return stop("is damaged");
    if (!readExactly(size, record_)) return stop("is cut short");

    In p{record_.data(), record_.data() + record_.size()};
    const uint8_t flags = p.u8();
    float frameTime = frameTime_;
    if (flags & 1)
        frameTime = p.f32();
    else if (framesRead_ == 0)
        p.ok = false;  // the first frame always says its time
    std::vector<Run> controlRuns, digestRuns;
    bool ok = p.ok && readRuns(p, controls_.size(), controlRuns);
    const uint64_t hash = p.u64();
    const uint64_t count = p.varint();
    ok = ok && p.ok && count <= kMaxEntries && readRuns(p, count * 2, digestRuns);
    if (!ok || (flags & ~1u) != 0 || p.left() != 0) return stop("is damaged");

    // Whole and sound: now it changes what the reader holds. The digests are
    // spelled out only as far as a record has written one; zeros follow.
    applyRuns(controlRuns, controls_);
    if (digests_.size() > count * 2) digests_.resize(size_t(count * 2));
    applyRuns(digestRuns, digests_);
    while (!digests_.empty() && digests_.back() == 0) digests_.pop_back();
    entries_ = count;
    frameTime_ = frameTime;

    out.frameTime = frameTime_;
    out.controls = decodeControls(controls_.data());
    out.hash = hash;
    out.digests.resize((digests_.size() + 1) / 2);
    for (size_t i = 0; i < out.digests.size(); ++i)
        out.digests[i] = uint16_t(digests_[2 * i] | (2 * i + 1 < digests_.size() ? digests_[2 * i + 1] << 8 : 0));
    out.zerosAfter = entries_ - out.digests.size();
    at_ += sizeBytes + size;
    ++framesRead_;
    return true;
}

}  // namespace yr::replay
