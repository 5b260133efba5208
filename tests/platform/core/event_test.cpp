#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace volley {
namespace {

struct Recorder {
    std::vector<std::string>* calls;
    std::string name;
    void OnEvent(int value) { calls->push_back(name + std::to_string(value)); }
};

TEST(EventTest, NoSubscribersIsANoOp) {
    Event<int> event;
    event.Raise(1);
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

}  // namespace
}  // namespace volley
