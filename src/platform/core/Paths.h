#pragma once
#include <string>

namespace yr {

// The folder with scene, prefab and material documents: $YARNRACE_CONTENT_DIR,
// else content/ beside the executable's source tree.
std::string contentDir();

}  // namespace yr
