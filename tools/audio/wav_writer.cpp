/*
 * Packs one or two channels of float samples into a complete WAV image in memory, then writes it
 * under a temporary name and renames it into place. Both public overloads feed the same routine,
 * and file errors come back as text.
 */
#include "tools/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

namespace sky::synth {

namespace {

// Emits the low byte first whatever the host's byte order: 44100 in 4 bytes becomes 44 ac 00 00.
void put(std::vector<char>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void put_tag(std::vector<char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

std::string write_interleaved(const std::filesystem::path& path, const std::vector<const Buffer*>& channels) {
  const uint32_t frames = static_cast<uint32_t>(channels.front()->size());
  const uint32_t count = static_cast<uint32_t>(channels.size());
  const uint32_t data_bytes = frames * count * 2;
  std::vector<char> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // The RIFF size leaves out the tag and the size field itself: 44 header bytes less 8 gives 36.
  put(out, 36 + data_bytes, 4);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, count, 2);
  put(out, k_rate, 4);
  put(out, k_rate * count * 2, 4);
  put(out, count * 2, 2);
  put(out, 16, 2);
  put_tag(out, "data");
  put(out, data_bytes, 4);
  for (uint32_t frame = 0; frame < frames; ++frame)
    for (const Buffer* channel : channels) {
      // Without the clamp a sample of 1.2 would scale to 39320 and wrap negative in the int16_t
      // cast.
      const float sample = std::clamp((*channel)[frame], -1.0f, 1.0f);
      put(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample * 32767.0f))), 2);
    }

  auto temporary = path;
  temporary += ".part";
  {
    // The inner block closes the stream before the rename.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return "cannot open " + temporary.string() + " for writing";
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) return "cannot write " + temporary.string();
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) return "cannot rename " + temporary.string() + ": " + error.message();
  return {};
}

}  // namespace

std::string write_wav(const std::filesystem::path& path, const Buffer& mono) {
  return write_interleaved(path, {&mono});
}

std::string write_wav(const std::filesystem::path& path, const Stereo& stereo) {
  // The frame count comes from the left channel alone, so a shorter right one would be read past
  // its end.
  if (stereo.left.size() != stereo.right.size()) return "stereo channels differ in length";
  return write_interleaved(path, {&stereo.left, &stereo.right});
}

}  // namespace sky::synth
