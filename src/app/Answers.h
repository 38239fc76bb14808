#pragma once
// The command lines the program answers without playing: a malformed line
// (exit 2), --help, --version, --check-content, --replay and --export-track. It also takes
// --verbose, which every run after it reads.
#include <optional>

#include "app/CommandLine.h"

namespace yr::app {

// The exit code when the line is answered here; nothing when it asks for a
// game to run.
std::optional<int> answerWithoutPlaying(const ParseResult& parsed);

}  // namespace yr::app
