#pragma once
// The face of one figure on a standings board: six interchangeable face
// objects, exactly one of them shown, and the figure's score label.
#include "platform/core/Engine.h"
#include "platform/render/Text3D.h"

namespace yr {

class CharacterExpression : public Component {
    YR_COMPONENT(CharacterExpression)
public:
    Ref<GameObject> blink, happy, geo, shock, intense, wut;
    Ref<Text3D> Score;

    static void reflect(Fields<CharacterExpression>& f) {
        f.add("blink", &CharacterExpression::blink)
            .add("happy", &CharacterExpression::happy)
            .add("geo", &CharacterExpression::geo)
            .add("shock", &CharacterExpression::shock)
            .add("intense", &CharacterExpression::intense)
            .add("wut", &CharacterExpression::wut)
            .add("Score", &CharacterExpression::Score);
    }

    void nullAllFaces();
    void beBlink() { show(blink); }
    void beHappy() { show(happy); }
    void beGeo() { show(geo); }
    void beShock() { show(shock); }
    void beIntense() { show(intense); }
    void beWut() { show(wut); }

private:
    void show(const Ref<GameObject>& face);
};

}  // namespace yr
