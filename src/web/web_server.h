#pragma once

// The classroom server: the tutor's page at "/", one tutor process per
// WebSocket at "/session?name=NAME", the teacher's sign-in and the class's
// progress under "/teacher", and nothing else.

#include <chrono>
#include <string>
#include <vector>

namespace zentrivo {

struct WebServerSettings {
  std::string address;
  int port = 0;
  std::string listsFolder;  // absolute
  int maxSessions = 0;
  // Threads that serve the sessions' pages and processes; the server's own
  // thread serves everything else.
  int sessionThreads = 1;
  std::chrono::milliseconds idleTime{0};
  std::string executable;  // this program, started in session mode per tab
  std::vector<std::string> allowedHosts;  // names a Host may give besides this machine's own
  std::string storePath;  // absolute: the class's store, where named sessions record
  bool anonymous = false;  // a tab may go without a name, and records nothing
  // The teacher's secret, and the file it came from (empty: made by the
  // server, and shown once in the sign-in line).
  std::string teacherToken;
  std::string teacherTokenFile;
  int maxTeachers = 4;  // teacher pages watching the live view at once
  // With a postgresql:// store, this server's label on every server's live
  // view (empty: the host name and the port).
  std::string serverName;
};

// The argument that starts this program as a session process; the server's
// end of the socket pair is then file descriptor SessionSocket.
constexpr const char* SessionModeArgument = "--session";
constexpr int SessionSocket = 3;

// Serves until SIGINT or SIGTERM, then ends every session. Returns the
// program's exit status; reasons for failing go to standard error.
int RunWebServer(const WebServerSettings& settings);

}  // namespace zentrivo
