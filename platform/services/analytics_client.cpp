#include "platform/services/analytics_client.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/data_directories.h"
#include "platform/services/date_time.h"
#include "platform/services/own_file.h"
#include "platform/services/write_failure_notice.h"

namespace volley {
namespace {

// A journal that cannot be written is told once, not at every event.
WriteFailureNotice& JournalFailure() {
    static WriteFailureNotice notice("Analytics");
    return notice;
}

std::uintmax_t& RotationSize() {
    static std::uintmax_t bytes = JournalAnalyticsClient::RotateAtBytes;
    return bytes;
}

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The journal opened for appending, as a file of our own: a link (or anything else) planted in its place
// is set aside once, with a warning, and a new journal begins.
OwnFile OpenJournal(const std::string& path) {
    OwnFile file = OpenOwnFileForAppend(path);
    if (!file.foreign) {
        return file;
    }
    if (const std::optional<SetAsideEntry> entry = SetAsideForeignEntry(path)) {
        if (!entry->failure.empty()) {
            file.failure += " that cannot be moved aside (" + entry->failure + ")";
            return file;
        }
        Debug::LogWarning("The analytics journal " + path + " was " + entry->what + "; it was moved to " +
                          entry->aside + " and a new journal begins.");
    }
    return OpenOwnFileForAppend(path);
}

// Appends `text` to the journal at `path`; a journal that would grow past the rotation size first becomes
// the older journal (PATH.1, replacing the one before). Nothing on failure, which `failure` names.
bool AppendLine(const std::string& path, const std::string& text, std::string& failure) {
    OwnFile file = OpenJournal(path);
    if (file.fd < 0) {
        failure = file.failure;
        return false;
    }
    struct stat status {};
    if (::fstat(file.fd, &status) == 0 && status.st_size > 0 &&
        static_cast<std::uintmax_t>(status.st_size) + text.size() > RotationSize()) {
        ::close(file.fd);
        const std::string older = path + ".1";
        if (std::rename(path.c_str(), older.c_str()) != 0) {
            failure = "it cannot be moved to " + older + ": " + Reason(errno);
            return false;
        }
        file = OpenJournal(path);
        if (file.fd < 0) {
            failure = file.failure;
            return false;
        }
    }
    bool written = true;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(file.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failure = n < 0 ? Reason(errno) : "nothing could be written";
            written = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(file.fd) != 0 && written) {
        failure = Reason(errno);
        written = false;
    }
    return written;
}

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
        std::filesystem::create_directories(Application::persistentDataPath(), error);
        std::string failure;
        if (AppendLine(path, text, failure)) {
            JournalFailure().Succeeded();
        } else {
            JournalFailure().Failed(path, failure);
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

namespace AnalyticsJournalTestHook {
void RotateAt(std::optional<std::uintmax_t> bytes) {
    RotationSize() = bytes.value_or(JournalAnalyticsClient::RotateAtBytes);
}
}  // namespace AnalyticsJournalTestHook
}  // namespace volley
