#pragma once

// Compares the console's screen with a golden dump: the text plane (glyphs
// as UTF-8) and the attribute plane, stored side by side in one file under
// tests/<subsystem>/golden/. A mismatch prints both dumps and writes the
// actual one next to the test binary for a diff. Setting
// ZENTRIVO_WRITE_GOLDEN=1 writes missing golden files, to be checked by eye
// against the layout before they are committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/screen_dump.h"

namespace zentrivo::testing {

inline std::string GoldenDump(const ScreenSnapshot& screen) {
  return TextDump(screen) + "--- attributes\n" + AttributeDump(screen);
}

inline ::testing::AssertionResult MatchesGolden(const std::string& goldenPath,
                                                const ScreenSnapshot& screen = ScreenMemory()) {
  const std::string actual = GoldenDump(screen);
  std::ifstream in(goldenPath, std::ios::binary);
  if (!in) {
    const char* write = std::getenv("ZENTRIVO_WRITE_GOLDEN");
    if (write != nullptr && std::string(write) == "1") {
      std::ofstream(goldenPath, std::ios::binary) << actual;
      return ::testing::AssertionFailure() << "wrote new golden file " << goldenPath << ": check it by eye";
    }
    return ::testing::AssertionFailure() << "no golden file " << goldenPath << "; actual screen:\n" << actual;
  }
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return ::testing::AssertionSuccess();
  const std::string actualPath = std::filesystem::path(goldenPath).filename().string() + ".actual";
  std::ofstream(actualPath, std::ios::binary) << actual;
  return ::testing::AssertionFailure() << "screen differs from " << goldenPath << " (actual written to "
                                       << std::filesystem::absolute(actualPath).string() << ")\nexpected:\n"
                                       << expected.str() << "actual:\n"
                                       << actual;
}

}  // namespace zentrivo::testing
