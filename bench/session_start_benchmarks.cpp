// Starting one tab's session process: the time a caller spends in
// SpawnSessionProcess, the time until the session's first screen arrives,
// and the time the server's thread spends starting a whole class, asking the
// zygote and completing each start without waiting for it. Sessions are started afresh by exec first,
// then forked by the zygote (which, once started, takes every session), and
// last for a named student, whose session opens the class's store first.
//   session_start_benchmarks [--server=PATH] [--lists=DIR] [benchmark options]

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "web/session_spawn.h"
#include "web/session_wire.h"

namespace {

using namespace zentrivo;

WebServerSettings settings;
SessionStart anonymous;
SessionStart named;
bool zygoteStarted = false;

void EndSession(const SpawnedProcess& process) {
  close(process.socket);
  close(process.exitWatch);
  waitpid(process.pid, nullptr, 0);
}

// Spawned, its first screen read, and ended; returns false on a failure.
bool StartOne(benchmark::State& state, bool untilFirstScreen, const SessionStart& start) {
  SpawnedProcess process;
  std::string error;
  if (!SpawnSessionProcess(settings, process, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  if (untilFirstScreen) {
    const std::string packet = EncodeStartPacket(start);
    if (send(process.socket, packet.data(), packet.size(), MSG_NOSIGNAL) < 0) {
      state.SkipWithError("the session took no start packet");
      EndSession(process);
      return false;
    }
    std::array<char, 8192> message;
    if (recv(process.socket, message.data(), message.size(), 0) <= 0) {
      state.SkipWithError("the session sent no screen");
      EndSession(process);
      return false;
    }
  }
  state.PauseTiming();
  EndSession(process);
  // Each tab arrives at a quiet server, and takes a session from the pool.
  if (zygoteStarted) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  state.ResumeTiming();
  return true;
}

// Long enough for the zygote to fill its pool once the last tab has come.
constexpr std::chrono::milliseconds PoolRefill{600};

// False, with the reason given to state, when the zygote cannot start.
bool EnsureZygote(benchmark::State& state) {
  if (zygoteStarted) return true;
  std::string error;
  if (!StartSessionZygote(settings, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  zygoteStarted = true;
  return true;
}

void Run(benchmark::State& state, bool zygote, bool untilFirstScreen, const SessionStart& start = anonymous) {
  if (zygote && !EnsureZygote(state)) return;
  if (!zygote && zygoteStarted) {
    state.SkipWithError("the zygote already takes every session");
    return;
  }
  // Its pool filled, as at a server that has been up a while; it holds a
  // session for each of the iterations.
  if (zygote) std::this_thread::sleep_for(PoolRefill);
  for (auto _ : state) {
    if (!StartOne(state, untilFirstScreen, start)) return;
  }
}

// A class arriving at once: the server's thread asks the zygote for every
// session, then completes each as its answer comes in; the waits for the
// answers, when the thread serves other tabs, are not counted.
void BM_ZygoteClassStarts(benchmark::State& state) {
  if (!EnsureZygote(state)) return;
  std::vector<int> asked(static_cast<std::size_t>(state.range(0)));
  std::vector<SpawnedProcess> sessions(asked.size());
  std::string error = "the zygote went";
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(PoolRefill);
    state.ResumeTiming();
    for (int& socket : asked) {
      if (!AskZygoteForSession(socket)) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
    for (std::size_t i = 0; i < asked.size(); ++i) {
      state.PauseTiming();
      pollfd answer{ZygoteAnswerSocket(), POLLIN, 0};
      poll(&answer, 1, -1);
      state.ResumeTiming();
      pid_t pid = -1;
      int status = 0;
      if (TakeZygoteAnswer(pid, status) != 1 || !CompleteSpawn(asked[i], pid, status, sessions[i], error)) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
    state.PauseTiming();
    for (const auto& process : sessions) EndSession(process);
    state.ResumeTiming();
  }
}

void BM_ExecSpawnCall(benchmark::State& state) { Run(state, false, false); }
void BM_ExecFirstScreen(benchmark::State& state) { Run(state, false, true); }
void BM_ZygoteSpawnCall(benchmark::State& state) { Run(state, true, false); }
void BM_ZygoteFirstScreen(benchmark::State& state) { Run(state, true, true); }
void BM_ZygoteFirstScreenRecording(benchmark::State& state) { Run(state, true, true, named); }

// In this order: the zygote, once started, takes every session.
BENCHMARK(BM_ExecSpawnCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExecFirstScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZygoteSpawnCall)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_ZygoteFirstScreen)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_ZygoteFirstScreenRecording)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_ZygoteClassStarts)->Unit(benchmark::kMillisecond)->Arg(100)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  settings.executable = ZENTRIVO_DEFAULT_SERVER;
  settings.listsFolder = ZENTRIVO_DEFAULT_LISTS;
  settings.maxSessions = 100;  // the zygote keeps its whole pool
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--server=", 9) == 0) settings.executable = argv[i] + 9;
    if (std::strncmp(argv[i], "--lists=", 8) == 0) settings.listsFolder = argv[i] + 8;
  }
  char folder[] = "/tmp/zentrivo-session-start-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  named = {std::string(folder) + "/class.sqlite", "Bench Student"};
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return 0;
}
