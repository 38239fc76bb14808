#include "flow/FirstRunQuality.h"


#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/render/gl/RendererKind.h"

namespace yr::keys {

namespace {
std::string describe(int value) {
    const QualityPreset p = qualityPreset(value);
    std::string scale = std::to_string(p.renderScale);
    // The text has six decimals, so 0.500000 becomes 0.5 and 1.000000 becomes "1.", whose point
    // goes next. The point also stops the trimming from reaching the zeros of a whole number such
    // as 10.
    scale.erase(scale.find_last_not_of('0') + 1);
    if (scale.back() == '.') scale.pop_back();
    const std::string name = p.marker.empty() ? std::to_string(value) : std::string(p.marker);
    const std::string samples = p.antiAliasing == 0 ? "no anti-aliasing" : std::to_string(p.antiAliasing) + " samples";
    return "preset " + name + " (render scale " + scale + ", " + samples + ")";
}
}  // namespace

int firstRunQuality(std::string_view rendererName) {
    return isSoftwareRenderer(rendererName) ? kSoftwareFirstRunQuality : kFirstRunQuality;
}

QualityChoice applyFirstRunQuality(PreferenceStore& prefs, std::string_view rendererName) {
    QualityChoice c;
    const int stored = IngameQuality.read(prefs);
    if (stored != 0) {
        c.preset = stored;
        c.why = "graphics: " + describe(stored) + ", as stored";
    } else {
        c.preset = firstRunQuality(rendererName);
        c.chosen = true;
        IngameQuality.write(prefs, c.preset);
        c.why = "graphics: first run on \"" + std::string(rendererName) + "\"" +
                (isSoftwareRenderer(rendererName) ? ", a software renderer" : "") + ": " + describe(c.preset);
    }
    Log::info(c.why);
    return c;
}

QualityPreset sceneQuality(const PreferenceStore& prefs, std::string_view rendererName, float scale, int samples) {
    if (!isSoftwareRenderer(rendererName)) return {"", scale, samples};
    const int stored = IngameQuality.read(prefs);
    return qualityPreset(stored != 0 ? stored : firstRunQuality(rendererName));
}

}  // namespace yr::keys
