// zentrivo-web: the tutor for a classroom of browsers. Started with the
// session argument by its own server, it is instead one tab's tutor.

#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "progress/sqlite/progress_location.h"
#include "progress/store_address.h"
#include "web/class_store.h"
#include "web/session_backend.h"
#include "web/session_spawn.h"
#include "web/teacher_signin.h"
#include "web/web_options.h"
#include "web/web_server.h"

namespace {

#ifndef ZENTRIVO_VERSION
#define ZENTRIVO_VERSION "unknown"
#endif

bool IsSessionSocket(int fd) {
  int type = 0;
  socklen_t size = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_SEQPACKET;
}

std::string ThisExecutable() {
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
  if (size <= 0) return {};
  return std::string(path, static_cast<std::size_t>(size));
}

// Twice as many threads for the sessions as the server has cores: while the
// tutors' processes hold the cores, a thread that waits for one holds up
// fewer tabs. Measured with bench/run_all's burst.
int SessionThreads() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  return std::clamp(2 * count, 1, 16);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc >= 2 && std::strcmp(argv[1], zentrivo::SessionModeArgument) == 0) {
    if (argc != 3 || !IsSessionSocket(zentrivo::SessionSocket)) {
      std::fputs("zentrivo-web: --session is for the server's own use\n", stderr);
      return 2;
    }
    return zentrivo::RunSessionProcess(zentrivo::SessionSocket, argv[2]);
  }

  zentrivo::WebOptions options;
  std::string error;
  if (!zentrivo::ParseWebOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "zentrivo-web: %s (see zentrivo-web --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(zentrivo::WebUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("zentrivo-web %s\n", ZENTRIVO_VERSION);
    return 0;
  }

  char folder[PATH_MAX];
  struct stat status {};
  if (realpath(options.listsFolder.c_str(), folder) == nullptr || stat(folder, &status) != 0 ||
      !S_ISDIR(status.st_mode)) {
    std::fprintf(stderr, "zentrivo-web: %s is not a folder\n", options.listsFolder.c_str());
    return 2;
  }
  const std::string strongList = std::string(folder) + "/sverbs.dat";
  if (access(strongList.c_str(), R_OK) != 0) {
    // The tutor says so on every screen it starts; the teacher hears it now.
    std::fprintf(stderr, "zentrivo-web: warning: %s cannot be read\n", strongList.c_str());
  }

  zentrivo::WebServerSettings settings;
  settings.address = options.address;
  settings.port = options.port;
  settings.listsFolder = folder;
  settings.maxSessions = options.maxSessions;
  settings.sessionThreads = SessionThreads();
  settings.idleTime = options.idleTime;
  settings.allowedHosts = options.allowedHosts;
  settings.anonymous = options.anonymous;
  settings.maxTeachers = options.maxTeachers;
  settings.serverName = options.serverName;
  // Absolute, since each session works in the lists folder.
  settings.storePath = options.store.empty()
                           ? zentrivo::DataHomeFile(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), "classroom.sqlite")
                           : options.store;
  if (settings.storePath.empty()) {
    std::fputs("zentrivo-web: neither XDG_DATA_HOME nor HOME is set: name the class's store with --store PATH\n", stderr);
    return 2;
  }
  if (zentrivo::IsPostgresAddress(settings.storePath)) {
    if (!zentrivo::DatabaseStoreBuilt()) {
      std::fputs("zentrivo-web: this build takes no postgresql:// store (it was built without libpq)\n", stderr);
      return 2;
    }
  } else if (settings.storePath.front() != '/') {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) {
      std::fputs("zentrivo-web: cannot tell the current folder; give --store an absolute path\n", stderr);
      return 1;
    }
    settings.storePath = std::string(here) + "/" + settings.storePath;
  }
  settings.executable = ThisExecutable();
  if (settings.executable.empty()) {
    std::fputs("zentrivo-web: cannot find its own executable\n", stderr);
    return 1;
  }
  // Before the server has a thread, a socket or a session of its own.
  if (!zentrivo::StartSessionZygote(settings, error)) {
    std::fprintf(stderr, "zentrivo-web: warning: %s; each session starts this program again\n", error.c_str());
  }
  // Only now, so that no session process, forked from the zygote, holds it.
  settings.teacherTokenFile = options.teacherTokenFile;
  if (!options.teacherTokenFile.empty()) {
    if (!zentrivo::ReadTeacherTokenFile(options.teacherTokenFile, settings.teacherToken, error)) {
      std::fprintf(stderr, "zentrivo-web: %s\n", error.c_str());
      return 2;
    }
  } else if (auto token = zentrivo::MakeRandomSecret()) {
    settings.teacherToken = std::move(*token);
  } else {
    std::fputs("zentrivo-web: the kernel gives no random bytes for the teacher's token\n", stderr);
    return 1;
  }
  return zentrivo::RunWebServer(settings);
}
