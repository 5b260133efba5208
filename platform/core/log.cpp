/*
 * Takes a message and sends it down two separate paths: Echo prints it to standard error if the
 * console settings allow, and Dispatch hands it to the registered callbacks. LogMessage runs both,
 * console first; LogQuietWarning uses only the second path and ConsoleLine only the first. Both
 * paths read one process-wide Dispatcher, whose callback list is guarded by the lock while the
 * console settings are plain atomics, so printing takes no lock of ours.
 */
#include "platform/core/log.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
// Stays undefined without the header, and an undefined macro counts as 0 in the #if inside
// StackTrace.
#define VOLLEY_HAVE_BACKTRACE 1
#endif

#include <atomic>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace volley {
namespace {

struct Subscriber {
    EngineLog::SubscriptionId id;
    LogCallback callback;
};

// Logging threads call the subscribers under a shared lock, so they run in parallel; subscribing and
// unsubscribing take the lock exclusively, so once UnsubscribeThreaded returns no call is in flight.
struct Dispatcher {
    std::shared_mutex mutex;
    std::vector<Subscriber> subscribers;
    EngineLog::SubscriptionId nextId = 0;
    // Holds a LogType, not a rank; Echo converts it with Importance before comparing.
    std::atomic<int> consoleLevel{static_cast<int>(LogType::Warning)};
    std::atomic<bool> consoleOn{true};
};

// The language makes initialisation of a local static thread-safe, so two threads that log first
// at the same moment still share one Dispatcher.
Dispatcher& TheDispatcher() {
    static Dispatcher* dispatcher = new Dispatcher();  // never destroyed: threads may log during exit
    return *dispatcher;
}

// Lower rank is more important; Exception and Assert count as errors.
int Importance(LogType type) {
    switch (type) {
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception:
            return 0;
        case LogType::Warning:
            return 1;
        case LogType::Log:
            return 2;
    }
    // Reached only by a value outside the enum, which is treated as an ordinary message.
    return 2;
}

std::atomic<const char*>& ConsolePrefix() {
    static std::atomic<const char*> prefix{""};
    return prefix;
}

}  // namespace

void EngineLog::SetConsolePrefix(const char* prefix) {
    // Only the pointer is kept, not the text. Null becomes an empty string because Echo passes the
    // pointer straight to %s.
    ConsolePrefix().store(prefix != nullptr ? prefix : "");
}

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

namespace {

void Echo(LogType type, const std::string& text) {
    const Dispatcher& dispatcher = TheDispatcher();
    if (dispatcher.consoleOn.load() &&
        Importance(type) <= Importance(static_cast<LogType>(dispatcher.consoleLevel.load()))) {
        std::fprintf(stderr, "%s[%s] %s\n", ConsolePrefix().load(), LogTypeName(type), text.c_str());
    }
}

void Dispatch(LogType type, const std::string& condition, const std::string& stack) {
    Dispatcher& dispatcher = TheDispatcher();
    // Held until the last callback has returned, which is what makes UnsubscribeThreaded wait for
    // running calls. A slow callback therefore delays subscribing and unsubscribing too.
    std::shared_lock lock(dispatcher.mutex);
    for (const Subscriber& subscriber : dispatcher.subscribers) {
        subscriber.callback(condition, stack, type);
    }
}

}  // namespace

namespace Debug {

void LogMessage(LogType type, std::string_view message, std::string_view stackTrace) {
    // A string_view need not end in a zero byte, while Echo needs c_str() and the callbacks take a
    // std::string, so one copy serves both.
    const std::string condition(message);
    Echo(type, condition);
    Dispatch(type, condition, std::string(stackTrace));
}

void LogQuietWarning(std::string_view message) {
    Dispatch(LogType::Warning, std::string(message), {});
}

void Log(std::string_view message) {
    LogMessage(LogType::Log, message);
}
void LogWarning(std::string_view message) {
    LogMessage(LogType::Warning, message);
}
void LogError(std::string_view message) {
    LogMessage(LogType::Error, message);
}
void LogAssertion(std::string_view message) {
    // The temporary string from StackTrace lives until the end of this statement, so the view of
    // it stays valid throughout LogMessage.
    LogMessage(LogType::Assert, message, StackTrace());
}
void LogException(std::string_view message) {
    LogMessage(LogType::Exception, message, StackTrace());
}
void LogException(std::string_view message, std::string_view stackTrace) {
    LogMessage(LogType::Exception, message, stackTrace);
}

std::string StackTrace() {
#if !VOLLEY_HAVE_BACKTRACE
    return {};  // the browser has no native frames to name
#else
    void* frames[64];
    // At most 64 frames are recorded; the outer callers of a deeper stack are cut off.
    const int count = backtrace(frames, 64);
    // Returns a single allocated block holding the pointers and their texts, or null when memory
    // runs out; then each frame becomes a "?" line.
    char** symbols = backtrace_symbols(frames, count);
    std::string text;
    // Frame 0 is this function itself.
    for (int i = 1; i < count; ++i) {
        text += symbols != nullptr ? symbols[i] : "?";
        text += '\n';
    }
    // Frees the whole block at once; the single strings must not be freed. Null is allowed here.
    std::free(symbols);
    return text;
#endif
}

}  // namespace Debug

namespace EngineLog {

SubscriptionId SubscribeThreaded(LogCallback callback) {
    Dispatcher& dispatcher = TheDispatcher();
    std::unique_lock lock(dispatcher.mutex);
    // Incremented before use, so the first id is 1, and the id of a removed subscriber is not
    // handed out again.
    const SubscriptionId id = ++dispatcher.nextId;
    dispatcher.subscribers.push_back(Subscriber{id, std::move(callback)});
    return id;
}

void UnsubscribeThreaded(SubscriptionId id) {
    Dispatcher& dispatcher = TheDispatcher();
    std::unique_lock lock(dispatcher.mutex);
    // An unknown or already removed id matches nothing and changes nothing; the remaining
    // subscribers keep their order.
    std::erase_if(dispatcher.subscribers, [id](const Subscriber& subscriber) { return subscriber.id == id; });
}

void SetConsoleLevel(LogType lowestImportance) {
    // The level is stored before the switch, so a thread that sees the console turned on by this
    // call also sees its level.
    TheDispatcher().consoleLevel.store(static_cast<int>(lowestImportance));
    TheDispatcher().consoleOn.store(true);
}
void SilenceConsole() {
    TheDispatcher().consoleOn.store(false);
}
void ConsoleLine(LogType type, std::string_view message) {
    Echo(type, std::string(message));
}

}  // namespace EngineLog
}  // namespace volley
