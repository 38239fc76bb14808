#include "track/PathUtil.h"

#include <cmath>

namespace yr {

int PathUtil::GetClosestIndexOnPath(Vector3 position, std::span<const Vector3> path) {
    // The rule compares true distances, but sqrt is monotonic, so a squared
    // distance that is not below the best one's can never win; only the rare
    // candidates pay for the square root, which keeps ties (two squares that
    // round to one distance) exactly as the distance comparison decides them.
    float best = 100.0f;
    float bestSq = 10000.0f;
    int bestIndex = -1;
    const Vector3* p = path.data();
    const int n = int(path.size());
    for (int i = 0; i < n; ++i) {
        const float dx = p[i].x - position.x;
        const float dy = p[i].y - position.y;
        const float dz = p[i].z - position.z;
        const float sq = dx * dx + dy * dy + dz * dz;
        if (sq < bestSq) [[unlikely]] {
            const float d = std::sqrt(sq);
            if (d < best) {
                best = d;
                bestSq = sq;
                bestIndex = i;
            }
        }
    }
    return bestIndex;
}

Vector3 PathUtil::GetClosestPointOnPath(Vector3 position, std::span<const Vector3> path) {
    int i = GetClosestIndexOnPath(position, path);
    return i < 0 ? Vector3::zero() : path[size_t(i)];
}

}  // namespace yr
