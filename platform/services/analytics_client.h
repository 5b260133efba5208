#pragma once
// The analytics service client: the three operations the game needs of an analytics service. Values arrive
// as text; turning numbers into text is the caller's business.
//
// The default client keeps a journal instead of sending anything: every call appends one JSON object as
// one line to <persistent data>/analytics.jsonl, with the keys in this order:
//   {"time": ISO 8601 UTC, "kind": "event" | "user_property", "name": ..., "parameter": ..., "value": ...}
// "parameter" is there only for an event with a parameter; "value" for such an event and for a user
// property, whose "name" is the property's name. The file is opened, appended to and closed on every
// call (its folder created when missing). A failed write is logged as a warning; nothing is thrown.
//
// Thread contract: main thread only, like the game code that reports analytics.
#include <memory>
#include <string>

namespace volley {

class IAnalyticsClient {
  public:
    virtual ~IAnalyticsClient() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameter,
                          const std::string& value) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

class JournalAnalyticsClient : public IAnalyticsClient {
  public:
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    // The journal's path, read from the persistent data directory at each call.
    static std::string JournalPath();
};

namespace AnalyticsClient {

// The installed client; the journal client unless another was installed.
IAnalyticsClient& Current();
// Installs another client (a service back end, or a recording client in tests); nullptr restores the
// journal client.
void Install(std::shared_ptr<IAnalyticsClient> client);

}  // namespace AnalyticsClient
}  // namespace volley
