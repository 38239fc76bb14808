#pragma once
// The date the game writes on what it keeps (a kept track says when it was
// drawn). The frame loop never reads the wall clock: the program hands the
// engine a source of dates at start-up (`wallClockDate`), while tests and
// replays keep the fixed one, so what they keep is the same on every run.
#include <functional>
#include <string>

namespace yr {

using DateSource = std::function<std::string()>;

// What an engine that was given no source answers.
inline constexpr const char* kFixedDate = "2000-01-01T00:00:00Z";

// Now, in UTC, as "2024-05-17T09:41:07Z".
std::string wallClockDate();

}  // namespace yr
