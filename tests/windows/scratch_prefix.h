#pragma once

// The Windows suites delete registry keys: they may do so only in the scratch Wine prefix that
// the test run made itself, never in a chat client's prefix (or on a real Windows) where someone
// ran a suite by hand. wine_prefix.sh writes a fresh token into the prefix it makes
// (C:\zelquor-test-prefix) and beside it; run_in_wine.sh passes it on in ZELQUOR_TEST_PREFIX_TOKEN.
// The two must agree before anything is deleted.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace zelquor::windows_tests {

inline bool InTheRunsScratchPrefix() {
    const char* expected = std::getenv("ZELQUOR_TEST_PREFIX_TOKEN");
    if (!expected || !*expected) return false;
    std::ifstream marker("C:\\zelquor-test-prefix", std::ios::binary);
    std::string token((std::istreambuf_iterator<char>(marker)), std::istreambuf_iterator<char>());
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    return token == expected;
}

// Ends the process before a deletion outside the run's own prefix.
inline void RequireTheRunsScratchPrefix() {
    static const bool scratch = InTheRunsScratchPrefix();
    if (scratch) return;
    std::fputs(
        "Refusing to delete registry keys: this is not the test run's scratch Wine prefix "
        "(run the suite through ctest, which makes one)\n",
        stderr);
    std::fflush(stderr);
    std::_Exit(3);
}

}  // namespace zelquor::windows_tests
