// Every fuzz target over its seed corpus (fuzz/corpus/TARGET/) and over the inputs that once broke it
// (tests/fuzz_regressions/TARGET/). A target aborts on a broken contract, which fails its test.
// VOLLEY_FUZZ_PENDING=1 adds the inputs of faults not fixed yet (fuzz/pending/TARGET/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"

namespace volley::fuzz {

// Test names and messages show the target by name.
void PrintTo(const FuzzTarget& target, std::ostream* out) {
    *out << target.name;
}

namespace {

std::vector<std::filesystem::path> InputsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class FuzzReplay : public testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, KeepsItsContractOnTheCorpusAndPastCrashes) {
    const FuzzTarget& target = GetParam();
    const std::filesystem::path source(VOLLEY_SOURCE_DIR);
    const std::string name(target.name);
    std::vector<std::filesystem::path> inputs = InputsIn(source / "fuzz/corpus" / name);
    ASSERT_FALSE(inputs.empty()) << "no seed corpus for " << name;
    for (const auto& input : InputsIn(std::filesystem::path(VOLLEY_TEST_DIR) / "fuzz_regressions" / name)) {
        inputs.push_back(input);
    }
    const char* pending = std::getenv("VOLLEY_FUZZ_PENDING");
    if (pending != nullptr && std::string(pending) == "1") {
        for (const auto& input : InputsIn(source / "fuzz/pending" / name)) {
            inputs.push_back(input);
        }
    }
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        std::ifstream file(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A target aborts on a broken contract; name the input first so that the log shows which.
        std::fprintf(stderr, "replaying %s\n", input.c_str());
        EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         testing::ValuesIn(AllFuzzTargets().begin(), AllFuzzTargets().end()),
                         [](const testing::TestParamInfo<FuzzTarget>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace volley::fuzz
