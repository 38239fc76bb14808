#pragma once
// Keeps the HUD inside the view whatever shape the window has. The HUD is
// laid out for a 16:9 view; in a narrower one (16:10, 4:3) its root, which
// hangs at the eyes, is shrunk across and up by the ratio of the two
// shapes, so everything moves in towards the middle of the view and stays
// whole, and the distance from the eyes (and so the drawing order) stays as
// it was. A wider view (21:9) keeps the layout as it is, inside.
#include "platform/core/Engine.h"

namespace yr {

class HudFit : public Component {
    YR_COMPONENT(HudFit)
public:
    float referenceAspect = 16.0f / 9.0f;  // author: width over height the HUD is laid out for

    static void reflect(Fields<HudFit>& f) { f.add("referenceAspect", &HudFit::referenceAspect); }

    // The scale across and up for a view of this width over height.
    static float scaleFor(float aspect, float referenceAspect);

    void onStart() override;
    void onFrame() override;

private:
    void fit();
    float applied_ = -1;  // the aspect last fitted to
};

}  // namespace yr
