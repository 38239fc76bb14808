#pragma once
// The effects every racer makes copies of, kept on "GameManagerLib" beside
// the sound library: the speed cloud under a driving racer and the burst of a
// burger hit. The object and its direct children survive scene loads, so the
// templates and the sounds outlive the level that brought them.
#include "platform/core/Engine.h"

namespace yr {

class TemplateLibrary : public Component {
    YR_COMPONENT(TemplateLibrary)
public:
    Ref<GameObject> speedCloud;       // author: template of the speed cloud
    Ref<GameObject> burgerExplosion;  // author: template of the burger-hit burst

    static void reflect(Fields<TemplateLibrary>& f) {
        f.add("speedCloud", &TemplateLibrary::speedCloud)  // author
            .add("burgerExplosion", &TemplateLibrary::burgerExplosion);  // author
    }

    void onCreate() override;

    // The library on the object named "GameManagerLib", if there is one.
    static TemplateLibrary* of(const Component& asker);
};

}  // namespace yr
