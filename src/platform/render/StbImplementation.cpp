// The one translation unit that compiles the stb single-header libraries.
// stb_rect_pack must come before stb_truetype so the font packer uses it.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_WRITE_IMPLEMENTATION
// Pictures are written in the middle of a run (the autopilot's results
// picture, F12): zlib's quickest level takes a quarter of the time of the
// writer's own compressor, which raises any level below 5 to 5, and with
// one filter for every row (the row above, which suits rendered pictures)
// the file comes out smaller too. Large pictures are compressed in parts
// side by side (see Deflate.h).
#define STBIW_ZLIB_COMPRESS yrZlibCompress
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/render/Deflate.h"

namespace {
// The writer frees what this returns with free().
unsigned char* yrZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    if (length < 0) return nullptr;
    std::vector<unsigned char> stream;
    if (!yr::deflateInParts(data, size_t(length), stream)) return nullptr;
    auto* out = static_cast<unsigned char*>(std::malloc(std::max<size_t>(stream.size(), 1)));
    if (!out) return nullptr;
    std::memcpy(out, stream.data(), stream.size());
    *outLength = int(stream.size());
    return out;
}
}  // namespace

#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
