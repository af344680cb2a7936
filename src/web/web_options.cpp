/*
 * Turns the command line into a WebOptions, walking the arguments once from left to right. A flag
 * sets a bool; an option with a value takes the next argument, which is checked for form or range
 * before the walk goes on. The first bad argument ends the walk with a message, while what earlier
 * ones set stays in options, so the caller should use options only after true. Addresses are
 * checked as text here: no name is looked up and no socket opened.
 */
#include "web/web_options.h"

#include <arpa/inet.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "web/http_checks.h"
#include "web/live_notice.h"

namespace zentrivo {

// The defaults and ranges in this text are written out by hand. A change to the constants in
// web_options.h, or to a range in ParseWebOptions, has to be made here too.
const char* const WebUsage =
    "Usage: zentrivo-web [--listen ADDRESS:PORT] [--allowed-host NAME]... [--lists FOLDER]\n"
    "                    [--max-sessions N] [--idle-minutes N] [--store PATH] [--anonymous]\n"
    "                    [--teacher-token-file FILE] [--max-teachers N]\n"
    "                    [--server-name NAME]\n"
    "\n"
    "Serves the ZENTRIVO tutor to web browsers: every browser tab that opens\n"
    "http://ADDRESS:PORT/ gets a tutor of its own, in a process of its own.\n"
    "\n"
    "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8025, this machine only;\n"
    "                         0.0.0.0:8025 serves a whole network, [::1]:8025 IPv6;\n"
    "                         port 0 takes a free port, named in the first line logged)\n"
    "  --allowed-host NAME    a name the students' browsers reach this server by (repeatable);\n"
    "                         NAME:PORT for a proxy that forwards from another port\n"
    "  --lists FOLDER         the folder with sverbs.dat and averbs.dat (default: the current one)\n"
    "  --max-sessions N       tutors at once (default 100); further tabs are told all seats are taken\n"
    "  --idle-minutes N       end a session after N minutes without a key (default 30; fractions allowed)\n"
    "  --store PATH           the class's progress store, a SQLite file, where each named tab's\n"
    "                         askings go under its name (default: classroom.sqlite in\n"
    "                         $XDG_DATA_HOME/zentrivo, or ~/.local/share/zentrivo);\n"
    "                         or postgresql://USER@HOST/DB, a database that several servers\n"
    "                         share (a libpq URI; keep its password in ~/.pgpass or PGPASSWORD)\n"
    "  --anonymous            also let a tab start without a name; such a tab records nothing\n"
    "  --teacher-token-file FILE  the teacher's token, one line of 16 characters or more\n"
    "                         (default: a random one, printed once in the sign-in line)\n"
    "  --max-teachers N       teacher pages watching the live view at once (default 4, 1-64)\n"
    "  --server-name NAME     this server's name on the live view, with a postgresql:// store\n"
    "                         (default HOSTNAME:PORT; letters, digits, \"-\", \".\", \"_\", \":\")\n"
    "  --help                 this text\n"
    "  --version              the version\n"
    "\n"
    "The server answers only to the names it knows: localhost, 127.0.0.1, [::1]\n"
    "and the listen address, each with the port, and when it listens on 0.0.0.0 or\n"
    "::, any numeric address of this machine. Any other name gets 421, so that no\n"
    "page of another site can reach a session. When the students reach the server\n"
    "by a name, name it: zentrivo-web --listen 0.0.0.0:8025 --allowed-host lab-pc\n"
    "--allowed-host lab-pc.school.example for http://lab-pc:8025/ and its long form.\n"
    "\n"
    "Each tab asks for the student's name before the tutor starts. A name labels\n"
    "the student's work in the store; it is not a secret and protects nothing.\n"
    "The teacher signs in at /teacher/signin with the token (the address is in a\n"
    "line on standard error), then reads the class at /teacher and downloads\n"
    "/teacher/progress.csv, every asking; without the sign-in's cookie every\n"
    "/teacher path answers 403.\n"
    "\n"
    "One line per session start and end goes to standard error. Ctrl-C or SIGTERM\n"
    "ends every session and the server. SIGQUIT takes the server out of a proxy's\n"
    "pool: it accepts nothing more, and leaves once its sessions have ended.\n";

namespace {

// Takes the whole text or nothing: from_chars skips no blanks and takes no plus sign, and stop
// must reach the end, so "80x", " 80" and "" are refused. The number is stored before its range is
// checked, so value may be out of range after false.
bool ParseInteger(const std::string& text, int minimum, int maximum, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  return status == std::errc() && stop == end && value >= minimum && value <= maximum;
}

bool IsNumericAddress(const std::string& address) {
  // Sixteen bytes hold an IPv6 address, the larger of the two forms. The bytes are not used; only
  // whether inet_pton could read the text counts, so "localhost" is refused.
  unsigned char buffer[16];
  return inet_pton(AF_INET, address.c_str(), buffer) == 1 || inet_pton(AF_INET6, address.c_str(), buffer) == 1;
}

bool ParseListen(const std::string& text, WebOptions& options) {
  std::string address;
  std::string port;
  if (!text.empty() && text[0] == '[') {
    // In "[::1]:8025" the pair is found at 4, so the address is the 3 characters from 1, "::1",
    // and the port starts at 6.
    const auto close = text.find("]:");
    if (close == std::string::npos) return false;
    address = text.substr(1, close - 1);
    port = text.substr(close + 2);
    if (address.find(':') == std::string::npos) return false;
  } else {
    // The last colon splits the text, so "::1:8025" gives the address "::1", whose own colons then
    // refuse it.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    address = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (address.find(':') != std::string::npos) return false;  // IPv6 needs brackets
  }
  // An empty address, as in ":8025", is not numeric and fails here. Port 0 is allowed and asks the
  // system for a free port.
  if (!IsNumericAddress(address) || !ParseInteger(port, 0, 65535, options.port)) return false;
  options.address = address;
  return true;
}

bool ParseMinutes(const std::string& text, std::chrono::milliseconds& time) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double minutes = std::strtod(text.c_str(), &end);
  // The end must be reached, so "30m" is refused. strtod also reads "inf" and "nan"; nan would
  // pass both comparisons, which are false for it, so isfinite has to catch it. The upper bound,
  // 10080 minutes, is a week and keeps the milliseconds far from overflow.
  if (end != text.c_str() + text.size() || !std::isfinite(minutes) || minutes <= 0 || minutes > 7 * 24 * 60) {
    return false;
  }
  time = std::chrono::milliseconds(static_cast<long long>(std::llround(minutes * 60'000)));
  // Rounding can make a tiny positive time zero: 0.000001 minutes is 0.06 ms and becomes 0, which
  // is refused. Half a minute gives 30000.
  return time.count() > 0;
}

}  // namespace

// An option given twice keeps its last value, except --allowed-host, which adds to a list. --help
// and --version do not stop the walk, so a bad argument after them still gives false.
bool ParseWebOptions(const std::vector<std::string>& arguments, WebOptions& options, std::string& error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help") {
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }
    if (argument == "--anonymous") {
      options.anonymous = true;
      continue;
    }
    // This list and the chain of branches below must agree. The last branch has no test of its own
    // and reads its value as minutes, so an option added here without a branch would set the idle
    // time.
    const bool takesValue = argument == "--listen" || argument == "--lists" || argument == "--max-sessions" ||
                            argument == "--idle-minutes" || argument == "--allowed-host" ||
                            argument == "--teacher-token-file" || argument == "--max-teachers" ||
                            argument == "--store" || argument == "--server-name";
    if (!takesValue) {
      error = "unknown argument \"" + argument + "\"";
      return false;
    }
    if (i + 1 == arguments.size()) {
      error = argument + " needs a value";
      return false;
    }
    // The next argument is the value whatever it looks like: "--store --help" sets the store to
    // "--help" and shows no help. The step also keeps the loop from reading the value as an
    // option.
    const std::string& value = arguments[++i];
    bool good = true;
    if (argument == "--listen") {
      good = ParseListen(value, options);
    } else if (argument == "--lists") {
      good = !value.empty();
      options.listsFolder = value;
    } else if (argument == "--allowed-host") {
      std::string name;
      good = ParseAllowedHost(value, name);
      // What is kept is the name ParseAllowedHost gives back, not the text typed.
      if (good) options.allowedHosts.push_back(name);
    } else if (argument == "--max-sessions") {
      good = ParseInteger(value, 1, 10000, options.maxSessions);
    } else if (argument == "--teacher-token-file") {
      good = !value.empty();
      options.teacherTokenFile = value;
    } else if (argument == "--max-teachers") {
      good = ParseInteger(value, 1, 64, options.maxTeachers);
    } else if (argument == "--store") {
      good = !value.empty();
      options.store = value;
    } else if (argument == "--server-name") {
      good = IsValidServerName(value);
      options.serverName = value;
    } else {
      good = ParseMinutes(value, options.idleTime);
    }
    // The branches share this one message, so a branch has only to clear good. Some have stored
    // the bad value by then, which is why options must not be used after false.
    if (!good) {
      error = "bad value \"" + value + "\" for " + argument;
      return false;
    }
  }
  return true;
}

}  // namespace zentrivo
