#pragma once
// The level catalogue held against the content folder it describes, for the
// content check: the catalogue's own faults; the build order and the
// catalogue agreeing (every built scene listed, the start scene built
// first); every soundtrack one the sound library plays; and a warning for
// each listed scene that has no document yet.
#include <string_view>
#include <vector>

#include "platform/content/ContentCheck.h"
#include "platform/content/DocumentSource.h"

namespace yr {

// `report.buildOrder` is the folder's build order, as the content check read
// it; faults and warnings are added to the report.
void checkLevelCatalogue(const DocumentSource& source, const std::vector<std::string_view>& soundtracks,
                         ContentCheckReport& report);

}  // namespace yr
