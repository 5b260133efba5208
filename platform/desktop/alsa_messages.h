#pragma once
// The ALSA library prints its own errors on standard error: on a machine without a sound card, eight
// "ALSA lib ..." lines come before the game's one "No sound" warning, and tell the player nothing more.
// Installing the library's own error handler (before SDL opens the audio) hands them to the engine log
// instead, as plain messages: below the console's level, they reach the log file when it is already
// open (the window opens its sound before the scene's log starts, so there they are dropped) and never
// the console. Standard error itself is never redirected.
//
// Idempotent; call from the main thread. The handler may then run on any thread that opens or drives an
// ALSA device (the engine log is thread-safe).
namespace volley {

void RouteAlsaMessagesToTheLog();

}  // namespace volley
