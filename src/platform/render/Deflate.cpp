#include "platform/render/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <thread>

#include "platform/core/Cores.h"

namespace yr {

namespace {

// Below this a part is not worth a thread of its own.
constexpr size_t kSmallestPart = 256 * 1024;

struct Part {
    const unsigned char* data = nullptr;
    size_t length = 0;
    bool last = false;
    std::vector<unsigned char> out;
    uLong adler = 0;
    bool ok = false;
};

void compressPart(Part& p) {
    z_stream z{};
    // Raw deflate: the zlib header and the checksum are written once, around all parts.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    p.out.resize(deflateBound(&z, uLong(p.length)) + 16);
    z.next_in = const_cast<Bytef*>(p.data);
    z.avail_in = uInt(p.length);
    z.next_out = p.out.data();
    z.avail_out = uInt(p.out.size());
    const int rc = deflate(&z, p.last ? Z_FINISH : Z_SYNC_FLUSH);
    p.ok = (p.last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_out > 0) && z.avail_in == 0;
    p.out.resize(p.out.size() - z.avail_out);
    deflateEnd(&z);
    p.adler = adler32(adler32(0, nullptr, 0), p.data, uInt(p.length));
}

}  // namespace

bool deflateInParts(const unsigned char* data, size_t length, std::vector<unsigned char>& out, unsigned parts) {
    out.clear();
    if (length > size_t(1) << 30) return false;  // a uInt per part, and far beyond any picture
    if (parts == 0) parts = unsigned(std::clamp<size_t>(length / kSmallestPart, 1, usableCores()));
    parts = unsigned(std::clamp<size_t>(parts, 1, std::max<size_t>(length, 1)));
    std::vector<Part> all(parts);
    const size_t each = length / parts;
    for (unsigned i = 0; i < parts; ++i) {
        all[i].data = data + i * each;
        all[i].length = i + 1 == parts ? length - i * each : each;
        all[i].last = i + 1 == parts;
    }
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < parts; ++i) helpers.emplace_back([&p = all[i]] { compressPart(p); });
        compressPart(all[0]);
    }
    uLong adler = adler32(0, nullptr, 0);
    size_t size = 6;
    for (const Part& p : all) {
        if (!p.ok) return false;
        adler = adler32_combine(adler, p.adler, z_off_t(p.length));
        size += p.out.size();
    }
    out.reserve(size);
    // CMF: deflate with a 32 KB window; FLG: the quickest level, and the
    // check bits that make the pair a multiple of 31.
    out.push_back(0x78);
    out.push_back(0x01);
    for (const Part& p : all) out.insert(out.end(), p.out.begin(), p.out.end());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)((adler >> shift) & 0xff));
    return true;
}

}  // namespace yr
