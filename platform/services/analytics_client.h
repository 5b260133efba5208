#pragma once
// The analytics service client: the three operations the game needs of an analytics service. Values arrive
// as text; turning numbers into text is the caller's business.
//
// The default client keeps a journal instead of sending anything: every call appends one JSON object as
// one line to <persistent data>/analytics.jsonl, with the keys in this order:
//   {"time": ISO 8601 UTC, "kind": "event" | "user_property", "name": ..., "parameter": ..., "value": ...}
// "parameter" is there only for an event with a parameter; "value" for such an event and for a user
// property, whose "name" is the property's name. The file is opened, appended to and closed on every
// call (its folder created when missing). A failed write is logged as a warning naming the reason, once
// until a write works again; nothing is thrown.
//
// The journal is kept small: a line that would take it past RotateAtBytes first renames it to
// analytics.jsonl.1 (replacing the older one) and starts a new one, so the two never hold much more than
// twice that. It is appended to only as a file of the game's own: a symbolic link (or anything but a
// regular file of a single name) in its place is never followed but moved aside to analytics.jsonl.aside,
// with one warning, and a new journal begins.
//
// Thread contract: main thread only, like the game code that reports analytics.
#include <cstdint>
#include <memory>
#include <optional>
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
    // About 5 hours of fast play (some 3 KB a minute), or years of launches.
    static constexpr std::uintmax_t RotateAtBytes = 1024 * 1024;
};

namespace AnalyticsClient {

// The installed client; the journal client unless another was installed.
IAnalyticsClient& Current();
// Installs another client (a service back end, or a recording client in tests); nullptr restores the
// journal client.
void Install(std::shared_ptr<IAnalyticsClient> client);

}  // namespace AnalyticsClient

namespace AnalyticsJournalTestHook {
// Makes the journal rotate at `bytes`; std::nullopt restores RotateAtBytes.
void RotateAt(std::optional<std::uintmax_t> bytes);
}  // namespace AnalyticsJournalTestHook
}  // namespace volley
