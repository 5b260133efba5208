// The input script of headless runs.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/core/input_script.h"
#include "app/headless_runner.h"
#include "fuzz/targets/contract.h"
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/sandbox.h"

namespace volley::fuzz {

// Parses the bytes as a script, checks each command, then plays the same text through RunHeadless.
// A refused script ends the input early, but only if its message starts with the name given to the
// parser. A broken rule is reported through FuzzRequire, so both outcomes return 0.
int FuzzInputScript(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<InputCommand> commands;
    try {
        commands = ParseInputScript(text, "script");
    } catch (const InputScriptError& error) {
        const std::string message = error.what();
        FuzzRequire(message.starts_with("script:"), "a script error does not name the line: " + message);
        return 0;
    }
    // The last line needs no newline, hence the one added: "a\nb" holds one newline and gives 2
    // lines, and an empty text gives 1.
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const InputCommand& command : commands) {
        FuzzRequire(command.line >= 1 && command.line <= lines, "a command names no line of the script");
        FuzzRequire(std::isfinite(command.time) && command.time >= 0.0, "a command has a time out of range");
        FuzzRequire(std::isfinite(command.x) && std::isfinite(command.y),
                    "a command has a point out of range");
        FuzzRequire(command.kind != InputCommand::Kind::Click || !command.name.empty(),
                    "a click names no control");
    }

    // A script that reads is one the game plays, up to a click that a player could not make there
    // (a covered, hidden or unknown control), which ends the run as an error of the script.
    Sandbox& sandbox = Sandbox::Get();
    // Clear comes before the script is written, because it deletes the work folder with all its
    // content.
    sandbox.Clear();
    const std::filesystem::path file = sandbox.work() / "script.txt";
    WriteFileBytes(file, text);
    RunOptions options;
    options.headless = true;
    options.scene = VOLLEY_DEFAULT_SCENE;
    // The first parent_path drops the file name and the second its folder, so "a/scenes/b.json"
    // would give "a".
    options.assetsDir = std::filesystem::path(VOLLEY_DEFAULT_SCENE).parent_path().parent_path().string();
    options.seed = 1;
    options.dataDir = sandbox.data().string();
    options.configDir = sandbox.config().string();
    options.seconds = 1.0;
    options.inputScript = file.string();
    std::ostringstream out, err;
    const int status = RunHeadless(options, out, err);
    // Status 2 alone does not excuse a run: the error text must also show that a click was
    // refused.
    const bool refusedClick = status == 2 && err.str().find(": cannot click ") != std::string::npos;
    FuzzRequire(status == 0 || refusedClick,
                "a script that reads does not play (status " + std::to_string(status) + "): " + err.str());
    return 0;
}

}  // namespace volley::fuzz
