/*
 * Turns feed markup into plain text, and plain text into the folded form that words are compared
 * in. PlainTextOfMarkup goes through the markup once from left to right: its helpers take a
 * position and answer where reading resumes or how many characters they took, and what is readable
 * goes through one PlainWriter, which settles the white space. SearchForm is a pass of its own
 * that folds letters and accents and leaves white space as it is. Both hold their state in the
 * call alone and read a malformed byte as a space.
 */
#include "app/index/search_text.h"

#include <array>

#include <libxml/HTMLparser.h>

#include "base/text.h"
#include "base/utf8.h"

namespace quillhaven {

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the text after a markup construct starting at `at` resumes, skipping quoted attribute
// values; npos when the tag never closes.
std::size_t TagEnd(std::string_view text, std::size_t at) {
  // In title="x>y" the first '>' is passed over because the quote is still open. Only the kind of
  // quote that opened a value closes it, so the other kind inside it is plain text.
  char quote = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The end of an element whose content is no text (a script, a style), just after its end tag.
std::size_t RawElementEnd(std::string_view text, std::size_t at, std::string_view name) {
  // The bound is a sum, not text.size() minus a length, because the sizes are unsigned and a text
  // shorter than the end tag would wrap around. It also keeps text[i + 1] inside the text.
  for (std::size_t i = at; i + 2 + name.size() <= text.size(); ++i) {
    if (text[i] == '<' && text[i + 1] == '/' &&
        EqualsIgnoringAsciiCase(text.substr(i + 2, name.size()), name)) {
      const std::size_t end = TagEnd(text, i + 2 + name.size());
      return end == std::string_view::npos ? text.size() : end;
    }
  }
  return text.size();
}

// Where the text resumes after the start tag that ends at `tagEnd`: after the whole element for
// a script or a style, whose content is no text; else at `tagEnd`.
std::size_t AfterRawContent(std::string_view markup, std::size_t nameAt, std::size_t tagEnd) {
  for (const std::string_view raw : {std::string_view("script"), std::string_view("style")}) {
    const std::size_t after = nameAt + raw.size();
    // The character after the name must be no letter, so a tag named "styled" is not taken for
    // "style" and keeps its content.
    if (after <= markup.size() && EqualsIgnoringAsciiCase(markup.substr(nameAt, raw.size()), raw) &&
        (after == markup.size() || !IsAsciiLetter(markup[after]))) {
      return RawElementEnd(markup, tagEnd, raw);
    }
  }
  return tagEnd;
}

// White space is only noted here and written before the next character. A run thus becomes one
// space, and space at the start or end is never written: "  a  b " gives "a b".
class PlainWriter {
 public:
  explicit PlainWriter(std::size_t expected) { m_text.reserve(expected); }

  void Space() { m_pendingSpace = !m_text.empty(); }
  void Character(char32_t codePoint) {
    if (codePoint == U' ' || codePoint == U'\t' || codePoint == U'\n' || codePoint == U'\r' ||
        codePoint == U'\f' || codePoint == 0xA0) {
      Space();
      return;
    }
    if (codePoint == 0) {
      return;
    }
    Flush();
    AppendUtf8(m_text, codePoint);
  }
  // Text taken as it stands: its characters, malformed bytes as spaces.
  void Characters(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      const Utf8Sequence sequence = DecodeUtf8(text.substr(i));
      if (sequence.length == 0) {
        Space();
        ++i;
        continue;
      }
      Character(sequence.codePoint);
      i += sequence.length;
    }
  }
  std::string Take() { return std::move(m_text); }

 private:
  void Flush() {
    if (m_pendingSpace) {
      m_text += ' ';
      m_pendingSpace = false;
    }
  }

  std::string m_text;
  bool m_pendingSpace = false;
};

// Decodes the reference at text[at] == '&'; the characters it took, or 0 when it is none.
std::size_t DecodeReference(std::string_view text, std::size_t at, PlainWriter& out) {
  constexpr std::size_t kLongestName = 32;
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) {
      ++i;
    }
    char32_t value = 0;
    const std::size_t digitsStart = i;
    while (i < text.size() && (hex ? HexDigitValue(text[i]) >= 0 : IsAsciiDigit(text[i]))) {
      // Once the value is past 0x10FFFF, further digits are taken but not added. The largest
      // result is 0x10FFFF * 16 + 15, which fits 32 bits, so a long run of digits cannot wrap
      // around into a valid character.
      if (value <= 0x10FFFF) {
        value = value * (hex ? 16 : 10) +
                static_cast<char32_t>(hex ? HexDigitValue(text[i]) : text[i] - '0');
      }
      ++i;
    }
    if (i == digitsStart) {
      return 0;
    }
    if (i < text.size() && text[i] == ';') {
      ++i;
    }
    // Out of range and surrogates become U+FFFD as HTML says.
    out.Character(value);
    return i - at;
  }
  const std::size_t nameStart = i;
  while (i < text.size() && i - nameStart < kLongestName &&
         (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]))) {
    ++i;
  }
  // A name needs its semicolon, unlike a number, so "a=1&copy=2" stays as it is.
  if (i == nameStart || i >= text.size() || text[i] != ';') {
    return 0;
  }
  // htmlEntityLookup reads up to a terminating zero, which a string_view need not have, hence the
  // copy.
  const std::string name(text.substr(nameStart, i - nameStart));
  const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
  if (entity == nullptr) {
    return 0;
  }
  out.Character(static_cast<char32_t>(entity->value));
  return i + 1 - at;
}

// A letter and a combining accent as the one letter Latin-1 has for both.
struct Composition {
  char32_t base;
  char32_t mark;
  char32_t composed;
};
constexpr std::array kCompositions = {
    Composition{U'A', 0x300, 0xC0}, Composition{U'A', 0x301, 0xC1}, Composition{U'A', 0x302, 0xC2},
    Composition{U'A', 0x303, 0xC3}, Composition{U'A', 0x308, 0xC4}, Composition{U'A', 0x30A, 0xC5},
    Composition{U'C', 0x327, 0xC7}, Composition{U'E', 0x300, 0xC8}, Composition{U'E', 0x301, 0xC9},
    Composition{U'E', 0x302, 0xCA}, Composition{U'E', 0x308, 0xCB}, Composition{U'I', 0x300, 0xCC},
    Composition{U'I', 0x301, 0xCD}, Composition{U'I', 0x302, 0xCE}, Composition{U'I', 0x308, 0xCF},
    Composition{U'N', 0x303, 0xD1}, Composition{U'O', 0x300, 0xD2}, Composition{U'O', 0x301, 0xD3},
    Composition{U'O', 0x302, 0xD4}, Composition{U'O', 0x303, 0xD5}, Composition{U'O', 0x308, 0xD6},
    Composition{U'U', 0x300, 0xD9}, Composition{U'U', 0x301, 0xDA}, Composition{U'U', 0x302, 0xDB},
    Composition{U'U', 0x308, 0xDC}, Composition{U'Y', 0x301, 0xDD}, Composition{U'Y', 0x308, 0x178},
};

// The composed letter, or 0. Both letter cases: the small letters lie 0x20 above the capitals.
char32_t Compose(char32_t base, char32_t mark) {
  const bool small = base >= U'a' && base <= U'z';
  const char32_t capital = small ? base - 0x20 : base;
  for (const Composition& entry : kCompositions) {
    if (entry.base == capital && entry.mark == mark) {
      if (!small) {
        return entry.composed;
      }
      // 'e' with 0x301 finds 0xC9 and gives 0xE9. 0x178 is the exception, as its small letter is
      // 0xFF.
      return entry.composed == 0x178 ? char32_t{0xFF} : entry.composed + 0x20;
    }
  }
  return 0;
}

char32_t Lowered(char32_t c) {
  // 0xD7 lies among the capitals but is the multiplication sign; adding 0x20 would turn it into
  // the division sign.
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
    return c + 0x20;
  }
  if (c == 0x178) {
    return 0xFF;
  }
  return c;
}

}  // namespace

std::string PlainTextOfMarkup(std::string_view markup) {
  PlainWriter out(markup.size());
  std::size_t i = 0;
  while (i < markup.size()) {
    const char c = markup[i];
    if (c == '<') {
      const std::string_view rest = markup.substr(i);
      // Comments and CDATA come before the general test, which also accepts "<!" and would stop at
      // the first '>' inside them.
      if (rest.starts_with("<!--")) {
        const std::size_t close = markup.find("-->", i + 4);
        i = close == std::string_view::npos ? markup.size() : close + 3;
        out.Space();
        continue;
      }
      if (rest.starts_with("<![CDATA[")) {
        const std::size_t close = markup.find("]]>", i + 9);
        const std::size_t end = close == std::string_view::npos ? markup.size() : close;
        out.Characters(markup.substr(i + 9, end - i - 9));
        i = close == std::string_view::npos ? markup.size() : close + 3;
        continue;
      }
      const bool closing = rest.size() > 1 && rest[1] == '/';
      const std::size_t nameAt = closing ? 2 : 1;
      // A '<' counts as markup only before a letter, '!', '?' or a slash and a letter, so "a < b"
      // and "<3" keep it.
      const bool tag = rest.size() > nameAt && (IsAsciiLetter(rest[nameAt]) ||
                                                (!closing && (rest[1] == '!' || rest[1] == '?')));
      if (!tag) {
        out.Character(U'<');
        ++i;
        continue;
      }
      const std::size_t end = TagEnd(markup, i + 1);
      if (end == std::string_view::npos) {
        // An unclosed tag at the end is cut markup, not text.
        break;
      }
      out.Space();
      i = closing ? end : AfterRawContent(markup, i + 1, end);
      continue;
    }
    if (c == '&') {
      const std::size_t taken = DecodeReference(markup, i, out);
      // What a reference decodes to is not read again: "&amp;lt;" takes five characters, writes
      // '&', and "lt;" follows as plain text.
      if (taken > 0) {
        i += taken;
        continue;
      }
    }
    const Utf8Sequence sequence = DecodeUtf8(markup.substr(i));
    if (sequence.length == 0) {
      out.Space();
      ++i;
      continue;
    }
    out.Character(sequence.codePoint);
    i += sequence.length;
  }
  return out.Take();
}

std::string SearchForm(std::string_view text) {
  std::string form;
  form.reserve(text.size());
  // Where the last letter starts in `form`, so that an accent after it can join it.
  std::size_t lastAt = std::string::npos;
  char32_t last = 0;
  const auto append = [&](char32_t c) {
    lastAt = form.size();
    last = c;
    if (c < 0x80) {
      form += static_cast<char>(c);
    } else {
      AppendUtf8(form, c);
    }
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t c = byte;
    if (byte < 0x80) {
      ++i;
    } else {
      const Utf8Sequence sequence = DecodeUtf8(text.substr(i));
      if (sequence.length == 0) {
        append(U' ');
        ++i;
        continue;
      }
      c = sequence.codePoint;
      i += sequence.length;
      if (c == 0xDF || c == 0x1E9E) {
        form += "ss";
        // This path goes around append, so the position and the letter are set by hand; they name
        // the second 's'.
        lastAt = form.size() - 1;
        last = U's';
        continue;
      }
      // Accents are never ASCII, so only this branch looks for them. For "E" and 0x301, last is
      // already 'e': form is cut back to where it starts and 0xE9 is written instead. That letter
      // is then the last one, and a second accent finds no entry for it and is appended.
      if (lastAt != std::string::npos) {
        if (const char32_t composed = Compose(last, c); composed != 0) {
          form.resize(lastAt);
          append(Lowered(composed));
          continue;
        }
      }
    }
    append(Lowered(c));
  }
  return form;
}

}  // namespace quillhaven
