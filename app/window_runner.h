#pragma once
#include <iosfwd>
#include <string>

#include "app/run_options.h"

namespace volley {

// Runs the game in a window as the options say: a person plays with the mouse or a touch screen, or,
// with --input or --autoplay, the script or the built-in player plays the same frames as headless
// (fixed frame time, no pacing). Writes the report and the screenshot the options ask for. Returns the
// exit status: 1 when no window can be opened (no display), with one line on `err`.
int RunWindow(const RunOptions& options, std::ostream& out, std::ostream& err);

class Engine;
// Opens the pause panel as the pause button would; nothing when it is open. True when it clicked the
// pause button.
bool OpenPausePanel(Engine& engine);
// What Esc does: on the settings panel it closes the settings (back to the pause panel), on the pause
// panel it resumes, during play it opens the pause panel; on the game-over view it does nothing.
// Returns the name of the control it clicked, empty for none.
std::string AnswerEscape(Engine& engine);

}  // namespace volley
