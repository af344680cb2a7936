// Starting one tab's session process, as the server does: the time the
// server's thread spends in SpawnSessionProcess, and the time until the
// session's first screen arrives. Sessions are started afresh by exec first,
// then forked by the zygote (which, once started, takes every session).
//   session_start_benchmarks [--server=PATH] [--lists=DIR] [benchmark options]

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "web/session_spawn.h"

namespace {

using namespace zentrivo;

WebServerSettings settings;

void EndSession(const SpawnedProcess& process) {
  close(process.socket);
  close(process.exitWatch);
  waitpid(process.pid, nullptr, 0);
}

// Spawned, its first screen read, and ended; returns false on a failure.
bool StartOne(benchmark::State& state, bool untilFirstScreen) {
  SpawnedProcess process;
  std::string error;
  if (!SpawnSessionProcess(settings, process, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  if (untilFirstScreen) {
    std::array<char, 8192> message;
    if (recv(process.socket, message.data(), message.size(), 0) <= 0) {
      state.SkipWithError("the session sent no screen");
      EndSession(process);
      return false;
    }
  }
  state.PauseTiming();
  EndSession(process);
  state.ResumeTiming();
  return true;
}

void Run(benchmark::State& state, bool zygote, bool untilFirstScreen) {
  static bool zygoteStarted = false;
  if (zygote && !zygoteStarted) {
    std::string error;
    if (!StartSessionZygote(settings, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    zygoteStarted = true;
  }
  if (!zygote && zygoteStarted) {
    state.SkipWithError("the zygote already takes every session");
    return;
  }
  for (auto _ : state) {
    if (!StartOne(state, untilFirstScreen)) return;
  }
}

void BM_ExecSpawnCall(benchmark::State& state) { Run(state, false, false); }
void BM_ExecFirstScreen(benchmark::State& state) { Run(state, false, true); }
void BM_ZygoteSpawnCall(benchmark::State& state) { Run(state, true, false); }
void BM_ZygoteFirstScreen(benchmark::State& state) { Run(state, true, true); }

// In this order: the zygote, once started, takes every session.
BENCHMARK(BM_ExecSpawnCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExecFirstScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZygoteSpawnCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZygoteFirstScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  settings.executable = ZENTRIVO_DEFAULT_SERVER;
  settings.listsFolder = ZENTRIVO_DEFAULT_LISTS;
  settings.maxSessions = 100;  // the zygote keeps its whole pool
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--server=", 9) == 0) settings.executable = argv[i] + 9;
    if (std::strncmp(argv[i], "--lists=", 8) == 0) settings.listsFolder = argv[i] + 8;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
