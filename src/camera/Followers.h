#pragma once
// Small components that keep an object placed or turned relative to another,
// every frame.
#include "platform/core/Engine.h"

namespace yr {

// Keeps its object at a fixed height above another; x and z stay.
class cameraDistancer : public Component {
    YR_COMPONENT(cameraDistancer)
public:
    Ref<GameObject> cameraObject;  // author
    float distance = 0;            // author

    static void reflect(Fields<cameraDistancer>& f);
    void onFrame() override;
};

// Turns its object about the vertical axis, smoothly, to face another.
class LookAtThatThing : public Component {
    YR_COMPONENT(LookAtThatThing)
public:
    Ref<GameObject> lookatthis;  // author

    static void reflect(Fields<LookAtThatThing>& f);
    void onFrame() override;
};

// A billboard: always turned the way the main camera looks.
class LookAtCamera : public Component {
    YR_COMPONENT(LookAtCamera)
public:
    void onFrame() override;
};

// Looks at another object; with `manual`, this object's SmoothFollow takes
// the target of the other's.
class FollowGUI : public Component {
    YR_COMPONENT(FollowGUI)
public:
    Ref<GameObject> followObject;  // author
    bool manual = false;           // author

    static void reflect(Fields<FollowGUI>& f);
    void onFrame() override;
};

// Puts its object at the pose of `where`: once each time `stopBeingThere` is
// cleared, or every frame with `cancelStop`.
class BeThere : public Component {
    YR_COMPONENT(BeThere)
public:
    Ref<GameObject> where;        // author
    bool stopBeingThere = false;
    bool cancelStop = false;      // author

    static void reflect(Fields<BeThere>& f);
    void onFrame() override;
};

}  // namespace yr
