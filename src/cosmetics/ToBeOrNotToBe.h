#pragma once
// Writes a verse to the log when it starts, one for each setting of `toBe`:
// a marker that shows in the log which build of a scene is running.
#include "platform/core/Engine.h"

namespace yr {

class ToBeOrNotToBe : public Component {
    YR_COMPONENT(ToBeOrNotToBe)
public:
    bool toBe = false;  // author

    static constexpr const char* kToBe =
        "Whether 'tis nobler in the mind to suffer\nThe slings and arrows of outrageous fortune,\nOr to take Arms "
        "against a Sea of troubles";
    static constexpr const char* kNotToBe =
        "To die, to sleep,\nTo sleep, perchance to Dream; aye, there's the rub,\nfor in that sleep of death, what "
        "dreams may come,\nwhen we have shuffled off this mortal coil,\nmust give us pause.";

    static void reflect(Fields<ToBeOrNotToBe>& f) { f.add("toBe", &ToBeOrNotToBe::toBe); }
    void onStart() override;
};

}  // namespace yr
