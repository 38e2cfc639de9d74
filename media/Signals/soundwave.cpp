#include "soundwave.h"

#include "prefs.h"

namespace velmorix {

SoundWave::SoundWave() { connect(&Prefs::instance(), &Prefs::realWaveChanged, this, &SoundWave::update); }

} // namespace velmorix
