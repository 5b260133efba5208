/*
 * Turns script text into a list of commands, one line at a time: split into words, check the time,
 * then check the form its verb requires. The first bad line throws and no partial list is
 * returned. Commands keep the order of the file; times are not sorted or compared with each other.
 * Loading from a path only adds a bounded read before the same parser.
 */
#include "app/core/input_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/char_conv.h"
#include "platform/services/read_regular_file.h"

namespace volley {
namespace {

// Accepts the text only if all of it is one finite number, so "1.5s" fails at the s. On false,
// value may have been written and should not be used.
bool ParseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = FloatFromChars(text.data(), end, value);
    return error == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

std::vector<InputCommand> ParseInputScript(const std::string& text, const std::string& sourceName) {
    std::vector<InputCommand> commands;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Splitting into words would skip the carriage return of a Windows line ending anyway;
        // removing it keeps it out of the line quoted in error messages.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) {
            parts.push_back(word);
        }
        // The test is on the first word, so an indented # also starts a comment. A # later in the
        // line is an ordinary word: "2 click Play # go" has five words and is refused.
        if (parts.empty() || parts[0].starts_with('#')) {
            continue;
        }
        // Always throws, and the checks below rely on that: parts[1] is read only because a line
        // with a single word has already left through here.
        const auto fail = [&](const std::string& problem) {
            throw InputScriptError(sourceName + ":" + std::to_string(number) + ": " + problem + " (in \"" +
                                   line + "\")");
        };
        InputCommand command;
        // Blank and comment lines are counted too, so this matches the line number an editor
        // shows.
        command.line = number;
        if (!ParseNumber(parts[0], command.time) || command.time < 0.0) {
            fail("the time must be a number of seconds, 0 or more");
        }
        if (parts.size() < 2) {
            fail("expected down, move, up, click or set after the time");
        }
        const std::string& verb = parts[1];
        if (verb == "set") {
            // Words are split at white space with no quoting, so a name or value containing a
            // space cannot be written.
            if (parts.size() != 4) {
                fail("expected: TIME set NAME VALUE");
            }
            command.kind = InputCommand::Kind::Set;
            command.name = parts[2];
            command.value = parts[3];
            commands.push_back(command);
            continue;
        }
        if (verb == "click") {
            if (parts.size() != 3) {
                fail("expected: TIME click NAME");
            }
            command.kind = InputCommand::Kind::Click;
            command.name = parts[2];
            commands.push_back(command);
            continue;
        }
        if (verb == "down") {
            command.kind = InputCommand::Kind::Down;
        } else if (verb == "move") {
            command.kind = InputCommand::Kind::Move;
        } else if (verb == "up") {
            command.kind = InputCommand::Kind::Up;
        } else {
            fail("unknown event \"" + verb + "\"; expected down, move, up, click or set");
        }
        // The count is tested first, so parts[2] is read only when it exists. "1.5 down world 2
        // -3" passes with time 1.5, world true, x 2 and y -3, where y holds the field's z.
        if (parts.size() != 5 || (parts[2] != "screen" && parts[2] != "world")) {
            fail("expected: TIME " + verb + " screen X Y, or TIME " + verb + " world X Z");
        }
        command.world = parts[2] == "world";
        if (!ParseNumber(parts[3], command.x) || !ParseNumber(parts[4], command.y)) {
            fail("the coordinates must be numbers");
        }
        commands.push_back(command);
    }
    return commands;
}

std::vector<InputCommand> LoadInputScript(const std::string& path) {
    // Far longer than any script written by hand or by a tool; a device that never ends is refused.
    constexpr std::size_t MaxScriptBytes = 16u << 20;
    const RegularFileRead file = ReadRegularFile(path, MaxScriptBytes);
    if (!file.bytes) {
        throw InputScriptError(path + ": cannot read the input script: the path " + file.problem);
    }
    return ParseInputScript(*file.bytes, path);
}

}  // namespace volley
