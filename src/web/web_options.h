#pragma once

// The command line of zentrivo-web.

#include <chrono>
#include <string>
#include <vector>

namespace zentrivo {

constexpr const char* DefaultListenAddress = "127.0.0.1";
constexpr int DefaultListenPort = 8025;
constexpr int DefaultMaxSessions = 100;
constexpr int DefaultIdleMinutes = 30;
constexpr int DefaultMaxTeachers = 4;

struct WebOptions {
  std::string address = DefaultListenAddress;  // numeric IPv4 or IPv6
  int port = DefaultListenPort;
  std::string listsFolder = ".";
  int maxSessions = DefaultMaxSessions;
  std::chrono::milliseconds idleTime = std::chrono::minutes(DefaultIdleMinutes);
  std::vector<std::string> allowedHosts;  // lower case, NAME or NAME:PORT
  // The classroom: the teacher's token (empty: a random one), teacher pages
  // at once, tabs without a name, and the class's store (empty: the default).
  std::string teacherTokenFile;
  int maxTeachers = DefaultMaxTeachers;
  bool anonymous = false;
  std::string store;
  std::string serverName;  // empty: the host name and the port
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name; false with a message naming
// the bad argument. ADDRESS:PORT takes IPv6 in brackets ([::1]:8025).
[[nodiscard]] bool ParseWebOptions(const std::vector<std::string>& arguments, WebOptions& options,
                                   std::string& error);

extern const char* const WebUsage;

}  // namespace zentrivo
