#pragma once

// Reading a quiz answer on its row without leaving the echo of a long line
// across the frame or the rows below.

#include <string>

namespace zentrivo {

// A typed line read at the cursor, its first keep characters returned. When
// it ends, the screen is as it was before the read with the line written
// where it was typed and cut at lastColumn; a line that fits leaves the
// screen exactly as its echo did. The cursor is then at column 1 of the next
// row, as after any typed line.
std::string ReadAnswerLine(int keep, int lastColumn);

}  // namespace zentrivo
