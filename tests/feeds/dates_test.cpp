/*
 * Pins down how date texts from feeds become stored values and text again, largely through tables
 * of inputs and expected results. Raw text goes through NormaliseDate, which cuts zones and
 * weekday names, then ParseDate, which gives a DateTime or nothing, and FormatDate, which writes
 * the stored form; ItemDateText gives the outcome of that path or the current time. The value is a
 * count of days with the time of day as its fraction, and AddDays, Later and IsOlderThan work on
 * it. Offsets are dropped and not converted, so a time stays as the feed wrote it.
 */
#include "feeds/dates.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

using Parts = DateTime::Parts;

// Writes the fields in the shape of kItemDateFormat without using FormatDate, so that the two can
// be compared. Impossible fields such as month 13 are printed as they are, which the traces of the
// rejection tests need.
std::string Text(const Parts& p) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day,
                p.hour, p.minute, p.second);
  return buffer;
}

// ---- the value ------------------------------------------------------------------------------

TEST(DateTime, CountsDaysFromTheThirtiethOfDecember1899) {
  struct Case {
    Parts parts;
    double days;
  };
  // Noon on 2 January 2005 is 38354 whole days and a half. 1 March 1900 is 61, that is 2 for 1
  // January plus 31 and 28 days, because 1900 had no 29 February. The last two rows are the ends
  // of the range, the years 9999 and 100.
  const std::vector<Case> cases = {
      {{1899, 12, 30, 0, 0, 0}, 0.0},       {{1899, 12, 31, 0, 0, 0}, 1.0},
      {{1900, 1, 1, 0, 0, 0}, 2.0},         {{1900, 3, 1, 0, 0, 0}, 61.0},
      {{2005, 1, 1, 0, 0, 0}, 38353.0},     {{2005, 1, 2, 12, 0, 0}, 38354.5},
      {{2005, 1, 2, 6, 0, 0}, 38354.25},    {{2000, 2, 29, 18, 0, 0}, 36585.75},
      {{9999, 12, 31, 0, 0, 0}, 2958465.0}, {{100, 1, 1, 0, 0, 0}, -657434.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.parts));
    const Parts& p = c.parts;
    const DateTime value = DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second);
    ASSERT_TRUE(value.IsValid());
    EXPECT_DOUBLE_EQ(value.Days(), c.days);
  }
}

TEST(DateTime, StatusOfDefaultInvalidAndBuiltValues) {
  EXPECT_EQ(DateTime().GetStatus(), DateTime::Status::Null);
  EXPECT_EQ(DateTime::Invalid().GetStatus(), DateTime::Status::Invalid);
  EXPECT_EQ(DateTime::FromParts(2005, 1, 2).GetStatus(), DateTime::Status::Valid);
  EXPECT_EQ(DateTime::FromDays(38354.5).GetStatus(), DateTime::Status::Valid);
  EXPECT_FALSE(DateTime::FromDays(std::nan("")).IsValid());
  // The last day in range is 2958465, so this count lies far outside and must not become a date.
  EXPECT_FALSE(DateTime::FromDays(1.0e12).IsValid());
}

TEST(DateTime, FromPartsRejectsImpossibleFields) {
  // The fields are checked against the real calendar: 1900 is no leap year, as a century year must
  // be divisible by 400. A second of 60 is refused as well, and the last two rows lie one day
  // outside the range at either end.
  const std::vector<Parts> cases = {
      {2005, 13, 1, 0, 0, 0}, {2005, 0, 1, 0, 0, 0},  {2005, 1, 0, 0, 0, 0},
      {2005, 1, 32, 0, 0, 0}, {2005, 4, 31, 0, 0, 0}, {2005, 2, 29, 0, 0, 0},
      {1900, 2, 29, 0, 0, 0}, {2005, 1, 2, 24, 0, 0}, {2005, 1, 2, -1, 0, 0},
      {2005, 1, 2, 0, 60, 0}, {2005, 1, 2, 0, 0, 60}, {2005, 1, 2, 0, 0, -1},
      {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0},
  };
  for (const Parts& p : cases) {
    SCOPED_TRACE(Text(p));
    EXPECT_EQ(DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second).GetStatus(),
              DateTime::Status::Invalid);
  }
}

TEST(DateTime, PartsSurviveTheRoundTripToTheSecond) {
  // The rows sit where rounding or sign errors would show: the last second of a day, times before
  // day zero, leap days and both ends of the range.
  const std::vector<Parts> cases = {
      {2005, 1, 2, 10, 0, 0},     {2005, 1, 2, 23, 59, 59}, {2005, 1, 2, 0, 0, 1},
      {2000, 2, 29, 12, 34, 56},  {2004, 2, 29, 0, 0, 0},   {1899, 12, 29, 6, 0, 0},
      {1899, 12, 30, 23, 59, 59}, {1850, 7, 14, 13, 7, 3},  {100, 1, 1, 0, 0, 0},
      {9999, 12, 31, 23, 59, 59}, {2038, 1, 19, 3, 14, 8},  {2026, 12, 14, 10, 0, 0},
  };
  for (const Parts& p : cases) {
    SCOPED_TRACE(Text(p));
    const DateTime value = DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second);
    EXPECT_EQ(FormatDate(value, kItemDateFormat), Text(p));
    // This time only the day count is carried over, so all six fields must come back from one
    // floating-point number.
    EXPECT_EQ(FormatDate(DateTime::FromDays(value.Days()), kItemDateFormat), Text(p));
  }
}

TEST(DateTime, EverySecondOfADayComesBackExactly) {
  // Binary fractions of a day are inexact; reading them back must round, not truncate.
  for (const int year : {2005, 1850}) {
    SCOPED_TRACE(year);
    // In 1850 the count is negative, so the loop covers both sides of day zero.
    const double midnight = DateTime::FromParts(year, 6, 15).Days();
    for (int second = 0; second < 86400; ++second) {
      const int h = second / 3600;
      const int m = second / 60 % 60;
      const int s = second % 60;
      const Parts built = DateTime::FromParts(year, 6, 15, h, m, s).GetParts();
      // A second is 1/86400 of a day, and this sum carries the rounding of a division and an
      // addition. The fraction moves forward in time for negative counts too.
      const Parts summed = DateTime::FromDays(midnight + second / 86400.0).GetParts();
      for (const Parts& p : {built, summed}) {
        // Asserts instead of expecting, so that a systematic error stops at the first wrong second
        // and does not print a message for each of the 86400.
        ASSERT_TRUE(p.year == year && p.month == 6 && p.day == 15 && p.hour == h && p.minute == m &&
                    p.second == s)
            << Text(p) << " for second " << second;
      }
    }
  }
}

TEST(DateTime, TimeOrderHoldsBeforeAndAfterDayZero) {
  // These two are -0.25 and 0.25 days, so the order of the numbers is the order in time across
  // zero. The last check stays within one negative day, where a fraction counted backwards would
  // turn the order round.
  const DateTime earlier = DateTime::FromParts(1899, 12, 29, 18, 0, 0);
  const DateTime later = DateTime::FromParts(1899, 12, 30, 6, 0, 0);
  EXPECT_TRUE(Later(later, earlier));
  EXPECT_FALSE(Later(earlier, later));
  EXPECT_TRUE(Later(DateTime::FromParts(1899, 12, 29, 6, 0, 1), DateTime::FromParts(1899, 12, 29)));
}

// ---- now ------------------------------------------------------------------------------------

DateTime LocalClock() {
  // The C library counts years from 1900 and months from 0. Its seconds may reach 60 in a leap
  // second, which FromParts refuses, so they are capped at 59.
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
}

TEST(Now, IsTheLocalWallClockToTheSecond) {
  // The clock moves on during the test, so Now is held between two readings. Being equal to either
  // is fine, as all three may fall into the same second.
  const DateTime before = LocalClock();
  const DateTime now = Now();
  const DateTime after = LocalClock();
  ASSERT_TRUE(now.IsValid());
  EXPECT_FALSE(Later(before, now));
  EXPECT_FALSE(Later(now, after));
  // No fraction of a second is carried.
  EXPECT_EQ(now, DateTime::FromDays(now.Days()));
  EXPECT_EQ(now, AddDays(now, 0));
}

// ---- formatting -----------------------------------------------------------------------------

TEST(FormatDate, WritesTheSupportedCodesZeroPaddedAndCopiesTheRest) {
  // All fields but the year have one digit, so missing zeros would show.
  const DateTime value = DateTime::FromParts(2005, 1, 2, 3, 4, 5);
  struct Case {
    const char* format;
    const char* expected;
  };
  // "%%" gives one percent sign. An unknown code such as "%q" and a lone "%" at the end are copied
  // unchanged.
  const std::vector<Case> cases = {
      {kItemDateFormat, "2005-01-02 03:04:05"},
      {kPullTimeFormat, "2005-01-02 03:04"},
      {"%d.%m.%Y", "02.01.2005"},
      {"at %H h", "at 03 h"},
      {"100%%", "100%"},
      {"%q %", "%q %"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatDate(value, c.format), c.expected);
  }
  EXPECT_EQ(FormatDate(DateTime::FromParts(812, 3, 4), "%Y"), "0812");
}

TEST(FormatDate, NullIsEmptyAndInvalidIsNamed) {
  // Null and invalid are written differently, so a date never given can be told from an impossible
  // one.
  EXPECT_EQ(FormatDate(DateTime(), kItemDateFormat), "");
  EXPECT_EQ(FormatDate(DateTime::Invalid(), kItemDateFormat), "Invalid DateTime");
  EXPECT_EQ(FormatDate(DateTime::FromParts(2005, 2, 30), kPullTimeFormat), "Invalid DateTime");
}

// ---- normalising ----------------------------------------------------------------------------

struct NormaliseCase {
  const char* text;
  const char* expected;
};

TEST(NormaliseDate, MatchesTheWorkedExamplesAndEdgeCases) {
  // Normalising works on characters and does not ask whether they form a date. In "2005-01-02T10"
  // the last "-" begins "-02T10", 6 characters, which is cut like an offset and leaves "2005-01".
  // In "yesterday" the zone name EST is cut out of the middle. With "10:00:00.123-05:00" the
  // offset has to go before the cut after the last colon, because otherwise that colon would be
  // the one in "-05:00" and ".123" would stay.
  const std::vector<NormaliseCase> cases = {
      // RFC 822 and W3C shapes as feeds write them.
      {"Sun, 02 Jan 2005 10:00:00 GMT", "02 JAN 2005 10:00:00"},
      {"Sun, 02 Jan 2005 10:00:00 +0100", "02 JAN 2005 10:00:00"},
      {"2005-01-02T10:00:00+01:00", "2005-01-02 10:00:00"},
      {"2005-01-02T10:00:00.123-05:00", "2005-01-02 10:00:00"},
      {"2005-01-02T10:00:00Z", "2005-01-02 10:00:00Z"},
      {"2005-01-02", "2005-01-02"},
      {"02 Jan 2005 10:00 PM", "02 JAN 2005 10:00"},
      {"Wed, 05 Oct 2005 14:30:00 EST", "05 OCT 2005 14:30:00"},
      {"2005-10-05T14:30:00+02:00", "2005-10-05 14:30:00"},
      {"2005-10-05T14:30:00-05:00", "2005-10-05 14:30:00"},
      {"Sat, 01 Oct 2005 08:00:00 -0500", "01 OCT 2005 08:00:00"},
      {"  mon, 03 jan 2005 10:00:00 utc \t", "03 JAN 2005 10:00:00"},
      {"2005-01-02T10:00", "2005-01-02 10:00"},
      {"14.12.2026 10:00", "14.12.2026 10:00"},
      // Zone names go wherever they stand; day names only with their comma.
      {"Tuesday, 04 Jan 2005 10:00:00 PST", "TUESDAY, 04 JAN 2005 10:00:00"},
      {"FRI,SAT,02 JAN 2005", "02 JAN 2005"},
      // The offset cut needs exactly 5 or 6 characters from the sign, the sign counted.
      {"X -1234", "X"},
      {"X-1234", "X"},
      {"X-12345", "X"},
      {"X-123", "X-123"},
      {"X-1234567", "X-1234567"},
      {"X+12:34", "X"},
      {"X+1234", "X"},
      {"X+123456", "X+123456"},
      {"-0500", ""},
      {"2005-01", "2005-01"},
      // Two characters are kept after the last colon, and only when two or more follow them.
      {"10:00:00 Z", "10:00:00"},
      {"10:00:0", "10:00:0"},
      {"10:00:00Z", "10:00:00Z"},
      {"A:BCDE", "A:BC"},
      {"A:B", "A:B"},
      // The "T" needs a "-" three before and a ":" three after; every copy of the piece changes.
      {"-02T10:30", "-02 10:30"},
      {"02T10:30", "02T10:30"},
      {"2005-01-02T10", "2005-01"},
      {"2005-01-02T1:00", "2005-01-02T1:00"},
      {"-02T10:00 -02T10:00", "-02 10:00 -02 10:00"},
      {"05 OCT 2005 10:00", "05 OCT 2005 10:00"},
      // Short and empty texts.
      {"", ""},
      {" ", ""},
      {"-", "-"},
      {"+", "+"},
      {":", ":"},
      {"T", "T"},
      {"GMT", ""},
      {"yesterday", "YERDAY"},
  };
  for (const NormaliseCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NormaliseDate(c.text), c.expected);
  }
}

// ---- parsing --------------------------------------------------------------------------------

struct ParseCase {
  const char* text;
  // Empty means that ParseDate must refuse the text.
  std::optional<Parts> expected;
};

void ExpectParses(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const std::optional<DateTime> parsed = ParseDate(c.text);
    if (!c.expected) {
      // The message is built only when the check fails, and then there is a value to print.
      EXPECT_FALSE(parsed.has_value()) << FormatDate(*parsed, kItemDateFormat);
      continue;
    }
    // A failed assertion leaves only this helper, so the remaining rows are skipped while the
    // calling test goes on.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(FormatDate(*parsed, kItemDateFormat), Text(*c.expected));
  }
}

TEST(ParseDate, ReadsTheNormalisedAndStoredShapes) {
  // These are the shapes NormaliseDate produces. It leaves the Z in "10:00:00Z", so the parser has
  // to accept one and ignore it. A date without a time means midnight.
  ExpectParses({
      {"02 JAN 2005 10:00:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"02 JAN 2005 10:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"2005-01-02 10:00:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"2005-01-02 10:00:00Z", Parts{2005, 1, 2, 10, 0, 0}},
      {"2005-01-02", Parts{2005, 1, 2, 0, 0, 0}},
      {"2005-01-02 10:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"2005-12-31 23:59:59", Parts{2005, 12, 31, 23, 59, 59}},
  });
}

TEST(ParseDate, ReadsFurtherEnglishAndIsoShapes) {
  // The separators decide the order of the fields: "1.2.2026" is day first and gives 1 February,
  // while "2005/01/02" is year first. Month names count in short and long form and in any case.
  ExpectParses({
      // Two-digit years: 00-49 this century, 50-99 the last.
      {"02 Jan 05 10:00:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"02 Jan 49 10:00:00", Parts{2049, 1, 2, 10, 0, 0}},
      {"02 Jan 50 10:00:00", Parts{1950, 1, 2, 10, 0, 0}},
      {"02 Jan 99", Parts{1999, 1, 2, 0, 0, 0}},
      {"2 January 2005", Parts{2005, 1, 2, 0, 0, 0}},
      {"2 jan 2005 9:05", Parts{2005, 1, 2, 9, 5, 0}},
      {"30 September 2005 23:00:00", Parts{2005, 9, 30, 23, 0, 0}},
      {"30 Sept 2005", Parts{2005, 9, 30, 0, 0, 0}},
      {"02-Jan-2005 10:00:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"Sun, 02 Jan 2005 10:00:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"Sunday, 2 January 2005", Parts{2005, 1, 2, 0, 0, 0}},
      {"January 2, 2005 10:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"JAN 02 2005", Parts{2005, 1, 2, 0, 0, 0}},
      {"02 JAN 2005 10:00:00 Z", Parts{2005, 1, 2, 10, 0, 0}},
      // ISO 8601 with the "T" still in place, with and without seconds.
      {"2005-01-02T10:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"2005-01-02T10:00:00", Parts{2005, 1, 2, 10, 0, 0}},
      {"2005-01-02t10:00:00z", Parts{2005, 1, 2, 10, 0, 0}},
      {"2005-01-02T9:30", Parts{2005, 1, 2, 9, 30, 0}},
      {"2005-1-2", Parts{2005, 1, 2, 0, 0, 0}},
      {"2005/01/02 10:00", Parts{2005, 1, 2, 10, 0, 0}},
      // The German day.month.year of the browser history.
      {"14.12.2026 10:00", Parts{2026, 12, 14, 10, 0, 0}},
      {"14.12.2026 10:00:30", Parts{2026, 12, 14, 10, 0, 30}},
      {"1.2.2026", Parts{2026, 2, 1, 0, 0, 0}},
      // Leap days and white space around the text.
      {"2004-02-29", Parts{2004, 2, 29, 0, 0, 0}},
      {"2000-02-29 12:00", Parts{2000, 2, 29, 12, 0, 0}},
      {"  2005-01-02 10:00:00 \t\r\n", Parts{2005, 1, 2, 10, 0, 0}},
  });
}

TEST(ParseDate, RejectsImpossibleDatesAndJunk) {
  // Offsets, fractions and zone names are junk here although feeds write them, so a feed's text
  // must go through NormaliseDate first. A two-digit year is read after a month name, as in "02
  // Jan 05", but not in "05-01-02", and a year of twenty digits must be refused instead of
  // overflowing.
  ExpectParses({
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"yesterday", std::nullopt},
      {"GESTERN", std::nullopt},
      {"gestern", std::nullopt},
      {"Z", std::nullopt},
      {"2005-02-30", std::nullopt},
      {"2005-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2005-13-01", std::nullopt},
      {"2005-04-31 10:00", std::nullopt},
      {"2005-01-02 25:00:00", std::nullopt},
      {"2005-01-02 24:00", std::nullopt},
      {"2005-01-02 10:60", std::nullopt},
      {"2005-01-02 10:00:60", std::nullopt},
      {"31.04.2026", std::nullopt},
      {"32 JAN 2005", std::nullopt},
      {"02 FOO 2005", std::nullopt},
      {"02 JAN 205", std::nullopt},
      {"02 JAN 20055", std::nullopt},
      // Trailing garbage, except a single Z.
      {"2005-01-02 10:00:00ZZ", std::nullopt},
      {"2005-01-02 10:00:00 PM", std::nullopt},
      {"2005-01-02 10:00:00.123", std::nullopt},
      {"2005-01-02 10:00:00+01:00", std::nullopt},
      {"02 JAN 2005 10:00:00 GMT", std::nullopt},
      {"2005-01-02x", std::nullopt},
      {"2005-01-02 10", std::nullopt},
      {"2005-01-02 10:0", std::nullopt},
      {"2005-01-02 10:", std::nullopt},
      {"2005-01-02T", std::nullopt},
      {"2005-01/02", std::nullopt},
      {"05-01-02", std::nullopt},
      {"02 JAN 2005T10:00", std::nullopt},
      {"2005", std::nullopt},
      {"10:00:00", std::nullopt},
      {"02 JAN", std::nullopt},
      {"99999999999999999999-01-01", std::nullopt},
  });
}

TEST(ParseDate, NeverShiftsATimeForDaylightSaving) {
  // A wall-clock time in the spring gap of central Europe and one in the doubled autumn hour.
  const char* const previous = std::getenv("TZ");
  // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::optional<std::string> saved =
      previous ? std::optional<std::string>(previous) : std::nullopt;
  setenv("TZ", "Europe/Berlin", 1);
  // Makes the C library take up the new TZ.
  tzset();
  // On 27 March 2005 the clocks in Berlin jumped from 02:00 to 03:00, so 02:30 did not exist, and
  // on 30 October it came twice. A conversion through local time could move either one by an hour;
  // a value without a zone must not.
  ExpectParses({
      {"2005-03-27 02:30:00", Parts{2005, 3, 27, 2, 30, 0}},
      {"2005-10-30 02:30:00", Parts{2005, 10, 30, 2, 30, 0}},
  });
  const std::optional<DateTime> before = ParseDate("2005-03-26 02:30:00");
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(FormatDate(AddDays(*before, 1), kItemDateFormat), "2005-03-27 02:30:00");
  // TZ belongs to the whole process, and later tests read the local clock. A variable that was not
  // set before is removed again, since an empty TZ means something else.
  if (saved) {
    setenv("TZ", saved->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// ---- item dates -----------------------------------------------------------------------------

TEST(ItemDateText, NormalisesAndParsesOrFallsBackToNow) {
  // No other row expects this time, so a fallback to it cannot be mistaken for a parsed date.
  const DateTime now = DateTime::FromParts(2026, 12, 14, 9, 8, 7);
  const std::string nowText = "2026-12-14 09:08:07";
  struct Case {
    std::optional<std::string> raw;
    std::string expected;
  };
  // A missing, empty or unreadable date and a well-formed but impossible one, 30 February, all
  // give the fallback. "+0100" and "EST" leave the hour as it is.
  const std::vector<Case> cases = {
      {std::nullopt, nowText},
      {"", nowText},
      {"yesterday", nowText},
      {"gestern", nowText},
      {"2005-02-30T10:00:00Z", nowText},
      {"Sun, 02 Jan 2005 10:00:00 GMT", "2005-01-02 10:00:00"},
      {"Sun, 02 Jan 2005 10:00:00 +0100", "2005-01-02 10:00:00"},
      {"Wed, 05 Oct 2005 14:30:00 EST", "2005-10-05 14:30:00"},
      {"2005-10-05T14:30:00+02:00", "2005-10-05 14:30:00"},
      {"2005-01-02T10:00:00.123-05:00", "2005-01-02 10:00:00"},
      {"2005-01-02T10:00:00Z", "2005-01-02 10:00:00"},
      {"2005-01-02", "2005-01-02 00:00:00"},
      {"02 Jan 2005 10:00 PM", "2005-01-02 10:00:00"},
      {"Sun, 2 Jan 05 10:00:00 GMT", "2005-01-02 10:00:00"},
      {"2005-01-02T10:00+01:00", "2005-01-02 10:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw.value_or("(no date element)"));
    EXPECT_EQ(ItemDateText(c.raw, now), c.expected);
  }
}

TEST(ItemDateText, WithoutAGivenTimeFallsBackToTheClock) {
  const std::string text = ItemDateText(std::string("not a date"));
  // The time of the call is not known beforehand, so only the shape is checked.
  EXPECT_TRUE(
      std::regex_match(text, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
      << text;
  EXPECT_EQ(ItemDateText(std::string("2005-01-02T10:00:00Z")), "2005-01-02 10:00:00");
}

// ---- arithmetic and ageing ------------------------------------------------------------------

TEST(AddDays, MovesWholeDaysWithoutDrift) {
  DateTime value = DateTime::FromParts(2005, 1, 2, 10, 0, 1);
  // 3650 single steps from 2 January 2005 end on 31 December 2014: ten full years have 3652 days,
  // with the leap days of 2008 and 2012, so two are missing to 2 January 2015. Should each step
  // add a small rounding error, the odd second in the time would be the first to go wrong.
  for (int i = 0; i < 3650; ++i) {
    value = AddDays(value, 1);
  }
  EXPECT_EQ(value, DateTime::FromParts(2014, 12, 31, 10, 0, 1));
  for (int i = 0; i < 3650; ++i) {
    value = AddDays(value, -1);
  }
  EXPECT_EQ(value, DateTime::FromParts(2005, 1, 2, 10, 0, 1));
  EXPECT_EQ(AddDays(DateTime::FromParts(2004, 2, 28, 23, 59, 59), 1),
            DateTime::FromParts(2004, 2, 29, 23, 59, 59));
  // Goes from day 2 to day -1, across day zero.
  EXPECT_EQ(AddDays(DateTime::FromParts(1900, 1, 1), -3), DateTime::FromParts(1899, 12, 29));
}

TEST(AddDays, LeavesNullAndInvalidAloneAndStopsAtTheRange) {
  EXPECT_EQ(AddDays(DateTime(), 3).GetStatus(), DateTime::Status::Null);
  EXPECT_EQ(AddDays(DateTime::Invalid(), 3).GetStatus(), DateTime::Status::Invalid);
  // A step past either end gives an invalid value; it does not stop at the last day.
  EXPECT_EQ(AddDays(DateTime::FromParts(9999, 12, 31), 1).GetStatus(), DateTime::Status::Invalid);
  EXPECT_EQ(AddDays(DateTime::FromParts(100, 1, 1), -1).GetStatus(), DateTime::Status::Invalid);
}

TEST(Later, ComparesValidValuesOnly) {
  const DateTime a = DateTime::FromParts(2005, 1, 2, 10, 0, 1);
  const DateTime b = DateTime::FromParts(2005, 1, 2, 10, 0, 0);
  EXPECT_TRUE(Later(a, b));
  EXPECT_FALSE(Later(b, a));
  EXPECT_FALSE(Later(a, a));
  // A null or invalid value on either side makes the answer false, so a false Later does not prove
  // that the first date is earlier or equal.
  EXPECT_FALSE(Later(a, DateTime()));
  EXPECT_FALSE(Later(DateTime::Invalid(), b));
}

TEST(IsOlderThan, ExactlyNDaysIsNotOlderOneSecondMoreIs) {
  struct Case {
    const char* stored;
    int days;
    Parts now;
    bool older;
  };
  // 30 days after 20 February 2005 is 22 March, 8 days to the end of February and 22 more, so at
  // 23:59:59 that day the item is not yet older and one second later it is. From 29 February 2004,
  // 365 days lead to 28 February 2005. A text that ParseDate refuses counts as not older, whatever
  // the time now; the weekday form with GMT at the end is one of these.
  const std::vector<Case> cases = {
      {"2005-01-02 10:00:00", 10, {2005, 1, 12, 10, 0, 0}, false},
      {"2005-01-02 10:00:00", 10, {2005, 1, 12, 10, 0, 1}, true},
      {"2005-01-02 10:00:00", 10, {2005, 1, 12, 9, 59, 59}, false},
      {"2005-01-02 10:00:00", 0, {2005, 1, 2, 10, 0, 0}, false},
      {"2005-01-02 10:00:00", 0, {2005, 1, 2, 10, 0, 1}, true},
      {"2005-02-20 23:59:59", 30, {2005, 3, 22, 23, 59, 59}, false},
      {"2005-02-20 23:59:59", 30, {2005, 3, 23, 0, 0, 0}, true},
      {"2004-02-29 00:00", 365, {2005, 2, 28, 0, 0, 0}, false},
      {"2004-02-29 00:00", 365, {2005, 2, 28, 0, 0, 1}, true},
      // The stored text is parsed as it is, without normalising.
      {"2005-01-02T10:00:00Z", 1, {2006, 1, 1, 0, 0, 0}, true},
      {"gestern", 1, {2026, 1, 1, 0, 0, 0}, false},
      {"", 1, {2026, 1, 1, 0, 0, 0}, false},
      {"Sun, 02 Jan 2005 10:00:00 GMT", 1, {2026, 1, 1, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " after " + std::to_string(c.days) + " days at " +
                 Text(c.now));
    const Parts& n = c.now;
    const DateTime now = DateTime::FromParts(n.year, n.month, n.day, n.hour, n.minute, n.second);
    EXPECT_EQ(IsOlderThan(c.stored, c.days, now), c.older);
  }
}

}  // namespace
}  // namespace quillhaven
