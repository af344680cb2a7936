// libFuzzer: any bytes as a sign-in body, a Cookie header and a typed
// student name, the three things a browser sends before it is let in. Each
// must be refused or give what its reader promises.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "web/student_name.h"
#include "web/teacher_signin.h"

namespace {

std::string FormEncoded(std::string_view text) {
  constexpr std::string_view Hex = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += Hex[byte >> 4];
    out += Hex[byte & 0x0F];
  }
  return out;
}

void CheckSignInBody(std::string_view input) {
  using namespace zentrivo;
  std::string token;
  const SignInBody result = ParseSignInBody(input, token);
  if ((input.size() > MaxSignInBodyBytes) != (result == SignInBody::TooLong)) __builtin_trap();
  if (result != SignInBody::Token) {
    if (!token.empty()) __builtin_trap();
    return;
  }
  // A token is never longer than its field, and comes back whole from its
  // own form encoding.
  if (token.empty() || token.size() > input.size()) __builtin_trap();
  const std::string again = "token=" + FormEncoded(token);
  std::string decoded;
  if (again.size() <= MaxSignInBodyBytes &&
      (ParseSignInBody(again, decoded) != SignInBody::Token || decoded != token)) {
    __builtin_trap();
  }
}

void CheckCookies(std::string_view input) {
  using namespace zentrivo;
  const auto id = TeacherSessionIdFromCookies(input);
  if (!id) return;
  if (input.size() > MaxCookieHeaderBytes || !LooksLikeRandomSecret(*id)) __builtin_trap();
  if (id->data() < input.data() || id->data() + id->size() > input.data() + input.size()) __builtin_trap();
  if (input.find(TeacherCookieName) == std::string_view::npos) __builtin_trap();
}

void CheckName(std::string_view input) {
  using namespace zentrivo;
  std::string name;
  if (!CheckStudentName(input, name).empty()) {
    if (!name.empty()) __builtin_trap();
    return;
  }
  // At most two bytes a character, each either one of the ASCII ones or a
  // Latin letter's two bytes of UTF-8.
  if (name.empty() || name.size() > 2 * MaxStudentNameLength || name.front() == ' ' || name.back() == ' ') {
    __builtin_trap();
  }
  std::size_t characters = 0;
  for (std::size_t at = 0; at < name.size(); ++characters) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte >= 0x80) {
      if (byte < 0xC3 || byte > 0xC9 || at + 1 >= name.size() || (name[at + 1] & 0xC0) != 0x80) __builtin_trap();
      at += 2;
    } else {
      if (std::isalnum(byte) == 0 && std::string_view(" -.'").find(name[at]) == std::string_view::npos) __builtin_trap();
      ++at;
    }
  }
  if (characters > MaxStudentNameLength) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckSignInBody(input);
  CheckCookies(input);
  CheckName(input);
  return 0;
}
