#pragma once
// Marks a weapon crate that holds bottles instead of burgers: a racer taking
// it holds the bottle weapon with this many charges. Crates without it hand
// out burgers as always.
#include "platform/core/Engine.h"

namespace yr {

class BottleCrate : public Component {
    YR_COMPONENT(BottleCrate)
public:
    int bottles = 2;  // author; charges a racer takes

    static void reflect(Fields<BottleCrate>& f) { f.add("bottles", &BottleCrate::bottles); }
};

}  // namespace yr
