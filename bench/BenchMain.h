#pragma once
// The entry of the benchmark programs: their own flags out of the command line, the rest to
// Google Benchmark.

#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace bench {

/// A flag of the program's own: "--name=" takes the rest of the argument as its value; a name
/// without '=' is a switch that sets the value to "1".
struct Flag {
    const char* name;
    std::string* value;
};

/// Takes `flags` out of argv, hands the rest to Google Benchmark and runs what is registered.
inline int runBenchmarks(int argc, char** argv, std::initializer_list<Flag> flags) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        bool taken = false;
        for (const Flag& f : flags) {
            const size_t n = std::strlen(f.name);
            const bool takesValue = n > 0 && f.name[n - 1] == '=';
            if (takesValue ? std::strncmp(argv[i], f.name, n) == 0
                           : std::strcmp(argv[i], f.name) == 0) {
                *f.value = takesValue ? argv[i] + n : "1";
                taken = true;
                break;
            }
        }
        if (!taken) rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
