/*
 * Hands each new object a slot and generation, reusing freed slots last in, first out, and retires
 * old handles by bumping the generation on release.
 */
#include "platform/core/Object.h"

namespace yr {

ObjectTable& ObjectTable::instance() {
    static ObjectTable table;
    return table;
}

ObjectTable::Id ObjectTable::acquire(Object* obj) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.push_back(Slot{});
    }
    slots_[index].object = obj;
    return {index, slots_[index].generation};
}

void ObjectTable::release(Id id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // Generation 4 becomes 5, so handles holding 4 resolve to null; on wrap-around 0 is skipped.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
}

}  // namespace yr
