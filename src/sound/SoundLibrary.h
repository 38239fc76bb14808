#pragma once
// The one place the game plays its sound effects through and chooses the
// level music. It lives on the object "GameManagerLib"; callers look that
// object up and ask for this component, then call one operation per sound.
// Effects come from a pool of sources; the music has a source of its own,
// whose clip the soundtrack operations set (whether it then starts is the
// source's own setting).
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace yr {

class SoundLibrary : public Component {
    YR_COMPONENT(SoundLibrary)
public:
    std::shared_ptr<AudioClip> selectSound;
    std::shared_ptr<AudioClip> buttonPressSound;
    std::shared_ptr<AudioClip> burgerCollectSound;
    std::shared_ptr<AudioClip> burgerHitSound;
    std::shared_ptr<AudioClip> burgerThrowSound;
    std::shared_ptr<AudioClip> burgerLocking;
    std::shared_ptr<AudioClip> burgerLocked;
    std::shared_ptr<AudioClip> catMeow1, catMeow2, catMeow3;
    std::shared_ptr<AudioClip> catBumpSound1, catBumpSound2, catBumpSound3;
    std::shared_ptr<AudioClip> catSwipe1, catSwipe2;
    std::shared_ptr<AudioClip> footOST, shaveOST, pikeOST, doggoOST, castleOST, catgodOST;
    Ref<AudioSource> soundtrackPlayer;
    // Every effect plays from one of these.
    std::vector<Ref<AudioSource>> availableAudioSources;

    static void reflect(Fields<SoundLibrary>& f);

    void onStart() override;

    // The last free source on an object named "A1", else the first source,
    // busy or not; its pitch is reset to 1. Null only with an empty pool.
    AudioSource* returnAvailableAudioSource();

    void playCatSound();
    void playCatSwipe();
    void playCatBump();
    void playBurgerThrowSound();
    void playBurgerCollectSound();
    void playBurgerHitSound();
    void playBurgerLockingSound();
    void playBurgerLockedSound();
    void playButtonSound();
    void playSelectSound();

    void playSoundrackFoot();
    void playSoundrackShave();
    void playSoundrackPike();
    void playSoundrackDoggo();
    void playSoundrackCastle();
    void playSoundrackCatgod();
    void stopOST();
    // The soundtrack operation of a clip field by its name ("footOST"), as
    // the level catalogue names a level's music; any other name does nothing.
    void playSoundtrack(std::string_view clip);
    static constexpr std::array<std::string_view, 6> kSoundtracks = {"footOST",   "shaveOST",  "pikeOST",
                                                                     "doggoOST", "castleOST", "catgodOST"};

private:
    void playEffect(const std::shared_ptr<AudioClip>& clip, float pitch = 1.0f);
    void setSoundtrack(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace yr
