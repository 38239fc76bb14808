#include "flow/ControlsWording.h"

#include "narrator/TalkEngine.h"
#include "platform/core/Log.h"
#include "platform/render/Text3D.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

void ControlsWording::reflect(Fields<ControlsWording>& f) {
    f.add("desktopText", &ControlsWording::desktopText)
        .add("headsetLines", &ControlsWording::headsetLines)
        .add("desktopLines", &ControlsWording::desktopLines);
}

void ControlsWording::onCreate() {
    if (headsetLines.size() != desktopLines.size())
        Log::warning(gameObject().name() + ": ControlsWording has " + std::to_string(headsetLines.size()) +
                     " headset lines and " + std::to_string(desktopLines.size()) +
                     " desktop lines; the unmatched ones are left as they are");
    if (VrRuntime::of(engine()).controlsFamily() != ControlsFamily::Desktop) return;
    if (!desktopText.empty())
        if (Text3D* label = getComponent<Text3D>()) label->text = desktopText;
    if (TalkEngine* talk = getComponent<TalkEngine>())
        for (size_t i = 0; i < std::min(headsetLines.size(), desktopLines.size()); ++i)
            talk->replaceLine(headsetLines[i], desktopLines[i]);
}

}  // namespace yr
