#pragma once

// The teacher's sign-in: the token that is the teacher's secret, the line
// that tells the teacher where to sign in, the session cookie and the two
// things a browser sends for it (the sign-in form, the Cookie header).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zentrivo {

constexpr std::size_t MinTeacherTokenLength = 16;
constexpr std::size_t MaxTeacherTokenFileBytes = 1024;
// 16 bytes from the kernel, 128 bits, written as 32 hex digits.
constexpr std::size_t RandomSecretBytes = 16;
constexpr std::size_t MaxSignInBodyBytes = 2048;
constexpr std::size_t MaxCookieHeaderBytes = 8192;
constexpr std::string_view TeacherCookieName = "zentrivo_teacher";
constexpr std::string_view TeacherSignInPath = "/teacher/signin";

// Reads the token from path: a regular file of at most
// MaxTeacherTokenFileBytes, one line of at least MinTeacherTokenLength
// characters without control characters; a trailing newline (or CR LF) is
// not part of it. False with a message that names the file, never its text.
[[nodiscard]] bool ReadTeacherTokenFile(const std::string& path, std::string& token, std::string& error);

// Lower-case hex of RandomSecretBytes bytes from getrandom, or nullopt when
// the kernel gives none (there is no weaker fallback).
[[nodiscard]] std::optional<std::string> MakeRandomSecret();

// The one line on stderr that tells the teacher how to sign in. The server's
// own token (tokenFile empty) is in it; a token from a file is not, since the
// teacher has it already. The token is never put in the address: an address
// ends up in the address bar, the history and proxy logs.
std::string TeacherSignInLine(std::string_view serverAddress, std::string_view token, std::string_view tokenFile);

// True when both are the same bytes; the time taken depends on the lengths
// only, never on where they differ.
[[nodiscard]] bool SecretsMatch(std::string_view given, std::string_view expected);

// The Set-Cookie value that carries a teacher's session id: HttpOnly so the
// page's scripts never see it, SameSite=Strict so no other site's page can
// make the browser send it, Path=/teacher so student routes never get it.
// secure adds Secure, for a server reached by https only: a browser keeps a
// Secure cookie from plain http nowhere, so the server's own plain http
// (loopback by default) must go without.
std::string TeacherSessionCookie(std::string_view sessionId, long long maxAgeSeconds, bool secure);

// The teacher's session id from a Cookie header: the first cookie named
// TeacherCookieName whose value has the form of a session id. Other cookies
// and stray separators are passed over; nullopt when there is none or the
// header is longer than MaxCookieHeaderBytes.
[[nodiscard]] std::optional<std::string_view> TeacherSessionIdFromCookies(std::string_view header);

// True when text has the form MakeRandomSecret gives.
[[nodiscard]] bool LooksLikeRandomSecret(std::string_view text);

enum class SignInBody { Token, TooLong, Malformed, NoToken };

// The token from an application/x-www-form-urlencoded body: one field
// "token", "+" for a blank and %XX escapes of two hex digits. Other fields
// are passed over; a second "token" field is Malformed.
[[nodiscard]] SignInBody ParseSignInBody(std::string_view body, std::string& token);

}  // namespace zentrivo
