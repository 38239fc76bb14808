#pragma once
// The race path: an ordered list of world positions, index 0 the start. All
// racers of a level share one list object, so it travels as a shared pointer
// and is never copied when it is handed on.
#include <memory>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/math/Vector.h"

namespace yr {

using PathList = std::shared_ptr<std::vector<Vector3>>;

inline PathList makePath(std::vector<Vector3> points = {}) {
    return std::make_shared<std::vector<Vector3>>(std::move(points));
}

// Scene documents write a path as a plain list of points; a field that has no
// list yet gets one.
template <>
struct FieldType<PathList> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            const TypeDesc& e = FieldType<Vector3>::desc();
            TypeDesc t = makeTypeDesc(FieldKind::List, "list of " + e.name);
            t.element = &e;
            t.listSize = [](const void* l) {
                auto& p = *static_cast<const PathList*>(l);
                return p ? p->size() : size_t(0);
            };
            t.listResize = [](void* l, size_t n) {
                auto& p = *static_cast<PathList*>(l);
                if (!p) p = makePath();
                p->resize(n);
            };
            t.listAt = [](void* l, size_t i) -> void* { return &(**static_cast<PathList*>(l))[i]; };
            return t;
        }();
        return d;
    }
};

}  // namespace yr
