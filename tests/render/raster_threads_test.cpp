/*
 * Checks how many software raster threads a core count gives, and that an LP_NUM_THREADS already
 * in the environment wins over that default.
 */
#include "platform/render/raster_threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sky::test {
namespace {

TEST(RasterThreads, HalfTheCoresBetweenTwoAndSix) {
  // Half the cores, held between 2 and 6: 1 core is raised to 2, 12 give 6 and 64 still give 6.
  const struct {
    int cores, threads;
  } rows[] = {{1, 2}, {2, 2}, {4, 2}, {6, 3}, {8, 4}, {12, 6}, {15, 6}, {64, 6}};
  for (const auto& row : rows) EXPECT_EQ(default_raster_threads(row.cores), row.threads) << row.cores;
}

TEST(RasterThreads, ThePlayersOwnValueStandsAndOnlyLlvmpipeIsNamed) {
  setenv("LP_NUM_THREADS", "11", 1);
  choose_raster_threads();
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "11");
  EXPECT_NE(raster_threads_note("llvmpipe (LLVM 15.0.6, 256 bits)").find("11 threads"), std::string::npos);
  EXPECT_NE(raster_threads_note("llvmpipe").find("as the environment sets it"), std::string::npos);
  EXPECT_EQ(raster_threads_note("Mali-G78"), "");

  unsetenv("LP_NUM_THREADS");
  choose_raster_threads();
  // With the variable unset, the choice itself is written to the environment.
  ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
  EXPECT_NE(raster_threads_note("llvmpipe").find("the game's default"), std::string::npos);
  unsetenv("LP_NUM_THREADS");
}

}  // namespace
}  // namespace sky::test
