/*
 * Turns analytics calls into lines of a local journal and holds the client that game code reports
 * to. The three logging methods differ only in the kind and the optional fields they pass to
 * AppendToJournal, which builds the line, writes it and reports the outcome to one shared failure
 * notice. Current and Install work on a single shared pointer, created with a journal client on
 * first use.
 */
#include "platform/services/analytics_client.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/data_directories.h"
#include "platform/services/date_time.h"
#include "platform/services/write_failure_notice.h"

namespace volley {
namespace {

// A journal that cannot be written is told once, not at every event.
WriteFailureNotice& JournalFailure() {
    static WriteFailureNotice notice("Analytics");
    return notice;
}

// A null parameter or value leaves its key out of the line, whereas an empty string is still
// written as an empty value.
void AppendToJournal(const char* kind, const std::string& name, const std::string* parameter,
                     const std::string* value) {
    const std::string path = JournalAnalyticsClient::JournalPath();
    try {
        nlohmann::ordered_json line;
        line["time"] = DateTime::UtcNow().ToIso8601();
        line["kind"] = kind;
        line["name"] = name;
        if (parameter != nullptr) {
            line["parameter"] = *parameter;
        }
        if (value != nullptr) {
            line["value"] = *value;
        }
        // Text that is not valid UTF-8 is written with replacement characters rather than dropping the call.
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

        std::error_code error;
        // The error code overload keeps a failure here from throwing; if the folder is unusable,
        // the open below fails and the stream check reports it.
        std::filesystem::create_directories(Application::persistentDataPath(), error);
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << text;
        // Closing flushes the buffered text, so the check that follows also sees errors that
        // surface only when the bytes are written out.
        out.close();
        if (!out) {
            JournalFailure().Failed(path, "the file cannot be appended to");
        } else {
            JournalFailure().Succeeded();
        }
    } catch (const std::exception& e) {
        JournalFailure().Failed(path, e.what());
    }
}

std::shared_ptr<IAnalyticsClient>& Installed() {
    static std::shared_ptr<IAnalyticsClient> client = std::make_shared<JournalAnalyticsClient>();
    return client;
}

}  // namespace

std::string JournalAnalyticsClient::JournalPath() {
    return Application::persistentDataPath() + "/analytics.jsonl";
}

void JournalAnalyticsClient::LogEvent(const std::string& name) {
    AppendToJournal("event", name, nullptr, nullptr);
}

void JournalAnalyticsClient::LogEvent(const std::string& name, const std::string& parameter,
                                      const std::string& value) {
    AppendToJournal("event", name, &parameter, &value);
}

void JournalAnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
    AppendToJournal("user_property", name, nullptr, &value);
}

namespace AnalyticsClient {

// The reference does not share ownership: after Install it may dangle unless someone else still
// holds the old client, so fetch it anew rather than storing it.
IAnalyticsClient& Current() {
    return *Installed();
}

void Install(std::shared_ptr<IAnalyticsClient> client) {
    Installed() = client ? std::move(client) : std::make_shared<JournalAnalyticsClient>();
}

}  // namespace AnalyticsClient
}  // namespace volley
