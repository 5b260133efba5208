#pragma once
// A script of timed input for headless runs, one event a line:
//     TIME down|move|up screen X Y     a pointer event at screen pixels (y from the bottom)
//     TIME down|move|up world X Z      the same at a point of the field (height 0) seen through the camera
//     TIME click NAME                  a tap at the centre of the user-interface control of that object
//                                      name; a control that the tap would not reach is an error of the run
//     TIME set NAME VALUE              a slider moved to VALUE (a number), or a toggle set on or off
// TIME is real seconds since the start. Blank lines and lines starting with '#' are ignored.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace volley {

struct InputCommand {
    enum class Kind { Down, Move, Up, Click, Set };
    double time = 0.0;
    Kind kind = Kind::Down;
    bool world = false;  // X and Y are a field point (x, z) rather than screen pixels
    double x = 0.0;
    double y = 0.0;
    std::string name;   // the control of a click or a set
    std::string value;  // the value of a set, as written
    int line = 0;
};

struct InputScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses the text; throws InputScriptError naming the source, the line and the problem.
std::vector<InputCommand> ParseInputScript(const std::string& text, const std::string& sourceName);
std::vector<InputCommand> LoadInputScript(const std::string& path);

}  // namespace volley
