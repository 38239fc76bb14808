/*
 * Puts a hash entry into words by walking from its object up to the root, so the object must still
 * be alive.
 */
#include "platform/core/StateHash.h"

#include "platform/core/GameObject.h"

namespace yr {

std::string StateHash::describe(const Entry& e) {
    std::string s;
    if (e.object) {
        // The path from the top, as documents name objects.
        std::vector<const GameObject*> chain;
        for (const GameObject* o = e.object; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
            chain.push_back(o);
        // The chain was collected child first, so it is read backwards to print the root first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) s += "/" + (*it)->name();
        s += " (";
        s += e.part;
        s += ") ";
    } else {
        s += e.part;
        s += " ";
    }
    s += e.field;
    return s;
}

}  // namespace yr
