#include "track/PathUtil.h"

#include <algorithm>
#include <cmath>

namespace yr {

namespace {

// The walk's own arithmetic, so that both searches see the very same
// distances.
inline float squaredGap(Vector3 p, Vector3 q) {
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    const float dz = p.z - q.z;
    return dx * dx + dy * dy + dz * dz;
}

constexpr float kFarthest = 100.0f;  // nothing this far or further is found

}  // namespace

int PathUtil::GetClosestIndexOnPath(Vector3 position, std::span<const Vector3> path) {
    // The rule compares true distances, but sqrt is monotonic, so a squared
    // distance that is not below the best one's can never win; only the rare
    // candidates pay for the square root, which keeps ties (two squares that
    // round to one distance) exactly as the distance comparison decides them.
    float best = kFarthest;
    float bestSq = kFarthest * kFarthest;
    int bestIndex = -1;
    const Vector3* p = path.data();
    const int n = int(path.size());
    for (int i = 0; i < n; ++i) {
        const float sq = squaredGap(p[i], position);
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

void PathIndex::build(const std::vector<Vector3>& path) {
    *this = PathIndex{};
    if (path.empty()) return;
    float xLo = path[0].x, xHi = xLo, zLo = path[0].z, zHi = zLo;
    for (const Vector3& p : path) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;  // no index: walk
        xLo = std::min(xLo, p.x), xHi = std::max(xHi, p.x);
        zLo = std::min(zLo, p.z), zHi = std::max(zHi, p.z);
    }
    // Cells of about a dozen points: long paths drawn densely get small ones.
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i) length += Vector3::distance(path[i - 1], path[i]);
    const float spacing = path.size() > 1 ? float(length / double(path.size() - 1)) : kLargestCell;
    cell_ = std::clamp(spacing * kPointsACell, kSmallestCell, kLargestCell);
    // A path many kilometres across would need too many cells: walk it.
    if ((xHi - xLo) / cell_ > 4096 || (zHi - zLo) / cell_ > 4096) return;
    x0_ = xLo;
    z0_ = zLo;
    nx_ = int((xHi - xLo) / cell_) + 1;
    nz_ = int((zHi - zLo) / cell_) + 1;
    std::vector<uint32_t> cellOf(path.size());
    cellStart_.assign(size_t(nx_) * size_t(nz_) + 1, 0);
    for (size_t i = 0; i < path.size(); ++i) {
        const int cx = std::clamp(int((path[i].x - x0_) / cell_), 0, nx_ - 1);
        const int cz = std::clamp(int((path[i].z - z0_) / cell_), 0, nz_ - 1);
        cellOf[i] = uint32_t(cz * nx_ + cx);
        ++cellStart_[cellOf[i] + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    points_.resize(path.size());
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < path.size(); ++i) points_[fill[cellOf[i]]++] = uint32_t(i);
    list_ = &path;
    data_ = path.data();
    size_ = path.size();
    front_ = path.front();
    back_ = path.back();
}

bool PathIndex::covers(const std::vector<Vector3>& path) const {
    return list_ == &path && data_ == path.data() && size_ == path.size() && size_ > 0 &&
           front_.exactlyEquals(path.front()) && back_.exactlyEquals(path.back());
}

int PathIndex::closestIndex(Vector3 position, const std::vector<Vector3>& path) const {
    if (!covers(path) || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return PathUtil::GetClosestIndexOnPath(position, path);
    return search(position, path);
}

int PathIndex::search(Vector3 position, const std::vector<Vector3>& path) const {
    // Nothing to find when the grid lies 100 units or more away on the ground.
    const float gx = std::max({x0_ - position.x, 0.0f, position.x - (x0_ + float(nx_) * cell_)});
    const float gz = std::max({z0_ - position.z, 0.0f, position.z - (z0_ + float(nz_) * cell_)});
    if (gx >= kFarthest || gz >= kFarthest) return -1;
    // The position's cell, which may lie outside the grid (by less than 100 units).
    const int qx = int(std::floor((position.x - x0_) / cell_));
    const int qz = int(std::floor((position.z - z0_) / cell_));
    const int rings = std::max({qx, nx_ - 1 - qx, qz, nz_ - 1 - qz});

    float best = kFarthest;
    float bestSq = kFarthest * kFarthest * (1 + 1e-6f);
    int bestIndex = -1;
    auto look = [&](int cx, int cz) {
        if (cx < 0 || cz < 0 || cx >= nx_ || cz >= nz_) return;
        const size_t c = size_t(cz) * size_t(nx_) + size_t(cx);
        for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
            const uint32_t i = points_[k];
            const float sq = squaredGap(path[i], position);
            // Clearly farther than the best (beyond any rounding of the root
            // back to the same distance): no root needed.
            if (sq > bestSq) continue;
            const float d = std::sqrt(sq);
            // The walk keeps the first of the nearest: the smallest (distance, index).
            if (d < best || (d == best && bestIndex >= 0 && int(i) < bestIndex)) {
                best = d;
                bestIndex = int(i);
                bestSq = best * best * (1 + 1e-6f);
            }
        }
    };
    for (int r = 0; r <= rings; ++r) {
        // Every point in ring r lies at least (r - 1) cells away on the ground;
        // once that is beyond the best distance, with a centimetre to spare
        // for the rounding of cells and distances, no unseen point can be as
        // near, and none can tie.
        if (r > 0 && float(r - 1) * cell_ > best * (1 + 1e-5f) + 0.01f) break;
        if (r == 0) {
            look(qx, qz);
            continue;
        }
        for (int cx = qx - r; cx <= qx + r; ++cx) {
            look(cx, qz - r);
            look(cx, qz + r);
        }
        for (int cz = qz - r + 1; cz <= qz + r - 1; ++cz) {
            look(qx - r, cz);
            look(qx + r, cz);
        }
    }
    return bestIndex;
}

}  // namespace yr
