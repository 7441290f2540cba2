/*
 * Checks how ad settings and store links are read from JSON, first from text the tests write
 * themselves, then from the files under SKYDUO_ASSETS_DIR. The fixture puts each text in a
 * temporary file and hands its path to the loader, which reports a problem through an error string
 * while still returning usable values. An empty error string therefore means the file was
 * accepted.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "game/ad_service/ad_settings.h"
#include "platform/device/device.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

class AdSettingsFile : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side from overwriting each other's file.
  AdSettingsFile() : path(fs::path(::testing::TempDir()) / ("ads_" + std::to_string(getpid()) + ".json")) {}
  // Removing a file that was never written is not an error, so tests that skip load() also end
  // cleanly.
  ~AdSettingsFile() override { fs::remove(path); }
  AdSettings load(const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader opens it.
    std::ofstream(path) << text;
    error.clear();
    return load_ad_settings(path, error);
  }

  fs::path path;
  std::string error;
};

TEST_F(AdSettingsFile, ReadsBothSetsAndTheChoice) {
  const AdSettings s = load(R"({"isTeting": false,
    "test": {"app_id": "a", "banner": "b", "interstitial": "c", "rewarded": "d"},
    "production": {"app_id": "P", "banner": "Q", "interstitial": "R", "rewarded": "S"}})");
  EXPECT_EQ(error, "");
  EXPECT_FALSE(s.isTeting);
  EXPECT_EQ(s.chosen().app_id, "P");
  EXPECT_EQ(s.chosen().rewarded, "S");
  EXPECT_EQ(s.test.banner, "b");
}

TEST_F(AdSettingsFile, BadFilesFallBackToTheTestDefaultsWithAReason) {
  const AdSettings defaults;
  // The lone "isTeting": false is well-formed, yet it must be refused: it picks the production set
  // without giving one.
  for (const char* text : {"", "[1, 2]", "{\"isTeting\": \"yes\"}", "{\"test\": 3}",
                           "{\"test\": {\"banner\": 7}}", "{\"isTeting\": false}", "{\"isTeting\": true,"}) {
    const AdSettings s = load(text);
    EXPECT_NE(error, "") << text;
    EXPECT_TRUE(s.isTeting) << text;
    EXPECT_EQ(s.chosen().app_id, defaults.test.app_id) << text;
  }
}

TEST_F(AdSettingsFile, AMissingFileIsAnErrorNotACrash) {
  std::string missing_error;
  const AdSettings s = load_ad_settings(path.string() + ".absent", missing_error);
  EXPECT_NE(missing_error, "");
  EXPECT_TRUE(s.isTeting);
}

TEST_F(AdSettingsFile, AbsentKeysKeepTheirDefaults) {
  const AdSettings s = load(R"({"test": {"banner": "mine"}})");
  EXPECT_EQ(error, "");
  EXPECT_EQ(s.test.banner, "mine");
  EXPECT_EQ(s.test.rewarded, AdSettings{}.test.rewarded);
}

TEST_F(AdSettingsFile, TheStoreLinkIsReadOrAbsentWithAReason) {
  struct Case {
    const char* text;
    const char* link;
  };
  // Unlike an absent ad key, an absent link is an error: "{}" must give an empty link and a
  // reason.
  for (const Case c : {Case{R"({"store_url": "market://details?id=x"})", "market://details?id=x"},
                       Case{R"({"store_url": 5})", ""}, Case{"{}", ""}, Case{"[", ""}}) {
    std::ofstream(path) << c.text;
    error.clear();
    EXPECT_EQ(load_store_link(path, "store_url", error), c.link) << c.text;
    EXPECT_EQ(error.empty(), std::string(c.link) != "") << c.text;
  }
}

TEST(ShippedAdSettings, TheFileTheBuildCopiesReadsCleanly) {
  std::string error;
  const AdSettings s = load_ad_settings(fs::path(SKYDUO_ASSETS_DIR) / "settings" / "ads.json", error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(s.isTeting);
}

// The desktop's opener takes the phone store's link; a browser tab can show only the store's web page.
TEST(ShippedAdSettings, TheStoreLinksAreTheStoresOwnForEachTarget) {
  const fs::path file = fs::path(SKYDUO_ASSETS_DIR) / "settings" / "store.json";
  std::string error;
  // rfind with position 0 can match only at the start, so 0 means the link has this prefix.
  EXPECT_EQ(load_store_link(file, "store_url", error).rfind("market://", 0), 0u);
  EXPECT_EQ(load_store_link(file, "web_store_url", error).rfind("https://", 0), 0u);
  EXPECT_EQ(error, "");
  EXPECT_STREQ(store_link_setting(), "store_url");
}

}  // namespace
}  // namespace sky::test
