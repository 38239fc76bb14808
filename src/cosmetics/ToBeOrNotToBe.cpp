/*
 * Logs one of two fixed verses at start, chosen by `toBe`.
 */
#include "cosmetics/ToBeOrNotToBe.h"

#include "platform/core/Log.h"

namespace yr {

void ToBeOrNotToBe::onStart() { Log::diagnostic(toBe ? kToBe : kNotToBe); }

}  // namespace yr
