#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace yr {

std::string contentDir() {
    if (const char* env = std::getenv("YARNRACE_CONTENT_DIR"); env && *env) return env;
    // Next to the executable first (an installed game), then the source tree.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            auto candidate = dir / "content" / "scenes" / "build-order.json";
            if (std::filesystem::exists(candidate, ec)) return (dir / "content").string();
        }
    }
    return std::string(YARNRACE_SOURCE_DIR) + "/content";
}

}  // namespace yr
