#pragma once
// Pooled records for tweens and sequences. Records are made in blocks that never move, so a
// reference stays valid as long as the pool; a released record waits on a free list for reuse.
#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

template <class T>
class TweenPool {
public:
    static constexpr size_t kBlock = 64;

    // A blank record (made, or taken from the free list).
    T& Acquire() {
        if (free_.empty()) Grow();
        T* t = free_.back();
        free_.pop_back();
        return *t;
    }
    // Back to the free list; the caller has cleared it.
    void Release(T& t) { free_.push_back(&t); }

    // Records made so far, in use or free.
    size_t Capacity() const { return blocks_.size() * kBlock; }
    size_t FreeCount() const { return free_.size(); }

private:
    void Grow() {
        // Room in both lists first: once the block is made nothing below can throw, so the
        // block goes straight to its owner and no temporary owner is moved from or deleted.
        blocks_.reserve(blocks_.size() + 1);
        free_.reserve(Capacity() + kBlock);
        T* block = blocks_.emplace_back(new T[kBlock]).get();
        // Reverse, so records are handed out in address order.
        for (size_t i = kBlock; i-- > 0;) free_.push_back(&block[i]);
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    std::vector<T*> free_;
};

}  // namespace eng
