#include "fetch/json_repair.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <system_error>

#include "base/text.h"
#include "base/utf8.h"

namespace quillhaven {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementEscape = "\\uFFFD";
// The shortest text that reads back as DBL_MAX, so a second mending leaves it alone.
constexpr std::string_view kLargestDouble = "1.7976931348623157e308";
// Exponents beyond this say no more about the size of a number than this one does.
constexpr long kExponentCap = 1000000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsNumberCharacter(char c) {
  return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The digits at the start of text; their count.
std::size_t DigitRun(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && IsDigit(text[end])) {
    ++end;
  }
  return end - from;
}

// The decimal magnitude of a number of JSON's grammar (the power of ten just above its first
// significant digit: 1 for "5", 309 for "1e308", -2 for "0.005"); nothing when the text is no JSON
// number or its value is 0.
std::optional<long> DecimalMagnitude(std::string_view number) {
  std::size_t at = number.starts_with('-') ? 1 : 0;
  const std::size_t integerDigits = DigitRun(number, at);
  if (integerDigits == 0 || (integerDigits > 1 && number[at] == '0')) {
    return std::nullopt;
  }
  const std::string_view integer = number.substr(at, integerDigits);
  at += integerDigits;
  std::string_view fraction;
  if (at < number.size() && number[at] == '.') {
    const std::size_t fractionDigits = DigitRun(number, at + 1);
    if (fractionDigits == 0) {
      return std::nullopt;
    }
    fraction = number.substr(at + 1, fractionDigits);
    at += 1 + fractionDigits;
  }
  long exponent = 0;
  if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
    ++at;
    const bool negative = at < number.size() && number[at] == '-';
    if (at < number.size() && (number[at] == '-' || number[at] == '+')) {
      ++at;
    }
    const std::size_t exponentDigits = DigitRun(number, at);
    if (exponentDigits == 0) {
      return std::nullopt;
    }
    for (const char digit : number.substr(at, exponentDigits)) {
      exponent = std::min(exponent * 10 + (digit - '0'), kExponentCap);
    }
    exponent = negative ? -exponent : exponent;
    at += exponentDigits;
  }
  if (at != number.size()) {
    return std::nullopt;
  }
  if (integer != "0") {
    return static_cast<long>(integer.size()) + exponent;
  }
  const std::size_t firstSignificant = fraction.find_first_not_of('0');
  if (firstSignificant == std::string_view::npos) {
    return std::nullopt;
  }
  return exponent - static_cast<long>(firstSignificant);
}

// A number too large for a double fails the whole parse; one too small reads as 0 and may stay.
void AppendNumber(std::string& out, std::string_view number) {
  const std::optional<long> magnitude = DecimalMagnitude(number);
  if (magnitude && *magnitude > 0) {
    double value = 0;
    const std::from_chars_result read =
        std::from_chars(number.data(), number.data() + number.size(), value);
    if (read.ec == std::errc::result_out_of_range) {
      if (number.starts_with('-')) {
        out += '-';
      }
      out += kLargestDouble;
      return;
    }
  }
  out += number;
}

// The code unit of the four hexadecimal digits at the start of text.
std::optional<char32_t> CodeUnit(std::string_view text) {
  if (text.size() < 4) {
    return std::nullopt;
  }
  char32_t unit = 0;
  for (const char c : text.substr(0, 4)) {
    const int digit = HexDigitValue(c);
    if (digit < 0) {
      return std::nullopt;
    }
    unit = unit * 16 + static_cast<char32_t>(digit);
  }
  return unit;
}

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Appends the escape at the start of text (its first byte the backslash) and says how many bytes
// it took.
std::size_t AppendEscape(std::string& out, std::string_view text) {
  if (text.size() >= 2 && std::string_view("\"\\/bfnrt").find(text[1]) != std::string_view::npos) {
    out += text.substr(0, 2);
    return 2;
  }
  const std::optional<char32_t> unit =
      text.size() >= 2 && text[1] == 'u' ? CodeUnit(text.substr(2)) : std::nullopt;
  if (!unit) {
    // Not an escape: the backslash is a character of the text.
    out += "\\\\";
    return 1;
  }
  if (IsHighSurrogate(*unit)) {
    const std::string_view next = text.substr(6);
    if (next.starts_with("\\u")) {
      if (const std::optional<char32_t> low = CodeUnit(next.substr(2));
          low && IsLowSurrogate(*low)) {
        out += text.substr(0, 12);
        return 12;
      }
    }
    out += kReplacementEscape;
    return 6;
  }
  if (IsLowSurrogate(*unit)) {
    out += kReplacementEscape;
    return 6;
  }
  out += text.substr(0, 6);
  return 6;
}

}  // namespace

std::string MendJsonText(std::string_view document) {
  std::string out;
  out.reserve(document.size());
  bool inString = false;
  std::size_t at = 0;
  while (at < document.size()) {
    const char c = document[at];
    if (static_cast<unsigned char>(c) >= 0x80) {
      const std::size_t length = DecodeUtf8(document.substr(at)).length;
      if (length == 0) {
        out += kReplacementCharacter;
        ++at;
      } else {
        out += document.substr(at, length);
        at += length;
      }
    } else if (!inString && c == '\0') {
      // The parser takes a NUL byte for the end of the document and reads nothing after it.
      break;
    } else if (!inString && (c == '-' || IsDigit(c))) {
      std::size_t end = at + 1;
      while (end < document.size() && IsNumberCharacter(document[end])) {
        ++end;
      }
      AppendNumber(out, document.substr(at, end - at));
      at = end;
    } else if (inString && c == '\\') {
      at += AppendEscape(out, document.substr(at));
    } else if (inString && static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
      ++at;
    } else {
      if (c == '"') {
        inString = !inString;
      }
      out += c;
      ++at;
    }
  }
  return out;
}

}  // namespace quillhaven
