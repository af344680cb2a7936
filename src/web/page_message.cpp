/*
 * Turns one frame from the page into a list of keys. The first byte picks the parser: 't' for
 * typed text, 'k' for a named key, 'c' for a control letter. Each parser appends to message.keys
 * and counts in message.count, which ParsePageMessage sets to zero beforehand and again on
 * failure, so a refused frame leaves no keys.
 */
#include "web/page_message.h"

#include <utility>

namespace zentrivo {

namespace {

constexpr std::array<std::pair<std::string_view, PageKey::Name>, 8> KeyNames = {{
    {"Enter", PageKey::Name::Enter},
    {"Backspace", PageKey::Name::Backspace},
    {"Escape", PageKey::Name::Escape},
    {"Left", PageKey::Name::Left},
    {"Right", PageKey::Name::Right},
    {"Home", PageKey::Name::Home},
    {"End", PageKey::Name::End},
    {"Delete", PageKey::Name::Delete},
}};

// Decodes one UTF-8 sequence at text[at]; false on a truncated, overlong or
// surrogate sequence, or one beyond U+10FFFF.
bool DecodeUtf8(std::string_view text, std::size_t& at, char32_t& codePoint) {
  // The caller must pass at below the text's size; at moves only on success.
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    ++at;
    return true;
  }
  // The lead byte gives the length and the top bits: C3 A9 starts with 3, then (3 << 6) | 0x29
  // makes U+00E9.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, minimum = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, minimum = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return false;
  }
  if (text.size() - at <= static_cast<std::size_t>(extra)) return false;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return false;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // minimum catches overlong forms: C0 80 decodes to 0, below 0x80.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
  at += static_cast<std::size_t>(extra) + 1;
  return true;
}

// Covers both control ranges and delete, so typed text cannot carry them.
bool IsControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

bool ParseText(std::string_view text, PageMessage& message) {
  if (text.empty()) return false;
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t codePoint = 0;
    if (!DecodeUtf8(text, at, codePoint) || IsControl(codePoint)) return false;
    // Tested before storing, so exactly MaxKeysPerMessage characters still pass.
    if (message.count == MaxKeysPerMessage) return false;
    message.keys[message.count++] = {PageKey::Name::None, codePoint};
  }
  return true;
}

bool ParseNamedKey(std::string_view name, PageMessage& message) {
  // Names must match exactly, upper and lower case included.
  for (const auto& [text, key] : KeyNames) {
    if (name == text) {
      message.keys[message.count++] = {key, 0};
      return true;
    }
  }
  return false;
}

bool ParseControlLetter(std::string_view letter, PageMessage& message) {
  if (letter.size() != 1) return false;
  const char c = letter[0];
  if (c < 'a' || c > 'z') return false;
  // Letters become codes 1 to 26: 'c' gives 3.
  message.keys[message.count++] = {PageKey::Name::None, static_cast<char32_t>(c - 'a' + 1)};
  return true;
}

}  // namespace

bool ParsePageMessage(std::string_view frame, PageMessage& message) {
  message.count = 0;
  if (frame.empty() || frame.size() > MaxPageMessageBytes) return false;
  const std::string_view rest = frame.substr(1);
  bool parsed = false;
  switch (frame[0]) {
    case 't': parsed = ParseText(rest, message); break;
    case 'k': parsed = ParseNamedKey(rest, message); break;
    case 'c': parsed = ParseControlLetter(rest, message); break;
    default: break;
  }
  // ParseText may have stored keys before it met a bad character.
  if (!parsed) message.count = 0;
  return parsed;
}

}  // namespace zentrivo
