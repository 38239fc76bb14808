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

    // Components `type` cannot work without on the same object; the content
    // loader reports a document that leaves one out.
    void require(std::string_view type, std::vector<std::string> siblings) {
        requires_[std::string(type)] = std::move(siblings);
    }
    const std::vector<std::string>* requirements(std::string_view type) const {
        auto it = requires_.find(type);
        return it == requires_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, const ComponentType*, std::less<>> types_;
    std::map<std::string, std::vector<std::string>, std::less<>> requires_;
};

}  // namespace yr
