#pragma once
// Measuring a position against the race path: a plain list of points.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Vector.h"

namespace yr {

class PathUtil {
public:
    // The earliest path point strictly nearer than every point before it and
    // nearer than 100 units; the zero vector when no point is that near.
    static Vector3 GetClosestPointOnPath(Vector3 position, std::span<const Vector3> path);
    // As above, with the index of the point found (-1 when none is).
    static int GetClosestIndexOnPath(Vector3 position, std::span<const Vector3> path);
};

// The same search without walking the whole path: the points sorted into
// square cells on the ground (sized by how densely the points lie), looked
// through ring by ring outwards from the position until no unseen cell can
// hold a point as near as the best found.
// The answer is the plain walk's, ties to the earliest index included: a
// long path costs what a short one does.
//
// An index answers for the list it was made from while that list keeps its
// storage, its length and its end points; paths are appended to, cleared or
// replaced, never edited in place. Asked about any other list, it walks.
class PathIndex {
public:
    // A cell holds about this many points along a path; between these sizes.
    static constexpr float kPointsACell = 12, kSmallestCell = 0.5f, kLargestCell = 4;

    void build(const std::vector<Vector3>& path);
    bool covers(const std::vector<Vector3>& path) const;
    // GetClosestIndexOnPath(position, path), from the cells when they cover
    // the path.
    int closestIndex(Vector3 position, const std::vector<Vector3>& path) const;
    float cellSize() const { return cell_; }

private:
    int search(Vector3 position, const std::vector<Vector3>& path) const;

    const std::vector<Vector3>* list_ = nullptr;
    const Vector3* data_ = nullptr;
    size_t size_ = 0;
    Vector3 front_, back_;
    float x0_ = 0, z0_ = 0;  // the grid's corner
    float cell_ = kLargestCell;  // units a side
    int nx_ = 0, nz_ = 0;
    std::vector<uint32_t> cellStart_;  // nx * nz + 1 offsets into points_
    std::vector<uint32_t> points_;     // point indices, cell by cell, each cell's in order
};

}  // namespace yr
