// One libFuzzer program per target (YARNRACE_FUZZ_TARGET names it).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    yr::fuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const yr::fuzz::Target* target = yr::fuzz::findTarget(YARNRACE_FUZZ_TARGET);
    if (!target) std::abort();
    const std::string problem = target->run({reinterpret_cast<const char*>(data), size});
    yr::Log::clear();  // the log keeps what it is told; a long run must not pile it up
    if (!problem.empty()) {
        std::fprintf(stderr, "fuzz %s: %s\n", target->name, problem.c_str());
        std::abort();
    }
    return 0;
}
