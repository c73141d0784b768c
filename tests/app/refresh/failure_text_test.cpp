// Why a feed failed, as the user reads it: a value of the core turned into text of the chosen
// language, German by default.
#include "app/refresh/failure_text.h"

#include <string>

#include <gtest/gtest.h>

#include "app/texts/language_test_files.h"
#include "app/texts/text_service.h"

namespace quillhaven {
namespace {

TEST(FailureText, SaysWhyInTheChosenLanguage) {
  // The kind picks the outer phrase and the reason fills the brackets. The reason's number is an
  // HTTP status, a count of seconds or a line, depending on its code; its text is a host or an
  // address. A cancelled refresh has no brackets, and the kinds that are no failure give an empty
  // text.
  const struct {
    RefreshKind kind;
    FailureReason reason;
    const char* german;
    const char* english;
  } cases[] = {
      {RefreshKind::DownloadFailed,
       {FailureCode::kHttpStatus, 404},
       "Download fehlgeschlagen (HTTP 404)",
       "download failed (HTTP 404)"},
      {RefreshKind::DownloadFailed,
       {FailureCode::kConnectFailed, 0, "127.0.0.1:8080"},
       "Download fehlgeschlagen (keine Verbindung zu 127.0.0.1:8080)",
       "download failed (cannot connect to 127.0.0.1:8080)"},
      {RefreshKind::DownloadFailed,
       {FailureCode::kHostNotFound, 0, "example.invalid"},
       "Download fehlgeschlagen (Server example.invalid nicht gefunden)",
       "download failed (cannot find the host example.invalid)"},
      {RefreshKind::DownloadFailed,
       {FailureCode::kTimedOut, 5},
       "Download fehlgeschlagen (keine Antwort nach 5 s)",
       "download failed (timed out after 5 s)"},
      {RefreshKind::DownloadFailed,
       {FailureCode::kLocalAddress, 0, "192.168.1.1"},
       "Download fehlgeschlagen (eine öffentliche Adresse leitet ins lokale Netz weiter "
       "(192.168.1.1); nicht gefolgt)",
       "download failed (a public address redirects into the local network (192.168.1.1); not "
       "followed)"},
      {RefreshKind::DownloadFailed,
       {FailureCode::kNotXml, 3},
       "Download fehlgeschlagen (kein XML, Zeile 3)",
       "download failed (not XML at line 3)"},
      {RefreshKind::Unreadable,
       {FailureCode::kUnknownFormat},
       "nicht lesbar (weder RSS, RDF noch Atom)",
       "unreadable (neither RSS, RDF nor Atom)"},
      {RefreshKind::Unreadable,
       {FailureCode::kNotJson},
       "nicht lesbar (kein JSON)",
       "unreadable (not JSON)"},
      {RefreshKind::Unreadable,
       {FailureCode::kNotJsonFeed},
       "nicht lesbar (kein gültiger JSON Feed)",
       "unreadable (not a valid JSON Feed)"},
      {RefreshKind::SaveFailed,
       {FailureCode::kStoreNotWritten},
       "nicht gespeichert (die Datei des Feeds kann nicht geschrieben werden)",
       "save failed (cannot write the store file)"},
      {RefreshKind::Cancelled, {FailureCode::kCancelled}, "abgebrochen", "cancelled"},
      {RefreshKind::Updated, {}, "", ""},
      {RefreshKind::NotModified, {}, "", ""},
  };
  TextService texts;
  // The lookup holds a reference to the service, so the same lookup returns English once the
  // language below is loaded.
  const TextLookup lookup = [&texts](int number) { return texts.Text(number); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.german);
    EXPECT_EQ(FailureText(c.kind, c.reason, lookup), c.german);
  }
  // The German loop has to come first, because loading replaces the default texts. If loading
  // fails, the test stops here rather than reporting a mismatch for the English rows.
  ASSERT_TRUE(texts.LoadLanguage(test::ShippedEnglish()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(FailureText(c.kind, c.reason, lookup), c.english);
  }
}

TEST(FailureText, NamesTheLastFailureOfAFeedUntilItsNextSuccess) {
  SharedState state;
  GroupList& groups = state.settings.groups;
  CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup("G", 5, groups));
  group.AddFeed("A", "http://a/", groups);
  group.AddFeed("B", "http://b/", groups);
  // Outcomes are filed under the IDs of group and feed, while the text functions below take
  // positions in the tree. Group ID 5 at index 0 makes sure the two are not mixed up.
  const FeedKey a{5, group.Feeds[0].ID};
  const TextService texts;
  const TextLookup lookup = [&texts](int number) { return texts.Text(number); };

  // The feed's address is recorded beside its key.
  state.outcomes.Record(a, "http://a/",
                        {RefreshKind::DownloadFailed, 0, {FailureCode::kHttpStatus, 500}}, 1);
  // The first function gives the bare reason, the second wraps the same reason in a full sentence
  // for the user.
  EXPECT_EQ(LastFailureText(state, {0, 0}, lookup), "Download fehlgeschlagen (HTTP 500)");
  EXPECT_EQ(LastFailureNotice(state, {0, 0}, lookup),
            "Dieser Feed konnte nicht aktualisiert werden: Download fehlgeschlagen (HTTP 500)");
  EXPECT_EQ(LastFailureText(state, {0, 1}, lookup), "") << "another feed";
  // Index 7 lies past the two feeds of the group and must give an empty text, not an access out of
  // range.
  EXPECT_EQ(LastFailureText(state, {0, 7}, lookup), "") << "no feed";

  // An unchanged feed counts as a success: this record replaces the HTTP 500, and the notice goes
  // away.
  state.outcomes.Record(a, "http://a/", {RefreshKind::NotModified, 0, {}}, 2);
  EXPECT_EQ(LastFailureNotice(state, {0, 0}, lookup), "");
}

}  // namespace
}  // namespace quillhaven
