// Pictures compressed in parts side by side: one zlib stream that any
// inflater reads back byte for byte, however the data is split.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "platform/core/Engine.h"
#include "platform/render/Deflate.h"
#include "platform/render/Texture.h"

using namespace yr;

namespace {

std::vector<unsigned char> inflated(const std::vector<unsigned char>& stream, size_t expected) {
    std::vector<unsigned char> back(expected + 1);
    uLongf size = uLongf(back.size());
    EXPECT_EQ(uncompress(back.data(), &size, stream.data(), uLong(stream.size())), Z_OK);
    back.resize(size);
    return back;
}

// A picture-like mix: flat runs, gradients and noise.
std::vector<unsigned char> pictureLike(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = (i / 4096) % 3 == 0 ? (unsigned char)(rng() & 0xff) : (unsigned char)(i / 97);
    return v;
}

}  // namespace

TEST(DeflateInParts, AnySplitInflatesToTheSameBytesWithOneChecksum) {
    const std::vector<unsigned char> data = pictureLike(3 * 1024 * 1024 + 13, 7);
    std::vector<unsigned char> one;
    ASSERT_TRUE(deflateInParts(data.data(), data.size(), one, 1));
    for (unsigned parts : {0u, 2u, 3u, 7u, 16u}) {
        SCOPED_TRACE(parts);
        std::vector<unsigned char> stream;
        ASSERT_TRUE(deflateInParts(data.data(), data.size(), stream, parts));
        ASSERT_GE(stream.size(), 6u);
        EXPECT_EQ(((stream[0] << 8) | stream[1]) % 31, 0);  // a valid zlib header
        EXPECT_EQ(inflated(stream, data.size()), data);
        // Parts start without the others' history: a little larger, not much.
        EXPECT_LT(double(stream.size()), 1.02 * double(one.size()) + 1024);
    }
    // A broken checksum is caught by the inflater, so the test above checks it.
    std::vector<unsigned char> stream;
    ASSERT_TRUE(deflateInParts(data.data(), data.size(), stream, 4));
    stream.back() ^= 1;
    std::vector<unsigned char> back(data.size());
    uLongf size = uLongf(back.size());
    EXPECT_EQ(uncompress(back.data(), &size, stream.data(), uLong(stream.size())), Z_DATA_ERROR);
}

TEST(DeflateInParts, TinyAndEmptyDataStillMakeAStream) {
    for (size_t n : {size_t(0), size_t(1), size_t(5)}) {
        SCOPED_TRACE(n);
        const std::vector<unsigned char> data = pictureLike(n, 3);
        std::vector<unsigned char> stream;
        ASSERT_TRUE(deflateInParts(data.data(), data.size(), stream, 8));  // more parts than bytes
        EXPECT_EQ(inflated(stream, n), data);
    }
}

TEST(DeflateInParts, AWindowSizedPictureRoundTripsThroughPng) {
    Engine engine;
    const std::vector<unsigned char> bytes = pictureLike(1280 * 720 * 4, 11);
    Image img{1280, 720, bytes};
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    const std::string path = (std::filesystem::path(engine.dataDir()) / "wide.png").string();
    std::string error;
    ASSERT_TRUE(img.savePng(path, &error)) << error;
    auto back = Texture::loadFile(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->pixels, img.rgba);
}
