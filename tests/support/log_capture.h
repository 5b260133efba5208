/*
 * Collects what the engine log reports while a LogCapture exists, so a test can count messages or
 * take them out and check them. The constructor subscribes a callback that appends to a list, and
 * the destructor ends the subscription. One mutex guards the list, since messages may arrive from
 * other threads while the test reads. Results are handed out by value, so later messages cannot
 * disturb them.
 */
#pragma once
// The engine log's messages while the object lives, for tests that check what was told.
#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace volley::testing {

struct LoggedMessage {
    LogType type;
    std::string text;
};

class LogCapture {
  public:
    LogCapture() {
        _id = EngineLog::SubscribeThreaded(
            [this](const std::string& condition, const std::string&, LogType type) {
                std::lock_guard lock(_mutex);
                _messages.push_back({type, condition});
            });
    }
    ~LogCapture() { EngineLog::UnsubscribeThreaded(_id); }
    // The callback holds this object's address and the destructor gives up its subscription id, so
    // a copy would receive nothing and would unsubscribe the original's id.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedMessage> Messages() {
        std::lock_guard lock(_mutex);
        return _messages;
    }
    std::size_t Count(LogType type) {
        std::lock_guard lock(_mutex);
        return static_cast<std::size_t>(std::count_if(
            _messages.begin(), _messages.end(), [&](const LoggedMessage& m) { return m.type == type; }));
    }
    // The texts of the messages of `type` that contain `part`, which the capture then forgets.
    std::vector<std::string> Take(LogType type, std::string_view part = {}) {
        std::lock_guard lock(_mutex);
        std::vector<std::string> taken;
        std::vector<LoggedMessage> kept;
        for (LoggedMessage& m : _messages) {
            // An empty `part` is found in any text, so by default all messages of the type are
            // taken. The rest keep their order.
            if (m.type == type && m.text.find(part) != std::string::npos) {
                taken.push_back(std::move(m.text));
            } else {
                kept.push_back(std::move(m));
            }
        }
        _messages = std::move(kept);
        return taken;
    }

  private:
    // Members are initialized before the constructor's body subscribes, so a message may arrive at
    // once.
    std::mutex _mutex;
    std::vector<LoggedMessage> _messages;
    EngineLog::SubscriptionId _id = 0;
};

}  // namespace volley::testing
