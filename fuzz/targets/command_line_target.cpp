// The command line.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz/targets/contract.h"
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/sandbox.h"

namespace volley::fuzz {
namespace {

// The run stays inside the sandbox: arguments that could name a path outside it (absolute, upwards,
// or empty, which some options take as the root) are not tried.
bool StaysInside(const std::string& argument) {
    return !argument.empty() && !argument.starts_with('/') && argument.find("=/") == std::string::npos &&
           argument.find("..") == std::string::npos && !argument.ends_with('=') &&
           argument.find('~') == std::string::npos;
}

// Restores the working folder when the run ends, also by an exception.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder) : _previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(_previous, ignored);
    }

  private:
    std::filesystem::path _previous;
};

}  // namespace

int FuzzCommandLine(const std::uint8_t* data, std::size_t size) {
    // Arguments are separated by NUL bytes; the text after a lone "--stdin" NUL is standard input.
    std::vector<std::string> arguments{"volley"};
    std::string input;
    std::string current;
    bool readingInput = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (readingInput) {
            input += c;
        } else if (c == '\0') {
            if (current == "--stdin") {
                readingInput = true;
            } else {
                arguments.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!readingInput && !current.empty()) {
        arguments.push_back(current);
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (!StaysInside(arguments[i])) {
            return 0;
        }
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }

    Sandbox& sandbox = Sandbox::Get();
    sandbox.Clear();
    WorkingFolder inside(sandbox.work());
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    FuzzRequire(status == 0 || status == 1 || status == 2, "exit status " + std::to_string(status));
    FuzzRequire(status == 0 || !err.str().empty(),
                "a failure without a message (status " + std::to_string(status) + ")");
    return 0;
}

}  // namespace volley::fuzz
