/*
 * Turns date texts of several shapes into DateTime values and back into text. A value is a day
 * count with a fraction, and sums and comparisons go through whole seconds. ItemDateText runs the
 * path for a raw text: NormaliseDate strips zones and other extras, ParseDate tries four forms in
 * a fixed order, each over a fresh Scanner, FromParts checks the ranges, and FormatDate writes the
 * result. Zones are dropped, not applied: 10:00 -0500 stays 10:00.
 */
#include "feeds/dates.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "base/text.h"

namespace quillhaven {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// The years of the classic day-count date type.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

// Proleptic Gregorian day number (1970-01-01 is 0), counted in 400-year eras from 1 March so that
// the leap day falls last. Pure arithmetic: no C library time zone conversion can shift it.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // January and February count as months 10 and 11 of the year before. So 1 January 1970 becomes
  // year 1969: era 4, year 369 of it, day 306 of that year, day 135080 of the era; 4 * 146097 +
  // 135080 - 719468 is 0.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
  // era -1 and year 399 of it, never a negative yearOfEra.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March, 31
  // for April, 61 for May.
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

// The inverse of DaysFromCivil, with the same era and the same year starting in March.
constexpr CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // The divisions take out the leap days before dividing by 365. Day 1460 is the leap day that
  // ends year 3: 1460 - 1 gives 3, where a plain 1460 / 365 would already give 4.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Undoes the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157 / 153
  // = 1, which is 1 April.
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Day 0 of the value is 30 December 1899.
constexpr std::int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);
constexpr std::int64_t kFirstDay = DaysFromCivil(kMinYear, 1, 1) - kEpochOffset;
// The end is exclusive: it is 1 January 10000, so every second of 31 December 9999 is still in
// range.
constexpr std::int64_t kEndDay = DaysFromCivil(kMaxYear + 1, 1, 1) - kEpochOffset;

constexpr bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table unchecked, so callers must have made sure that it is 1 to 12.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// A day count to whole seconds; rounding to the nearest second absorbs the error of the binary
// fraction so that every value built from parts gives the same parts back.
std::optional<std::int64_t> TotalSeconds(double days) {
  // NaN and infinity have no meaningful rounding, and the bound keeps the product near 8.64e12 at
  // most, well inside 64 bits and exact as a double.
  if (!std::isfinite(days) || std::fabs(days) > 1.0e8) {
    return std::nullopt;
  }
  return std::llround(days * static_cast<double>(kSecondsPerDay));
}

// One canonical double per second, so that equal times compare equal however they were reached.
DateTime FromTotalSeconds(std::int64_t seconds) {
  std::int64_t day = seconds / kSecondsPerDay;
  std::int64_t secondOfDay = seconds % kSecondsPerDay;
  // The remainder of a negative count is negative. One second before day 0 is -1: day 0 with
  // second -1 becomes day -1 with second 86399.
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --day;
  }
  if (day < kFirstDay || day >= kEndDay) {
    return DateTime::Invalid();
  }
  return DateTime::FromDays(static_cast<double>(day) +
                            static_cast<double>(secondOfDay) / static_cast<double>(kSecondsPerDay));
}

bool IsSpace(char c) {
  return kCWhiteSpace.find(c) != std::string_view::npos;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Replaces every non-overlapping occurrence, scanning left to right once.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern is found at every position without moving start on, so the loop would never
  // end.
  if (from.empty()) {
    return;
  }
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t found = text.find(from); found != std::string::npos;
       found = text.find(from, start)) {
    result.append(text, start, found - start);
    result.append(to);
    // The search goes on behind the match in the old text, so inserted text is not scanned again.
    start = found + from.size();
  }
  result.append(text, start, std::string::npos);
  text = std::move(result);
}

// Cuts a trailing zone offset such as -0500 or +05:00: the last sign with exactly 5 or 6
// characters from it to the end.
void CutOffset(std::string& text, char sign) {
  const std::size_t position = text.rfind(sign);
  if (position == std::string::npos) {
    return;
  }
  const std::size_t length = text.size() - position;
  if (length == 5 || length == 6) {
    text.erase(position);
    TrimEndInPlace(text, kCWhiteSpace);
  }
}

// A small reader over the date text; every method leaves the position unchanged on failure.
class Scanner {
 public:
  // Keeps only a view: the text must outlive the scanner.
  explicit Scanner(std::string_view text) : m_text(text) {}

  bool AtEnd() const { return m_position >= m_text.size(); }
  char Peek() const { return AtEnd() ? '\0' : m_text[m_position]; }

  // Ignores ASCII case, because ParseDate also gets texts that have not been through
  // NormaliseDate; "t" and "z" then work like "T" and "Z".
  bool Accept(char c) {
    if (AtEnd() || AsciiUpper(m_text[m_position]) != AsciiUpper(c)) {
      return false;
    }
    ++m_position;
    return true;
  }

  // Skips white space; tells whether there was any.
  bool SkipSpace() {
    const std::size_t start = m_position;
    while (!AtEnd() && IsSpace(m_text[m_position])) {
      ++m_position;
    }
    return m_position > start;
  }

  // A run of digits whose length lies in [minDigits, maxDigits]; a longer run is no match.
  std::optional<int> Number(std::size_t minDigits, std::size_t maxDigits, std::size_t* digits) {
    // Measures the whole run before converting, so 20050 is refused rather than read as 2005 and a
    // stray 0. Callers ask for at most four digits, which keeps the value far from overflowing.
    std::size_t end = m_position;
    while (end < m_text.size() && IsDigit(m_text[end])) {
      ++end;
    }
    const std::size_t count = end - m_position;
    if (count < minDigits || count > maxDigits) {
      return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = m_position; i < end; ++i) {
      value = value * 10 + (m_text[i] - '0');
    }
    m_position = end;
    if (digits != nullptr) {
      *digits = count;
    }
    return value;
  }
  std::optional<int> Number(std::size_t minDigits, std::size_t maxDigits) {
    return Number(minDigits, maxDigits, nullptr);
  }

  // A run of letters, upper-cased.
  std::string Word() {
    // The result is empty when no letter stands here; the month and day name lookups then find
    // nothing.
    std::string word;
    while (!AtEnd() && IsLetter(m_text[m_position])) {
      word.push_back(AsciiUpper(m_text[m_position]));
      ++m_position;
    }
    return word;
  }

  std::size_t Position() const { return m_position; }
  void Rewind(std::size_t position) { m_position = position; }

 private:
  std::string_view m_text;
  std::size_t m_position = 0;
};

// The zeros matter: a date without a time keeps them and means midnight.
struct Fields {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Matches upper case only, which is what Scanner::Word delivers.
std::optional<int> MonthFromName(std::string_view upperName) {
  struct MonthName {
    std::string_view shortName;
    std::string_view longName;
  };
  constexpr std::array<MonthName, 12> kMonths = {{{"JAN", "JANUARY"},
                                                  {"FEB", "FEBRUARY"},
                                                  {"MAR", "MARCH"},
                                                  {"APR", "APRIL"},
                                                  {"MAY", "MAY"},
                                                  {"JUN", "JUNE"},
                                                  {"JUL", "JULY"},
                                                  {"AUG", "AUGUST"},
                                                  {"SEP", "SEPTEMBER"},
                                                  {"OCT", "OCTOBER"},
                                                  {"NOV", "NOVEMBER"},
                                                  {"DEC", "DECEMBER"}}};
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (upperName == kMonths[i].shortName || upperName == kMonths[i].longName) {
      return static_cast<int>(i) + 1;
    }
  }
  if (upperName == "SEPT") {
    return 9;
  }
  return std::nullopt;
}

bool IsDayName(std::string_view upperName) {
  constexpr std::array<std::string_view, 16> kDays = {
      "MON", "TUE",    "TUES",    "WED",       "THU",      "THURS",  "FRI",      "SAT",
      "SUN", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};
  for (std::string_view day : kDays) {
    if (upperName == day) {
      return true;
    }
  }
  return false;
}

// Two-digit years: 00-49 are this century, 50-99 the last.
std::optional<int> Year(Scanner& in) {
  std::size_t digits = 0;
  const std::optional<int> year = in.Number(2, 4, &digits);
  if (!year) {
    return std::nullopt;
  }
  // Number lets three digits through as well; they match neither case below and are refused.
  if (digits == 4) {
    return year;
  }
  if (digits == 2) {
    return *year < 50 ? 2000 + *year : 1900 + *year;
  }
  return std::nullopt;
}

// The optional time after a date, an optional Z, then the end of the text. allowT admits the
// ISO 8601 "T" between date and time.
bool TimeAndEnd(Scanner& in, bool allowT, Fields& fields) {
  // Remembers whether a blank was seen, because a time must not follow the date directly: it needs
  // a blank or, where allowed, the "T".
  bool separated = in.SkipSpace();
  if (in.AtEnd()) {
    return true;
  }
  if (in.Accept('Z')) {
    in.SkipSpace();
    return in.AtEnd();
  }
  if (!separated && allowT) {
    separated = in.Accept('T');
  }
  if (!separated) {
    return false;
  }
  const std::optional<int> hour = in.Number(1, 2);
  if (!hour || !in.Accept(':')) {
    return false;
  }
  const std::optional<int> minute = in.Number(2, 2);
  if (!minute) {
    return false;
  }
  fields.hour = *hour;
  fields.minute = *minute;
  if (in.Accept(':')) {
    const std::optional<int> second = in.Number(2, 2);
    if (!second) {
      return false;
    }
    fields.second = *second;
  }
  // Only blanks and one Z may follow the time. A fraction or "PM" fails here, unless NormaliseDate
  // has cut it off before.
  in.SkipSpace();
  in.Accept('Z');
  in.SkipSpace();
  return in.AtEnd();
}

// 2005-01-02, 2005/01/02, each with an optional time after a blank or a "T".
bool YearFirst(Scanner& in, Fields& fields) {
  // Exactly four digits, so that a text starting with a day fails at once and is left to the other
  // forms.
  const std::optional<int> year = in.Number(4, 4);
  if (!year) {
    return false;
  }
  const char separator = in.Peek();
  if (separator != '-' && separator != '/') {
    return false;
  }
  // The same separator is required again after the month: 2005-01/02 is no match.
  in.Accept(separator);
  const std::optional<int> month = in.Number(1, 2);
  if (!month || !in.Accept(separator)) {
    return false;
  }
  const std::optional<int> day = in.Number(1, 2);
  if (!day) {
    return false;
  }
  fields.year = *year;
  fields.month = *month;
  fields.day = *day;
  return TimeAndEnd(in, true, fields);
}

// 14.12.2026, the German shape the browser history is stored in.
bool DayDotMonth(Scanner& in, Fields& fields) {
  const std::optional<int> day = in.Number(1, 2);
  if (!day || !in.Accept('.')) {
    return false;
  }
  const std::optional<int> month = in.Number(1, 2);
  if (!month || !in.Accept('.')) {
    return false;
  }
  const std::optional<int> year = Year(in);
  if (!year) {
    return false;
  }
  fields.year = *year;
  fields.month = *month;
  fields.day = *day;
  return TimeAndEnd(in, false, fields);
}

// A blank run or a single "-" between the parts of 02 JAN 2005 and 02-Jan-2005.
bool PartSeparator(Scanner& in) {
  // One or the other, not both: in "02 - JAN" the blank is taken, and the "-" then stops the month
  // name from being read.
  return in.SkipSpace() || in.Accept('-');
}

// An English day name with its comma, left in place when the normaliser did not remove it.
void SkipDayName(Scanner& in) {
  // Word consumes any letters, so a word that is no day name has to be given back: in "JANUARY 2,
  // 2005" it is the month that MonthNameFirst reads next.
  const std::size_t start = in.Position();
  if (IsDayName(in.Word())) {
    in.Accept(',');
    in.SkipSpace();
    return;
  }
  in.Rewind(start);
}

// 02 JAN 2005, 2 January 05: the RFC 822 order.
bool DayMonthName(Scanner& in, Fields& fields) {
  SkipDayName(in);
  const std::optional<int> day = in.Number(1, 2);
  if (!day || !PartSeparator(in)) {
    return false;
  }
  const std::optional<int> month = MonthFromName(in.Word());
  if (!month || !PartSeparator(in)) {
    return false;
  }
  const std::optional<int> year = Year(in);
  if (!year) {
    return false;
  }
  fields.year = *year;
  fields.month = *month;
  fields.day = *day;
  return TimeAndEnd(in, false, fields);
}

// January 2, 2005 and JAN 02 2005: the English month-first order.
bool MonthNameFirst(Scanner& in, Fields& fields) {
  SkipDayName(in);
  const std::optional<int> month = MonthFromName(in.Word());
  if (!month || !in.SkipSpace()) {
    return false;
  }
  const std::optional<int> day = in.Number(1, 2);
  if (!day) {
    return false;
  }
  const bool comma = in.Accept(',');
  // SkipSpace must stand first. With the comma tested first, the blank after it in "JAN 2, 2005"
  // would stay unread and Year would fail on it.
  if (!in.SkipSpace() && !comma) {
    return false;
  }
  const std::optional<int> year = Year(in);
  if (!year) {
    return false;
  }
  fields.year = *year;
  fields.month = *month;
  fields.day = *day;
  return TimeAndEnd(in, false, fields);
}

}  // namespace

// The range is checked on the rounded seconds, but the double is stored as given. Two values can
// therefore mean the same second and still differ in Days(); compare them with Later.
DateTime DateTime::FromDays(double days) {
  const std::optional<std::int64_t> seconds = TotalSeconds(days);
  if (!seconds || *seconds < kFirstDay * kSecondsPerDay || *seconds >= kEndDay * kSecondsPerDay) {
    return Invalid();
  }
  DateTime value;
  value.m_days = days;
  value.m_status = Status::Valid;
  return value;
}

DateTime DateTime::Invalid() {
  DateTime value;
  value.m_status = Status::Invalid;
  return value;
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  // The month test comes before DaysInMonth, which relies on it. 29 February passes in 2004 and is
  // refused in 2005.
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    return Invalid();
  }
  // 2 January 2005 10:00 is day 12785 from 1970, so 38354 here, plus 36000 seconds; the stored
  // value is about 38354.4167.
  const std::int64_t dayCount = DaysFromCivil(year, month, day) - kEpochOffset;
  return FromTotalSeconds(dayCount * kSecondsPerDay + std::int64_t{hour} * 3600 +
                          std::int64_t{minute} * 60 + second);
}

DateTime::Parts DateTime::GetParts() const {
  const std::optional<std::int64_t> seconds = IsValid() ? TotalSeconds(m_days) : std::nullopt;
  if (!seconds) {
    // Zeros are no possible date, as month and day start at 1, so callers can tell them from a
    // real result.
    return {0, 0, 0, 0, 0, 0};
  }
  std::int64_t day = *seconds / kSecondsPerDay;
  std::int64_t secondOfDay = *seconds % kSecondsPerDay;
  // The fraction counts forward from midnight before day 0 too: -0.25 is -21600 seconds, which
  // becomes day -1 and second 64800, so 29 December 1899 18:00.
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --day;
  }
  const CivilDate date = CivilFromDays(day + kEpochOffset);
  const int time = static_cast<int>(secondOfDay);
  return {
      static_cast<int>(date.year), date.month, date.day, time / 3600, time / 60 % 60, time % 60};
}

DateTime Now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) {
    return DateTime::Invalid();
  }
  // A leap second is shown as the last ordinary second of its minute.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // tm_year counts from 1900 and tm_mon from 0. FromParts refuses second 60, so without the limit
  // above a leap second would make the current time invalid.
  return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, second);
}

std::string FormatDate(const DateTime& value, std::string_view format) {
  switch (value.GetStatus()) {
    case DateTime::Status::Null:
      return {};
    case DateTime::Status::Invalid:
      return "Invalid DateTime";
    case DateTime::Status::Valid:
      break;
  }
  const DateTime::Parts parts = value.GetParts();
  const auto append = [](std::string& out, int number, int width) {
    std::string digits = std::to_string(number);
    // Pads with zeros but never shortens: year 100 comes out as 0100.
    if (digits.size() < static_cast<std::size_t>(width)) {
      out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out += digits;
  };
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A "%" at the very end has no code after it and is copied as it is.
    if (format[i] != '%' || i + 1 == format.size()) {
      out.push_back(format[i]);
      continue;
    }
    const char code = format[i + 1];
    ++i;
    switch (code) {
      case 'Y':
        append(out, parts.year, 4);
        break;
      case 'm':
        append(out, parts.month, 2);
        break;
      case 'd':
        append(out, parts.day, 2);
        break;
      case 'H':
        append(out, parts.hour, 2);
        break;
      case 'M':
        append(out, parts.minute, 2);
        break;
      case 'S':
        append(out, parts.second, 2);
        break;
      case '%':
        out.push_back('%');
        break;
      default:
        // Unknown codes stay in the text with their "%".
        out.push_back('%');
        out.push_back(code);
        break;
    }
  }
  return out;
}

// The order of the steps matters. "Sun, 02 Jan 2005 10:00:00 GMT" is upper-cased, loses "GMT" and
// "SUN,", is trimmed to "02 JAN 2005 10:00:00" and passes the later steps unchanged.
std::string NormaliseDate(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    c = AsciiUpper(c);
  }

  constexpr std::array<std::string_view, 12> kNoise = {
      "UTC", "BST", "GMT", "PST", "EST", "MON,", "TUE,", "WED,", "THU,", "FRI,", "SAT,", "SUN,"};
  for (std::string_view noise : kNoise) {
    ReplaceAll(result, noise, "");
  }
  // CutOffset counts to the end of the text, so blanks left by a removed zone name must go first:
  // with one behind it, +05:00 would count 7 characters and stay.
  TrimInPlace(result, kCWhiteSpace);

  // Offsets go before the colon step, because +05:00 has a colon of its own that would be taken
  // for the last one of the time.
  CutOffset(result, '-');
  CutOffset(result, '+');

  // Keep the two digits after the last colon: drops fractions, "PM" and the like.
  const std::size_t colon = result.rfind(':');
  // The size test comes first because the subtraction is unsigned and would wrap around. A single
  // character after the digits stays, so the Z of 10:00:00Z is left for TimeAndEnd.
  if (colon != std::string::npos && result.size() >= colon + 3 &&
      result.size() - (colon + 3) >= 2) {
    result.erase(colon + 3);
    TrimEndInPlace(result, kCWhiteSpace);
  }

  // 2005-01-02T10:00 -> 2005-01-02 10:00, recognised by the "-" and ":" around the "T".
  const std::size_t t = result.rfind('T');
  // The bounds are tested before the neighbours are read. The T of OCT or SAT stays, as it lacks
  // the "-" and ":" around it.
  if (t != std::string::npos && t >= 3 && t + 3 < result.size() && result[t - 3] == '-' &&
      result[t + 3] == ':') {
    const std::string piece = result.substr(t - 3, 7);
    std::string changed = piece;
    changed[3] = ' ';
    ReplaceAll(result, piece, changed);
  }
  return result;
}

std::optional<DateTime> ParseDate(std::string_view text) {
  const std::string_view trimmed = Trim(text, kCWhiteSpace);
  if (trimmed.empty()) {
    return std::nullopt;
  }
  using Form = bool (*)(Scanner&, Fields&);
  constexpr std::array<Form, 4> kForms = {YearFirst, DayMonthName, DayDotMonth, MonthNameFirst};
  for (Form form : kForms) {
    // Each form starts afresh, since a failed one may have moved the scanner and filled some
    // fields.
    Scanner in(trimmed);
    Fields fields;
    if (!form(in, fields)) {
      continue;
    }
    const DateTime value = DateTime::FromParts(fields.year, fields.month, fields.day, fields.hour,
                                               fields.minute, fields.second);
    // The first form that reads the whole text decides. 2005-02-30 has the shape of YearFirst but
    // is no date, so the answer is none and no other form is tried.
    if (value.IsValid()) {
      return value;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// A missing or unreadable date gets the time passed as now, so the item still has a date text.
std::string ItemDateText(const std::optional<std::string>& raw, const DateTime& now) {
  if (raw) {
    if (const std::optional<DateTime> parsed = ParseDate(NormaliseDate(*raw))) {
      return FormatDate(*parsed, kItemDateFormat);
    }
  }
  return FormatDate(now, kItemDateFormat);
}

std::string ItemDateText(const std::optional<std::string>& raw) {
  return ItemDateText(raw, Now());
}

DateTime AddDays(const DateTime& value, int days) {
  // Null stays Null and Invalid stays Invalid.
  if (!value.IsValid()) {
    return value;
  }
  const std::optional<std::int64_t> seconds = TotalSeconds(value.Days());
  if (!seconds) {
    return DateTime::Invalid();
  }
  // Adds days of 86400 seconds, so the time of day is kept; a result outside the years 100 to 9999
  // is Invalid.
  return FromTotalSeconds(*seconds + static_cast<std::int64_t>(days) * kSecondsPerDay);
}

bool Later(const DateTime& a, const DateTime& b) {
  // False also means that the two cannot be compared, so it does not prove that b is the later one
  // or equal.
  if (!a.IsValid() || !b.IsValid()) {
    return false;
  }
  // Compared to the second, the resolution of every stored date, so that binary fractions of
  // equal times never make one of them later.
  const std::optional<std::int64_t> first = TotalSeconds(a.Days());
  const std::optional<std::int64_t> second = TotalSeconds(b.Days());
  return first && second && *first > *second;
}

bool IsOlderThan(std::string_view storedDate, int days, const DateTime& now) {
  const std::optional<DateTime> date = ParseDate(storedDate);
  // An unreadable date never counts as old. The limit itself is not older: with 7 days, 2005-01-02
  // 10:00 is older from 2005-01-09 10:00:01 on. The text goes to ParseDate without NormaliseDate,
  // so it must already have one of the four forms.
  return date && Later(now, AddDays(*date, days));
}

}  // namespace quillhaven
