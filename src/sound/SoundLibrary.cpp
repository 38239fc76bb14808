/*
 * Plays the effects through a shared pool of sources and sets the clip of a separate music source.
 * Each effect operation first asks returnAvailableAudioSource for a source, gives up quietly if
 * there is none, then sets the clip, changes the pitch if the sound needs it, and plays. The music
 * operations only swap the clip through setSoundtrack and never start it; playSoundtrack picks
 * among them by name.
 */
#include "sound/SoundLibrary.h"

#include "platform/core/GameObject.h"
#include "platform/math/Random.h"

namespace yr {

// The six music fields carry the same names as kSoundtracks, but playSoundtrack compares against
// that list and not against these entries.
void SoundLibrary::reflect(Fields<SoundLibrary>& f) {
    f.add("selectSound", &SoundLibrary::selectSound)
        .add("buttonPressSound", &SoundLibrary::buttonPressSound)
        .add("burgerCollectSound", &SoundLibrary::burgerCollectSound)
        .add("burgerHitSound", &SoundLibrary::burgerHitSound)
        .add("burgerThrowSound", &SoundLibrary::burgerThrowSound)
        .add("burgerLocking", &SoundLibrary::burgerLocking)
        .add("burgerLocked", &SoundLibrary::burgerLocked)
        .add("catMeow1", &SoundLibrary::catMeow1)
        .add("catMeow2", &SoundLibrary::catMeow2)
        .add("catMeow3", &SoundLibrary::catMeow3)
        .add("catBumpSound1", &SoundLibrary::catBumpSound1)
        .add("catBumpSound2", &SoundLibrary::catBumpSound2)
        .add("catBumpSound3", &SoundLibrary::catBumpSound3)
        .add("catSwipe1", &SoundLibrary::catSwipe1)
        .add("catSwipe2", &SoundLibrary::catSwipe2)
        .add("footOST", &SoundLibrary::footOST)
        .add("shaveOST", &SoundLibrary::shaveOST)
        .add("pikeOST", &SoundLibrary::pikeOST)
        .add("doggoOST", &SoundLibrary::doggoOST)
        .add("castleOST", &SoundLibrary::castleOST)
        .add("catgodOST", &SoundLibrary::catgodOST)
        .add("soundtrackPlayer", &SoundLibrary::soundtrackPlayer)
        .add("availableAudioSources", &SoundLibrary::availableAudioSources);
}

// The library greets each start with a random meow, which also draws from random() when a source
// is found.
void SoundLibrary::onStart() { playCatSound(); }

AudioSource* SoundLibrary::returnAvailableAudioSource() {
    AudioSource* chosen = nullptr;
    // The loop has no early exit, so a later match replaces an earlier one: with three sources
    // named "A1", the second one busy, the third is chosen.
    for (const Ref<AudioSource>& ref : availableAudioSources) {
        AudioSource* s = ref.get();
        if (s && !s->isPlaying() && s->gameObject().name() == "A1") chosen = s;
    }
    // The fallback ignores both the name and whether the source is playing. The first entry may
    // itself be an empty reference, so callers still have to check for null.
    if (!chosen && !availableAudioSources.empty()) chosen = availableAudioSources.front().get();
    // Pitch stays on a source after its sound: a burger thrown at 1.4 would otherwise make the
    // next meow on that source play at 1.4 too.
    if (chosen) chosen->setPitch(1.0f);
    return chosen;
}

void SoundLibrary::playEffect(const std::shared_ptr<AudioClip>& clip, float pitch) {
    AudioSource* s = returnAvailableAudioSource();
    if (!s) return;
    s->setClip(clip);
    // Has to follow the lookup, which has just put the pitch back to 1.
    s->setPitch(pitch);
    s->play();
}

// The clip is drawn before the pitch, as the operations list them.
void SoundLibrary::playCatSound() {
    AudioSource* s = returnAvailableAudioSource();
    if (!s) return;
    // Drawn only once a source is found, so a call without one leaves the random sequence where it
    // was.
    int pick = random().range(0, 3);
    s->setClip(pick == 0 ? catMeow1 : pick == 1 ? catMeow2 : catMeow3);
    s->play();
}

void SoundLibrary::playCatSwipe() {
    AudioSource* s = returnAvailableAudioSource();
    if (!s) return;
    s->setClip(random().range(0, 2) == 0 ? catSwipe1 : catSwipe2);
    s->setPitch(random().range(0.25f, 0.5f));
    s->play();
}

void SoundLibrary::playCatBump() {
    AudioSource* s = returnAvailableAudioSource();
    if (!s) return;
    int pick = random().range(0, 3);
    s->setClip(pick == 0 ? catBumpSound1 : pick == 1 ? catBumpSound2 : catBumpSound3);
    s->play();
}

void SoundLibrary::playBurgerThrowSound() {
    AudioSource* s = returnAvailableAudioSource();
    if (!s) return;
    s->setClip(burgerThrowSound);
    s->setPitch(random().range(0.5f, 1.5f));
    s->play();
}

void SoundLibrary::playBurgerCollectSound() {
    AudioSource* s = returnAvailableAudioSource();
    if (!s) return;
    s->setClip(burgerCollectSound);
    s->setPitch(random().range(0.9f, 1.6f));
    s->play();
}

void SoundLibrary::playBurgerHitSound() {
    AudioSource* s = returnAvailableAudioSource();
    if (!s) return;
    s->setClip(burgerHitSound);
    s->setPitch(random().range(0.9f, 1.6f));
    s->play();
}

void SoundLibrary::playBurgerLockingSound() { playEffect(burgerLocking); }
void SoundLibrary::playBurgerLockedSound() { playEffect(burgerLocked); }
void SoundLibrary::playButtonSound() { playEffect(buttonPressSound); }
void SoundLibrary::playSelectSound() { playEffect(selectSound); }

void SoundLibrary::setSoundtrack(const std::shared_ptr<AudioClip>& clip) {
    if (AudioSource* s = soundtrackPlayer.get()) s->setClip(clip);
}

void SoundLibrary::playSoundrackFoot() { setSoundtrack(footOST); }
void SoundLibrary::playSoundrackShave() { setSoundtrack(shaveOST); }
void SoundLibrary::playSoundrackPike() { setSoundtrack(pikeOST); }
void SoundLibrary::playSoundrackDoggo() { setSoundtrack(doggoOST); }
void SoundLibrary::playSoundrackCastle() { setSoundtrack(castleOST); }
void SoundLibrary::playSoundrackCatgod() { setSoundtrack(catgodOST); }

void SoundLibrary::playSoundtrack(std::string_view clip) {
    using Play = void (SoundLibrary::*)();
    // Entries stand in the order of kSoundtracks, since the shared index is the only link:
    // "pikeOST" is at 2, and so is playSoundrackPike. The assertion below checks the lengths, not
    // the order.
    static constexpr Play kPlays[] = {&SoundLibrary::playSoundrackFoot,   &SoundLibrary::playSoundrackShave,
                                      &SoundLibrary::playSoundrackPike,   &SoundLibrary::playSoundrackDoggo,
                                      &SoundLibrary::playSoundrackCastle, &SoundLibrary::playSoundrackCatgod};
    static_assert(std::size(kPlays) == kSoundtracks.size());
    for (size_t i = 0; i < kSoundtracks.size(); ++i)
        if (kSoundtracks[i] == clip) (this->*kPlays[i])();
}

void SoundLibrary::stopOST() {
    if (AudioSource* s = soundtrackPlayer.get()) s->stop();
}

}  // namespace yr
