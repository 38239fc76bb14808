#pragma once
// The geometry behind short level documents: where scattered scenery may go,
// and points spaced along lines. Everything here works on the ground plane,
// world x and z, written as Vector2 {x, z}; nothing knows about documents or
// objects, so the rules can be tested as plain tables.
//
// Scattering draws from its own generator, seeded by the author: the game's
// random source is never touched, so moving a tree never changes a race.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math/Vector.h"

namespace yr::layout {

// A region of the ground.
struct Shape {
    enum class Kind { Rect, Circle, Band };
    Kind kind = Kind::Rect;
    Vector2 centre;           // Rect, Circle
    Vector2 size;             // Rect: full width (x) and length (z)
    float radius = 0;         // Circle: outer radius
    float innerRadius = 0;    // Circle: a ring when above 0
    std::vector<Vector2> line;  // Band: the points of a line...
    bool closed = false;        // ...which closes on its first point
    float distance = 0;         // Band: reaches this far either side of the line

    static Shape rect(Vector2 centre, Vector2 size);
    static Shape circle(Vector2 centre, float radius, float innerRadius = 0);
    static Shape band(std::vector<Vector2> line, bool closed, float distance);

    bool contains(Vector2 p) const;
    float area() const;
    // The smallest box holding the shape: min and max corners.
    void bounds(Vector2& lo, Vector2& hi) const;
};

// Distance from p to a line of points (a single point counts as a line).
float distanceToLine(Vector2 p, const std::vector<Vector2>& line, bool closed);

struct Range {
    float min = 0, max = 0;
};

struct ScatterKind {
    float weight = 1;
    std::optional<Range> scale, turn;  // the kind's own; else the scatter's
};

struct ScatterSpec {
    uint32_t seed = 1;
    int count = 0;
    std::vector<Shape> area;       // items go where any of these holds
    std::vector<Shape> keepClear;  // and none of these
    float spacing = 0;             // least distance between two items
    std::vector<ScatterKind> kinds;
    Range scale{1, 1};
    Range turn{0, 360};           // degrees about the vertical axis
    std::optional<Range> height;  // drawn too, for items that float
};

struct Scattered {
    Vector2 at;
    int kind = 0;
    float scale = 1;
    float turn = 0;
    float height = 0;
};

// Tries for each item before it is given up; more only slows a crowded area.
constexpr int kScatterTries = 60;
// The most items one generator makes: far more than any level needs, few
// enough that a slip of a digit cannot stall the load.
constexpr int kMaxItems = 10000;

// Items in the order drawn. Fewer than `count` come back when the area has
// no room left for them.
std::vector<Scattered> scatter(const ScatterSpec& spec);
// Summed area of the shapes (overlaps counted twice), for a density.
float totalArea(const std::vector<Shape>& shapes);

// One line of points, open or closed.
struct Line {
    std::vector<Vector2> points;
    bool closed = false;
};

// A curve through every point of the line (centripetal Catmull-Rom), made of
// `perSegment` straight pieces between two points.
Line smoothed(const Line& line, int perSegment = 12);

struct AlongSpec {
    std::vector<Line> lines;
    float spacing = 0;   // items this far apart along each line, evened out...
    int count = 0;       // ...or this many over all lines, shared by length
    bool corners = false;  // an item on every point, spacing only fills between
};

struct AlongPoint {
    Vector2 at;
    Vector2 direction;  // along the line, for items that face their way
};

// The points in line order. A closed line ends one step before its start; an
// open one has an item at both ends. No line is cut in more than kMaxItems.
std::vector<AlongPoint> pointsAlong(const AlongSpec& spec);
// How many points that gives, worked out without making them.
double countAlong(const AlongSpec& spec);

}  // namespace yr::layout
