#include "cosmetics/rotateThis.h"

namespace yr {

void rotateThis::reflect(Fields<rotateThis>& f) {
    f.add("XAxis", &rotateThis::XAxis)
        .add("YAxis", &rotateThis::YAxis)
        .add("ZAxis", &rotateThis::ZAxis)
        .add("Xspeed", &rotateThis::Xspeed)
        .add("Yspeed", &rotateThis::Yspeed)
        .add("Zspeed", &rotateThis::Zspeed);
}

void rotateThis::onFrame() {
    // X turns about world forward and Z about world left: the names follow
    // how the level pieces were modelled, not the axes themselves.
    Transform& t = transform();
    if (XAxis) t.rotate(Vector3(0, 0, 1), Xspeed, Space::World);
    if (YAxis) t.rotate(Vector3(0, 1, 0), Yspeed, Space::World);
    if (ZAxis) t.rotate(Vector3(-1, 0, 0), Zspeed, Space::World);
}

}  // namespace yr
