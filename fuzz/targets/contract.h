#pragma once
// A broken contract of a reader ends the run loudly, so that the fuzzer keeps the input as a crash and
// the replay test fails on it.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace volley::fuzz {

[[noreturn]] inline void ContractBroken(const std::string& what) {
    std::fprintf(stderr, "fuzz: contract broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void FuzzRequire(bool condition, const std::string& what) {
    if (!condition) {
        ContractBroken(what);
    }
}

}  // namespace volley::fuzz
