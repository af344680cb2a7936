/*
 * Recognises PostgreSQL connection URIs and makes a printable copy of one with its passwords
 * blanked out. The masking walks the address once from left to right, through scheme, authority,
 * path and query parameters, and appends each piece to the result, so what is not masked keeps its
 * place and spelling. The scheme and the parameter name go through the same case-insensitive
 * prefix test.
 */
#include "progress/store_address.h"

#include <algorithm>
#include <cctype>

namespace zentrivo {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The size test must come first, as std::equal reads prefix.size() characters of text.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values other than EOF, hence the cast of a possibly
           // signed char.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

constexpr std::string_view Mask = "***";

}  // namespace

bool IsPostgresAddress(std::string_view address) {
  return StartsWithNoCase(address, "postgresql://") || StartsWithNoCase(address, "postgres://");
}

std::string MaskAddressPassword(std::string_view address) {
  if (!IsPostgresAddress(address)) return std::string(address);
  // find cannot fail here: the address has just matched a prefix that holds "://".
  const std::size_t schemeEnd = address.find("://") + 3;
  // The authority ends at the first '/', '?' or '#'; user:password@ is at its start, and the
  // last '@' in it ends the user part (a password may hold an unescaped '@').
  const std::size_t authorityEnd = std::min(address.find_first_of("/?#", schemeEnd), address.size());
  std::string masked(address.substr(0, schemeEnd));
  const std::string_view authority = address.substr(schemeEnd, authorityEnd - schemeEnd);
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view user = authority.substr(0, at);
    const std::size_t colon = user.find(':');
    // The colon stays, so "ann:pw@host" becomes "ann:***@host"; a user without a colon has no
    // password to mask.
    masked += colon == std::string_view::npos ? std::string(user) : std::string(user.substr(0, colon + 1)) + std::string(Mask);
    masked += authority.substr(at);
  } else {
    masked += authority;
  }
  // The query: each password=... parameter, whatever its case.
  std::string_view rest = address.substr(authorityEnd);
  const std::size_t question = rest.find('?');
  masked += rest.substr(0, question == std::string_view::npos ? rest.size() : question);
  if (question == std::string_view::npos) return masked;
  rest.remove_prefix(question);
  while (!rest.empty()) {
    // rest starts with '?' or '&'.
    masked.push_back(rest.front());
    rest.remove_prefix(1);
    const std::size_t end = std::min(rest.find_first_of("&#"), rest.size());
    const std::string_view parameter = rest.substr(0, end);
    if (StartsWithNoCase(parameter, "password=")) {
      masked += parameter.substr(0, 9);
      masked += Mask;
    } else {
      masked += parameter;
    }
    rest.remove_prefix(end);
    if (!rest.empty() && rest.front() == '#') {
      masked += rest;
      break;
    }
  }
  return masked;
}

}  // namespace zentrivo
