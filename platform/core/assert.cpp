/*
 * Routes failed assertions to one replaceable handler for the whole process, and otherwise logs
 * and aborts.
 */
#include "platform/core/assert.h"

#include <fmt/format.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace volley {
namespace {

AssertHandler& CurrentHandler() {
    // Built on first use, so an assertion during another file's static initialisation finds it
    // ready.
    static AssertHandler handler;
    return handler;
}

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

void AssertFailed(const char* expression, const std::string& message, const char* file, int line) {
    // A handler that returns does not cancel the failure: logging and abort still follow. Only
    // leaving by other means, such as a throw, avoids them.
    if (CurrentHandler()) {
        CurrentHandler()(expression, message, file, line);
    }
    Debug::LogAssertion(fmt::format("{} ({} failed at {}:{})", message, expression, file, line));
    std::abort();
}

void ThrowingAssertHandler(const std::string& expression, const std::string& message, const char* file,
                           int line) {
    throw AssertionFailure(fmt::format("{} ({} failed at {}:{})", message, expression, file, line));
}

}  // namespace volley
