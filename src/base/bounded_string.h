#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace zentrivo {

// A string of single-byte characters that never holds more than Capacity of
// them: every assignment and append keeps only the first characters up to the
// bound. It lives inline, so building forms and phrases never allocates.
template <std::size_t Capacity>
class BoundedString {
 public:
  static constexpr std::size_t capacity = Capacity;

  constexpr BoundedString() = default;
  constexpr BoundedString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
  constexpr BoundedString(const char* text) : BoundedString(std::string_view(text)) {}
  template <std::size_t Other>
  constexpr BoundedString(const BoundedString<Other>& other)  // NOLINT: implicit on purpose
      : BoundedString(other.view()) {}

  constexpr BoundedString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  constexpr BoundedString& operator=(const char* text) { return *this = std::string_view(text); }
  template <std::size_t Other>
  constexpr BoundedString& operator=(const BoundedString<Other>& other) {
    assign(other.view());
    return *this;
  }

  constexpr void assign(std::string_view text) {
    length_ = std::min(text.size(), Capacity);
    std::copy_n(text.data(), length_, chars_.data());
  }

  constexpr BoundedString& append(std::string_view text) {
    const std::size_t n = std::min(text.size(), Capacity - length_);
    std::copy_n(text.data(), n, chars_.data() + length_);
    length_ += n;
    return *this;
  }
  constexpr BoundedString& append(char c) {
    if (length_ < Capacity) chars_[length_++] = c;
    return *this;
  }
  constexpr BoundedString& operator+=(std::string_view text) { return append(text); }
  constexpr BoundedString& operator+=(char c) { return append(c); }
  template <std::size_t Other>
  constexpr BoundedString& operator+=(const BoundedString<Other>& other) {
    return append(other.view());
  }

  // Keeps the first n characters (no-op when already that short).
  constexpr void truncate(std::size_t n) { length_ = std::min(length_, n); }
  // The first n characters (at most Capacity) as they stand, for a writer
  // that filled them in place through operator[].
  constexpr void resize_for_overwrite(std::size_t n) { length_ = std::min(n, Capacity); }
  constexpr void clear() { length_ = 0; }
  constexpr void pop_back() {
    if (length_ > 0) --length_;
  }
  // Removes the character at a 0-based index.
  constexpr void erase(std::size_t index) {
    if (index >= length_) return;
    std::copy(chars_.begin() + index + 1, chars_.begin() + length_, chars_.begin() + index);
    --length_;
  }

  constexpr std::size_t size() const { return length_; }
  constexpr std::size_t length() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr const char* data() const { return chars_.data(); }
  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
  std::string str() const { return std::string(view()); }

  constexpr char operator[](std::size_t index) const { return chars_[index]; }
  constexpr char& operator[](std::size_t index) { return chars_[index]; }
  constexpr char back() const { return chars_[length_ - 1]; }

  // 1-based access as the rules count letter positions: a position outside the
  // word holds no letter and reads as '\0', which belongs to no letter class.
  constexpr char at1(std::ptrdiff_t position) const {
    return position >= 1 && static_cast<std::size_t>(position) <= length_ ? chars_[position - 1]
                                                                           : '\0';
  }

  constexpr const char* begin() const { return chars_.data(); }
  constexpr const char* end() const { return chars_.data() + length_; }

  friend constexpr bool operator==(const BoundedString& a, const BoundedString& b) {
    return a.view() == b.view();
  }
  friend constexpr bool operator==(const BoundedString& a, std::string_view b) {
    return a.view() == b;
  }
  friend constexpr bool operator==(const BoundedString& a, const char* b) {
    return a.view() == std::string_view(b);
  }

 private:
  std::array<char, Capacity> chars_{};
  std::size_t length_ = 0;
};

template <std::size_t Capacity>
std::ostream& operator<<(std::ostream& out, const BoundedString<Capacity>& text) {
  return out << text.view();
}

// Words: stems, forms, pronouns, modals, separable parts, typed answers.
using Word = BoundedString<15>;
// A built verb phrase.
using Phrase = BoundedString<50>;
// A rule line or a table text.
using TextLine = BoundedString<80>;

}  // namespace zentrivo

