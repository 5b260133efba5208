#pragma once
// A first-in first-out queue for many producing threads and one consuming thread: a linked list that
// producers join at the head with one atomic exchange (Dmitry Vyukov's intrusive MPSC list).
//
// Order: the exchanges on the head form one total order over all producers, and the consumer receives
// the items in exactly that order; two pushes of one thread keep their order, and an item pushed after
// another one's push has returned (on any thread) comes after it.
//
// Progress: Push is wait-free (an allocation, an exchange and a store, whatever the other threads do)
// and takes no lock. Front and Pop never wait either: while a push is between its exchange and the store
// that links its node, the consumer sees the queue end before that node and finds it on a later look.
//
// Thread contract: Push from any thread; Front and Pop from one consumer thread at a time. The queue
// must not be destroyed while a push is in flight; what it still holds is freed with it.
#include <atomic>
#include <utility>

namespace volley {

template <class T>
class MpscQueue {
  public:
    MpscQueue() = default;
    MpscQueue(const MpscQueue&) = delete;
    MpscQueue& operator=(const MpscQueue&) = delete;
    ~MpscQueue() {
        delete _front;
        while (Node* node = Unlink()) {
            delete node;
        }
    }

    void Push(T value) { Link(new Node(std::move(value))); }

    // The oldest item, which stays queued until Pop; nullptr when none is ready.
    T* Front() {
        if (_front == nullptr) {
            _front = Unlink();
        }
        return _front != nullptr ? &_front->value : nullptr;
    }
    // Removes the oldest item; does nothing when Front would give nullptr.
    void Pop() {
        if (Front() != nullptr) {
            delete _front;
            _front = nullptr;
        }
    }

  private:
    struct Hook {
        std::atomic<Hook*> next{nullptr};
    };
    struct Node : Hook {
        explicit Node(T v) : value(std::move(v)) {}
        T value;
    };

    void Link(Hook* node) {
        node->next.store(nullptr, std::memory_order_relaxed);
        Hook* previous = _head.exchange(node, std::memory_order_acq_rel);
        previous->next.store(node, std::memory_order_release);
    }

    // Takes the oldest node off the list, or nullptr. The stub node keeps the list non-empty, so that
    // the last node can be taken while producers may be linking behind it.
    Node* Unlink() {
        Hook* tail = _tail;
        Hook* next = tail->next.load(std::memory_order_acquire);
        if (tail == &_stub) {
            if (next == nullptr) {
                return nullptr;
            }
            _tail = next;
            tail = next;
            next = next->next.load(std::memory_order_acquire);
        }
        if (next != nullptr) {
            _tail = next;
            return static_cast<Node*>(tail);
        }
        if (tail != _head.load(std::memory_order_acquire)) {
            return nullptr;  // a push has taken the head but not linked its node yet
        }
        Link(&_stub);
        next = tail->next.load(std::memory_order_acquire);
        if (next != nullptr) {
            _tail = next;
            return static_cast<Node*>(tail);
        }
        return nullptr;
    }

    // The producers' end and the consumer's end on separate cache lines, so that they do not contend.
    alignas(64) std::atomic<Hook*> _head{&_stub};
    alignas(64) Hook* _tail = &_stub;
    Node* _front = nullptr;  // taken off the list, not yet popped
    Hook _stub;
};

}  // namespace volley
