#pragma once
// A display object that shows a constellation drawn earlier: it reads the
// figure of one named level from its track file and draws it as a closed
// line, with a star on every 150th point. Framed (`fitInto`), the figure
// is scaled into the frame so a drawing of any size fits it.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "track/Path.h"

namespace yr {

class drawThisTrack : public Component {
    YR_COMPONENT(drawThisTrack)
public:
    PathList savedPositions = makePath();       // as the author left it until the file is read
    std::shared_ptr<Material> lineRendererMat;  // author
    std::string sceneName;                      // author: whose constellation file to read
    Ref<GameObject> stars;                      // author: template of the star decoration
    int starPosCounter = 0;
    // A display that frames a figure (the menu's gallery) scales the figure
    // to fit a square of this many units in its own x-z plane, centred on
    // the object; 0 draws the figure where it was drawn.
    float fitInto = 0;                          // author
    float lineWidth = kLineWidth;               // author: units
    Ref<GameObject> notDrawnYet;                // author: shown until a figure is drawn

    static void reflect(Fields<drawThisTrack>& f);

    void onStart() override;
    Routine loadTrackFromFile();
    void visualizeTrack();

    static constexpr int kPointsPerStar = 150;
    static constexpr float kLineWidth = 0.2f;
};

}  // namespace yr
