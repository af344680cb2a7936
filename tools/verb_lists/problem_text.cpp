#include "verb_lists/problem_text.h"

#include <exception>
#include <iostream>
#include <new>

namespace zentrivo {

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string Where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

namespace {

// Carrying a bad_alloc out takes the unwinder's stack, and a stack that has
// to grow just then, with no address space left, ends the tool with a
// segmentation fault instead of its message. So it grows while there is room,
// past the buffers the commands keep on the stack.
[[gnu::noinline]] void GrowStackAhead() {
  volatile char ahead[512 * 1024];
  ahead[0] = 0;  // the lowest address: the whole array's pages are then the stack's
  (void)ahead;
}

}  // namespace

int RunToolMain(std::string_view tool, int (*run)(int, char**), int argc, char** argv) {
  GrowStackAhead();
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << tool << ": out of memory\n";
  } catch (const std::exception& error) {
    std::cerr << tool << ": " << error.what() << "\n";
  } catch (...) {
    std::cerr << tool << ": an unexpected failure\n";
  }
  return 1;
}

}  // namespace zentrivo
