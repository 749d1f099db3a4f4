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

    // The id this object has in the scene or template file it was read from (or last written
    // to), so that a save keeps it; 0 for an object no file has held. A copy starts at 0. It is
    // a note about the file, not part of the object's state, so a const save may set it.
    int64_t FileId() const { return fileId_; }
    void SetFileId(int64_t id) const { fileId_ = id; }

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
    mutable int64_t fileId_ = 0;
};

}  // namespace eng
