// The held weapon and the timed power-ups: the weapon display, fast forward
// ("TELEPORT"), bubble gum and ghost, and their expiry while the racer is
// awake. A racer holds one kind of element at a time; the users of the
// element test its charges.
#include <array>
#include <string_view>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Text3D.h"
#include "racer/Kitten.h"

namespace yr {

namespace {

void setFirstMaterial(const Ref<GameObject>& o, const std::shared_ptr<Material>& m) {
    GameObject* g = o.get();
    // Without a material the object keeps the one it has, so an unset reference cannot blank it.
    if (!g || !m) return;
    if (auto* r = g->getComponent<MeshRenderer>()) r->sharedMaterial = m;
}

}  // namespace

// Gives a pointer to the racer's own counter, so it is valid only while the racer exists. Names
// must match exactly; "None" and unknown names give null, which callers have to test.
int* Kitten::chargesOf(std::string_view element) {
    if (element == "BURGER") return &amountOfBurgers;
    if (element == "TELEPORT") return &fastForwardAmount;
    if (element == "BUBBLEGUM") return &bubbleGumAmount;
    if (element == "ELECTRICITY") return &staticElectricityAmount;
    if (element == "GHOST") return &ghostAmount;
    if (element == "MOLOCATCOCKTAIL") return &amountOfCattails;
    return nullptr;
}

// Labels in the order the display tests them.
const char* Kitten::weaponLabel(std::string_view element) {
    // These names must agree with those in chargesOf, because updateWeaponText needs both a label
    // and a counter and otherwise leaves the old text standing.
    static constexpr std::array<std::pair<std::string_view, const char*>, 6> kLabels = {{
        {"BURGER", "BRGR X "},
        {"TELEPORT", "TLPRT X "},
        {"BUBBLEGUM", "GUM X "},
        {"ELECTRICITY", "ELEC X "},
        {"GHOST", "GHST X "},
        {"MOLOCATCOCKTAIL", "DRP X "},
    }};
    for (const auto& [name, label] : kLabels)
        if (name == element) return label;
    return nullptr;
}

void Kitten::updateWeaponText() {
    const char* label = weaponLabel(collectedElement.name);
    int* charges = chargesOf(collectedElement.name);
    if (!label || !charges) return;  // "None": the text stays as it is
    // Two ghost charges read "GHST X 2".
    if (Text3D* t = weaponsText.get()) t->text = label + std::to_string(*charges);
}

void Kitten::showWeapons() {
    updateWeaponText();
    show(weaponHolder, true);
}

void Kitten::activateFastForward() {
    // Without a charge nothing changes, and a fast forward already running goes on. With one, a
    // call during a run spends it and starts the time afresh.
    if (fastForwardAmount <= 0) return;
    fastForward = true;
    show(speedlines, true);
    fastForwardAmount -= 1;
    fastForwardTimestamp = time().timeSinceLevelLoad();
}

void Kitten::unFastForward() {
    fastForward = false;
    fastForwardTimestamp = -1;
    show(speedlines, false);
    // Hides the display whatever charges are left; the counters and the held element are not
    // touched.
    hideWeapons();
}

void Kitten::turnBubbleGumOnOff(bool onoff) {
    if (onoff && bubbleGumAmount > 0) {
        bubbleGumBool = true;
        show(bubbleGumEffect, true);
        bubbleGumTimestamp = time().timeSinceLevelLoad();
        bubbleGumAmount -= 1;
        return;
    }
    // Reached by switching off and also by switching on without a charge, so the second ends a gum
    // that is still running.
    bubbleGumBool = false;
    show(bubbleGumEffect, false);
    bubbleGumTimestamp = -1;
    hideWeapons();
}

void Kitten::turnGhostOnOff(bool onoff) {
    if (onoff && ghostAmount > 0) {
        // While this is set, hitWithBurger and spin return at once.
        ghost = true;
        setFirstMaterial(body, ghostMaterial);
        setFirstMaterial(tail, ghostMaterial);
        ghostTimestamp = time().timeSinceLevelLoad();
        ghostAmount -= 1;
        return;
    }
    ghost = false;
    setFirstMaterial(body, originalMaterialBody);
    setFirstMaterial(tail, originalMaterialBody);
    ghostTimestamp = -1;
    hideWeapons();
}

void Kitten::bubbleGum() {}

void Kitten::expirePowerUps() {
    const float now = time().timeSinceLevelLoad();
    // The flag is tested along with the stamp because an idle stamp of -1 would otherwise count as
    // long expired. Each power-up has its own pair, so several can run and end independently.
    if (fastForward && fastForwardTimestamp + kFastForwardSeconds < now) unFastForward();
    if (bubbleGumBool && now > bubbleGumTimestamp + kBubbleGumSeconds) turnBubbleGumOnOff(false);
    if (ghost && now > ghostTimestamp + kGhostSeconds) turnGhostOnOff(false);
}

}  // namespace yr
