#pragma once
// The one reading of numbers typed by people (command lines, UI scripts): decimal digits with
// an optional leading minus and, for decimals, one point. No spaces, plus signs, hexadecimal,
// exponents, "inf" or "nan"; a value outside [low, high] is refused like any other text.
#include <cstdint>
#include <optional>
#include <string>

namespace kestrin {

std::optional<int64_t> ParseWholeNumber(const std::string& text, int64_t low, int64_t high);
std::optional<double> ParseDecimalNumber(const std::string& text, double low, double high);

}  // namespace kestrin
