/*
 * Bounding-box corners are found by scanning all positions anew on each call, with a default
 * Vector3 for an empty mesh.
 */
#include "platform/render/Mesh.h"

namespace yr {

Vector3 Mesh::boundsMin() const {
    if (positions.empty()) return {};
    Vector3 m = positions[0];
    for (auto& p : positions) m = Vector3::min(m, p);
    return m;
}

Vector3 Mesh::boundsMax() const {
    if (positions.empty()) return {};
    Vector3 m = positions[0];
    for (auto& p : positions) m = Vector3::max(m, p);
    return m;
}

}  // namespace yr
