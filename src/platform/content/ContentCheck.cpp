/*
 * Runs the content checks in one engine and gathers faults and counts in a single report. The
 * callbacks come first, so that the engine knows its assets before any scene or prefab names them;
 * then the build order is compared with the scene files, and the library checks the documents one
 * by one.
 */
#include "platform/content/ContentCheck.h"

#include <algorithm>

#include "platform/content/ContentLibrary.h"
#include "platform/core/Engine.h"

namespace yr {

ContentCheckReport checkContent(std::shared_ptr<const DocumentSource> source,
                                const std::function<void(Engine&)>& prepare,
                                const std::function<void(Engine&, FaultList&)>& checkAssets) {
    ContentCheckReport report;
    // One engine for everything: what a check builds is destroyed unrun, and
    // freed with the engine.
    Engine engine;
    if (prepare) prepare(engine);
    if (checkAssets) checkAssets(engine, report.faults);
    ContentLibrary library(source);

    const std::vector<std::string> order = library.buildOrder(report.faults, report.faults);
    report.buildOrder = order;
    std::vector<std::string> scenes = source->list("scenes", ".json");
    // The build order lies in the same folder as the scenes but is not a scene itself.
    std::erase(scenes, "build-order");
    const std::string buildOrderFile = source->displayName("scenes/build-order.json");
    for (const std::string& scene : scenes)
        if (std::find(order.begin(), order.end(), scene) == order.end())
            report.faults.add(ContentFault{buildOrderFile, "",
                                           "scene \"" + scene + "\" (" + source->displayName("scenes/" + scene + ".json") +
                                               ") is not in the build order"});

    // Goes by the files found, not by the build order, so a scene left out of the order still has
    // its own faults listed.
    for (const std::string& scene : scenes)
        if (library.checkScene(engine, scene, report.faults)) ++report.scenes;
    for (const std::string& prefab : source->list("prefabs", ".json"))
        if (library.checkPrefab(engine, prefab, report.faults)) ++report.prefabs;
    for (const std::string& figure : source->list("figures", ".json"))
        if (library.checkFigure(figure, report.faults)) ++report.figures;
    return report;
}

}  // namespace yr
