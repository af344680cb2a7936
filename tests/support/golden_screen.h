#pragma once

// Compares the console's screen with a golden dump: the text plane (glyphs
// as UTF-8) and the attribute plane, stored side by side in one file under
// tests/<subsystem>/golden/. A mismatch prints the rows that differ, their
// text and attributes as expected and as found, and writes the whole actual
// dump next to the test binary for a diff. Setting
// ZENTRIVO_WRITE_GOLDEN=1 writes missing golden files, to be checked by eye
// against the layout before they are committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_dump.h"

namespace zentrivo::testing {

inline std::string GoldenDump(const ScreenSnapshot& screen) {
  return TextDump(screen) + "--- attributes\n" + AttributeDump(screen);
}

// A dump's 25 text rows and 25 attribute rows; false when it is not a dump.
inline bool SplitDump(const std::string& dump, std::vector<std::string>& text, std::vector<std::string>& attributes) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() != 2 * ScreenRows + 1 || lines[ScreenRows] != "--- attributes") return false;
  text.assign(lines.begin(), lines.begin() + ScreenRows);
  attributes.assign(lines.begin() + ScreenRows + 1, lines.end());
  return true;
}

// The rows where two dumps differ, numbered from 1 like the screen's rows.
inline std::string DumpDifferences(const std::string& expected, const std::string& actual) {
  std::vector<std::string> expectedText, expectedAttributes, actualText, actualAttributes;
  if (!SplitDump(expected, expectedText, expectedAttributes) || !SplitDump(actual, actualText, actualAttributes)) {
    return "expected:\n" + expected + "actual:\n" + actual;
  }
  std::ostringstream out;
  for (int row = 0; row < ScreenRows; ++row) {
    const auto r = static_cast<std::size_t>(row);
    if (expectedText[r] == actualText[r] && expectedAttributes[r] == actualAttributes[r]) continue;
    out << "row " << row + 1 << ":\n"
        << "  expected |" << expectedText[r] << "|\n"
        << "  actual   |" << actualText[r] << "|\n"
        << "  expected " << expectedAttributes[r] << "\n"
        << "  actual   " << actualAttributes[r] << "\n";
  }
  return out.str();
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
                                       << std::filesystem::absolute(actualPath).string() << ")\n"
                                       << DumpDifferences(expected.str(), actual);
}

}  // namespace zentrivo::testing
