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

int RunToolMain(std::string_view tool, int (*run)(int, char**), int argc, char** argv) {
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
