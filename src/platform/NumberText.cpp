/*
 * Checks the whole form of a text before converting it, so the library parsers never get the
 * looser forms they would accept. Wrong form, overflow and a value out of range all return
 * nullopt, so callers cannot tell them apart.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kestrin {

namespace {
bool Digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<int64_t> ParseWholeNumber(const std::string& text, int64_t low, int64_t high) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  // Refuses both an empty text and a lone minus.
  if (i == text.size()) return std::nullopt;
  for (size_t j = i; j < text.size(); ++j)
    if (!Digit(text[j])) return std::nullopt;
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;  // beyond 64 bits
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> ParseDecimalNumber(const std::string& text, double low, double high) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t digits = 0, points = 0;
  for (size_t j = i; j < text.size(); ++j) {
    if (Digit(text[j]))
      ++digits;
    else if (text[j] == '.' && ++points == 1)
      continue;
    else
      return std::nullopt;
  }
  // Digits may stand on either side of the point: "5." and ".5" pass, while "." and "-." stop
  // here.
  if (digits == 0) return std::nullopt;
  // strtod reads exactly this form the same everywhere; the checks above keep out the rest.
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // A long run of digits can overflow to infinity, which is refused even if high is infinite.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace kestrin
