#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "base/log.h"
#include "platform/device/device.h"
#include "platform/device/device_desktop.h"
#include "tests/doubles/counting_vibrator.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

// A scratch folder per test, removed afterwards.
class Scratch {
 public:
  // The test's name and the process id together keep tests that run in parallel processes out of
  // each other's folders. The path is cleared first because a run that was killed may have left
  // one under the same name.
  Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::path(::testing::TempDir()) /
            (std::string("device_") + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The temporary stream is flushed and closed when the statement ends, so the file can be read or
// executed right after the call.
void write_file(const fs::path& file, const std::string& text) {
  std::ofstream(file) << text;
}

// Looks for the text inside single log lines, so a message spread over two lines would not be
// found. Call it after the action whose message is expected.
bool logged(const std::string& part) {
  const auto lines = take_log_lines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != l.npos; });
}

// Lines logged before the test are taken and dropped here, so that `logged` cannot succeed on a
// message from an earlier test.
class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() {
    set_log_echo(false);
    take_log_lines();
  }
};

// One interface as text: the folder's name and the contents of the three files the probe finds in
// it.
struct Interface {
  std::string name, operstate, type, flags;
};

TEST_F(DeviceTest, ReachabilityComesFromTheInterfacesThatAreUp) {
  const Interface lo{"lo", "unknown", "772", "0x9"};
  const Interface eth_up{"eth0", "up", "1", "0x1003"};
  const Interface eth_down{"eth0", "down", "1", "0x1002"};
  const Interface wlan_up{"wlan0", "up", "1", "0x1003"};
  const Interface wwan_up{"wwan0", "up", "519", "0x1091"};
  // The two ppp0 records have the same state and type and differ only in their flags (0x10d1
  // against 0x1090), so with an "unknown" state the flags must decide.
  const Interface ppp_running{"ppp0", "unknown", "512", "0x10d1"};
  const Interface ppp_stopped{"ppp0", "unknown", "512", "0x1090"};
  // This one is "up" and is not called "lo"; only its type, the same as lo's, tells that it must
  // not count.
  const Interface loopback_by_type{"lo2", "up", "772", "0x49"};
  struct Case {
    std::vector<Interface> interfaces;
    NetworkReachability expected;
  };
  // A local network wins over a carrier one even when the carrier is listed first, as with wwan_up
  // and wlan_up. A local interface that is down does not hide a working carrier: eth_down with
  // wwan_up gives the carrier.
  const Case cases[] = {
      {{}, NetworkReachability::NotReachable},
      {{lo}, NetworkReachability::NotReachable},
      {{lo, loopback_by_type}, NetworkReachability::NotReachable},
      {{lo, eth_up}, NetworkReachability::ReachableViaLocalAreaNetwork},
      {{lo, eth_down}, NetworkReachability::NotReachable},
      {{lo, wwan_up}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {{lo, ppp_running}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {{lo, ppp_stopped}, NetworkReachability::NotReachable},
      {{lo, wwan_up, wlan_up}, NetworkReachability::ReachableViaLocalAreaNetwork},
      {{lo, eth_down, wwan_up}, NetworkReachability::ReachableViaCarrierDataNetwork},
  };
  Scratch scratch;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Each case gets a numbered folder, because cases reuse names: an eth0 that is up in one case
    // would otherwise still be there for the next.
    const fs::path dir = scratch.path() / std::to_string(i);
    fs::create_directories(dir);
    for (const Interface& in : cases[i].interfaces) {
      fs::create_directories(dir / in.name);
      // The newline is part of the test: the probe must recognise the values with a line end after
      // them.
      write_file(dir / in.name / "operstate", in.operstate + "\n");
      write_file(dir / in.name / "type", in.type + "\n");
      write_file(dir / in.name / "flags", in.flags + "\n");
    }
    InterfaceProbe probe(dir);
    Device device({.network = &probe});
    EXPECT_EQ(device.reachability(), cases[i].expected);
  }
  // A folder that does not exist must read as no network, not as an error.
  InterfaceProbe missing(scratch.path() / "missing");
  Device nowhere({.network = &missing});
  EXPECT_EQ(nowhere.reachability(), NetworkReachability::NotReachable);
}

TEST_F(DeviceTest, AnOverrideWinsUntilItIsCleared) {
  Scratch scratch;
  fs::create_directories(scratch.path() / "eth0");
  // Only the state file is written here, and the probe must still report a local network without
  // the type and flags files.
  write_file(scratch.path() / "eth0" / "operstate", "up\n");
  InterfaceProbe probe(scratch.path());
  Device device({.network = &probe});
  EXPECT_EQ(device.reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  for (const auto* word : {"offline", "carrier", "lan"}) {
    SCOPED_TRACE(word);
    const auto reachability = network_reachability_from_name(word);
    ASSERT_TRUE(reachability);
    device.set_reachability_override(reachability);
    EXPECT_EQ(device.reachability(), *reachability);
  }
  EXPECT_EQ(network_reachability_from_name("offline"), NetworkReachability::NotReachable);
  EXPECT_EQ(network_reachability_from_name("carrier"), NetworkReachability::ReachableViaCarrierDataNetwork);
  // An unknown word gives no value at all, which differs from NotReachable: passed on as an
  // override, it would clear the override instead of cutting the network.
  EXPECT_EQ(network_reachability_from_name("wifi"), std::nullopt);
  // The loop ended on "lan", which is also what the probe reads, so clearing that would prove
  // nothing. Overriding with NotReachable first makes the return to the probe visible.
  device.set_reachability_override(NetworkReachability::NotReachable);
  device.set_reachability_override(std::nullopt);
  EXPECT_EQ(device.reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

// An opener that marks that it ran, then writes its argument count and arguments, one a line, into a
// FIFO beside it. The game does not wait for the opener it starts; reading the FIFO waits for exactly
// that opener to have written, however long a busy machine takes to start it.
class RecordingOpener {
 public:
  explicit RecordingOpener(const Scratch& scratch)
      : program_(scratch.path() / "opener"),
        record_(scratch.path() / "opened"),
        mark_(scratch.path() / "ran") {
    EXPECT_EQ(mkfifo(record_.c_str(), 0600), 0);
    // The script creates the mark before it opens the FIFO for writing, since that open blocks
    // until someone reads. So `started` can tell of a run even when nobody calls `next_arguments`.
    write_file(program_,
               "#!/bin/sh\n: > '" + mark_.string() +
                   "'\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                   record_.string() + "'\n");
    fs::permissions(program_, fs::perms::owner_all);
  }
  std::string program() const { return program_.string(); }
  // The arguments of the opener's next run; waits until it has written them all.
  std::vector<std::string> next_arguments() const {
    std::ifstream in(record_);  // opening a FIFO waits for its writer
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The first line is the argument count and is dropped. An opener that wrote nothing leaves no
    // line to skip, and stepping past the start of an empty vector would be undefined.
    if (lines.empty()) return {};
    return {lines.begin() + 1, lines.end()};
  }
  bool started() const { return fs::exists(mark_); }

 private:
  fs::path program_, record_, mark_;
};

TEST_F(DeviceTest, TheStorePageOpensOnlyWebAndMarketLinksAsOneArgument) {
  Scratch scratch;
  const RecordingOpener opener(scratch);
  ProgramOpener program(opener.program());
  const std::string mark = (scratch.path() / "shell_ran").string();
  // Besides foreign schemes, the list has links with an accepted scheme that must still fail: one
  // with no host, and ones with a space or a line break inside or in front.
  const std::string refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "intent://details#Intent;end",
      "ftp://example.com/game",
      "https://",
      "https://example.com/a b",
      "https://example.com/\n--help",
      " https://example.com",
  };
  for (const std::string& url : refused) {
    SCOPED_TRACE(url);
    Device device({.store_url = url, .store_opener = &program});
    EXPECT_FALSE(device.open_store_page());
    EXPECT_TRUE(logged("refused"));
  }
  // This must come before the accepted links, whose first run creates the mark for good.
  EXPECT_FALSE(opener.started());

  // The scheme is matched without regard to case, and the link reaches the opener as written,
  // capitals included. The last link uses `${IFS}` where a shell command needs a space, because a
  // real space would have it refused before any opener ran.
  const std::string opened[] = {
      "https://play.example.com/store/apps/details?id=com.example.game&hl=en",
      "http://example.com",
      "market://details?id=com.example.game",
      "HTTPS://EXAMPLE.COM",
      // With a shell in between any of these would create the mark.
      "https://example.com/?a=1;touch${IFS}" + mark + "&$(touch${IFS}" + mark + ")`touch${IFS}" + mark +
          "`|touch${IFS}" + mark + "'\"",
  };
  for (const std::string& url : opened) {
    SCOPED_TRACE(url);
    Device device({.store_url = url, .store_opener = &program});
    ASSERT_TRUE(device.open_store_page());
    // Comparing with a vector of one element shows that the link was not split. The read also
    // waits for this run to finish writing, so nothing of it is left for the next link.
    EXPECT_EQ(opener.next_arguments(), std::vector<std::string>{url});
  }
  EXPECT_FALSE(fs::exists(mark));
}

TEST_F(DeviceTest, AMissingOpenerIsReported) {
  ProgramOpener missing("/nonexistent/skyduo-opener");
  Device device({.store_url = "https://example.com", .store_opener = &missing});
  EXPECT_FALSE(device.open_store_page());
  EXPECT_TRUE(logged("could not start /nonexistent/skyduo-opener"));
}

// The seams another target's backends plug into: a probe and an opener handed in replace this
// target's own, and the link check stays the device's, before any opener sees the link.
TEST_F(DeviceTest, AProbeAndAnOpenerHandedInStandForTheTargetsOwn) {
  struct FixedProbe final : NetworkProbe {
    NetworkReachability read() override { return NetworkReachability::ReachableViaCarrierDataNetwork; }
  } probe;
  // Keeps every link it is given and returns whatever `answer` holds, so the test can play an
  // opener that fails.
  struct ListOpener final : StoreOpener {
    bool open(const std::string& url) override {
      urls.push_back(url);
      return answer;
    }
    std::vector<std::string> urls;
    bool answer = true;
  } opener;
  // Each call makes a new Device around the same probe and opener, so the recorded links add up
  // over the calls.
  const auto device = [&](std::string url) {
    return Device({.store_url = std::move(url), .network = &probe, .store_opener = &opener});
  };
  EXPECT_EQ(device("").reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_FALSE(device("javascript:alert(1)").open_store_page());
  EXPECT_TRUE(opener.urls.empty());
  EXPECT_TRUE(device("market://details?id=com.example.game").open_store_page());
  // The opener's own failure must come back as the result of `open_store_page`, though the link
  // did reach it and is in the list below.
  opener.answer = false;
  EXPECT_FALSE(device("https://example.com").open_store_page());
  EXPECT_EQ(opener.urls,
            (std::vector<std::string>{"market://details?id=com.example.game", "https://example.com"}));
}

TEST_F(DeviceTest, RandomNumbersStayInTheirRangesAndFollowTheSeed) {
  Device device({.seed = 7});
  for (const int n : {1, 2, 7, 100}) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int value = device.random_int(n);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, n);
      seen.insert(value);
    }
    // With 2000 draws, missing one of at most seven values is practically impossible, and the
    // fixed seed makes the outcome the same on every run. For 1 the only value allowed is 0.
    if (n <= 7) {
      EXPECT_EQ(seen.size(), static_cast<size_t>(n)) << "every value of [0, " << n << ") comes up";
    }
  }
  // An empty or negative range gives 0.
  EXPECT_EQ(device.random_int(0), 0);
  EXPECT_EQ(device.random_int(-3), 0);

  struct Range {
    float a, b;
  };
  // The bounds may come in either order: 3 and 1 must give values from 1 to 3, hence the min and
  // max below. Both ends are allowed, and equal bounds return that very number.
  for (const Range r : {Range{0.0f, 1.0f}, Range{0.1f, 0.3f}, Range{3.0f, 1.0f}, Range{-2.5f, -2.5f}}) {
    for (int i = 0; i < 2000; ++i) {
      const float value = device.random_float(r.a, r.b);
      ASSERT_GE(value, std::min(r.a, r.b));
      ASSERT_LE(value, std::max(r.a, r.b));
    }
  }
  EXPECT_EQ(device.random_float(-2.5f, -2.5f), -2.5f);

  Device again({.seed = 7});
  // The first device has made thousands of draws by now, so it matches a new one only if setting
  // the seed restarts its sequence. Mixing whole and fractional draws checks that both kinds stay
  // in step.
  device.set_seed(7);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(device.random_int(1000), again.random_int(1000));
    EXPECT_EQ(device.random_float(0.0f, 5.0f), again.random_float(0.0f, 5.0f));
  }
}

TEST_F(DeviceTest, VibrationLogsItsMillisecondsAndRunsTheVibrator) {
  CountingVibrator vibrator;
  Device device({.vibrator = &vibrator});
  device.vibrate(50);
  EXPECT_TRUE(logged("vibrate 50 ms"));
  device.vibrate(0);
  EXPECT_TRUE(logged("vibrate 0 ms"));
  // A pulse of 0 ms is logged but never reaches the vibrator, so only the 50 is recorded.
  EXPECT_EQ(vibrator.calls, std::vector<int>{50});
}

TEST_F(DeviceTest, TheDefaultVibratorRumblesAConnectedGameController) {
  Device device;
  device.vibrate(100);  // no controller yet: only the log line
  EXPECT_TRUE(logged("vibrate 100 ms"));

  // SDL takes the rumble callback as a plain function pointer, so the lambda cannot capture and
  // needs a static to write to. Clearing it keeps pulses from an earlier repeat of the test out.
  static std::vector<Uint16> rumbles;
  rumbles.clear();
  SDL_VirtualJoystickDesc pad{};
  pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  pad.naxes = SDL_CONTROLLER_AXIS_MAX;
  pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  pad.name = "Test Pad";
  pad.Rumble = [](void*, Uint16 low, Uint16) {
    rumbles.push_back(low);
    return 0;
  };
  const int index = SDL_JoystickAttachVirtualEx(&pad);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The same device is used as before the pad was attached, so the vibrator has to find
  // controllers that appear after the device was built.
  device.vibrate(100);
  ASSERT_FALSE(rumbles.empty());
  EXPECT_GT(rumbles.front(), 0);
  // SDL's joystick list belongs to the whole process, so the pad is taken out again for the tests
  // that follow.
  SDL_JoystickDetachVirtual(index);
}

TEST_F(DeviceTest, QuitIsAFlagAndTheClockOnlyGoesForward) {
  Device device;
  EXPECT_FALSE(device.quit_requested());
  // The call must only record the request: the test itself goes on running in this process.
  device.quit();
  EXPECT_TRUE(device.quit_requested());
  double last = device.clock_seconds();
  EXPECT_GE(last, 0.0);
  for (int i = 0; i < 1000; ++i) {
    const double now = device.clock_seconds();
    // Equal readings are allowed, as two calls can fall within one tick of the clock.
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
}  // namespace sky::test
