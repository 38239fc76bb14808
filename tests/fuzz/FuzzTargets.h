#pragma once
// The fuzz targets: each reads one input through the game's own entry point
// and checks more than "no crash": a refusal names the place of the fault,
// and what is accepted reads back to the same values. The libFuzzer
// programs (YARNRACE_FUZZ) and the corpus replay in the normal test run call
// the same functions.
#include <string>
#include <string_view>
#include <vector>

namespace yr::fuzz {

struct Target {
    const char* name;
    // Empty when the input was handled as it should be; else what went wrong.
    std::string (*run)(std::string_view input);
};

const std::vector<Target>& targets();
const Target* findTarget(std::string_view name);

// Once per process: the component registry and a quiet log.
void prepare();

}  // namespace yr::fuzz
