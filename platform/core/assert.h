#pragma once
// One assertion macro for programming errors (a missing scene reference, a wrong type, a broken contract).
// The message says what the caller did wrong. The handler logs the failure with its stack and aborts;
// tests replace it (for instance with one that throws) to check that an assertion fires.
#include <functional>
#include <string>

namespace volley {

using AssertHandler = std::function<void(const std::string& expression, const std::string& message,
                                         const char* file, int line)>;

// Installs a handler and returns the previous one. Pass nullptr to restore the default.
AssertHandler SetAssertHandler(AssertHandler handler);

[[noreturn]] void AssertFailed(const char* expression, const std::string& message, const char* file,
                               int line);

// Thrown by ThrowingAssertHandler, for tests.
struct AssertionFailure : std::exception {
    std::string text;
    explicit AssertionFailure(std::string t) : text(std::move(t)) {}
    const char* what() const noexcept override { return text.c_str(); }
};
void ThrowingAssertHandler(const std::string& expression, const std::string& message, const char* file,
                           int line);

}  // namespace volley

#define VOLLEY_ASSERT(condition, message)                                      \
    do {                                                                       \
        if (!(condition)) {                                                    \
            ::volley::AssertFailed(#condition, (message), __FILE__, __LINE__); \
        }                                                                      \
    } while (false)
