/*
 * Looks for known driver marks anywhere in the lower-cased renderer name, so extra words around a
 * mark do no harm and an empty name gives false.
 */
#include "platform/render/gl/RendererKind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace yr {

bool isSoftwareRenderer(std::string_view rendererName) {
    std::string lower(rendererName);
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative numbers, which
    // is undefined.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (std::string_view mark : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"})
        if (lower.find(mark) != std::string::npos) return true;
    return false;
}

}  // namespace yr
