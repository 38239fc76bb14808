/*
 * Runs an endless loop: each pass records the position, steps forward, lays a copy of piece0 at
 * the new spot and waits. Triggers turn the cat between passes, so a turn takes effect at the next
 * step. alignPiece0 and followHead stand apart from that loop.
 */
#include "objects/GhostCat.h"

namespace yr {

void GhostCat::reflect(Fields<GhostCat>& f) { f.add("piece0", &GhostCat::piece0).add("speed", &GhostCat::speed); }

void GhostCat::onStart() {
    nudgeAmount = 1;
    startRoutine(crawl());
}

Routine GhostCat::crawl() {
    for (;;) {
        previousPos = transform().position();
        // previousPos has to be taken before this move, while the trail piece lands where the cat
        // stands after it.
        moveFwd(transform());
        if (GameObject* piece = piece0.get()) instantiate(*piece, transform().position(), transform().rotation());
        ++pieceCounter;
        // speed is a delay, so 0.25 gives about four steps a second and a larger value makes the
        // cat slower.
        co_await waitSeconds(speed);
    }
}

void GhostCat::moveFwd(Transform& piece) {
    piece.setLocalPosition(piece.localPosition() + piece.forward() * nudgeAmount);
}

// Yaw is the outermost of the Euler turns, so adding to it is a turn about
// the parent's up axis in front of the rest.
void GhostCat::turnLeft() { transform().setLocalRotation(Quaternion::euler(0, -90, 0) * transform().localRotation()); }
void GhostCat::turnRight() { transform().setLocalRotation(Quaternion::euler(0, 90, 0) * transform().localRotation()); }

void GhostCat::onTriggerEnter(Collider& other) {
    const std::string& name = other.gameObject().name();
    if (name == "Left") turnLeft();
    else if (name == "Right") turnRight();
}

void GhostCat::alignPiece0() {
    if (GameObject* piece = piece0.get())
        piece->transform().setLocalPosition(transform().localPosition() - transform().forward() * 2.0f);
}

void GhostCat::followHead(Transform& head, Transform& follower) {
    if (!(follower.rotation() == head.rotation())) follower.setRotation(head.rotation());
}

Routine GhostCatPieceDisappear::disappear() {
    co_await waitSeconds(timeToDelete);
    destroy(gameObject());
}

}  // namespace yr
