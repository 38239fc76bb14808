/*
 * Reads the level catalogue and compares it with the build order, the scene documents and the
 * known soundtracks. Whatever contradicts the catalogue is added to the report as a fault; a
 * listed scene with no document yet is only a warning. The checks do not stop at the first fault,
 * so one run reports on all of them.
 */
#include "game/CatalogueCheck.h"

#include <algorithm>

#include "game/LevelCatalogue.h"

namespace yr {

void checkLevelCatalogue(const DocumentSource& source, const std::vector<std::string_view>& soundtracks,
                         ContentCheckReport& report) {
    // Faults in the catalogue itself go straight into the report. What could be read is returned,
    // and the checks below work on that.
    const LevelCatalogue catalogue = LevelCatalogue::read(source, report.faults);
    const std::string file = source.displayName(LevelCatalogue::kPath);
    const std::string orderFile = source.displayName("scenes/build-order.json");
    const std::vector<std::string>& order = report.buildOrder;
    auto quoted = [](const std::string& s) { return "\"" + s + "\""; };

    for (size_t i = 0; i < order.size(); ++i)
        if (!catalogue.hasScene(order[i]))
            report.faults.add(ContentFault{orderFile, "/" + std::to_string(i),
                                           "scene " + quoted(order[i]) + " is not in the level catalogue (" + file +
                                               ")"});

    // The game cannot start in a scene it cannot load.
    const std::string& start = catalogue.startScene();
    // An empty start means the reader has already reported it as missing or wrong, so the tests
    // below skip it instead of adding a second fault.
    const bool startBuilt = std::find(order.begin(), order.end(), start) != order.end();
    const std::string startPath = "scenes/" + start + ".json";
    if (!start.empty() && !startBuilt) {
        report.faults.add(ContentFault{file, "/start",
                                       "the game starts in " + quoted(start) + ", which the build order (" +
                                           orderFile + ") does not name, so the game cannot load it"});
    } else if (!start.empty() && !source.exists(startPath)) {
        std::string why;
        // Read only for its error text; the content is dropped.
        source.read(startPath, &why);
        const std::string shown = source.displayName(startPath);
        // The message below names the file itself, so a leading "file: " is cut from the reason to
        // avoid writing it twice. The 2 covers the colon and the space.
        if (why.starts_with(shown + ": ")) why.erase(0, shown.size() + 2);
        report.faults.add(ContentFault{file, "/start",
                                       "the game starts in " + quoted(start) + ", which cannot be read (" + shown +
                                           ": " + (why.empty() ? "does not exist" : why) + ")"});
    }
    // startBuilt means the start was found in the order, so the order is not empty and front() is
    // valid.
    if (startBuilt && order.front() != start)
        report.faults.add(ContentFault{orderFile, "/0",
                                       "the game starts in " + quoted(start) + " (" + file +
                                           " /start), which comes first in the build order, not " +
                                           quoted(order.front())});

    auto checkSoundtrack = [&](const std::string& clip, const std::string& where) {
        // An empty clip means the optional soundtrack was left out, which is allowed.
        if (clip.empty() || std::find(soundtracks.begin(), soundtracks.end(), clip) != soundtracks.end()) return;
        std::string known;
        for (std::string_view s : soundtracks) known += (known.empty() ? "" : ", ") + std::string(s);
        report.faults.add(ContentFault{file, where, quoted(clip) + " is not a soundtrack of the sound library (" +
                                                        known + ")"});
    };
    for (const CatalogueLevel& level : catalogue.levels()) checkSoundtrack(level.soundtrack, level.place + "/soundtrack");
    checkSoundtrack(catalogue.finalLevel().soundtrack, "/finalLevel/soundtrack");

    // A scene listed but not built yet is one still to be made: the flow
    // that moves to it is refused, in one line, until it exists.
    for (const CatalogueScene& s : catalogue.scenes()) {
        // The start scene was dealt with above, and a scene in the build order is not waiting to
        // be made.
        if (s.name == start || std::find(order.begin(), order.end(), s.name) != order.end()) continue;
        const std::string path = "scenes/" + s.name + ".json";
        if (source.exists(path)) continue;  // the build order's own check names it
        report.warnings.add(ContentFault{file, s.pointer,
                                         "scene " + quoted(s.name) + " has no document yet (" +
                                             source.displayName(path) + ")"});
    }
}

}  // namespace yr
