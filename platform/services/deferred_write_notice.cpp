/*
 * Settles finished background writes with the failure notice; both direct outcomes, Failed and
 * Landed, first go through the same look, so that older results are applied before the newer one.
 */
#include "platform/services/deferred_write_notice.h"

#include <algorithm>

#include "platform/services/atomic_file.h"

namespace volley {

bool DeferredWriteNotice::TellFinished(const std::filesystem::path& target) {
    if (_inFlight == 0) {
        return false;
    }
    const FinishedWrites finished = TakeFinishedWrites(target);
    if (finished.count == 0) {
        return false;
    }
    _inFlight = std::max(0, _inFlight - finished.count);
    // The failure goes first, so that a last write that landed ends the episode instead of leaving
    // it open.
    if (finished.firstFailure) {
        _notice.Failed(target.string(), *finished.firstFailure);
    }
    if (finished.lastLanded) {
        _notice.Succeeded();
    }
    return !finished.lastLanded;
}

void DeferredWriteNotice::Failed(const std::filesystem::path& target, std::string_view why) {
    TellFinished(target);
    _notice.Failed(target.string(), why);
}

void DeferredWriteNotice::Landed(const std::filesystem::path& target) {
    TellFinished(target);
    _notice.Succeeded();
}

}  // namespace volley
