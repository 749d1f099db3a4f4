#pragma once
// A signal: any number of slots called in the order they were connected. Connecting returns a
// Connection that disconnects its slot when it goes, so a listener that keeps its connection
// beside the state its slot touches is never called after that state is gone. Either side may
// go first: a connection that outlives its signal does nothing.
//
// Slots may connect and disconnect (themselves or others) while the signal is emitted: a slot
// connected during an emission is called in it, one disconnected is not called again.
// Emitting allocates nothing.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

namespace signal_detail {
// What a connection needs of its signal, whatever the signal's arguments.
class Slots {
public:
    virtual ~Slots() = default;
    virtual void Disconnect(uint64_t id) = 0;
    virtual bool Connected(uint64_t id) const = 0;
};
}  // namespace signal_detail

// Keeps one slot connected while it lives. Move-only; an empty one is connected to nothing.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<signal_detail::Slots> slots, uint64_t id) : slots_(std::move(slots)), id_(id) {}
    ~Connection() { Disconnect(); }
    Connection(Connection&& o) noexcept : slots_(std::move(o.slots_)), id_(std::exchange(o.id_, 0)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            slots_ = std::move(o.slots_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Disconnect() {
        if (auto s = slots_.lock()) s->Disconnect(id_);
        slots_.reset();
        id_ = 0;
    }
    bool Connected() const {
        auto s = slots_.lock();
        return s && s->Connected(id_);
    }

private:
    std::weak_ptr<signal_detail::Slots> slots_;
    uint64_t id_ = 0;
};

template <class... A>
class Signal {
public:
    using Slot = std::function<void(A...)>;

    Signal() : list_(std::make_shared<List>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Connects a slot; it stays connected as long as the returned connection lives.
    [[nodiscard]] Connection Connect(Slot slot) { return Connection(list_, list_->Add(std::move(slot))); }
    // Calls every connected slot in connection order.
    // The slots stay while they run, even if a slot destroys the signal.
    void operator()(A... args) const {
        const std::shared_ptr<List> keep = list_;
        keep->Emit(args...);
    }
    // Whether any slot is connected: with none, emitting costs this test.
    explicit operator bool() const { return list_->live > 0; }
    size_t SlotCount() const { return list_->live; }

private:
    class List final : public signal_detail::Slots {
    public:
        uint64_t Add(Slot slot) {
            entries.push_back({++lastId, std::move(slot)});
            ++live;
            return lastId;
        }
        void Disconnect(uint64_t id) override {
            for (Entry& e : entries)
                if (e.id == id && e.connected) {
                    e.connected = false;
                    --live;
                    break;
                }
            // While emitting, the slot may be the one running: it is dropped afterwards.
            if (emitting == 0) Compact();
        }
        bool Connected(uint64_t id) const override {
            for (const Entry& e : entries)
                if (e.id == id) return e.connected;
            return false;
        }
        void Emit(A... args) {
            ++emitting;
            // By index: a slot connected meanwhile is appended and called too, and a deque keeps
            // the running slot in place while it grows.
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].connected) entries[i].fn(args...);
            if (--emitting == 0 && live != entries.size()) Compact();
        }
        void Compact() {
            std::erase_if(entries, [](const Entry& e) { return !e.connected; });
        }

        struct Entry {
            uint64_t id;
            Slot fn;
            bool connected = true;
        };
        std::deque<Entry> entries;
        uint64_t lastId = 0;
        size_t live = 0;
        int emitting = 0;
    };
    std::shared_ptr<List> list_;
};

}  // namespace eng
