/*
 * Has update run each time the realWave preference signals a change.
 */
#include "media/Signals/soundwave.h"

#include "app/core/prefs.h"

namespace velmorix {

SoundWave::SoundWave() { connect(&Prefs::instance(), &Prefs::realWaveChanged, this, &SoundWave::update); }

} // namespace velmorix
