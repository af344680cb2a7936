#pragma once

// A small tmpfs for a test that needs a file system of its own: a full disk,
// or one that turns read-only. It is mounted in a mount namespace of the
// test process's own, so nothing of it outlives the process, however the
// test ends. Needs the right to mount (root in CI); otherwise Mount says why
// not, for the test's skip message.

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace zentrivo::testing {

class ScratchMount {
 public:
  ScratchMount() = default;
  ~ScratchMount() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  // Mounts a tmpfs of `bytes` at the folder, which must exist. Empty when
  // done, else the reason it cannot be.
  std::string Mount(const std::filesystem::path& at, std::size_t bytes) {
    static bool privateNamespace = false;
    if (!privateNamespace) {
      if (unshare(CLONE_NEWNS) != 0) return Reason("cannot make a mount namespace of its own");
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Reason("cannot keep mounts private");
      privateNamespace = true;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) return Reason("cannot mount a tmpfs");
    at_ = at;
    mounted_ = true;
    return {};
  }

  // Empty when done, else the reason.
  std::string RemountReadOnly() {
    if (mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      return Reason("cannot remount read-only");
    }
    return {};
  }

 private:
  static std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

  std::filesystem::path at_;
  bool mounted_ = false;
};

}  // namespace zentrivo::testing
