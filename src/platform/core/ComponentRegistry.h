#pragma once
// Every component type that scene documents may name. Each module registers
// its types in one function (registerPhysicsComponents, ...), and the program
// calls them all at start-up (app/Registration.cpp).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace yr {

class ComponentRegistry {
public:
    static ComponentRegistry& global();

    template <class T>
    void add() {
        add(T::staticType());
    }
    void add(const ComponentType& type) { types_[type.name] = &type; }
    const ComponentType* find(std::string_view name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : it->second;
    }
    std::vector<const ComponentType*> all() const {
        std::vector<const ComponentType*> out;
        for (auto& [name, t] : types_) out.push_back(t);
        return out;
    }

private:
    std::map<std::string, const ComponentType*, std::less<>> types_;
};

}  // namespace yr
