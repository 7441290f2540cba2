#pragma once
// The game's eight sound clips, each rendered from a fixed recipe (no randomness beyond seeded noise, so
// every build writes the same files). Effects are mono and peak near -1 dBFS; the music is a stereo loop
// that joins its end to its start and sits lower, so effects stay on top of it.
// It does not write files (wav_writer.h does) and knows nothing about playback.
#include "tools/audio/dsp.h"

namespace sky::synth {

Buffer button_click();  // a soft, short pop for every press
Buffer gem();           // a rising two-note chime with a sparkle
Buffer gem_tally();     // about three seconds of fast glittering ticks while gems count up
Buffer ball_burst();    // a rubbery pop with a thump and scattering bits
Buffer level_won();     // a short bright fanfare
Buffer ball_fall();     // a wobbling slide down with a whoosh
Buffer unlock();        // a quick glittering run up into a ringing chord, for a skin or theme bought
Stereo music();         // the background loop: chords, bass, lead and light drums

}  // namespace sky::synth
