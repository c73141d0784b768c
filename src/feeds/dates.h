#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// A point in local wall-clock time as a day count: whole days since 30 December 1899, the fraction
// the time of day (0.5 is noon). No time zone is ever applied.
class DateTime {
 public:
  enum class Status { Valid, Invalid, Null };

  DateTime() = default;  // null
  static DateTime FromDays(double days);
  static DateTime Invalid();
  // Local civil time; returns an invalid value for impossible fields (month 13, 31 April...).
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);

  Status GetStatus() const { return m_status; }
  bool IsValid() const { return m_status == Status::Valid; }
  double Days() const { return m_days; }

  // Parts of a valid value, to the second.
  struct Parts {
    int year, month, day, hour, minute, second;
  };
  Parts GetParts() const;

  friend bool operator==(const DateTime&, const DateTime&) = default;

 private:
  double m_days = 0.0;
  Status m_status = Status::Null;
};

// The two stored text shapes.
inline constexpr const char* kItemDateFormat = "%Y-%m-%d %H:%M:%S";
inline constexpr const char* kPullTimeFormat = "%Y-%m-%d %H:%M";

// Current local time, to the second.
DateTime Now();
// Supports %Y %m %d %H %M %S (zero-padded); a null value gives "", an invalid one "Invalid
// DateTime".
std::string FormatDate(const DateTime& value, std::string_view format);
// Turns a feed's date text into a shape ParseDate accepts; zones are dropped, never applied.
std::string NormaliseDate(std::string_view text);
// Parses a normalised date text as local time; nothing when it is not a date.
std::optional<DateTime> ParseDate(std::string_view text);
// The stored pubDate of an item: the feed's date when it reads, else the time given as now.
std::string ItemDateText(const std::optional<std::string>& raw, const DateTime& now);
std::string ItemDateText(const std::optional<std::string>& raw);
DateTime AddDays(const DateTime& value, int days);
// Whether a lies after b (both valid).
bool Later(const DateTime& a, const DateTime& b);
// Whether a stored date text lies more than n days before now; false when it does not parse.
bool IsOlderThan(std::string_view storedDate, int days, const DateTime& now);

}  // namespace quillhaven
