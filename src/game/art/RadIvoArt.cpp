#include "game/art/RadIvoArt.h"

#include <mutex>

#include "game/art/StandingsArt.h"
#include "platform/core/OncePerRun.h"
#include "platform/render/Mesh.h"
#include "platform/render/TextureGen.h"

namespace yr::radivoart {

namespace {

using texgen::Canvas;

const Color kInk = Color::rgb8(43, 30, 52);
const Color kWhite = Color::rgb8(255, 253, 248);
const Color kMouthDark = Color::rgb8(92, 28, 48);
const Color kTongue = Color::rgb8(246, 128, 150);
const Color kIris = Color::rgb8(120, 200, 110);  // the Rad Ivo's green eyes

// Where the crowned head of the standings art has its eyes and its mouth
// (pixels on its 256-pixel square); the features are drawn to match.
constexpr float kEyeY = 138, kLeftEyeX = 90, kRightEyeX = 166;
constexpr float kMouthX = 128, kMouthY = 194;

enum class Eyes { Open, Closed, Squint, Wide, None };
enum class Mouth { Closed, A, E, O, TS, Smile, Grin, None };

void drawEye(Canvas& c, float x, Eyes eyes) {
    const float y = kEyeY;
    switch (eyes) {
        case Eyes::Open:
        case Eyes::Wide: {
            const float r = eyes == Eyes::Wide ? 25.0f : 20.0f;
            c.fillEllipse(x, y, r + 4, r + 5, kInk);
            c.fillEllipse(x, y, r, r + 1, kWhite);
            const float iris = eyes == Eyes::Wide ? 9.0f : 11.0f;
            c.fillCircle(x + 2, y + 3, iris, kIris);
            c.fillCircle(x + 2, y + 3, iris * 0.55f, kInk);
            c.fillCircle(x - 3, y - 3, iris * 0.35f, kWhite);
            break;
        }
        case Eyes::Squint:
            // Half shut: the lower half of the eye under a heavy lid.
            c.fillEllipse(x, y + 6, 22, 11, kInk);
            c.fillEllipse(x, y + 7, 18, 7, kWhite);
            c.fillCircle(x + 2, y + 8, 6, kInk);
            c.line(x - 24, y + 1, x + 24, y + 1, 7, kInk);
            break;
        case Eyes::Closed: c.arc(x, y - 8, 20, 30, 150, 7, kInk); break;
        case Eyes::None: break;
    }
}

void drawMouth(Canvas& c, Mouth m) {
    const float x = kMouthX, y = kMouthY;
    switch (m) {
        case Mouth::Closed:
            // The cat's w under the nose.
            c.arc(x - 12, y - 10, 12, 10, 170, 6, kInk);
            c.arc(x + 12, y - 10, 12, 10, 170, 6, kInk);
            break;
        case Mouth::A:
            c.fillEllipse(x, y + 4, 22, 20, kInk);
            c.fillEllipse(x, y + 4, 17, 15, kMouthDark);
            c.fillEllipse(x, y + 13, 12, 6, kTongue);
            break;
        case Mouth::E:
            c.fillEllipse(x, y + 2, 28, 12, kInk);
            c.fillEllipse(x, y + 2, 23, 8, kMouthDark);
            c.fillRect(x - 18, y - 5, x + 18, y, kWhite);
            break;
        case Mouth::O:
            c.fillEllipse(x, y + 4, 14, 17, kInk);
            c.fillEllipse(x, y + 4, 9, 12, kMouthDark);
            break;
        case Mouth::TS:
            c.fillEllipse(x, y + 2, 26, 12, kInk);
            c.fillRect(x - 19, y - 5, x + 19, y + 9, kWhite);
            c.line(x - 19, y + 2, x + 19, y + 2, 2.5f, kInk);
            for (float tx : {-9.0f, 0.0f, 9.0f}) c.line(x + tx, y - 5, x + tx, y + 9, 2.5f, kInk);
            break;
        case Mouth::Smile:
            c.arc(x, y - 18, 28, 25, 155, 7, kInk);
            break;
        case Mouth::Grin:
            // Wide, all teeth, the corners pulled up: the grin the cup end keeps.
            c.fillEllipse(x, y + 4, 34, 16, kInk);
            c.fillEllipse(x, y + 4, 29, 12, kMouthDark);
            c.fillRect(x - 26, y - 5, x + 26, y + 3, kWhite);
            c.fillEllipse(x, y + 12, 12, 4, kTongue);
            c.line(x - 34, y + 2, x - 42, y - 8, 6, kInk);
            c.line(x + 34, y + 2, x + 42, y - 8, 6, kInk);
            break;
        case Mouth::None: break;
    }
}

// A clear picture whose empty pixels carry `edge`, so filtering fades the
// drawn shapes into their own colour rather than into black.
std::shared_ptr<Texture> blank(Color edge) {
    const int size = standingsart::kArtSize;
    auto t = std::make_shared<Texture>(size, size);
    t->repeat = false;
    Canvas(*t).fill(Color{edge.r, edge.g, edge.b, 0});
    return t;
}

std::shared_ptr<Texture> draw(std::shared_ptr<Texture> t, Eyes eyes, Mouth mouth) {
    Canvas c(*t);
    drawEye(c, kLeftEyeX, eyes);
    drawEye(c, kRightEyeX, eyes);
    drawMouth(c, mouth);
    t->changed();
    return t;
}

std::shared_ptr<Texture> crownedHead();

// The crowned head is drawn once and copied for each face.
std::shared_ptr<Texture> onHead(Eyes eyes, Mouth mouth) {
    return draw(std::make_shared<Texture>(*crownedHead()), eyes, mouth);
}

}  // namespace

std::shared_ptr<Texture> face(std::string_view e) {
    if (e == "closedEyes") return onHead(Eyes::Closed, Mouth::Closed);
    if (e == "squintEyes") return onHead(Eyes::Squint, Mouth::Closed);
    if (e == "eyesWide") return onHead(Eyes::Wide, Mouth::O);
    if (e == "mouthSmile") return onHead(Eyes::Open, Mouth::Smile);
    if (e == "mouthGrin") return onHead(Eyes::Squint, Mouth::Grin);
    if (e == "mouthClosed") return onHead(Eyes::Open, Mouth::Closed);
    if (e == "mouthA") return onHead(Eyes::Open, Mouth::A);
    if (e == "mouthE") return onHead(Eyes::Open, Mouth::E);
    if (e == "mouthO") return onHead(Eyes::Open, Mouth::O);
    if (e == "mouthTS") return onHead(Eyes::Open, Mouth::TS);
    return nullptr;
}

std::shared_ptr<Texture> head2D() { return onHead(Eyes::Open, Mouth::None); }

std::shared_ptr<Texture> mouth(std::string_view name) {
    Mouth m = Mouth::None;
    if (name == "closed") m = Mouth::Closed;
    else if (name == "A") m = Mouth::A;
    else if (name == "E") m = Mouth::E;
    else if (name == "O") m = Mouth::O;
    else if (name == "TS") m = Mouth::TS;
    else if (name == "smile") m = Mouth::Smile;
    else if (name == "grin") m = Mouth::Grin;
    if (m == Mouth::None) return nullptr;
    return draw(blank(kInk), Eyes::None, m);
}

namespace {
constexpr std::string_view kCrownedHead = "catHead_RADIVO";

std::shared_ptr<Texture> picture(std::string_view name) {
    constexpr std::string_view facePrefix = "radIvo_", mouthPrefix = "radIvoMouth_";
    if (name == kCrownedHead) return standingsart::head("RADIVO");
    if (name.starts_with(facePrefix)) return face(name.substr(facePrefix.size()));
    if (name.starts_with(mouthPrefix)) return mouth(name.substr(mouthPrefix.size()));
    if (name == "radIvoHead2D") return head2D();
    return nullptr;
}

OncePerRun<Texture>& pictures() {
    static OncePerRun<Texture> made(picture);
    return made;
}

// Kept among these pictures rather than in a static of its own: the workers
// drawing them may still run while the program's statics go at exit, and
// this cache outlives its workers.
std::shared_ptr<Texture> crownedHead() { return pictures().get(kCrownedHead); }
}  // namespace

void prepareInBackground() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<std::string> names{"radIvoHead2D"};
        for (std::string_view e : kExpressions) names.push_back("radIvo_" + std::string(e));
        for (std::string_view m : kMouths) names.push_back("radIvoMouth_" + std::string(m));
        pictures().prepareInBackground(std::move(names), 2);
    });
}

void install(AssetLibrary& assets) {
    // Unknown names are left to the other providers, without a message of ours.
    assets.addProvider(Texture::kKind, [](std::string_view name, std::string*) -> std::shared_ptr<Asset> {
        return pictures().get(name);
    });
    assets.addProvider(Mesh::kKind, [](std::string_view name, std::string*) -> std::shared_ptr<Asset> {
        if (name == "narratorBubble") return standingsart::roundedPanel(3.2f, 1.15f, 0.3f);
        return nullptr;
    });
}

}  // namespace yr::radivoart
