#pragma once
// The level soundtracks as songs, ready to render.
#include "sound/Music.h"

namespace yr::synth {

Song footHillsSong();
Song shaveIceSong();
Song pikeLakeSong();
Song doggoPeakSong();
Song finalCastleSong();
Song radIvoSong();

}  // namespace yr::synth
