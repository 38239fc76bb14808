#pragma once
// A zlib stream of `data`, made by compressing parts of it side by side at
// zlib's quickest level: a 1280 x 720 picture took a single thread 30-40 ms,
// in the middle of the run that waits for it. Each part but the last ends
// on a byte boundary with an empty stored block, so the parts joined make
// one stream that any inflater reads; the checksum is combined from the
// parts'. `parts` 0 means one per usable core, for data large enough.
#include <cstddef>
#include <vector>

namespace yr {

bool deflateInParts(const unsigned char* data, size_t length, std::vector<unsigned char>& out, unsigned parts = 0);

}  // namespace yr
