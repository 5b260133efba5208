/*
 * Logs one warning per run of failures: the flag raised here silences further calls until
 * Succeeded lowers it.
 */
#include "platform/services/write_failure_notice.h"

#include "platform/core/log.h"

namespace volley {

void WriteFailureNotice::Failed(std::string_view where, std::string_view why) {
    if (_failing) {
        return;
    }
    _failing = true;
    Debug::LogWarning(_what + " cannot be saved to " + std::string(where) + " (" + std::string(why) +
                      "). Play goes on; the next save tries again.");
}

}  // namespace volley
