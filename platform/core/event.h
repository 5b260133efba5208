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
//
// Unsubscribing costs the same however long the list: a removed subscription is only marked, the marks
// are swept out once they are half the list, and a long list keeps an index from each handler to where
// it sits. Thousands of balls leaving one event in one raise (a recall) then take linear time in all.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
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
        if (!_list || _list->Live() == 0) {
            return;
        }
        const std::shared_ptr<const List> snapshot = _list;
        for (const Entry& entry : snapshot->entries) {
            if (entry.removed) {
                continue;
            }
            if (entry.invoke != nullptr) {
                entry.invoke(entry, args...);
            } else {
                entry.callable(args...);
            }
        }
    }

    std::size_t SubscriberCount() const { return _list ? _list->Live() : 0; }
    void Clear() { _list.reset(); }

  private:
    struct Entry;
    // What identifies a subscription: its object, member function (or function) and invoker, or its token.
    struct Key {
        void* object = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        void (*invoke)(const Entry&, Args...) = nullptr;
        unsigned long long token = 0;

        bool operator==(const Key& other) const {
            return object == other.object && invoke == other.invoke && token == other.token &&
                   std::memcmp(method, other.method, sizeof(method)) == 0;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            std::uintptr_t words[2];
            std::memcpy(words, key.method, sizeof(words));
            std::size_t hash = std::hash<const void*>()(key.object);
            for (const std::size_t part :
                 {static_cast<std::size_t>(words[0]), static_cast<std::size_t>(words[1]),
                  std::hash<const void*>()(reinterpret_cast<const void*>(key.invoke)),
                  static_cast<std::size_t>(key.token)}) {
                hash ^= part + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
            }
            return hash;
        }
    };
    struct Entry : Key {
        std::function<void(Args...)> callable;
        bool removed = false;  // unsubscribed; swept out later
    };

    // The subscriptions in order, the removed ones still in place until swept, and for a long list the
    // places of each handler's live subscriptions, in order.
    struct List {
        static constexpr std::size_t kIndexFrom = 16;
        std::vector<Entry> entries;
        std::size_t removed = 0;
        bool indexed = false;
        std::unordered_map<Key, std::vector<std::uint32_t>, KeyHash> index;

        std::size_t Live() const { return entries.size() - removed; }

        void Add(Entry entry) {
            if (indexed) {
                index[entry].push_back(static_cast<std::uint32_t>(entries.size()));
            }
            entries.push_back(std::move(entry));
        }
        // The place of the last live subscription matching `key`, or -1.
        std::ptrdiff_t FindLast(const Key& key) {
            if (!indexed && entries.size() >= kIndexFrom) {
                BuildIndex();
            }
            if (indexed) {
                const auto found = index.find(key);
                return found == index.end() ? -1 : static_cast<std::ptrdiff_t>(found->second.back());
            }
            for (std::size_t i = entries.size(); i-- > 0;) {
                if (!entries[i].removed && static_cast<const Key&>(entries[i]) == key) {
                    return static_cast<std::ptrdiff_t>(i);
                }
            }
            return -1;
        }
        void RemoveAt(std::size_t place) {
            Entry& entry = entries[place];
            if (indexed) {
                const auto found = index.find(entry);
                found->second.pop_back();  // the last live one of its handler is the one removed
                if (found->second.empty()) {
                    index.erase(found);
                }
            }
            entry.removed = true;
            entry.callable = nullptr;
            ++removed;
            if (removed * 2 > entries.size()) {
                Sweep();
            }
        }
        void Sweep() {
            std::erase_if(entries, [](const Entry& entry) { return entry.removed; });
            removed = 0;
            indexed = false;
            index.clear();
        }
        void BuildIndex() {
            index.clear();
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (!entries[i].removed) {
                    index[entries[i]].push_back(static_cast<std::uint32_t>(i));
                }
            }
            indexed = true;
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

    List& Writable() {
        if (!_list) {
            _list = std::make_shared<List>();
        } else if (_list.use_count() > 1) {
            _list = std::make_shared<List>(*_list);
        }
        return *_list;
    }

    void Add(Entry entry) { Writable().Add(std::move(entry)); }

    void Remove(const Key& probe) {
        if (!_list || _list->Live() == 0) {
            return;
        }
        // Look in the list as it is (a raise may hold it), and copy it only when there is something to
        // remove; the copy keeps the places, so the one found is still the one to remove.
        const std::ptrdiff_t place = _list->FindLast(probe);
        if (place >= 0) {
            Writable().RemoveAt(static_cast<std::size_t>(place));
        }
    }

    std::shared_ptr<List> _list;
    unsigned long long _nextToken = 0;
};

}  // namespace volley
