/*
 * Checks the order in which an Event calls its handlers and what happens when handlers subscribe,
 * unsubscribe, clear or raise while a raise is running. Most handlers append text to the shared
 * g_calls list, which is then compared with the expected calls. A table of cases runs through one
 * parameterized body, and separate tests cover static, copied and virtual-member use. The last
 * test applies the same pseudo-random changes to an event and to a plain vector and requires both
 * to agree.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace volley {
namespace {

// Global because the free-function handlers have no object to record into. It outlives a test, so
// each test that reads it clears it first.
std::vector<std::string> g_calls;

// Records its call before running the reaction, so the call is listed even when the reaction
// removes this listener. A reaction that should act once sets itself to null.
struct Listener {
    std::string name;
    Event<int>* event = nullptr;
    // The shared test body links a to b and b to c; c keeps null, so a reaction on c must not use
    // it.
    Listener* other = nullptr;
    std::function<void(Listener&)> reaction;

    void OnEvent(int value) {
        g_calls.push_back(name + std::to_string(value));
        if (reaction) {
            reaction(*this);
        }
    }
    void OnOther(int value) { g_calls.push_back(name + "-other" + std::to_string(value)); }
};

void FreeHandler(int value) {
    g_calls.push_back("free" + std::to_string(value));
}
void OtherFreeHandler(int value) {
    g_calls.push_back("otherFree" + std::to_string(value));
}

// Each case sets up subscriptions (possibly with reactions that run during the raise), raises twice and
// states what both raises must have called.
struct EventCase {
    // Becomes part of the generated test's name, so GoogleTest needs it to be unique and made of
    // letters and digits.
    const char* name;
    std::function<void(Event<int>&, Listener&, Listener&, Listener&)> setUp;
    std::vector<std::string> firstRaise;
    std::vector<std::string> secondRaise;
};

class EventCases : public testing::TestWithParam<EventCase> {};

TEST_P(EventCases, RaiseCallsTheSubscriptionsOfItsStart) {
    g_calls.clear();
    Event<int> event;
    // The name is the prefix of each recorded call: a raise with 1 makes listener a record "a1",
    // or "a-other1" through OnOther.
    Listener a{"a", &event}, b{"b", &event}, c{"c", &event};
    a.other = &b;
    b.other = &c;
    GetParam().setUp(event, a, b, c);
    event.Raise(1);
    EXPECT_EQ(g_calls, GetParam().firstRaise) << "first raise";
    g_calls.clear();
    // The second raise shows which changes made during the first one lasted.
    event.Raise(2);
    EXPECT_EQ(g_calls, GetParam().secondRaise) << "second raise";
}

const EventCase kEventCases[] = {
    {"NoSubscribers", [](Event<int>&, Listener&, Listener&, Listener&) {}, {}, {}},
    {"SubscriptionOrder",
     [](Event<int>& e, Listener& a, Listener& b, Listener& c) {
         e.Subscribe(&c, &Listener::OnEvent);
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&b, &Listener::OnEvent);
     },
     {"c1", "a1", "b1"},
     {"c2", "a2", "b2"}},
    {"DuplicateSubscriptionRunsTwice",
     [](Event<int>& e, Listener& a, Listener& b, Listener&) {
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&b, &Listener::OnEvent);
         e.Subscribe(&a, &Listener::OnEvent);
     },
     {"a1", "b1", "a1"},
     {"a2", "b2", "a2"}},
    {"UnsubscribeRemovesTheLastMatch",
     [](Event<int>& e, Listener& a, Listener& b, Listener&) {
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&b, &Listener::OnEvent);
         e.Subscribe(&a, &Listener::OnEvent);
         // The list is a, b, a here. Removing the last match leaves a, b; removing the first would
         // leave b, a and fail the case.
         e.Unsubscribe(&a, &Listener::OnEvent);
     },
     {"a1", "b1"},
     {"a2", "b2"}},
    {"UnsubscribeWithoutMatchChangesNothing",
     [](Event<int>& e, Listener& a, Listener& b, Listener& c) {
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&b, &Listener::OnEvent);
         e.Unsubscribe(&c, &Listener::OnEvent);    // other object
         e.Unsubscribe(&a, &Listener::OnOther);    // other method
         e.Unsubscribe(&FreeHandler);              // never subscribed
         e.Unsubscribe(SubscriptionToken{});       // the empty token
         e.Unsubscribe(SubscriptionToken{12345});  // an unknown token
     },
     {"a1", "b1"},
     {"a2", "b2"}},
    {"SameObjectDifferentMethodsAreDistinct",
     [](Event<int>& e, Listener& a, Listener&, Listener&) {
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&a, &Listener::OnOther);
         e.Unsubscribe(&a, &Listener::OnEvent);
     },
     {"a-other1"},
     {"a-other2"}},
    {"UnsubscribingItselfDuringRaise",
     [](Event<int>& e, Listener& a, Listener& b, Listener& c) {
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&b, &Listener::OnEvent);
         e.Subscribe(&c, &Listener::OnEvent);
         // Although a drops out of the list while it is being called, b and c still get their turn
         // and neither is skipped.
         a.reaction = [](Listener& self) { self.event->Unsubscribe(&self, &Listener::OnEvent); };
     },
     {"a1", "b1", "c1"},
     {"b2", "c2"}},
    {"UnsubscribingALaterSubscriberDuringRaise",
     [](Event<int>& e, Listener& a, Listener& b, Listener& c) {
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&b, &Listener::OnEvent);
         e.Subscribe(&c, &Listener::OnEvent);
         a.reaction = [](Listener& self) {
             // Here self.other is b, which has not been called yet. The first raise still reaches
             // it, giving "b1", and only the second raise leaves it out.
             self.event->Unsubscribe(self.other, &Listener::OnEvent);
             self.reaction = nullptr;
         };
     },
     {"a1", "b1", "c1"},
     {"a2", "c2"}},
    {"EverySubscriberLeavesDuringRaise",
     [](Event<int>& e, Listener& a, Listener& b, Listener& c) {
         for (Listener* l : {&a, &b, &c}) {
             e.Subscribe(l, &Listener::OnEvent);
             l->reaction = [](Listener& self) { self.event->Unsubscribe(&self, &Listener::OnEvent); };
         }
     },
     {"a1", "b1", "c1"},
     {}},
    {"SubscribingDuringRaiseTakesEffectNextRaise",
     [](Event<int>& e, Listener& a, Listener&, Listener& c) {
         e.Subscribe(&a, &Listener::OnEvent);
         a.reaction = [&c](Listener& self) {
             // The first raise records just "a1", because c joins after that raise began.
             self.event->Subscribe(&c, &Listener::OnEvent);
             self.reaction = nullptr;
         };
     },
     {"a1"},
     {"a2", "c2"}},
    {"ClearDuringRaiseFinishesTheRaise",
     [](Event<int>& e, Listener& a, Listener& b, Listener&) {
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&b, &Listener::OnEvent);
         // The event is emptied while a runs, yet "b1" still follows; the second raise finds
         // nobody.
         a.reaction = [](Listener& self) { self.event->Clear(); };
     },
     {"a1", "b1"},
     {}},
    {"NestedRaise",
     [](Event<int>& e, Listener& a, Listener& b, Listener&) {
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&b, &Listener::OnEvent);
         // a raises again once, from inside the first raise; b leaves inside the nested raise.
         a.reaction = [](Listener& self) {
             // Must come before the nested raise, or a would raise again from each nested call
             // without end.
             self.reaction = nullptr;
             self.other->reaction = [](Listener& inner) {
                 inner.reaction = nullptr;
                 inner.event->Unsubscribe(&inner, &Listener::OnEvent);
             };
             // The nested raise records "a9" and "b9", and b removes itself in it. Back in the
             // outer raise, "b1" still follows, because b was subscribed when that raise began.
             // The second raise then calls a alone.
             self.event->Raise(9);
         };
     },
     {"a1", "a9", "b9", "b1"},
     {"a2"}},
    {"FreeFunctions",
     [](Event<int>& e, Listener& a, Listener&, Listener&) {
         e.Subscribe(&FreeHandler);
         e.Subscribe(&a, &Listener::OnEvent);
         e.Subscribe(&OtherFreeHandler);
         e.Subscribe(&FreeHandler);
         // FreeHandler is subscribed first and last; the last entry goes, so it still runs before
         // a.
         e.Unsubscribe(&FreeHandler);
     },
     {"free1", "a1", "otherFree1"},
     {"free2", "a2", "otherFree2"}},
    {"LambdasWithTokens",
     [](Event<int>& e, Listener&, Listener&, Listener&) {
         // Two closures cannot be compared for equality, so the returned token is what identifies
         // the subscription to remove.
         const SubscriptionToken first =
             e.Subscribe([](int v) { g_calls.push_back("x" + std::to_string(v)); });
         const SubscriptionToken second =
             e.Subscribe([](int v) { g_calls.push_back("y" + std::to_string(v)); });
         e.Subscribe([](int v) { g_calls.push_back("z" + std::to_string(v)); });
         EXPECT_NE(first, second);
         e.Unsubscribe(first);
         e.Unsubscribe(first);  // a second time: nothing
     },
     {"y1", "z1"},
     {"y2", "z2"}},
};

INSTANTIATE_TEST_SUITE_P(Semantics, EventCases, testing::ValuesIn(kEventCases),
                         [](const testing::TestParamInfo<EventCase>& info) { return info.param.name; });

// A class-wide (static) event and a per-instance one, as game code declares them.
struct Launcher {
    // One event shared by every Launcher and alive until the program ends, so subscriptions made
    // in a test stay until they are removed.
    static inline Event<int> BallLaunchedEvent;
    Event<> ShotOffAllBallsEvent;
};

struct Counter {
    int launched = 0;
    int shotOff = 0;
    // Adds the raised value instead of counting calls, so the test also sees that the argument
    // arrived.
    void OnBallLaunched(int count) { launched += count; }
    void OnShotOffAllBalls() { ++shotOff; }
};

TEST(EventTest, StaticAndPerInstanceEvents) {
    Launcher first, second;
    Counter counter;
    Launcher::BallLaunchedEvent.Subscribe(&counter, &Counter::OnBallLaunched);
    first.ShotOffAllBallsEvent.Subscribe(&counter, &Counter::OnShotOffAllBalls);

    Launcher::BallLaunchedEvent.Raise(3);
    second.ShotOffAllBallsEvent.Raise();  // another instance: not subscribed
    EXPECT_EQ(counter.launched, 3);
    EXPECT_EQ(counter.shotOff, 0);
    first.ShotOffAllBallsEvent.Raise();
    EXPECT_EQ(counter.shotOff, 1);

    // A copy (a cloned component) starts without subscribers and leaves the original's intact.
    Launcher copy = first;
    copy.ShotOffAllBallsEvent.Raise();
    EXPECT_EQ(counter.shotOff, 1);
    EXPECT_EQ(first.ShotOffAllBallsEvent.SubscriberCount(), 1u);

    // The counter is a local object while the static event lives on, so this subscription has to
    // go before the test returns.
    Launcher::BallLaunchedEvent.Unsubscribe(&counter, &Counter::OnBallLaunched);
    Launcher::BallLaunchedEvent.Raise(5);
    EXPECT_EQ(counter.launched, 3);
    EXPECT_EQ(Launcher::BallLaunchedEvent.SubscriberCount(), 0u);
}

// Handlers of a virtual member are identified by the member, so overriding does not break unsubscribe.
struct Base {
    virtual ~Base() = default;
    virtual void OnValue(const std::string& text) { g_calls.push_back("base:" + text); }
};
struct Derived : Base {
    void OnValue(const std::string& text) override { g_calls.push_back("derived:" + text); }
};

TEST(EventTest, VirtualHandlersAndReferenceArguments) {
    g_calls.clear();
    Event<const std::string&> event;
    Derived derived;
    Base* asBase = &derived;
    // Subscribed through the base pointer and base member, yet the call dispatches virtually and
    // records "derived:x". The same pair then removes it, so "y" leaves no entry.
    event.Subscribe(asBase, &Base::OnValue);
    event.Raise("x");
    event.Unsubscribe(asBase, &Base::OnValue);
    event.Raise("y");
    EXPECT_EQ(g_calls, std::vector<std::string>{"derived:x"});
}

// Long lists keep the same rules: random subscribing and unsubscribing, also from inside raises, checked
// against a plain list that erases the last match and raises a copy of itself.
struct Tally {
    int id = 0;
    // Shared by all tallies, so it holds the order of calls across the whole event.
    std::vector<int>* calls = nullptr;
    std::function<void()>* hook = nullptr;  // run once, by the first handler called after it is set

    void OnA() { Record(id); }
    // Ids run from 0 to 39, so the offset keeps the two methods apart: tally 7 records 7 from OnA
    // and 1007 from OnB. The model uses the same codes, which lets the two lists be compared
    // directly.
    void OnB() { Record(1000 + id); }
    void Record(int value) {
        calls->push_back(value);
        if (*hook) {
            // The hook is taken out before it runs, so later handlers in the same raise find it
            // empty. It is also set to null explicitly, because a moved-from std::function has an
            // unspecified value.
            const std::function<void()> run = std::move(*hook);
            *hook = nullptr;
            run();
        }
    }
};

TEST(EventTest, LongListsKeepOrderAndLastMatchRemoval) {
    std::vector<int> calls;
    std::function<void()> hook;
    std::vector<Tally> tallies;
    // All tallies are added before the first subscription, since growing the vector could move
    // them and the event is given their addresses.
    for (int i = 0; i < 40; ++i) {
        tallies.push_back({i, &calls, &hook});
    }
    Event<> event;
    std::vector<int> model;  // the handlers in subscription order: tally id, +1000 for OnB
    std::uint32_t state = 12345;
    // A linear congruential generator whose unsigned arithmetic wraps at 2^32. The shift drops the
    // low bits, which repeat with short periods in such a generator, and the result lies between 0
    // and bound - 1.
    const auto next = [&state](int bound) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(bound));
    };
    // Makes the same change to the event and the model, so they must stay in step. Handler 1007,
    // for example, means OnB of tally 7.
    const auto change = [&](int handler, bool add) {
        Tally& tally = tallies[static_cast<std::size_t>(handler % 1000)];
        void (Tally::*method)() = handler >= 1000 ? &Tally::OnB : &Tally::OnA;
        if (add) {
            event.Subscribe(&tally, method);
            model.push_back(handler);
            return;
        }
        event.Unsubscribe(&tally, method);
        // Walks from the last index down to 0 and stops at the first match, so just the latest
        // duplicate is erased. An empty model skips the loop.
        for (std::size_t i = model.size(); i-- > 0;) {
            if (model[i] == handler) {
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    };
    const auto randomHandler = [&] { return next(40) + (next(2) == 0 ? 0 : 1000); };
    for (int round = 0; round < 400; ++round) {
        // Values 0 to 4 subscribe, 5 to 7 unsubscribe, and 8 and 9 raise with a change from
        // inside.
        const int action = next(10);
        if (action < 5) {
            change(randomHandler(), true);
        } else if (action < 8) {
            change(randomHandler(), false);  // often one that is not subscribed: nothing happens
        } else {
            // The first handler called changes the list; the raise still calls the list as it began.
            const std::vector<int> expected = model;
            hook = [&] {
                for (int k = 0; k < 6; ++k) {
                    change(randomHandler(), next(3) == 0);
                }
            };
            calls.clear();
            event.Raise();
            // If the list was empty, no handler ran and the hook is still set. Left in place, it
            // would fire in a later raise, including the last one below, and change the model
            // before the comparison.
            hook = nullptr;
            ASSERT_EQ(calls, expected) << "round " << round;
        }
        ASSERT_EQ(event.SubscriberCount(), model.size()) << "round " << round;
    }
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, model);
}

}  // namespace
}  // namespace volley
