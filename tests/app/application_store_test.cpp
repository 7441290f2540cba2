// The application's side of the store: its frames retry the writes a busy store kept, and a second
// application on a data folder another one holds is refused before it touches the store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/application.h"
#include "base/log.h"
#include "game/process_state/process_state.h"
#include "platform/prefs/sqlite_pref_store.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

class ApplicationStore : public ::testing::Test {
 protected:
  void SetUp() override {
    set_log_echo(false);
    reset_process_state();
    setenv("SKYDUO_ASSETS", SKYDUO_ASSETS_DIR, 1);
    std::string pattern = (fs::temp_directory_path() / "app-store-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    options_.headless = true;
    options_.data_dir = root_ / "data";
    options_.ads = "nofill";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  Options options_;
};

TEST_F(ApplicationStore, FramesRetryTheWritesABusyStoreKept) {
  Application app(options_);
  auto* store = dynamic_cast<SqlitePrefStore*>(&app.prefs());
  ASSERT_NE(store, nullptr);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((root_ / "data" / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  app.prefs().set_int("jems_value", 12);
  app.run_frame();
  EXPECT_EQ(store->pending_writes(), 1);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  app.run_frame();
  EXPECT_EQ(store->pending_writes(), 0);
  EXPECT_EQ(app.prefs().get_int("jems_value"), 12);
}

TEST_F(ApplicationStore, SecondApplicationOnAHeldFolderIsRefused) {
  Application first(options_);
  first.prefs().set_int("jems_value", 40);
  options_.level = 9;  // a write the second one must not make

  testing::internal::CaptureStderr();
  Application second(options_);
  const int status = second.run({});
  const std::string stderr_text = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_NE(stderr_text.find("data folder " + (root_ / "data").string() + " is in use"), std::string::npos)
      << stderr_text;
  EXPECT_EQ(second.prefs().find("jems_value"), std::nullopt) << "the refused one read the store";
}

}  // namespace
}  // namespace sky
