// skyduo_synth: renders the game's sound clips into a folder as WAV files. The build runs it; a publisher
// who replaces the clips does not need it.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <variant>

#include "tools/audio/clips.h"
#include "tools/audio/wav_writer.h"

namespace {

// One row of the table that main walks: an output file name and the function that makes its
// samples.
struct Clip {
  const char* file;
  // The variant lets mono and stereo clips share one table; each function's own return type
  // decides which alternative is held.
  std::function<std::variant<sky::synth::Buffer, sky::synth::Stereo>()> render;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renders the game's sound clips as 16-bit 44.1 kHz WAV files"};
  std::filesystem::path out_dir;
  app.add_option("--out", out_dir, "folder to write the clips into (made if missing)")->required();
  CLI11_PARSE(app, argc, argv);

  // The error_code overload reports failure through a message and exit code 1 instead of an
  // exception; a folder that already exists is no error.
  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  if (error) {
    std::fprintf(stderr, "skyduo_synth: cannot make %s: %s\n", out_dir.c_str(), error.message().c_str());
    return 1;
  }

  using namespace sky::synth;
  const Clip clips[] = {
      {"button_click.wav", button_click}, {"gem.wav", gem},
      {"gem_tally.wav", gem_tally},       {"ball_burst.wav", ball_burst},
      {"level_won.wav", level_won},       {"music.wav", music},
      {"ball_fall.wav", ball_fall},       {"unlock.wav", unlock},
  };
  for (const Clip& clip : clips) {
    const auto rendered = clip.render();
    const auto path = out_dir / clip.file;
    // visit picks the mono or stereo write_wav overload from the type held.
    const std::string failure =
        std::visit([&](const auto& audio) { return write_wav(path, audio); }, rendered);
    // The first failure ends the run, so clips written before it stay in the folder.
    if (!failure.empty()) {
      std::fprintf(stderr, "skyduo_synth: %s\n", failure.c_str());
      return 1;
    }
  }
  return 0;
}
