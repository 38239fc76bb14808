#include "platform/physics/BoxTriangle.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace yr::physics_detail {

namespace {

// A face of the triangle wins over a face of the box this close, and an edge
// pair must beat both faces by this much: on flat ground the face normals
// are the ones that keep a box sitting still.
constexpr btScalar kTriangleFaceBias = 0.002f;
constexpr btScalar kEdgeBias = 0.01f;

btVector3 axis(int i) {
    btVector3 v(0, 0, 0);
    v[i] = 1;
    return v;
}

// A polygon corner, and which cut made it (-1: one of the polygon's own).
struct ClipPoint {
    btVector3 p;
    int cut;
};

// Keeps the part of a convex polygon where n·x >= d; new corners are marked
// with `cut`.
int clip(const ClipPoint* in, int count, ClipPoint* out, const btVector3& n, btScalar d, int cut) {
    int m = 0;
    for (int i = 0; i < count; ++i) {
        const ClipPoint& a = in[i];
        const ClipPoint& b = in[(i + 1) % count];
        const btScalar da = n.dot(a.p) - d, db = n.dot(b.p) - d;
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) out[m++] = {a.p + (b.p - a.p) * (da / (da - db)), cut};
    }
    return m;
}

btVector3 closestOnSegment(const btVector3& q, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    const btScalar t = len2 > 0 ? std::clamp((q - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return a + ab * t;
}

// Closest point of the triangle to q: inside its face, or on its rim.
btVector3 closestOnTriangle(const btVector3& q, const btVector3 p[3], const btVector3& n) {
    const btVector3 onPlane = q - n * n.dot(q - p[0]);
    bool inside = true;
    for (int j = 0; j < 3; ++j)
        if (n.dot((p[(j + 1) % 3] - p[j]).cross(onPlane - p[j])) < 0) inside = false;
    if (inside) return onPlane;
    btVector3 best = closestOnSegment(q, p[0], p[1]);
    for (int j = 1; j < 3; ++j) {
        const btVector3 c = closestOnSegment(q, p[j], p[(j + 1) % 3]);
        if ((c - q).length2() < (best - q).length2()) best = c;
    }
    return best;
}

// Closest points of segments [p0,p1] and [q0,q1].
void closestBetweenSegments(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1,
                            btVector3& onP, btVector3& onQ) {
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) {
        onP = p0;
        onQ = q0;
        return;
    }
    if (a <= SIMD_EPSILON) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > SIMD_EPSILON ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    onP = p0 + d1 * s;
    onQ = q0 + d2 * t;
}

// Keeps the four contacts that hold the box best: the deepest, the one
// farthest from it, and the two that span the largest area with those.
int reduceToFour(BoxTriangleContact* c, int n) {
    if (n <= 4) return n;
    const auto take = [&](int slot, int i) { std::swap(c[slot], c[i]); };
    int deepest = 0;
    for (int i = 1; i < n; ++i)
        if (c[i].distance < c[deepest].distance) deepest = i;
    take(0, deepest);
    const auto pick = [&](int slot, auto score) {
        int best = slot;
        btScalar bestScore = -1;
        for (int i = slot; i < n; ++i)
            if (const btScalar s = score(c[i].onTriangle); s > bestScore) {
                bestScore = s;
                best = i;
            }
        take(slot, best);
    };
    pick(1, [&](const btVector3& q) { return (q - c[0].onTriangle).length2(); });
    pick(2, [&](const btVector3& q) { return (c[1].onTriangle - c[0].onTriangle).cross(q - c[0].onTriangle).length2(); });
    pick(3, [&](const btVector3& q) {
        // Area added outside the triangle of the first three.
        btScalar s = 0;
        for (int e = 0; e < 3; ++e) {
            const btVector3& a = c[e].onTriangle;
            const btVector3& b = c[(e + 1) % 3].onTriangle;
            s = std::max(s, (b - a).cross(q - a).length2());
        }
        return s;
    });
    return 4;
}

}  // namespace

TriangleEdges::TriangleEdges(const btCollisionObject* mesh, int part, int index) {
    const btCollisionShape* shape = mesh->getCollisionShape();
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
    map_ = static_cast<const btBvhTriangleMeshShape*>(shape)->getTriangleInfoMap();
    // Keyed as Bullet keys it: the part in the top bits, the triangle below.
    key_ = (part << (31 - MAX_NUM_PARTS_IN_BITS)) | index;
}

void TriangleEdges::load() const {
    loaded_ = true;
    if (!map_) return;
    if (const btTriangleInfo* info = map_->find(btHashInt(key_))) {
        const btScalar angles[3] = {info->m_edgeV0V1Angle, info->m_edgeV1V2Angle, info->m_edgeV2V0Angle};
        for (int j = 0; j < 3; ++j) inner_[j] = std::fabs(angles[j]) < kSmoothEdgeAngle;
    }
}

int boxTriangleContacts(const btVector3& h, const btVector3 p[3], const TriangleEdges& edgeInfo, btScalar threshold,
                        btVector3& normal, BoxTriangleContact out[8]) {
    const btVector3 edges[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
    btVector3 tn = edges[0].cross(p[2] - p[0]);
    const btScalar twiceArea = tn.length();
    if (!(twiceArea > 1e-10f)) return 0;
    tn /= twiceArea;
    const btVector3 centroid = (p[0] + p[1] + p[2]) / btScalar(3);

    // Gap between box and triangle along L, with L turned to point from the
    // triangle towards the box's centre. Negative while they overlap.
    const auto gap = [&](btVector3& L) {
        if (L.dot(centroid) > 0) L = -L;
        const btScalar r = h.x() * std::fabs(L.x()) + h.y() * std::fabs(L.y()) + h.z() * std::fabs(L.z());
        const btScalar top = std::max({p[0].dot(L), p[1].dot(L), p[2].dot(L)});
        return -r - top;
    };

    // On a mesh, another axis than the triangle's normal only counts where the
    // part of the triangle that meets the box is a real edge or corner, not
    // one that a neighbour continues smoothly: a box straddling two flat
    // triangles would otherwise be pushed sideways off the inner edge.
    const auto featureIsReal = [&](const btVector3& L) {
        const btScalar d[3] = {p[0].dot(L), p[1].dot(L), p[2].dot(L)};
        const btScalar top = std::max({d[0], d[1], d[2]});
        const btScalar eps = 1e-4f * (h.x() + h.y() + h.z()) + 1e-6f;
        bool at[3];
        int count = 0;
        for (int j = 0; j < 3; ++j) count += (at[j] = d[j] >= top - eps);
        if (count == 3) return true;  // face to face
        for (int j = 0; j < 3; ++j) {
            const int next = (j + 1) % 3;
            // An edge of the feature, or (for a lone corner) an edge that leaves it.
            const bool touches = count == 2 ? at[j] && at[next] : at[j] || at[next];
            if (touches && !edgeInfo.inner(j)) return true;
        }
        return false;
    };

    enum { kTriangleFace, kBoxFace, kEdges } kind = kTriangleFace;
    int boxAxis = 0, triEdge = 0;
    btVector3 L = tn;
    btScalar best = gap(L);
    if (best > threshold) return 0;
    btVector3 bestL = L;
    for (int k = 0; k < 3; ++k) {
        btVector3 A = axis(k);
        const btScalar g = gap(A);
        if (g > threshold) return 0;
        if (g > best + kTriangleFaceBias && featureIsReal(A)) {
            best = g;
            bestL = A;
            kind = kBoxFace;
            boxAxis = k;
        }
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            btVector3 A = axis(i).cross(edges[j]);
            const btScalar len = A.length();
            if (len < 1e-6f * edges[j].length() || len < 1e-12f) continue;  // parallel: a face axis covers it
            A /= len;
            const btScalar g = gap(A);
            if (g > threshold) return 0;
            // A smooth edge inside the mesh is no edge to the box: across it
            // the neighbouring face carries on.
            if (g > best + kEdgeBias && !edgeInfo.inner(j)) {
                best = g;
                bestL = A;
                kind = kEdges;
                boxAxis = i;
                triEdge = j;
            }
        }
    }
    normal = bestL;
    const btVector3& N = bestL;

    ClipPoint bufA[8], bufB[8];
    int n = 0, found = 0;
    if (kind == kTriangleFace) {
        // The box face turned to the triangle, cut to the triangle's prism.
        // Corners cut on a smooth inner edge are dropped: the neighbour goes
        // on under the box, and the box's own corners carry it wherever they
        // are, which keeps the contacts few.
        const int k = N.absolute().maxAxis(), a = (k + 1) % 3, b = (k + 2) % 3;
        const btScalar fk = N[k] > 0 ? -h[k] : h[k];
        const btScalar sa[4] = {1, -1, -1, 1}, sb[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            bufA[i].p[k] = fk;
            bufA[i].p[a] = sa[i] * h[a];
            bufA[i].p[b] = sb[i] * h[b];
            bufA[i].cut = -1;
        }
        n = 4;
        for (int j = 0; j < 3 && n > 0; ++j) {
            btVector3 side = N.cross(edges[j]);
            if (side.dot(centroid - p[j]) < 0) side = -side;
            n = clip(bufA, n, bufB, side, side.dot(p[j]), j);
            std::copy(bufB, bufB + n, bufA);
        }
        const btScalar plane = N.dot(p[0]);
        for (int i = 0; i < n && found < 8; ++i) {
            if (bufA[i].cut >= 0 && edgeInfo.inner(bufA[i].cut)) continue;
            const btScalar d = N.dot(bufA[i].p) - plane;
            if (d <= threshold) out[found++] = {bufA[i].p - N * d, d};
        }
    } else if (kind == kBoxFace) {
        // The triangle, cut to the box face turned to it.
        for (int i = 0; i < 3; ++i) bufA[i] = {p[i], -1};
        n = 3;
        for (int s = 1; s <= 2 && n > 0; ++s) {
            const int j = (boxAxis + s) % 3;
            n = clip(bufA, n, bufB, axis(j), -h[j], -1);
            std::copy(bufB, bufB + n, bufA);
            if (n == 0) break;
            n = clip(bufA, n, bufB, -axis(j), -h[j], -1);
            std::copy(bufB, bufB + n, bufA);
        }
        for (int i = 0; i < n && found < 8; ++i) {
            const btScalar d = -(bufA[i].p.dot(N) + h[boxAxis]);
            if (d <= threshold) out[found++] = {bufA[i].p, d};
        }
    } else {
        // Edge against edge: one point.
        btVector3 e0, e1;
        for (int m = 0; m < 3; ++m) e0[m] = N[m] > 0 ? -h[m] : h[m];
        e1 = e0;
        e0[boxAxis] = -h[boxAxis];
        e1[boxAxis] = h[boxAxis];
        btVector3 onBox, onTri;
        closestBetweenSegments(e0, e1, p[triEdge], p[(triEdge + 1) % 3], onBox, onTri);
        out[found++] = {onTri, best};
    }
    if (found == 0 && n == 0) {
        // The faces only just miss each other sideways: the box corner nearest
        // the triangle touches it.
        btVector3 corner;
        for (int m = 0; m < 3; ++m) corner[m] = N[m] > 0 ? -h[m] : h[m];
        out[found++] = {closestOnTriangle(corner, p, tn), best};
    }
    return reduceToFour(out, found);
}

void BoxTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                            const btDispatcherInfo&, btManifoldResult* result) {
    if (!result->getPersistentManifold()) return;
    const btCollisionObjectWrapper* boxWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* triWrap = swapped_ ? body0 : body1;
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const auto* tri = static_cast<const btTriangleShape*>(triWrap->getCollisionShape());
    const btTransform& boxT = boxWrap->getWorldTransform();
    const btTransform rel = boxT.inverseTimes(triWrap->getWorldTransform());
    const btVector3 p[3] = {rel * tri->m_vertices1[0], rel * tri->m_vertices1[1], rel * tri->m_vertices1[2]};
    const TriangleEdges edges(triWrap->getCollisionObject(), triWrap->m_partId, triWrap->m_index);
    // The triangle's margin is the mesh's search slack, not thickness.
    const btScalar threshold = result->getPersistentManifold()->getContactBreakingThreshold();

    btVector3 n;
    BoxTriangleContact contacts[8];
    const int count = boxTriangleContacts(box->getHalfExtentsWithMargin(), p, edges, threshold, n, contacts);
    const btVector3 normal = boxT.getBasis() * n;  // from the triangle towards the box
    for (int i = 0; i < count; ++i) {
        const btVector3 onTri = boxT * contacts[i].onTriangle;
        const btScalar distance = contacts[i].distance;
        // The manifold wants the normal on its second shape, pointing at the first.
        if (!swapped_)
            result->addContactPoint(normal, onTri, distance);
        else
            result->addContactPoint(-normal, onTri + normal * distance, distance);
    }
}

}  // namespace yr::physics_detail
