#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillhaven {

// The character sets that the formats we read call white space. Each caller names its own:
// trimming a character another format keeps would change the text.
// XML's white space; also what surrounds an HTTP header line.
inline constexpr std::string_view kXmlWhiteSpace = " \t\r\n";
// What isspace() counts in the "C" locale: XML's set plus vertical tab and form feed.
inline constexpr std::string_view kCWhiteSpace = " \t\n\v\f\r";
// The space character alone; language files keep tabs as part of a text.
inline constexpr std::string_view kBlank = " ";

// The text without the given characters at its start, its end, or both.
std::string_view TrimStart(std::string_view text, std::string_view characters) noexcept;
std::string_view TrimEnd(std::string_view text, std::string_view characters) noexcept;
std::string_view Trim(std::string_view text, std::string_view characters) noexcept;
// The same in place, for texts too large to copy again.
void TrimInPlace(std::string& text, std::string_view characters) noexcept;
void TrimEndInPlace(std::string& text, std::string_view characters) noexcept;

// Letter case of ASCII letters only: the texts compared are keywords of file formats, and the
// user's locale must not change how they match.
char AsciiLower(char c) noexcept;
char AsciiUpper(char c) noexcept;
std::string AsciiLower(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept;
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view start) noexcept;
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view end) noexcept;
// The value of a hexadecimal digit in either letter case, or -1 for any other character.
int HexDigitValue(char c) noexcept;

// Appends the text with the five characters that mean markup in HTML (& < > " ') written as
// references, so that it shows as the same characters in a page or an attribute value.
void AppendHtmlEscaped(std::string& out, std::string_view text);

// The pieces between the separators, empty ones included; nothing for an empty text. A text that
// ends with the separator has no empty piece after it, as a file's last line break ends a line.
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

}  // namespace quillhaven
