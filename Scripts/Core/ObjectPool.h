#pragma once
// A pool that keeps released items for reuse instead of destroying them. It knows nothing about
// scene objects: the owner supplies the function that makes an item and the hooks that run when
// an item is handed out, taken back or thrown away.
//
// T is a handle to an item (a pointer or a weak handle): copied freely and compared with == for
// identity. The pool holds the inactive items only in the sense that it keeps their handles; what
// throwing one away means is up to the destroy hook. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Scripts/Core/Exceptions.h"

template <class T>
class IObjectPool;

// Scoped loan of one item: gives it back to its pool when disposed, or when it goes out of scope
// without having been disposed. Move-only; a moved-from loan gives nothing back.
template <class T>
class PooledObject {
public:
    PooledObject(const PooledObject&) = delete;
    PooledObject& operator=(const PooledObject&) = delete;
    PooledObject(PooledObject&& other) noexcept
        : m_ToReturn(std::move(other.m_ToReturn)),
          m_Pool(std::exchange(other.m_Pool, nullptr)),
          m_Disposed(std::exchange(other.m_Disposed, true)) {}
    PooledObject& operator=(PooledObject&&) = delete;

    // A loan never disposed is returned here. A destructor must not throw, so a return that
    // fails (the item was already given back by hand) is dropped: call Dispose to see it.
    ~PooledObject() noexcept {
        if (m_Disposed || m_Pool == nullptr) return;
        try {
            Dispose();
        } catch (...) {
        }
    }

    // Gives the item back exactly as the pool's Release would, every time it is called: a
    // second Dispose is a second release, which the double-release check refuses.
    void Dispose() {
        m_Disposed = true;
        if (m_Pool != nullptr) m_Pool->Release(m_ToReturn);
    }

private:
    friend class IObjectPool<T>;
    PooledObject(T toReturn, IObjectPool<T>* pool) : m_ToReturn(std::move(toReturn)), m_Pool(pool) {}

    T m_ToReturn;
    IObjectPool<T>* m_Pool;  // not owned; the pool outlives its loans
    bool m_Disposed = false;
};

template <class T>
class IObjectPool {
public:
    virtual ~IObjectPool() = default;

    // Items waiting in the pool, ready to hand out.
    virtual int32_t CountInactive() const = 0;
    virtual T Get() = 0;
    // Hands out an item in v and returns a loan that gives it back when disposed.
    [[nodiscard]] virtual PooledObject<T> Get(T& v) = 0;
    virtual void Release(T element) = 0;
    virtual void Clear() = 0;

protected:
    // Lets every pool implementation open loans on itself.
    static PooledObject<T> MakeLoan(T item, IObjectPool<T>* pool) { return PooledObject<T>(std::move(item), pool); }
};

template <class T>
class ObjectPool final : public IObjectPool<T> {
public:
    using CreateFunc = std::function<T()>;
    using Action = std::function<void(T)>;

    // A number the pool's owner may read but only the pool may change. Reads as an int32_t,
    // either as pool.CountAll or as pool.CountAll().
    class Counter {
    public:
        Counter() = default;
        Counter(const Counter&) = default;
        Counter& operator=(const Counter&) = delete;
        operator int32_t() const noexcept { return m_Value; }
        int32_t operator()() const noexcept { return m_Value; }

    private:
        friend class ObjectPool;
        int32_t m_Value = 0;
    };

    // createFunc is required; the hooks may be empty. defaultCapacity only reserves room; no item
    // is made in advance. maxSize is the most inactive items kept; extra releases are thrown away.
    explicit ObjectPool(CreateFunc createFunc, Action actionOnGet = {}, Action actionOnRelease = {},
                        Action actionOnDestroy = {}, bool collectionCheck = true, int32_t defaultCapacity = 10,
                        int32_t maxSize = 100)
        : m_CreateFunc(std::move(createFunc)),
          m_ActionOnGet(std::move(actionOnGet)),
          m_ActionOnRelease(std::move(actionOnRelease)),
          m_ActionOnDestroy(std::move(actionOnDestroy)),
          m_MaxSize(maxSize),
          m_CollectionCheck(collectionCheck) {
        if (!m_CreateFunc) throw ArgumentNullException("createFunc");
        if (maxSize <= 0) throw ArgumentException("Max Size must be greater than 0", "maxSize");
        if (defaultCapacity > 0) m_Stack.reserve(static_cast<std::size_t>(defaultCapacity));
    }

    // Loans keep a pointer to their pool, so a pool stays where it was made.
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Dropping the pool does not run the destroy hook; call Dispose or Clear for that.
    ~ObjectPool() override = default;

    // Same as Clear.
    void Dispose() { Clear(); }

    int32_t CountInactive() const override { return static_cast<int32_t>(m_Stack.size()); }

    // Items handed out and not yet given back.
    int32_t CountActive() const { return CountAll - CountInactive(); }

    // The most recently released item, or a new one when none waits.
    T Get() override {
        T item = m_Stack.empty() ? MakeItem() : PopItem();
        if (m_ActionOnGet) m_ActionOnGet(item);
        return item;
    }

    [[nodiscard]] PooledObject<T> Get(T& v) override {
        v = Get();
        return IObjectPool<T>::MakeLoan(v, this);
    }

    // Takes an item back; one beyond maxSize gets the release hook, then the destroy hook.
    // Throws InvalidOperationException (and changes nothing) when the item already waits in the
    // pool and the collection check is on.
    void Release(T element) override {
        if (m_CollectionCheck && !m_Stack.empty()) {
            for (const T& waiting : m_Stack) {
                if (waiting == element)
                    throw InvalidOperationException(
                        "Trying to release an object that has already been released to the pool.");
            }
        }
        if (m_ActionOnRelease) m_ActionOnRelease(element);
        if (CountInactive() < m_MaxSize) {
            m_Stack.push_back(std::move(element));
        } else {
            --CountAll.m_Value;
            if (m_ActionOnDestroy) m_ActionOnDestroy(element);
        }
    }

    // Throws away every inactive item, newest first, and forgets the items still handed out
    // (CountAll becomes 0). If a destroy hook throws, the pool is left as it was.
    void Clear() override {
        if (m_ActionOnDestroy) {
            // By index and by copy: a hook that reaches back into the pool must not break the walk.
            for (std::size_t i = m_Stack.size(); i-- > 0;) {
                if (i < m_Stack.size()) m_ActionOnDestroy(T(m_Stack[i]));
            }
        }
        m_Stack.clear();
        CountAll.m_Value = 0;
    }

private:
    T MakeItem() {
        T item = m_CreateFunc();
        ++CountAll.m_Value;
        return item;
    }

    T PopItem() {
        T item = std::move(m_Stack.back());
        m_Stack.pop_back();
        return item;
    }

    std::vector<T> m_Stack;  // used as a stack: the back is the most recently released item
    CreateFunc m_CreateFunc;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    Action m_ActionOnDestroy;
    int32_t m_MaxSize;
    bool m_CollectionCheck;  // whether Release searches the inactive items for a double release

public:
    // Items made and not thrown away since construction or the last Clear.
    Counter CountAll;
};
