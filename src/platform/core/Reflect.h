#pragma once
// Reflection of author fields. Every component type lists the fields a level
// author may set, under the names the game uses for them, in one static
// function:
//
//     static void reflect(Fields<Yarn>& f) {
//         f.add("multiplayerPhase", &Yarn::multiplayerPhase);
//         f.add("flag", &Yarn::flag);
//     }
//
// The content loader binds document values through these descriptors, and
// instantiation uses them to remap handles inside a copied tree.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace yr {

class Component;
class GameObject;

enum class FieldKind { Bool, Int, Float, String, Vector2, Vector3, Quaternion, Color, ObjectRef, ComponentRef, Asset, List };

struct TypeDesc {
    FieldKind kind;
    std::string name;  // for messages: "float", "Vector3", "Kitten reference", "list of Vector3"
    // ComponentRef: the referenced type's name and a check that a component fits.
    std::string componentType;
    bool (*accepts)(const Component*) = nullptr;
    // Asset: the kind name and an assignment that checks the dynamic type.
    std::string assetKind;
    bool (*assignAsset)(void* field, const std::shared_ptr<Asset>& asset) = nullptr;
    std::shared_ptr<Asset> (*readAsset)(const void* field) = nullptr;
    // List
    const TypeDesc* element = nullptr;
    size_t (*listSize)(const void* list) = nullptr;
    void (*listResize)(void* list, size_t n) = nullptr;
    void* (*listAt)(void* list, size_t i) = nullptr;
};

inline TypeDesc makeTypeDesc(FieldKind kind, std::string name) {
    TypeDesc d{};
    d.kind = kind;
    d.name = std::move(name);
    return d;
}

template <class T, class = void>
struct FieldType;  // specialised for every type a field may have

#define YR_SIMPLE_FIELD_TYPE(T, K, N)                   \
    template <>                                         \
    struct FieldType<T> {                               \
        static const TypeDesc& desc() {                 \
            static const TypeDesc d = makeTypeDesc(FieldKind::K, N);   \
            return d;                                   \
        }                                               \
    };
YR_SIMPLE_FIELD_TYPE(bool, Bool, "bool")
YR_SIMPLE_FIELD_TYPE(int, Int, "int")
YR_SIMPLE_FIELD_TYPE(float, Float, "float")
YR_SIMPLE_FIELD_TYPE(std::string, String, "string")
YR_SIMPLE_FIELD_TYPE(Vector2, Vector2, "Vector2")
YR_SIMPLE_FIELD_TYPE(Vector3, Vector3, "Vector3")
YR_SIMPLE_FIELD_TYPE(Quaternion, Quaternion, "rotation")
YR_SIMPLE_FIELD_TYPE(Color, Color, "Color")
#undef YR_SIMPLE_FIELD_TYPE

template <>
struct FieldType<Ref<GameObject>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = makeTypeDesc(FieldKind::ObjectRef, "object reference");
        return d;
    }
};

template <class T>
struct FieldType<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeTypeDesc(FieldKind::ComponentRef, std::string(T::staticTypeName()) + " reference");
            t.componentType = T::staticTypeName();
            t.accepts = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
            return t;
        }();
        return d;
    }
};

// Asset types declare `static constexpr const char* kKind = "material";`.
template <class T>
struct FieldType<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = makeTypeDesc(FieldKind::Asset, std::string(T::kKind));
            t.assetKind = T::kKind;
            t.assignAsset = [](void* field, const std::shared_ptr<Asset>& a) {
                auto typed = std::dynamic_pointer_cast<T>(a);
                if (a && !typed) return false;
                *static_cast<std::shared_ptr<T>*>(field) = std::move(typed);
                return true;
            };
            t.readAsset = [](const void* field) -> std::shared_ptr<Asset> {
                return *static_cast<const std::shared_ptr<T>*>(field);
            };
            return t;
        }();
        return d;
    }
};

template <class E>
struct FieldType<std::vector<E>> {
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            const TypeDesc& e = FieldType<E>::desc();
            TypeDesc t = makeTypeDesc(FieldKind::List, "list of " + e.name);
            t.element = &e;
            t.listSize = [](const void* l) { return static_cast<const std::vector<E>*>(l)->size(); };
            t.listResize = [](void* l, size_t n) { static_cast<std::vector<E>*>(l)->resize(n); };
            t.listAt = [](void* l, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(l))[i]; };
            return t;
        }();
        return d;
    }
};

struct FieldDesc {
    std::string name;
    const TypeDesc* type = nullptr;
    std::function<void*(Component&)> address;
};

template <class C>
class Fields {
public:
    explicit Fields(std::vector<FieldDesc>& out) : out_(out) {}

    template <class Owner, class T>
    Fields& add(std::string name, T Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        out_.push_back(FieldDesc{std::move(name), &FieldType<T>::desc(), [member](Component& c) -> void* {
                                     return &(static_cast<C&>(c).*member);
                                 }});
        return *this;
    }

private:
    std::vector<FieldDesc>& out_;
};

}  // namespace yr
