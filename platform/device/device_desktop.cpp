#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/device/device_desktop.h"

#include "base/log.h"

// The desktop's own half of the device: a game controller's rumble, the OS's network interfaces, and
// the desktop's opener for the store link.
namespace sky {
namespace {

constexpr int k_loopback_type = 772;  // ARPHRD_LOOPBACK
constexpr unsigned k_flag_up = 0x1;   // IFF_UP
constexpr unsigned k_flag_running = 0x40;
constexpr size_t k_logged_link_chars = 200;

std::string read_line(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// sysfs writes flags as "0x1003"; anything unreadable counts as no flags.
unsigned read_hex(const std::filesystem::path& file) {
  std::string text = read_line(file);
  if (text.starts_with("0x")) text.erase(0, 2);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() ? value : 0;
}

}  // namespace

// --- the controller rumble

struct ControllerVibrator::Impl {
  bool ready = false;
  SDL_GameController* pad = nullptr;
};

ControllerVibrator::ControllerVibrator() : impl_(std::make_unique<Impl>()) {
  impl_->ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!impl_->ready) log_warning(std::string("vibrator: no SDL game controllers: ") + SDL_GetError());
}

ControllerVibrator::~ControllerVibrator() {
  if (impl_->pad) SDL_GameControllerClose(impl_->pad);
  if (impl_->ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerVibrator::vibrate(int milliseconds) {
  if (!impl_->ready || milliseconds <= 0) return;
  if (impl_->pad && !SDL_GameControllerGetAttached(impl_->pad)) {
    SDL_GameControllerClose(impl_->pad);
    impl_->pad = nullptr;
  }
  for (int i = 0; !impl_->pad && i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) impl_->pad = SDL_GameControllerOpen(i);
  }
  if (impl_->pad) SDL_GameControllerRumble(impl_->pad, 0xFFFF, 0xFFFF, static_cast<Uint32>(milliseconds));
}

std::unique_ptr<Vibrator> make_platform_vibrator() {
  return std::make_unique<ControllerVibrator>();
}

std::unique_ptr<NetworkProbe> make_platform_network_probe() {
  return std::make_unique<InterfaceProbe>(k_sysfs_net_dir);
}

std::unique_ptr<StoreOpener> make_platform_store_opener() {
  return std::make_unique<ProgramOpener>(k_desktop_opener);
}

const char* store_link_setting() {
  return "store_url";
}

NetworkReachability InterfaceProbe::read() {
  NetworkReachability found = NetworkReachability::NotReachable;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(net_dir_, error)) {
    const std::filesystem::path& dir = entry.path();
    const std::string name = dir.filename().string();
    if (name == "lo" || read_line(dir / "type") == std::to_string(k_loopback_type)) continue;
    const std::string state = read_line(dir / "operstate");
    // Point-to-point links (ppp, tun) report their state as unknown; their flags tell whether they run.
    const unsigned flags = read_hex(dir / "flags");
    const bool up = state == "up" || (state == "unknown" && (flags & k_flag_up) && (flags & k_flag_running));
    if (!up) continue;
    if (name.starts_with("wwan") || name.starts_with("ppp")) {
      found = NetworkReachability::ReachableViaCarrierDataNetwork;
    } else {
      return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
  }
  return found;
}

bool ProgramOpener::open(const std::string& url) {
  // Everything the child needs is made before fork: between fork and exec only plain system calls run.
  std::string program = program_;
  std::string argument = url;
  std::vector<char*> argv = {program.data(), argument.data(), nullptr};
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    log_warning(std::string("store page: ") + std::strerror(errno));
    return false;
  }
  // The opener runs as a grandchild that init adopts, so the game neither waits for the browser nor
  // leaves a zombie; the pipe tells whether exec worked (it closes on exec, or carries errno).
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(argv[0], argv.data());
      const int failure = errno;
      [[maybe_unused]] const ssize_t written = write(report[1], &failure, sizeof(failure));
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    log_warning(std::string("store page: ") + std::strerror(errno));
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int failure = 0;
  ssize_t got = 0;
  do {
    got = read(report[0], &failure, sizeof(failure));
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    log_warning("store page: could not start " + program_);
    return false;
  }
  if (got == static_cast<ssize_t>(sizeof(failure))) {
    log_warning("store page: could not start " + program_ + ": " + std::strerror(failure));
    return false;
  }
  log_debug("store page: opened " + url.substr(0, k_logged_link_chars));
  return true;
}

}  // namespace sky
