#include <gtest/gtest.h>

#include "console/console.h"
#include "console/scripted_backend.h"

namespace zentrivo {
namespace {

TEST(ConsoleSkeleton, WritesAtCursor) {
  ScriptedConsole console;
  MoveCursor(3, 2);
  WriteText("ab");
  EXPECT_EQ(TextAt(3, 2, 2), "ab");
  EXPECT_EQ(CursorColumn(), 5);
}

}  // namespace
}  // namespace zentrivo
