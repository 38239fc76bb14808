#pragma once
// What kind of GL driver a renderer name (GL_RENDERER) belongs to.
#include <string_view>

namespace yr {

// True for drivers that rasterise on the CPU (Mesa's llvmpipe, softpipe and
// swrast, and the like); their cost grows with every pixel and sample.
bool isSoftwareRenderer(std::string_view rendererName);

}  // namespace yr
