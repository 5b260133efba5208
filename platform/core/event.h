#pragma once
// Multicast events with the semantics of immutable delegates.
//
// Contract:
// - Raise() calls every subscription that existed when the raise began, once per subscription, in
//   subscription order, synchronously. Subscribing or unsubscribing during a raise (the handler itself
//   or another) does not change that raise; it takes effect for the next one.
// - Subscribing the same handler twice makes it run twice.
// - Unsubscribe() removes the last matching subscription and does nothing when none matches.
// - Raising with no subscribers does nothing.
// - A member-function subscription is identified by (object, member function), so
//   Unsubscribe(this, &T::OnX) undoes Subscribe(this, &T::OnX).
// Main thread only: events take no locks.
//
// The subscription list is copy-on-write: a raise holds a reference to the list as it was; a change
// while a raise holds it copies the list once, so changes outside raises cost no copy.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace volley {

// Identifies a subscription made with a plain callable, so that it can be removed again.
struct SubscriptionToken {
    unsigned long long id = 0;
    bool operator==(const SubscriptionToken&) const = default;
};

template <class... Args>
class Event {
  public:
    Event() = default;
    // A copy of an event has no subscribers: a cloned component starts with its own, empty event.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    template <class C, class R, class... P>
    void Subscribe(C* object, R (C::*method)(P...)) {
        Add(MakeEntry(object, method));
    }
    template <class C, class R, class... P>
    void Unsubscribe(C* object, R (C::*method)(P...)) {
        Remove(MakeEntry(object, method));
    }

    void Subscribe(void (*function)(Args...)) { Add(MakeEntry(function)); }
    void Unsubscribe(void (*function)(Args...)) { Remove(MakeEntry(function)); }

    // Subscribes any callable; the token removes it again.
    SubscriptionToken Subscribe(std::function<void(Args...)> callable) {
        Entry entry;
        entry.token = ++_nextToken;
        entry.callable = std::move(callable);
        Add(std::move(entry));
        return SubscriptionToken{entry.token};
    }
    // Any other callable, lambdas without captures included (which would otherwise be ambiguous between
    // the function-pointer and the std::function overloads).
    template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_pointer_v<std::decay_t<F>> &&
             !std::is_same_v<std::decay_t<F>, std::function<void(Args...)>>) SubscriptionToken
        Subscribe(F&& callable) {
        return Subscribe(std::function<void(Args...)>(std::forward<F>(callable)));
    }
    void Unsubscribe(SubscriptionToken token) {
        Entry probe;
        probe.token = token.id;
        Remove(probe);
    }

    void Raise(Args... args) const {
        if (!_entries || _entries->empty()) {
            return;
        }
        const std::shared_ptr<const std::vector<Entry>> snapshot = _entries;
        for (const Entry& entry : *snapshot) {
            if (entry.invoke != nullptr) {
                entry.invoke(entry, args...);
            } else {
                entry.callable(args...);
            }
        }
    }

    std::size_t SubscriberCount() const { return _entries ? _entries->size() : 0; }
    void Clear() { _entries.reset(); }

  private:
    struct Entry {
        void* object = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        void (*invoke)(const Entry&, Args...) = nullptr;
        unsigned long long token = 0;
        std::function<void(Args...)> callable;

        bool Matches(const Entry& other) const {
            return object == other.object && invoke == other.invoke && token == other.token &&
                   std::memcmp(method, other.method, sizeof(method)) == 0;
        }
    };

    template <class C, class R, class... P>
    static Entry MakeEntry(C* object, R (C::*method)(P...)) {
        static_assert(sizeof(method) <= sizeof(Entry::method), "member function pointer too large");
        static_assert(std::is_invocable_v<R (C::*)(P...), C*, Args&...>, "handler does not fit the event");
        using Method = R (C::*)(P...);
        Entry entry;
        entry.object = static_cast<void*>(object);
        std::memcpy(entry.method, &method, sizeof(method));
        entry.invoke = [](const Entry& self, Args... args) {
            Method m;
            std::memcpy(&m, self.method, sizeof(m));
            (static_cast<C*>(self.object)->*m)(args...);
        };
        return entry;
    }

    static Entry MakeEntry(void (*function)(Args...)) {
        using Function = void (*)(Args...);
        Entry entry;
        std::memcpy(entry.method, &function, sizeof(function));
        entry.invoke = [](const Entry& self, Args... args) {
            Function f;
            std::memcpy(&f, self.method, sizeof(f));
            f(args...);
        };
        return entry;
    }

    std::vector<Entry>& Writable() {
        if (!_entries) {
            _entries = std::make_shared<std::vector<Entry>>();
        } else if (_entries.use_count() > 1) {
            _entries = std::make_shared<std::vector<Entry>>(*_entries);
        }
        return *_entries;
    }

    void Add(Entry entry) { Writable().push_back(std::move(entry)); }

    void Remove(const Entry& probe) {
        if (!_entries) {
            return;
        }
        for (std::size_t i = _entries->size(); i-- > 0;) {
            if ((*_entries)[i].Matches(probe)) {
                std::vector<Entry>& entries = Writable();
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<std::vector<Entry>> _entries;
    unsigned long long _nextToken = 0;
};

}  // namespace volley
