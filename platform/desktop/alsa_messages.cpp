#include "platform/desktop/alsa_messages.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/core/log.h"

namespace volley {
namespace {

// The library's handler type is variadic, like printf; the text is put together here.
void ToTheLog(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string message = "ALSA: ";
    message += file != nullptr ? file : "?";
    message += ":" + std::to_string(line) + ":(" + (function != nullptr ? function : "?") + ") " + text;
    if (error != 0) {
        message += ": ";
        message += snd_strerror(error);
    }
    Debug::Log(message);
}

}  // namespace

void RouteAlsaMessagesToTheLog() {
    snd_lib_error_set_handler(&ToTheLog);
}

}  // namespace volley
