/*
 * Turns outside text into sign-in values and back: it parses the token file, form bodies and
 * Cookie headers, and makes random ids, the Set-Cookie value and the sign-in line. No function
 * keeps state between calls. A random id goes out through TeacherSessionCookie and comes back
 * through TeacherSessionIdFromCookies, which checks its form alone; whether it names a live
 * session is for the caller to look up. A typed token comes out of ParseSignInBody and is then
 * compared by SecretsMatch.
 */
#include "web/teacher_signin.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace zentrivo {

namespace {

constexpr std::string_view HexDigits = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Closes the file whatever way ReadTeacherTokenFile leaves.
struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) close(fd);
  }
};

// Percent-decodes one form field's name or value; false on a bad escape.
bool DecodeFormText(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] != '%') {
      out += text[i];
    } else {
      // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it, while
      // "%41" has size 3 and gives "A".
      if (i + 2 >= text.size()) return false;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return true;
}

std::string_view TrimCookieBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Blank text leaves here, since the length below needs a character that is not blank. For "  a "
  // first and last are both 2, so the length is 1.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The fields of a sign-in body, the token among them.
SignInBody ParseSignInFields(std::string_view body, std::string& token) {
  // The limit counts the body as sent, before escapes shrink it.
  if (body.size() > MaxSignInBodyBytes) return SignInBody::TooLong;
  bool found = false;
  std::string name;
  std::string value;
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view field = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    if (field.empty()) continue;
    const std::size_t equals = field.find('=');
    const std::string_view rawValue = equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
    // Names are compared after decoding, so "%74oken" is a token field too. Fields that are passed
    // over are decoded as well, and a bad escape in one makes the whole body Malformed.
    if (!DecodeFormText(field.substr(0, equals), name) || !DecodeFormText(rawValue, value)) {
      return SignInBody::Malformed;
    }
    if (name != "token") continue;
    // A bare "token" without an equals sign is Malformed, but "token=" is a field with an empty
    // value and ends as NoToken.
    if (found || equals == std::string_view::npos) return SignInBody::Malformed;
    // The moved-from value can be used again because DecodeFormText clears it first.
    token = std::move(value);
    found = true;
  }
  return found && !token.empty() ? SignInBody::Token : SignInBody::NoToken;
}

}  // namespace

bool ReadTeacherTokenFile(const std::string& path, std::string& token, std::string& error) {
  token.clear();
  const std::string file = "the teacher's token file " + path;
  const std::string cannotRead = "cannot read " + file + ": ";
  const std::string tooLarge = file + " is larger than " + std::to_string(MaxTeacherTokenFileBytes) + " bytes";
  // O_NONBLOCK, so that a FIFO in its place cannot hang the server before
  // fstat refuses it.
  const FileCloser opened{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (opened.fd < 0) {
    error = cannotRead + std::strerror(errno);
    return false;
  }
  struct stat status {};
  // The open descriptor is examined, not the path, so the file checked is the file read even if
  // the path is replaced meanwhile.
  if (fstat(opened.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = file + " is not a regular file";
    return false;
  }
  if (status.st_size > static_cast<off_t>(MaxTeacherTokenFileBytes)) {
    error = tooLarge;
    return false;
  }
  // One byte more than allowed, to see a file that grew since fstat.
  std::array<char, MaxTeacherTokenFileBytes + 1> buffer{};
  std::size_t size = 0;
  while (size < buffer.size()) {
    // A read may give fewer bytes than asked, so reading goes on until end of file or a full
    // buffer. A full buffer means one byte over the limit.
    const ssize_t got = read(opened.fd, buffer.data() + size, buffer.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = cannotRead + std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > MaxTeacherTokenFileBytes) {
    error = tooLarge;
    return false;
  }
  std::string_view text(buffer.data(), size);
  // The newline goes first, since in CR LF it stands last. One of each is removed at most: a
  // second trailing newline stays and is refused as a control character below.
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  if (text.empty()) {
    error = file + " is empty";
    return false;
  }
  for (const char c : text) {
    // As unsigned, bytes from 0x80 up pass, so a token may hold UTF-8; a signed char would make
    // them negative and below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      error = file + " holds more than one line or a control character";
      return false;
    }
  }
  if (text.size() < MinTeacherTokenLength) {
    error = "the token in " + path + " is too short: it needs at least " + std::to_string(MinTeacherTokenLength) +
            " characters";
    return false;
  }
  // Set only after the last check, so token stays empty on each false return.
  token = text;
  return true;
}

std::optional<std::string> MakeRandomSecret() {
  std::array<unsigned char, RandomSecretBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    // A partly filled array is given up as a whole, so an id with fewer random bytes than promised
    // cannot leave here.
    if (got <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
  }
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    // The high half comes first: 0x3f becomes "3f", two digits even for a byte below 0x10.
    hex += HexDigits[byte >> 4];
    hex += HexDigits[byte & 0x0F];
  }
  return hex;
}

std::string TeacherSignInLine(std::string_view serverAddress, std::string_view token, std::string_view tokenFile) {
  std::string line = "zentrivo-web: teachers sign in at ";
  line += serverAddress;
  line += TeacherSignInPath;
  if (tokenFile.empty()) {
    line += " with the token ";
    line += token;
  } else {
    line += " with the token in ";
    line += tokenFile;
  }
  line += '\n';
  return line;
}

bool SecretsMatch(std::string_view given, std::string_view expected) {
  // Every byte of expected is looked at, whatever given holds.
  unsigned difference = given.size() == expected.size() ? 0U : 1U;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Bytes that given lacks count as 0. That cannot turn a short given into a match, even where
    // expected ends in zero bytes, because the differing sizes have already set difference.
    const auto g = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
    difference |= g ^ static_cast<unsigned char>(expected[i]);
  }
  return difference == 0;
}

// The id goes in as it stands, without quoting, so it must hold no semicolon or control character;
// the hex of MakeRandomSecret meets that.
std::string TeacherSessionCookie(std::string_view sessionId, long long maxAgeSeconds, bool secure) {
  std::string cookie(TeacherCookieName);
  cookie += '=';
  cookie += sessionId;
  cookie += "; Max-Age=" + std::to_string(maxAgeSeconds);
  cookie += "; Path=/teacher; HttpOnly; SameSite=Strict";
  if (secure) cookie += "; Secure";
  return cookie;
}

bool LooksLikeRandomSecret(std::string_view text) {
  if (text.size() != RandomSecretBytes * 2) return false;
  for (const char c : text) {
    // HexDigits holds lower case only, so an id in upper case is refused, though HexValue takes
    // both cases for form escapes.
    if (HexDigits.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// The view returned points into header's own text and must not be used after that text is gone.
std::optional<std::string_view> TeacherSessionIdFromCookies(std::string_view header) {
  if (header.size() > MaxCookieHeaderBytes) return std::nullopt;
  while (!header.empty()) {
    const std::size_t end = header.find(';');
    const std::string_view pair = TrimCookieBlanks(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || TrimCookieBlanks(pair.substr(0, equals)) != TeacherCookieName) continue;
    const std::string_view value = TrimCookieBlanks(pair.substr(equals + 1));
    // A cookie of the right name but the wrong form does not end the search, so it cannot hide a
    // well-formed one after it.
    if (LooksLikeRandomSecret(value)) return value;
  }
  return std::nullopt;
}

SignInBody ParseSignInBody(std::string_view body, std::string& token) {
  token.clear();
  const SignInBody result = ParseSignInFields(body, token);
  // The fields may have set token before a later one failed: "token=abc&x=%" is Malformed with
  // "abc" already stored.
  if (result != SignInBody::Token) token.clear();
  return result;
}


}  // namespace zentrivo
