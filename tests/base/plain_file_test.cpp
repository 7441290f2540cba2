// Plain files: a read takes only a regular file within its size limit and names anything else for what
// it is; a write replaces only a missing or regular file, through a temporary file of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "base/plain_file.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

class PlainFile : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X characters inside the buffer it is given, so the pattern has to be
  // a writable string. The folder is new and empty for each test, which the directory counts below
  // rely on.
  PlainFile() {
    std::string pattern = (fs::temp_directory_path() / "skyduo-plain-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~PlainFile() override { fs::remove_all(root_); }

  fs::path root_;
};

// The stream is a temporary that closes at the end of the statement, so the whole text is in the
// file before the caller goes on.
void write_text(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(PlainFile, ReadsOnlyARegularFileWithinItsLimit) {
  const struct {
    const char* name;
    // Returns the path to read instead of being given one, because the device case lies outside
    // the scratch folder.
    std::function<fs::path(const fs::path& root)> make;
    const char* error;  // empty: the read gives the file's text
  } cases[] = {
      {"regular",
       [](const fs::path& r) {
         write_text(r / "f", "0123456789");
         return r / "f";
       },
       ""},
      {"at the limit",
       [](const fs::path& r) {
         // The loop below passes a limit of 16, and the limit itself is still allowed: 16 bytes
         // are read, 17 are refused.
         write_text(r / "f", std::string(16, 'x'));
         return r / "f";
       },
       ""},
      {"over the limit",
       [](const fs::path& r) {
         write_text(r / "f", std::string(17, 'x'));
         return r / "f";
       },
       "is 17 bytes; a test file holds at most 16"},
      {"folder",
       [](const fs::path& r) {
         fs::create_directory(r / "f");
         return r / "f";
       },
       "is a folder, not a test file"},
      {"fifo",
       [](const fs::path& r) {
         // Nobody writes to this FIFO, so a reader that simply opened it in blocking mode would
         // hang the test instead of failing it.
         mkfifo((r / "f").c_str(), 0600);
         return r / "f";
       },
       "is a FIFO, not a test file"},
      {"device", [](const fs::path&) { return fs::path("/dev/zero"); }, "is a device, not a test file"},
      {"missing", [](const fs::path& r) { return r / "f"; }, "No such file or directory"},
      {"link to a regular file",
       [](const fs::path& r) {
         write_text(r / "g", "linked");
         fs::create_symlink(r / "g", r / "f");
         return r / "f";
       },
       ""},
  };
  for (const auto& c : cases) {
    const fs::path file = c.make(root_);
    std::string error;
    const auto text = read_plain_file(file, 16, "test file", error);
    EXPECT_EQ(error, c.error) << c.name;
    // Text and error exclude each other: a read gives exactly one of them.
    EXPECT_EQ(text.has_value(), error.empty()) << c.name;
    if (text) {
      EXPECT_EQ(*text, read_text(file)) << c.name;
    }
    // Only what a case made in the scratch folder is removed; the device case returned /dev/zero,
    // whose parent is /dev. For the link, remove_all takes the link itself and not what it points
    // to, so "g" needs the next line.
    if (file.parent_path() == root_) fs::remove_all(file);
    fs::remove_all(root_ / "g");
  }
}

TEST_F(PlainFile, AWriteReplacesAMissingOrRegularFileAndLeavesNothingElse) {
  for (const bool existing : {false, true}) {
    const fs::path target = root_ / "shot.png";
    // The old text is longer than "new", so writing over it in place without cutting it short
    // would leave a tail that the comparison below finds.
    if (existing) write_text(target, "an older picture, longer than the new one");
    std::string error;
    ASSERT_TRUE(replace_plain_file(target, "new", error)) << error;
    EXPECT_EQ(read_text(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::owner_write);
    // The folder was empty before the write, so the target must be its one entry; a temporary left
    // beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1)
        << "a temporary is left";
    fs::remove(target);
  }
}

TEST_F(PlainFile, AWriteRefusesEveryOtherTargetAndTouchesNothing) {
  // The link case points here. A write that followed the link would change this text.
  write_text(root_ / "victim", "keep me");
  const struct {
    const char* target;
    std::function<void(const fs::path& target)> make;
    std::string why;
  } cases[] = {
      {"link", [&](const fs::path& t) { fs::create_symlink(root_ / "victim", t); },
       "it is a symbolic link, not a regular file"},
      {"dangling_link", [&](const fs::path& t) { fs::create_symlink(root_ / "nowhere", t); },
       "it is a symbolic link, not a regular file"},
      {"fifo", [](const fs::path& t) { mkfifo(t.c_str(), 0600); }, "it is a FIFO, not a regular file"},
      {"folder", [](const fs::path& t) { fs::create_directory(t); }, "it is a folder, not a regular file"},
      {"no_such_folder/shot.png", [](const fs::path&) {}, "No such file or directory"},
  };
  for (const auto& c : cases) {
    const fs::path target = root_ / c.target;
    c.make(target);
    // symlink_status looks at the link itself; status would report the type of the file behind it.
    // For the target in a missing folder, the type is "not found" both before and after.
    const fs::file_type before = fs::symlink_status(target).type();
    std::string error;
    EXPECT_FALSE(replace_plain_file(target, "new", error)) << c.target;
    EXPECT_EQ(error, "cannot write " + target.string() + ": " + c.why) << c.target;
    EXPECT_EQ(fs::symlink_status(target).type(), before) << c.target;
    EXPECT_EQ(read_text(root_ / "victim"), "keep me") << c.target;
    // Writing through the dangling link would create the file it names.
    EXPECT_FALSE(fs::exists(root_ / "nowhere")) << c.target;
    fs::remove_all(target);
    // With the target gone, "victim" alone remains, so a refused write has left no temporary
    // behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1) << c.target;
  }
}

}  // namespace
}  // namespace sky::test
