#include "flow/ControlsWording.h"

#include "platform/render/Text3D.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

void ControlsWording::reflect(Fields<ControlsWording>& f) { f.add("desktopText", &ControlsWording::desktopText); }

void ControlsWording::onStart() {
    if (desktopText.empty() || VrRuntime::of(engine()).controlsFamily() != ControlsFamily::Desktop) return;
    if (Text3D* label = getComponent<Text3D>()) label->text = desktopText;
}

}  // namespace yr
