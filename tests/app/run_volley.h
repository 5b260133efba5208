#pragma once
// Runs the `volley` command line in-process with the given arguments and captures its output.
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace volley::test_support {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// `arguments` follow the program name; `in` is the standard input the command sees.
inline RunResult RunVolley(const std::vector<std::string>& arguments, const std::string& in = "") {
    std::vector<std::string> all = {"volley"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<const char*> argv;
    for (const std::string& argument : all) {
        argv.push_back(argument.c_str());
    }
    std::istringstream input(in);
    std::ostringstream out, err;
    RunResult result;
    result.status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), input, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace volley::test_support
