#pragma once
// Keeps the HUD inside the view whatever shape the window has. The HUD is
// laid out for a 16:9 view; in a narrower one (16:10, 4:3) its root, which
// hangs at the eyes, is shrunk across and up by the ratio of the two
// shapes, so everything moves in towards the middle of the view and stays
// whole, and the distance from the eyes (and so the drawing order) stays as
// it was. A wider view (21:9) keeps the layout as it is, inside.
//
// In a headset the window only mirrors an eye: the HUD is fitted to the
// eyes instead. Each eye sees a narrow, lopsided view (little towards the
// nose), set beside the head, and its rim is blurred by the lens, so the
// root is shrunk, about the head's line of sight (the crosshair stays on
// it), until everything of the 16:9 layout lies inside both eyes' views
// with `headsetMargin` degrees to spare at every edge.
#include "platform/core/Engine.h"
#include "platform/vr/EyeField.h"

namespace yr {

class HudFit : public Component {
    YR_COMPONENT(HudFit)
public:
    float referenceAspect = 16.0f / 9.0f;  // author: width over height the HUD is laid out for
    float headsetMargin = 5.0f;            // author: degrees kept clear inside each edge of an eye's view
    float nearest = 4.4f, farthest = 5.2f;  // author: the distances from the eyes the panels hang between

    static void reflect(Fields<HudFit>& f) {
        f.add("referenceAspect", &HudFit::referenceAspect);
        f.add("headsetMargin", &HudFit::headsetMargin);
        f.add("nearest", &HudFit::nearest);
        f.add("farthest", &HudFit::farthest);
    }

    // The scale across and up for a view of this width over height.
    static float scaleFor(float aspect, float referenceAspect);

    // Where the layout is meant to be seen: the tangents of its view's half
    // width and half height, and the distances its panels hang between.
    struct Layout {
        float tanHalfWidth = 1, tanHalfHeight = 1;
        float nearest = 1, farthest = 1;
    };
    // The largest scale, at most 1, that puts the whole layout inside both
    // eyes' views pulled in by `marginDegrees`.
    static float scaleForEyes(const HeadsetEyes& eyes, const Layout& layout, float marginDegrees);
    // An eye's view pulled in by `marginDegrees` at every edge.
    static EyeField comfortable(const EyeField& eye, float marginDegrees);

    void onStart() override;
    void onFrame() override;

private:
    void fit();
    void apply(float scale);
    float tanHalfHeight_ = 0.57735f;  // the camera's, found at start (60 degrees)
    float applied_ = -1;              // the window's aspect last fitted to
    HeadsetEyes fittedEyes_;          // the headset's eyes last fitted to
};

}  // namespace yr
