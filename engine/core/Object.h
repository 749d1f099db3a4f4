#pragma once
// Engine objects: a name and an identity. Identities live in a slot table with generations,
// so a weak handle (Ref) can tell in O(1) whether its object still exists.
#include <cstdint>
#include <string>

namespace eng {

class Object {
public:
    explicit Object(std::string name = {});
    // A copy is a new object: same name, new identity.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Unique while the object lives; never reused for another live object.
    uint64_t InstanceId() const { return (static_cast<uint64_t>(gen_) << 32) | slot_; }

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return gen_; }

    // True between construction and destruction (or an explicit Retire).
    static bool IsAlive(uint32_t slot, uint32_t gen);

protected:
    // Ends the identity early: every handle to this object reads as empty from now on.
    // The destructor does it otherwise.
    void Retire();

private:
    void Register();
    std::string name_;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
    bool retired_ = false;
};

}  // namespace eng
