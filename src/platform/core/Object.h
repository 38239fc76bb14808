#pragma once
// Identity for everything a handle can point at (objects and components), and
// the generation-checked handle itself. A handle reads as empty once its
// target has been freed, so game code never keeps a dangling pointer:
//     if (auto* k = kitten.get()) k->announceSomething("SNAP!");
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace yr {

class Object;

// Process-wide slot table. Slot 0 is never used, so a zero handle is empty.
class ObjectTable {
public:
    static ObjectTable& instance();

    struct Id {
        uint32_t index = 0;
        uint32_t generation = 0;
    };

    Id acquire(Object* obj);
    void release(Id id);
    Object* resolve(uint32_t index, uint32_t generation) const {
        if (index == 0 || index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.object : nullptr;
    }
    size_t liveCount() const { return slots_.size() - 1 - free_.size(); }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_{Slot{}};
    std::vector<uint32_t> free_;
};

class Object {
public:
    Object() : id_(ObjectTable::instance().acquire(this)) {}
    // A copy is a new object with an identity of its own.
    Object(const Object&) : id_(ObjectTable::instance().acquire(this)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ObjectTable::instance().release(id_); }

    ObjectTable::Id objectId() const { return id_; }

private:
    ObjectTable::Id id_;
};

// Type-erased handle, as stored in reflected fields.
struct RefBase {
    uint32_t index = 0;
    uint32_t generation = 0;

    RefBase() = default;
    explicit RefBase(const Object* o) {
        if (o) {
            index = o->objectId().index;
            generation = o->objectId().generation;
        }
    }
    Object* object() const { return ObjectTable::instance().resolve(index, generation); }
    bool isNull() const { return index == 0; }
    void reset() { index = generation = 0; }
    bool operator==(const RefBase& o) const { return index == o.index && generation == o.generation; }
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* t) : RefBase(static_cast<const Object*>(t)) {}
    Ref(const T& t) : RefBase(static_cast<const Object*>(&t)) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return RefBase::operator==(o); }
    bool operator==(const T* p) const { return get() == p; }
};

}  // namespace yr
