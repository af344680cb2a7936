// A class of students arriving at zentrivo-web at once, from a compiled
// client that costs next to nothing per key, so that what it measures is the
// server's side. It does what bench/web_burst.mjs does, over the same
// protocol:
//
//   web_burst_client --server BIN --run-dir DIR --verbs FILE [--sessions 100]
//       [--workers 1] [--server-cores 0-6] [--client-cores 8-14] [--settle-ms 1000] [--trace FILE]
//       [--pause-ms 0]
//
// Prints its figures in web_burst.mjs's lines; exit status 1 when a session
// went wrong.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "web_burst_wire.h"

namespace zentrivo {
namespace {

// Milliseconds, used for two waits: for the server to announce its port, and for a student to get
// from one step of its script to the next. Each step starts the count afresh, so a whole session
// may last longer.
constexpr double kTimeoutMs = 60'000;
constexpr const char* kMenuTitle = "M A I N    M E N U";
constexpr const char* kVerbPrompt = "Please enter a verb. Return to quit.";

// Monotonic, so a change of the wall clock cannot bend a measured time. All threads read the same
// clock, which lets send times from different workers stand side by side in one trace.
double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Throws rather than exits; main catches the exception, prints its text and returns 2, while a run
// that finished with failed sessions returns 1.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

struct Options {
  std::string server, runDir, verbs, serverCores = "0-6", clientCores = "8-14";
  std::string trace;  // a file for every key's send time (ms), echo time and place in its student's script
  int sessions = 100, workers = 1, settleMs = 1000;
  double pauseMs = 0;  // before each timed key: 0 types at once, as web_burst.mjs does
};

// Arguments come strictly in pairs, a name and then its value, so the loop takes two at a time. A
// number that std::stoi or std::stod cannot read throws and ends in main like any other failure.
Options Arguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) Fail("missing value after " + name);
    const std::string value = argv[++i];
    if (name == "--server") options.server = value;
    else if (name == "--run-dir") options.runDir = value;
    else if (name == "--verbs") options.verbs = value;
    else if (name == "--sessions") options.sessions = std::stoi(value);
    else if (name == "--workers") options.workers = std::stoi(value);
    else if (name == "--server-cores") options.serverCores = value;
    else if (name == "--client-cores") options.clientCores = value;
    else if (name == "--settle-ms") options.settleMs = std::stoi(value);
    else if (name == "--trace") options.trace = value;
    else if (name == "--pause-ms") options.pauseMs = std::stod(value);
    else Fail("unknown argument " + name);
  }
  if (options.server.empty() || options.runDir.empty() || options.verbs.empty()) {
    Fail("--server, --run-dir and --verbs are required");
  }
  return options;
}

// Verbs the tutor never asks about stress: one group of vowels each (the
// same verbs, in the same order, as web_burst.mjs picks).
std::vector<std::string> OneSyllableVerbs(const std::string& path, int count) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  std::vector<std::string> verbs;
  std::string line;
  while (std::getline(in, line)) {
    // The word is what stands before a '#', or the whole line without one: find then gives npos,
    // and substr takes everything.
    std::string word = line.substr(0, line.find('#'));
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!word.empty() && blank(word.back())) word.pop_back();
    // Trailing blanks went first, then leading ones here; only after that are stars at the end
    // cut, so "walk*  # note" becomes "walk".
    word.erase(0, std::find_if_not(word.begin(), word.end(), blank) - word.begin());
    while (!word.empty() && word.back() == '*') word.pop_back();
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isalpha(c); })) {
      continue;
    }
    int groups = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const bool vowel = std::strchr("aeiouy", word[i]) != nullptr;
      // A vowel counts only where a run of vowels begins. "speak" has the one run "ea" and is
      // kept; "make" has "a" and "e", two runs, and is passed over.
      if (vowel && (i == 0 || std::strchr("aeiouy", word[i - 1]) == nullptr)) ++groups;
    }
    // A verb listed twice is taken once, in the place where it first appears, so every student
    // types a different verb.
    if (groups == 1 && std::find(verbs.begin(), verbs.end(), word) == verbs.end()) verbs.push_back(word);
  }
  if (static_cast<int>(verbs.size()) < count) {
    Fail(path + " has only " + std::to_string(verbs.size()) + " one-syllable verbs");
  }
  // The check above makes sure this only shortens the list; growing it would add empty verbs, and
  // a student's first key is verb[0].
  verbs.resize(count);
  return verbs;
}

// Reads a list in the form taskset takes: "0-2,5" sets cores 0, 1, 2 and 5. A part without a dash
// is a range of one core.
cpu_set_t CoreSet(const std::string& list) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::stringstream parts(list);
  std::string part;
  while (std::getline(parts, part, ',')) {
    const auto dash = part.find('-');
    const int first = std::stoi(part.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
    for (int core = first; core <= last; ++core) CPU_SET(core, &set);
  }
  return set;
}

// Pid 0 means the calling thread. Threads and child processes started later inherit the setting,
// so this has to run before the workers are created.
void Pin(const std::string& cores) {
  const cpu_set_t set = CoreSet(cores);
  if (sched_setaffinity(0, sizeof set, &set) != 0) Fail("cannot pin to cores " + cores + ": " + std::strerror(errno));
}

// Three bytes become four digits of six bits each, and '=' fills the places a short last group
// cannot. The single byte 0xFF gives n = 0xFF0000, whose first two digits are 63 and 48: "/w==".
// The 16-byte key of the upgrade comes out as 24 characters.
std::string Base64(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < size; i += 3) {
    const unsigned n = (bytes[i] << 16) | (i + 1 < size ? bytes[i + 1] << 8 : 0) | (i + 2 < size ? bytes[i + 2] : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < size ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < size ? kDigits[n & 63] : '=';
  }
  return out;
}

// Called for 16 and 4 bytes here. Linux fills requests of up to 256 bytes whole once its pool is
// ready, so a shorter answer is taken as a failure and not retried.
void RandomBytes(unsigned char* bytes, std::size_t size) {
  if (getrandom(bytes, size, 0) != static_cast<ssize_t>(size)) Fail("getrandom failed");
}

// What Main needs to end the server again: the pid to signal and wait for, and the read end of its
// stderr, which Main closes once the draining thread has finished.
struct Server {
  pid_t pid = -1;
  int stderrFd = -1;
  int port = 0;
};

// The server pinned to its cores with taskset, which execs it: the pid is the server's.
Server StartServer(const Options& options, const std::string& store) {
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the executed program; the copy dup2 puts on
  // descriptor 2 does not carry the flag, so stderr alone stays open there.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) Fail("pipe failed");
  const std::vector<std::string> args = {"taskset", "-c", options.serverCores, options.server, "--listen",
                                         "127.0.0.1:0", "--lists", options.runDir, "--max-sessions",
                                         std::to_string(options.sessions), "--store", store};
  // These pointers lead into the strings of args, which must stay unchanged until the exec. The
  // array is built before the fork, leaving the child little to do but redirect and exec.
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(pipeFds[1], 2);
    execvp("taskset", argv.data());
    // Reached only if the exec failed. _exit skips the parent's exit handlers and buffered output,
    // which the child holds copies of; the closing pipe then gives the parent's read its end of
    // file.
    _exit(127);
  }
  // The parent must give up its write end, or read would never report end of file when the server
  // goes, and the draining thread could not finish.
  close(pipeFds[1]);
  Server server{pid, pipeFds[0], 0};
  // Found by hand: <regex> was most of this program's compile.
  const std::string serving = "serving the tutor at http://127.0.0.1:";
  std::string text;
  const double deadline = NowMs() + kTimeoutMs;
  // Port 0 was asked for, so the system picks one and the server's own message tells which. The
  // text is collected over reads, since the message may arrive in pieces.
  while (server.port == 0) {
    char buffer[4096];
    const ssize_t got = read(server.stderrFd, buffer, sizeof buffer);
    if (got <= 0 || NowMs() > deadline) Fail("the server did not start");
    text.append(buffer, static_cast<std::size_t>(got));
    const std::size_t at = text.find(serving);
    if (at == std::string::npos) continue;
    const std::size_t digits = at + serving.size();
    const std::size_t end = text.find_first_not_of("0123456789", digits);
    if (end != std::string::npos && end > digits && text[end] == '/') server.port = std::stoi(text.substr(digits, end - digits));
  }
  return server;
}

double ServerCpuMs(pid_t pid) {
  // The first field of schedstat is time spent on the CPU, in nanoseconds. If the file cannot be
  // opened, the figure stays 0.
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  in >> nanoseconds;
  return nanoseconds / 1e6;
}

// One student's tab: its socket, its screen, and where it is in its script.
struct Student {
  // In the order a session passes through them. Each step names what the student is waiting for,
  // except kDone, which stands for success and failure alike; an entry in Results::failures tells
  // them apart.
  enum class Step { kConnecting, kUpgrading, kBanner, kMenu, kKeyOne, kPrompt, kLetter, kDone };

  std::string verb;
  int fd = -1;
  Step step = Step::kConnecting;
  std::string response;  // the upgrade's reply, until its blank line
  // Bytes not yet taken by the socket. Everything sent passes through here, so a frame only partly
  // written is finished before the next begins.
  std::string outbox;
  BurstFrameReader frames;
  BurstScreen screen;
  // Set when the connection can carry no more. It does not end the student by itself: Check first
  // looks whether the awaited text has already reached the screen.
  bool closed = false;
  // Three starting points on NowMs's clock: the opening of the connection (for the start figure),
  // the latest step (for the timeout) and the latest timed key (for its echo).
  double began = 0, waitBegan = 0, sent = 0;
  int letter = 0, promptColumn = 0, promptRow = 0;
  // Negative when no key is waiting to go.
  double keyDue = -1;  // when its next timed key goes, with --pause-ms
  char dueKey = 0;
  std::string failure;
};

struct Results {
  // The times of all keys, the menu's "1" among them; firstKeys holds that key's times a second
  // time for a line of its own.
  std::vector<double> echoes, starts;
  std::vector<double> firstKeys;  // the menu's "1", typed while the rest of the class is still starting
  std::vector<std::string> trace;  // per key: when it was sent, its echo's time, its place in the script
  std::vector<std::string> failures;
  double lagMs = 0;  // the longest wakeup: from epoll_wait's return to its last event handled
  double connectLagMs = 0;  // the same, for the wakeups that completed connections (and sent their upgrades)
};

// One worker's share of the students, all served by a single thread through one epoll set. Run
// opens every connection, then turns events into steps: Handle finishes the connecting and flushes
// output, Receive feeds bytes to the frame reader and the screen, and Check compares the screen
// with what the script awaits and sends the next key. Each student ends in Finish, which closes
// its socket. Run hands its results away by moving them, so it is called once for each object.
class Class {
 public:
  Class(int port, std::vector<std::string> verbs, double pauseMs) : port_(port), pauseMs_(pauseMs) {
    // Each student has its own allocation because epoll keeps a bare pointer to it; the address
    // stays the same when the vector of pointers, or the Class itself, is moved.
    for (auto& verb : verbs) {
      auto student = std::make_unique<Student>();
      student->verb = std::move(verb);
      students_.push_back(std::move(student));
    }
  }

  Results Run() {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) Fail("epoll_create1 failed");
    for (auto& student : students_) Open(*student);
    int left = static_cast<int>(students_.size());
    // Counted after opening, as a socket or connect that failed at once has already finished its
    // student. The comparison yields 1 for each of those.
    for (const auto& student : students_) left -= student->step == Student::Step::kDone;
    std::vector<epoll_event> events(students_.size() + 1);
    while (left > 0) {
      const int ready = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), WaitMs());
      const double woke = NowMs();
      connected_ = false;
      if (ready < 0 && errno != EINTR) Fail("epoll_wait failed");
      for (int i = 0; i < ready; ++i) {
        Student& student = *static_cast<Student*>(events[i].data.ptr);
        if (student.step == Student::Step::kDone) continue;
        Handle(student, events[i].events);
        // Takes off one if this event finished the student. Finished students are skipped above,
        // so none is counted twice.
        left -= student.step == Student::Step::kDone;
      }
      const double handled = NowMs();
      // Wakeups that completed a connection also build and send an upgrade, so their time is kept
      // apart from that of wakeups which only handled keys and screens.
      double& lag = connected_ ? results_.connectLagMs : results_.lagMs;
      if (ready > 0) lag = std::max(lag, handled - woke);
      // Runs after the lag is taken, so sending paused keys does not count in it.
      SendDueKeys();
      for (auto& student : students_) {
        // Uses the time from before SendDueKeys. Since epoll_wait sleeps 100 ms at most, a silent
        // server is noticed soon after the limit.
        if (student->step != Student::Step::kDone && handled - student->waitBegan > kTimeoutMs) {
          Finish(*student, "timed out waiting for " + Waiting(*student));
          --left;
        }
      }
    }
    close(epoll_);
    return std::move(results_);
  }

 private:
  void Open(Student& student) {
    student.began = student.waitBegan = NowMs();
    student.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (student.fd < 0) return Finish(student, std::string("socket: ") + std::strerror(errno));
    const int one = 1;
    // Without this, Nagle's algorithm could hold a small key frame back until earlier data was
    // acknowledged, and that wait would show up as echo time.
    setsockopt(student.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a non-blocking socket EINPROGRESS is the usual answer; the outcome arrives later as
    // EPOLLOUT and is read in Handle.
    if (connect(student.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
      return Finish(student, std::string("connect: ") + std::strerror(errno));
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
    event.data.ptr = &student;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, student.fd, &event);
  }

  void Handle(Student& student, std::uint32_t events) {
    if (events & EPOLLOUT) {
      if (student.step == Student::Step::kConnecting) {
        int error = 0;
        socklen_t size = sizeof error;
        // Writable means only that the attempt has ended. SO_ERROR tells how: 0 for a connection,
        // otherwise the error to report.
        getsockopt(student.fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) return Finish(student, std::string("connect: ") + std::strerror(error));
        student.step = Student::Step::kUpgrading;
        connected_ = true;
        unsigned char key[16];
        RandomBytes(key, sizeof key);
        const std::string host = "127.0.0.1:" + std::to_string(port_);
        Write(student, "GET /session?name=Student%20" + student.verb + " HTTP/1.1\r\nHost: " + host +
                           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " +
                           Base64(key, sizeof key) + "\r\nSec-WebSocket-Version: 13\r\nOrigin: http://" + host +
                           "\r\n\r\n");
      } else {
        Flush(student);
      }
    }
    // Hang-ups and errors go the same way as data: recv first gives whatever is still unread, then
    // the end or the error.
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) Receive(student);
  }

  void Receive(Student& student) {
    char buffer[65536];
    // Reads until the socket is empty, so several frames that arrived together are handled in one
    // wakeup.
    for (;;) {
      const ssize_t got = recv(student.fd, buffer, sizeof buffer, 0);
      if (got > 0) {
        std::string_view bytes(buffer, static_cast<std::size_t>(got));
        if (student.step == Student::Step::kUpgrading) {
          student.response.append(bytes);
          const auto end = student.response.find("\r\n\r\n");
          // The reply's headers may come in pieces; until the blank line is there, the bytes are
          // only collected.
          if (end == std::string::npos) continue;
          const std::string status = student.response.substr(0, student.response.find("\r\n"));
          if (status.find(" 101 ") == std::string::npos) {
            // Any status but 101 means no session will follow. Marking the connection closed lets
            // Check record the failure in its usual way.
            student.closed = true;
            return Check(student);
          }
          // What follows the blank line already belongs to the first frames. end + 4 steps over
          // "\r\n\r\n", and dropping these bytes would put the frame reader out of step.
          student.frames.Feed(std::string_view(student.response).substr(end + 4));
          student.response.clear();
          student.step = Student::Step::kBanner;
        } else {
          student.frames.Feed(bytes);
        }
        int opcode = 0;
        std::string_view payload;
        while (student.step != Student::Step::kDone && student.frames.Next(opcode, payload)) {
          if (opcode == 0x8) {
            // Opcode 8 is a close. Only the sending side is shut, and reading goes on until recv
            // reports the end, which then finishes the student.
            shutdown(student.fd, SHUT_WR);
          } else if (opcode == 0x9) {
            // A ping is answered with a pong (0xa) carrying the same payload, as WebSocket asks.
            Send(student, 0xa, payload);
          } else if (opcode == 0x2 && !payload.empty() && payload[0] == 'S') {
            student.screen.Apply(payload);
            Check(student);  // the echo's time is taken as soon as it is applied
          }
        }
        if (student.step == Student::Step::kDone) return;
        continue;
      }
      // errno means something only after a negative result, so 0, the peer's orderly end, is
      // tested first. EINTR falls through to another recv.
      if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        student.closed = true;
        return Check(student);
      }
      if (errno == EAGAIN) return;
    }
  }

  // Words for the failure messages. The default serves kLetter, where letter is still an index
  // into the verb.
  static std::string Waiting(const Student& student) {
    switch (student.step) {
      case Student::Step::kConnecting:
      case Student::Step::kUpgrading:
      case Student::Step::kBanner: return "the banner";
      case Student::Step::kMenu: return "the menu";
      case Student::Step::kKeyOne: return "the echo of 1";
      case Student::Step::kPrompt: return "item 1's verb question";
      default: return std::string("the echo of ") + student.verb[static_cast<std::size_t>(student.letter)];
    }
  }

  // Moves the student on for as long as what it waits for is on its screen.
  void Check(Student& student) {
    using Step = Student::Step;
    // Loops because one screen may satisfy several steps, and because a send inside the loop may
    // have set closed, which the next turn reports.
    for (;;) {
      const BurstScreen& screen = student.screen;
      bool seen = false;
      switch (student.step) {
        case Step::kBanner: seen = screen.Row(22).find("Press Return") != std::string::npos; break;
        case Step::kMenu: seen = screen.Row(2).find(kMenuTitle) != std::string::npos; break;
        case Step::kKeyOne: seen = screen.At(54, 23) == '1'; break;
        case Step::kPrompt: seen = screen.Row(24).find(kVerbPrompt) != std::string::npos; break;
        case Step::kLetter:
          // Each letter is looked for one cell further on: with the cursor at column 30 when the
          // prompt came, the "a" of "walk" is expected at 31.
          seen = screen.At(student.promptColumn + student.letter, student.promptRow) ==
                 static_cast<unsigned char>(student.verb[static_cast<std::size_t>(student.letter)]);
          break;
        default: break;
      }
      if (!seen) {
        if (student.closed && student.step != Step::kDone) {
          Finish(student, "the connection closed waiting for " + Waiting(student));
        }
        return;
      }
      const double now = NowMs();
      // Restarts the timeout for the next step.
      student.waitBegan = now;
      switch (student.step) {
        case Step::kBanner:
          results_.starts.push_back(now - student.began);
          student.step = Step::kMenu;
          Text(student, "kEnter");
          break;
        case Step::kMenu:
          student.step = Step::kKeyOne;
          Key(student, '1');
          break;
        case Step::kKeyOne:
          Echoed(student, now, 0);
          results_.firstKeys.push_back(now - student.sent);
          student.step = Step::kPrompt;
          Text(student, "kEnter");
          break;
        case Step::kPrompt:
          // The cursor's place is taken while the prompt waits and before any letter goes, since
          // typing moves it. All the letters' cells are counted from here.
          student.promptColumn = screen.cursorColumn;
          student.promptRow = screen.cursorRow;
          student.step = Step::kLetter;
          Key(student, student.verb[0]);
          break;
        case Step::kLetter:
          Echoed(student, now, student.letter + 1);
          // The next letter goes only after the last one's echo, so there is never more than one
          // timed key under way. After the final letter the session ends without a Return.
          if (++student.letter == static_cast<int>(student.verb.size())) return Finish(student, "");
          Key(student, student.verb[static_cast<std::size_t>(student.letter)]);
          break;
        default: return;
      }
    }
  }

  // Must be called before the next key goes, as that overwrites student.sent. Place is 0 for the
  // menu's "1" and counts the verb's letters from 1.
  void Echoed(const Student& student, double now, int place) {
    results_.echoes.push_back(now - student.sent);
    char line[96];
    std::snprintf(line, sizeof line, "%.3f\t%.3f\t%d\t%s\n", student.sent, now - student.sent, place,
                  student.verb.c_str());
    results_.trace.emplace_back(line);
  }

  // Up to 100 ms, or until the next paused key is due.
  int WaitMs() const {
    double wait = 100;
    const double now = NowMs();
    for (const auto& student : students_) {
      if (student->keyDue >= 0) wait = std::min(wait, std::max(0.0, student->keyDue - now));
    }
    // Rounded up, for epoll_wait takes whole milliseconds: a key due in 0.3 ms would otherwise
    // give 0, and the loop would spin until its time came.
    return static_cast<int>(std::ceil(wait));
  }

  void SendDueKeys() {
    const double now = NowMs();
    for (auto& student : students_) {
      if (student->keyDue < 0 || student->keyDue > now || student->step == Student::Step::kDone) continue;
      student->keyDue = -1;
      SendKey(*student, student->dueKey);
    }
  }

  // With a pause the key is only noted, and SendDueKeys sends it from the main loop. There is room
  // for one, which is enough because the script sends no second key before the first has echoed.
  void Key(Student& student, char character) {
    if (pauseMs_ > 0) {
      student.keyDue = NowMs() + pauseMs_;
      student.dueKey = character;
      return;
    }
    SendKey(student, character);
  }

  void SendKey(Student& student, char character) {
    // Taken before the frame is built, so the echo time includes masking and the send call. Key
    // names such as "kEnter" go through Text directly and are not timed.
    student.sent = NowMs();
    Text(student, std::string("t") + character);
  }

  void Text(Student& student, std::string_view text) { Send(student, 0x1, text); }

  // A masked client frame.
  void Send(Student& student, int opcode, std::string_view payload) {
    std::string frame;
    // 0x80 marks the frame as the whole message. In the next byte the same bit says that a mask
    // follows, which WebSocket requires of clients.
    frame += static_cast<char>(0x80 | opcode);
    if (payload.size() < 126) {
      frame += static_cast<char>(0x80 | payload.size());
    } else {
      // 126 announces a length in two bytes, high byte first; this form reaches to 65535. A key
      // such as "t1" takes the short one: 2 bytes of head, 4 of mask and 2 of text.
      frame += static_cast<char>(0x80 | 126);
      frame += static_cast<char>(payload.size() >> 8);
      frame += static_cast<char>(payload.size() & 0xff);
    }
    unsigned char mask[4];
    RandomBytes(mask, sizeof mask);
    frame.append(reinterpret_cast<char*>(mask), 4);
    for (std::size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    Write(student, frame);
  }

  void Write(Student& student, std::string_view bytes) {
    student.outbox.append(bytes);
    Flush(student);
  }

  void Flush(Student& student) {
    while (!student.outbox.empty()) {
      const ssize_t put = send(student.fd, student.outbox.data(), student.outbox.size(), MSG_NOSIGNAL);
      if (put < 0) {
        // The socket is full or the call was interrupted: the rest stays in outbox and goes out on
        // a later EPOLLOUT.
        if (errno == EAGAIN || errno == EINTR) break;
        student.closed = true;
        return;
      }
      student.outbox.erase(0, static_cast<std::size_t>(put));
    }
    epoll_event event{};
    // EPOLLOUT is asked for only while bytes are left. Epoll reports a writable socket on every
    // wait, so asking with nothing to send would keep the loop awake.
    event.events = EPOLLIN | EPOLLRDHUP | (student.outbox.empty() ? 0u : static_cast<std::uint32_t>(EPOLLOUT));
    event.data.ptr = &student;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, student.fd, &event);
  }

  // An empty failure means the script was completed. The socket leaves the epoll set before it is
  // closed, and fd goes back to -1.
  void Finish(Student& student, const std::string& failure) {
    if (!failure.empty()) results_.failures.push_back(student.verb + ": " + failure);
    student.step = Student::Step::kDone;
    if (student.fd >= 0) {
      epoll_ctl(epoll_, EPOLL_CTL_DEL, student.fd, nullptr);
      close(student.fd);
      student.fd = -1;
    }
  }

  int port_;
  double pauseMs_;
  int epoll_ = -1;
  bool connected_ = false;  // this wakeup completed a connection
  std::vector<std::unique_ptr<Student>> students_;
  Results results_;
};

// Takes its own copy to sort, and needs at least one value, since size() - 1 would wrap round on
// an empty list; Main checks before calling. For 100 values, 0.99 gives 98.01 and so index 98.
double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
  return values[std::min(values.size() - 1, at)];
}

std::string Ms(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", value);
  return text;
}

int Main(int argc, char** argv) {
  const Options options = Arguments(argc, argv);
  // Held between 1 and 200, whatever was asked for; the server is still started with the number
  // given.
  const int count = std::max(1, std::min(options.sessions, 200));
  const auto verbs = OneSyllableVerbs(options.verbs, count);
  // Comes before the server's fork and the worker threads. The server's process inherits these
  // cores too, until taskset moves it to its own.
  Pin(options.clientCores);
  char folderTemplate[] = "/tmp/zentrivo-burst-XXXXXX";
  if (!mkdtemp(folderTemplate)) Fail("mkdtemp failed");
  const std::string storeFolder = folderTemplate;
  Server server = StartServer(options, storeFolder + "/class.sqlite");
  // Whatever the server logs from now on is read and dropped, so it never blocks on a full pipe.
  std::thread drain([fd = server.stderrFd] {
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got == 0 || (got < 0 && errno != EINTR)) return;
    }
  });
  // A class arrives at a server that has been up a while, not as it starts.
  usleep(static_cast<useconds_t>(options.settleMs) * 1000);

  const int workerCount = std::max(1, std::min(options.workers, count));
  std::vector<Class> classes;
  for (int w = 0; w < workerCount; ++w) {
    std::vector<std::string> share;
    // Dealt out in turn: with five students and two workers, the first gets 0, 2 and 4 and the
    // second 1 and 3. No share is empty, as there are never more workers than students.
    for (int i = w; i < count; i += workerCount) share.push_back(verbs[static_cast<std::size_t>(i)]);
    classes.emplace_back(server.port, std::move(share), options.pauseMs);
  }
  std::vector<Results> results(static_cast<std::size_t>(workerCount));
  const double began = NowMs();
  {
    // Each jthread joins as this block ends, so the elapsed time covers the slowest worker and the
    // results are complete below. Each worker writes only its own slot, so no lock is needed.
    std::vector<std::jthread> threads;
    for (int w = 0; w < workerCount; ++w) {
      threads.emplace_back([&, w] { results[static_cast<std::size_t>(w)] = classes[static_cast<std::size_t>(w)].Run(); });
    }
  }
  const double elapsed = NowMs() - began;
  // Read while the server still runs, as its /proc entry goes once it has ended and been waited
  // for. The figure therefore includes its start-up and leaves out its shutdown.
  const double serverCpu = ServerCpuMs(server.pid);

  Results all;
  for (auto& part : results) {
    all.echoes.insert(all.echoes.end(), part.echoes.begin(), part.echoes.end());
    all.starts.insert(all.starts.end(), part.starts.begin(), part.starts.end());
    all.firstKeys.insert(all.firstKeys.end(), part.firstKeys.begin(), part.firstKeys.end());
    all.trace.insert(all.trace.end(), part.trace.begin(), part.trace.end());
    all.failures.insert(all.failures.end(), part.failures.begin(), part.failures.end());
    all.lagMs = std::max(all.lagMs, part.lagMs);
    all.connectLagMs = std::max(all.connectLagMs, part.connectLagMs);
  }
  if (!options.trace.empty()) {
    std::ofstream out(options.trace);
    // The lines stand worker by worker, so with several workers they are not in order of time; the
    // send time in the first column allows sorting.
    for (const auto& line : all.trace) out << line;
  }
  // The order matters: the server's end closes its stderr, which lets the draining thread see the
  // end of file and be joined, and only then is the descriptor closed and the store's folder
  // removed.
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);
  drain.join();
  close(server.stderrFd);
  std::filesystem::remove_all(storeFolder);
  const std::string exitText = WIFEXITED(status) ? std::to_string(WEXITSTATUS(status))
                                                 : "signal " + std::to_string(WTERMSIG(status));
  const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;

  std::printf("sessions:        %d at once, %d typed their verbs in item 1 (server on cores %s, %d client threads on %s)\n",
              count, count - static_cast<int>(all.failures.size()), options.serverCores.c_str(), workerCount,
              options.clientCores.c_str());
  if (!all.starts.empty()) {
    std::printf("start to banner: p50 %s, p99 %s, max %s\n", Ms(Percentile(all.starts, 0.5)).c_str(),
                Ms(Percentile(all.starts, 0.99)).c_str(),
                Ms(*std::max_element(all.starts.begin(), all.starts.end())).c_str());
  }
  if (!all.echoes.empty()) {
    std::printf("key to echo:     p50 %s, p99 %s, max %s over %zu keys\n", Ms(Percentile(all.echoes, 0.5)).c_str(),
                Ms(Percentile(all.echoes, 0.99)).c_str(),
                Ms(*std::max_element(all.echoes.begin(), all.echoes.end())).c_str(), all.echoes.size());
  }
  if (!all.firstKeys.empty()) {
    std::printf("the menu's key:  p50 %s, p99 %s over %zu keys (the first key of each session)\n",
                Ms(Percentile(all.firstKeys, 0.5)).c_str(), Ms(Percentile(all.firstKeys, 0.99)).c_str(),
                all.firstKeys.size());
  }
  std::printf("client's own lag: %s at most (the longest wakeup of a client thread, from epoll_wait's return to "
              "its last event handled; %s for those that opened connections)\n",
              Ms(all.lagMs).c_str(), Ms(all.connectLagMs).c_str());
  std::printf("wall time:       %.2f s; the server's own CPU %s; exit status %s\n", elapsed / 1000,
              Ms(serverCpu).c_str(), exitText.c_str());
  // At most ten failures are shown, but the exit status takes account of all of them, and of a
  // server that did not exit with 0.
  for (std::size_t i = 0; i < std::min<std::size_t>(all.failures.size(), 10); ++i) {
    std::printf("FAILED: %s\n", all.failures[i].c_str());
  }
  return all.failures.empty() && exitedWell ? 0 : 1;
}

}  // namespace
}  // namespace zentrivo

int main(int argc, char** argv) {
  try {
    return zentrivo::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "web_burst_client: %s\n", error.what());
    return 2;
  }
}
