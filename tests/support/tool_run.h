#pragma once

// A command-line tool run by the tests in a folder of their own: its exit
// status and what it wrote to standard output and standard error.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zentrivo {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs "TOOL ARGUMENTS" in folder with input on standard input; the
// streams pass through in.txt, out.txt and err.txt there.
inline ToolRun RunToolIn(const std::filesystem::path& folder, const std::string& tool, const std::string& arguments,
                         const std::string& input = "") {
  std::ofstream(folder / "in.txt", std::ios::binary) << input;
  const std::string command =
      "cd '" + folder.string() + "' && '" + tool + "' " + arguments + " < in.txt > out.txt 2> err.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(folder / "out.txt"), ReadFile(folder / "err.txt")};
}

}  // namespace zentrivo
