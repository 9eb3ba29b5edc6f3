/*
 * Converts numbers to text and back through std::to_chars and std::from_chars, which ignore the
 * locale. The formatters write a NaN or infinity as zero. The parsers trim spaces and tabs, then
 * return nothing unless the whole remaining text is one value.
 */
#include "persistence/DecimalText.h"

#include <charconv>
#include <cmath>

namespace kestrin {

namespace {
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}
}  // namespace

std::string FormatDecimal(float value) {
  if (!std::isfinite(value)) value = 0;
  if (value == 0) value = 0;  // no "-0"
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  return std::string(buffer, result.ptr);
}

std::string FormatTwoDecimals(float value) {
  if (!std::isfinite(value)) value = 0;
  // The largest float takes 39 digits before the point, so sign and decimals still fit.
  char buffer[48];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  // A small negative such as -0.001 rounds to "-0.00".
  if (text == "-0.00") text = "0.00";
  return text;
}

std::optional<float> ParseDecimal(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  std::string copy(text);
  // Only a lone comma without a point is converted: "1,5" gives 1.5, while "1,234.5" and "1,2,3"
  // keep theirs and fail below.
  if (copy.find('.') == std::string::npos) {
    if (auto comma = copy.find(','); comma != std::string::npos && copy.find(',', comma + 1) == std::string::npos)
      copy[comma] = '.';
  }
  const char* first = copy.data();
  // from_chars accepts a minus but no leading plus.
  if (*first == '+') ++first;
  float value = 0;
  auto result = std::from_chars(first, copy.data() + copy.size(), value);
  // The end check refuses "12abc"; isfinite refuses "inf" and "nan", which from_chars accepts.
  if (result.ec != std::errc() || result.ptr != copy.data() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseBoolean(std::string_view text) {
  text = Trim(text);
  // Only the text is lowered, so word must be lower-case.
  auto equals = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
  };
  if (equals("true")) return true;
  if (equals("false")) return false;
  return std::nullopt;
}

}  // namespace kestrin
