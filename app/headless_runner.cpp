#include "app/headless_runner.h"

#include <memory>

#include "app/game_session.h"
#include "app/headless_front_end.h"
#include "app/interrupt_signals.h"
#include "app/replay/replay_playback.h"

namespace volley {
namespace {

// The run of RunGame, fed by `playback` when there is one; headless when `frontEnd` is null.
int PlayGame(const RunOptions& options, std::ostream& out, std::ostream& err, FrontEnd* frontEnd,
             const InterruptSignals* interrupts, ReplayPlayback* playback) {
    // A replay plays on the screen it was recorded on.
    std::optional<HeadlessFrontEnd> headless;
    if (frontEnd == nullptr) {
        frontEnd = &headless.emplace(options.draw, playback ? std::nullopt : options.size);
    }
    const std::unique_ptr<GameSession> session =
        GameSession::Start(options, *frontEnd, out, err, playback, interrupts);
    if (!session) {
        return 2;
    }
    while (session->Frame()) {
    }
    return session->Finish();
}

}  // namespace

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
    InterruptSignals interrupts;
    const int status = RunGame(options, out, err, nullptr, &interrupts);
    interrupts.EndLikeTheSignal();  // after the engine is gone, when a signal cut the run short
    return status;
}

int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err, FrontEnd* frontEnd,
            const InterruptSignals* interrupts) {
    if (options.replay) {
        const std::unique_ptr<ReplayPlayback> playback = ReplayPlayback::Open(options, err);
        if (!playback) {
            return 2;
        }
        return PlayGame(options, out, err, frontEnd, interrupts, playback.get());
    }
    return PlayGame(options, out, err, frontEnd, interrupts, nullptr);
}

int RunRecordedGame(const RunOptions& options, std::ostream& out, std::ostream& err, FrontEnd* frontEnd,
                    ReplayPlayback& playback, const InterruptSignals* interrupts) {
    return PlayGame(options, out, err, frontEnd, interrupts, &playback);
}

}  // namespace volley
