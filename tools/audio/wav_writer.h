#pragma once
// Writes rendered clips as ordinary WAV files: 16-bit PCM at 44.1 kHz, mono or stereo, little-endian.
// It writes to a temporary name and renames, so a failed run never leaves half a clip behind.
// It does not dither, resample or write any other format.
#include <filesystem>
#include <string>

#include "tools/audio/dsp.h"

namespace sky::synth {

// Each returns an empty string on success, else the reason.
std::string write_wav(const std::filesystem::path& path, const Buffer& mono);
std::string write_wav(const std::filesystem::path& path, const Stereo& stereo);

}  // namespace sky::synth
