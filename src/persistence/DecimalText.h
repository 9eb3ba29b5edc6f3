#pragma once
// Numbers as the database stores them in TEXT columns: "." as separator whatever the locale.
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// Shortest general form with up to 7 significant digits, no trailing zeros: 1 -> "1",
// 0.25 -> "0.25", 170 -> "170".
std::string FormatDecimal(float value);
// Exactly two decimals: 0.6 -> "0.60", 0.333 -> "0.33" (the option sliders' form).
std::string FormatTwoDecimals(float value);
// Decimal text to a 32-bit float: "0.6", "0.60", "1", "-3.5", "1e-3"; a comma written by an
// older locale-bound writer is read as the separator. Nothing for any other text.
std::optional<float> ParseDecimal(std::string_view text);
// Integer text, surrounding blanks allowed.
std::optional<int> ParseInteger(std::string_view text);
// 'true' or 'false' in any letter case.
std::optional<bool> ParseBoolean(std::string_view text);

}  // namespace kestrin
