#include "cosmetics/HudFit.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// A headset reporting a view too narrow for the margin still shows the HUD,
// small.
constexpr float kSmallestHeadsetScale = 0.25f;

}  // namespace

float HudFit::scaleFor(float aspect, float reference) {
    if (!(aspect > 0) || !(reference > 0)) return 1;
    return std::min(1.0f, aspect / reference);
}

EyeField HudFit::comfortable(const EyeField& eye, float marginDegrees) {
    const float m = std::max(0.0f, marginDegrees) * kDegToRad;
    // Each side comes in by the margin, but never past the middle of the view.
    auto inward = [&](float low, float high, float& outLow, float& outHigh) {
        const float a = std::atan(low), b = std::atan(high);
        const float mid = (a + b) / 2;
        outLow = std::tan(std::min(a + m, mid));
        outHigh = std::tan(std::max(b - m, mid));
    };
    EyeField out = eye;
    inward(eye.tanLeft, eye.tanRight, out.tanLeft, out.tanRight);
    inward(eye.tanDown, eye.tanUp, out.tanDown, out.tanUp);
    return out;
}

// The layout scaled by s fills a piece of the head's view between two
// distances: a convex solid whose eight corners are (±w·s·z, ±h·s·z, z). An
// eye's view is where x ≤ tanRight·z and so on in the eye's own axes, an
// intersection of half-spaces, so the solid is inside when its corners are.
// In the eye's axes a corner is s·A + B, so each edge of the view bounds s
// from above by a division.
float HudFit::scaleForEyes(const HeadsetEyes& eyes, const Layout& layout, float marginDegrees) {
    if (!eyes.known) return 1;
    float s = 1;
    for (const EyeField& raw : eyes.eye) {
        const EyeField eye = comfortable(raw, marginDegrees);
        const Quaternion toEye = Quaternion::inverse(eye.rotation);
        for (int c = 0; c < 8; ++c) {
            const float z = c & 4 ? layout.farthest : layout.nearest;
            const Vector3 across{(c & 1 ? 1.0f : -1.0f) * layout.tanHalfWidth * z,
                                 (c & 2 ? 1.0f : -1.0f) * layout.tanHalfHeight * z, 0};
            const Vector3 a = toEye * across;
            const Vector3 b = toEye * (Vector3{0, 0, z} - eye.position);
            // Each edge as "k·x + l·y + n·z ≤ 0" in the eye's axes.
            const struct {
                float k, l, n;
            } edges[] = {{1, 0, -eye.tanRight}, {-1, 0, eye.tanLeft}, {0, 1, -eye.tanUp}, {0, -1, eye.tanDown}};
            for (const auto& e : edges) {
                const float coef = e.k * a.x + e.l * a.y + e.n * a.z;
                const float rest = e.k * b.x + e.l * b.y + e.n * b.z;
                if (coef > 0) s = std::min(s, -rest / coef);
                else if (rest > 0) s = 0;  // the line of sight itself is outside: nothing fits
            }
        }
    }
    return std::clamp(s, kSmallestHeadsetScale, 1.0f);
}

void HudFit::onStart() {
    if (Transform* parent = transform().parent())
        if (const Camera* cam = parent->gameObject().getComponent<Camera>())
            tanHalfHeight_ = std::tan(cam->fieldOfView * kDegToRad / 2);
    fit();
}

// Only when the window changed shape (F11, a resize) or the headset's eyes
// changed, so a steady frame costs a compare.
void HudFit::onFrame() { fit(); }

void HudFit::apply(float s) { transform().setLocalScale(Vector3(s, s, 1)); }

void HudFit::fit() {
    const HeadsetEyes eyes = VrRuntime::of(engine()).eyes();
    if (eyes.known) {
        if (eyes == fittedEyes_) return;
        fittedEyes_ = eyes;
        applied_ = -1;  // the window's shape counts again once the headset is gone
        const Layout layout{tanHalfHeight_ * referenceAspect, tanHalfHeight_, nearest, farthest};
        apply(scaleForEyes(eyes, layout, headsetMargin));
        return;
    }
    fittedEyes_ = {};
    const Screen& screen = engine().screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    const float aspect = float(screen.width) / float(screen.height);
    if (aspect == applied_) return;
    applied_ = aspect;
    apply(scaleFor(aspect, referenceAspect));
}

}  // namespace yr
