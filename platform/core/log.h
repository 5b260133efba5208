#pragma once
// The engine log. Every message goes to the threaded message callback, on the thread that logged it,
// and (at or above the console level) to standard error.
//
// Contract of the threaded callback: any thread may log; subscribers are called on the logging thread,
// possibly on several threads at once, so they must be thread-safe themselves. Subscribing and
// unsubscribing are thread-safe too; once UnsubscribeThreaded returns, that subscriber is not running and
// is not called again. A subscriber must not subscribe or unsubscribe from inside its own call.
#include <functional>
#include <string>
#include <string_view>

namespace volley {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

using LogCallback =
    std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

namespace Debug {

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void LogAssertion(std::string_view message);
// An exception: its message and the stack of the place that logged it.
void LogException(std::string_view message);
void LogException(std::string_view message, std::string_view stackTrace);
void LogMessage(LogType type, std::string_view message, std::string_view stackTrace = {});
// A warning for the log's subscribers (the log file) that the console does not echo: a note for whoever
// reads the log that asks nothing of the player (the save store's word that no record is stored yet).
void LogQuietWarning(std::string_view message);

// The text of the current call stack, one frame per line.
std::string StackTrace();

}  // namespace Debug

namespace EngineLog {

using SubscriptionId = unsigned long long;
SubscriptionId SubscribeThreaded(LogCallback callback);
void UnsubscribeThreaded(SubscriptionId id);

// Messages of this importance or more are echoed to standard error (Error is the most important).
// Default: Warning. Pass nothing to silence the console.
void SetConsoleLevel(LogType lowestImportance);
// Text put before every console line (the program's name, so that all its messages look alike). The
// text must live as long as the program: a string literal.
void SetConsolePrefix(const char* prefix);
void SilenceConsole();
// One line on the console, as a message of `type` would be echoed, that never reaches the subscribers:
// for the file log's word about its own file, which the log itself cannot hold.
void ConsoleLine(LogType type, std::string_view message);

}  // namespace EngineLog
}  // namespace volley
