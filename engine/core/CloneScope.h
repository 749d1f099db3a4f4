#pragma once
// While a clone is being made, every handle copied is noted; afterwards handles that point at
// an object of the source tree are turned to that object's copy. Handles to anything outside
// the tree keep their target.
#include <unordered_map>
#include <vector>

namespace eng {

class Object;
class RefBase;

class CloneScope {
public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

    // Records that `copy` stands for `source` in the clone.
    void Map(const Object* source, Object* copy) { map_[source] = copy; }
    Object* CopyOf(const Object* source) const;
    // Turns every noted handle that points into the source tree to the copy.
    void RemapHandles();

    static CloneScope* Current();
    void Note(RefBase* r) { noted_.push_back(r); }
    void Forget(RefBase* r);

private:
    std::unordered_map<const Object*, Object*> map_;
    std::vector<RefBase*> noted_;
    CloneScope* previous_;
};

}  // namespace eng
