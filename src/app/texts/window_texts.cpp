/*
 * Holds the German wording of the program's windows in one constant table and looks texts up by
 * dialog number and control id. The rows are sorted by that pair, so a single lookup is a binary
 * search, while a caller that wants the whole table gets a view of it. One comparison serves both
 * the order check at build time and the search at run time, so the two cannot disagree about what
 * sorted means. Nothing here changes after the build, so the functions can be called in any order
 * and from any thread.
 */
#include "app/texts/window_texts.h"

#include <algorithm>
#include <iterator>

#include "app/texts/text_service.h"

namespace quillhaven {

namespace {

// Sorts below the button ids and the ids from 1003 on, so a caption row, where a window has one,
// opens that window's block.
constexpr int kCaption = kCaptionControlId;
// Windows' own ids for the OK and Cancel buttons; in a block they stand between the caption and
// the larger control ids.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Each text named here is used by more than one row, so a changed wording reaches all of those
// rows at once.
constexpr std::string_view kOkText = "OK";
constexpr std::string_view kCancelText = "Abbrechen";
constexpr std::string_view kChooseLanguage = "Sprache wählen :";
// This and the next two texts label two sets of choices on the notifications page, ids 1070 to
// 1072 and 1073 to 1075.
constexpr std::string_view kAlways = "Immer";
constexpr std::string_view kOnlyMinimised = "Nur wenn minimiert";
constexpr std::string_view kNever = "Nie";
constexpr std::string_view kRetentionDays = "Maximale Aufbewahrungszeit in Tagen";
constexpr std::string_view kStandardColours = "Standard Farben";
// Goes with kFeedLinkLabel: in the new-feed dialog and on a feed's general page alike, 1043 asks
// for the link and 1044 for the title.
constexpr std::string_view kFeedTitleLabel =
    "Bitte geben Sie den Anzeigenamen für den RSS Feed an :";
constexpr std::string_view kFeedLinkLabel = "Bitte geben Sie den Pfad (URL) zu dem RSS Feed an :";
constexpr std::string_view kPropertiesCaption = "Einstellungen";
constexpr std::string_view kGeneralCaption = "Allgemein";

// A new row belongs at its sorted place, not at the end of the table: dialog numbers ascend from
// block to block and control ids within a block, or the build stops at the assertion below.
// Control ids repeat between dialogs (1003 labels something different on nearly every page), so an
// id means nothing without its dialog. The wizard pages have no caption row, and asking for their
// caption finds nothing. The texts are string literals, so views of them stay valid for the whole
// run.
constexpr WindowTextEntry kWindowTexts[] = {
    {kDialogOptionsGeneral, kCaption, "Anwendung"},
    {kDialogOptionsGeneral, 1024, "Quillhaven bei jedem Windows Start ausführen"},
    {kDialogOptionsGeneral, 1025, "Quillhaven immer minimiert starten"},
    {kDialogOptionsGeneral, 1035, "Allgemeine Einstellungen"},
    {kDialogOptionsGeneral, 1036, "Sprache"},
    {kDialogOptionsGeneral, 1050, kChooseLanguage},
    {kDialogOptionsGeneral, 1089, "Quillhaven minimieren beim klicken auf \"X\""},
    {kDialogOptionsGeneral, 1090, "Quillhaven als Standard Feed Reader verwenden"},

    {kDialogOptionsNotifications, kCaption, "Benachrichtigungen"},
    {kDialogOptionsNotifications, 1003, "PopUps anzeigen bei neu empfangenen Nachrichten"},
    {kDialogOptionsNotifications, 1043, "Sound abspielen bei neu empfangenen Nachrichten"},
    {kDialogOptionsNotifications, 1044, "Sound Datei, welche abgespielt werden soll :"},
    {kDialogOptionsNotifications, 1070, kAlways},
    {kDialogOptionsNotifications, 1071, kOnlyMinimised},
    {kDialogOptionsNotifications, 1072, kNever},
    {kDialogOptionsNotifications, 1073, kAlways},
    {kDialogOptionsNotifications, 1074, kOnlyMinimised},
    {kDialogOptionsNotifications, 1075, kNever},
    {kDialogOptionsNotifications, 1076, "PopUp"},
    {kDialogOptionsNotifications, 1077, "Sound"},
    {kDialogOptionsNotifications, 1078, "Suchen"},
    {kDialogOptionsNotifications, 1104, "Abspielen"},

    {kDialogOptionsLimitations, kCaption, "Aufräumen"},
    {kDialogOptionsLimitations, 1003, "Maximale Nachrichten Anzahl"},
    {kDialogOptionsLimitations, 1043, kRetentionDays},
    {kDialogOptionsLimitations, 1044, kRetentionDays},
    {kDialogOptionsLimitations, 1055, "Nachrichten nur begrenzt aufbewahren"},
    {kDialogOptionsLimitations, 1056, "Seiten im Verlauf nur begrenzt aufbewahren"},
    {kDialogOptionsLimitations, 1079, "Nachrichten Anzahl begrenzen"},
    {kDialogOptionsLimitations, 1084, "Abrufdatum statt wirklichem Nachrichtendatum verwenden"},
    {kDialogOptionsLimitations, 1087, "Feed"},
    {kDialogOptionsLimitations, 1088, "Browser"},
    {kDialogOptionsLimitations, 1102, "Jetzt alle aufräumen"},
    {kDialogOptionsLimitations, 1103, "Jetzt aufräumen"},

    {kDialogOptionsBrowser, kCaption, "Browser"},
    {kDialogOptionsBrowser, 1003, "Maximal angezeigte Nachrichten"},
    {kDialogOptionsBrowser, 1055, "Nur ungelesene Nachrichten anzeigen"},
    {kDialogOptionsBrowser, 1087, "Feed Ansicht"},
    {kDialogOptionsBrowser, 1088, "PopUp Blocker"},
    {kDialogOptionsBrowser, 1090,
     "Feed Vorschau anzeigen bei Auswahl des Feeds in der Baumstruktur"},
    {kDialogOptionsBrowser, 1092, "Bei leerer Beschreibung direkt zur Webseite navigieren"},
    {kDialogOptionsBrowser, 1093, "Immer direkt zur Webseite navigieren"},
    {kDialogOptionsBrowser, 1094, "Vorschau"},
    {kDialogOptionsBrowser, 1095, "PopUps beim öffnen einer Webseite blocken"},
    {kDialogOptionsBrowser, 1096, "Externe Links im gleichen Fenster öffnen"},
    {kDialogOptionsBrowser, 1097, "Bilder aus dem Web in Nachrichten laden"},

    {kDialogOptionsFont, kCaption, "Schriftart"},
    {kDialogOptionsFont, 1003, "Baumansicht"},
    {kDialogOptionsFont, 1043, "Listenansicht"},
    {kDialogOptionsFont, 1044, "Browserfenster"},
    {kDialogOptionsFont, 1100, "Schriftart"},

    {kDialogOptionsStyle, kCaption, "Style"},
    {kDialogOptionsStyle, 1008, kStandardColours},
    {kDialogOptionsStyle, 1009, kStandardColours},
    {kDialogOptionsStyle, 1010, "Hintergrundfarbe"},
    {kDialogOptionsStyle, 1011, "Markierungsfarbe"},
    {kDialogOptionsStyle, 1014, "Farb Schema :"},
    {kDialogOptionsStyle, 1105, "Weitere Farben..."},

    {kDialogOptionsSchedule, kCaption, "Zeitplaner"},
    {kDialogOptionsSchedule, 1003, "Aktualisierungintervall in Minuten"},
    {kDialogOptionsSchedule, 1016, "Zeitplaner aktivieren"},
    {kDialogOptionsSchedule, 1042, "Aktualisierungsintervall"},

    {kDialogOptionsConnection, kCaption, "Verbindung"},
    {kDialogOptionsConnection, 1003,
     "Timeout in Sekunden ( Maximal erlaubte Zeit zum laden eines Feeds )"},
    {kDialogOptionsConnection, 1044, "Proxy Server :"},
    {kDialogOptionsConnection, 1052, "Verbindung"},
    {kDialogOptionsConnection, 1053, "Proxy"},
    {kDialogOptionsConnection, 1058, "Proxy automatisch erkennen ( empfohlen )"},
    {kDialogOptionsConnection, 1059, "Keinen Proxy verwenden"},
    {kDialogOptionsConnection, 1060, "Proxy selber angeben"},
    {kDialogOptionsConnection, 1065, "Port :"},
    {kDialogOptionsConnection, 1066, "Benutzer :"},
    {kDialogOptionsConnection, 1067, "Passwort :"},
    {kDialogOptionsConnection, 1068, "Gleichzeitige Downloads :"},
    {kDialogOptionsConnection, 1069, "HTTP Conditional GETs verwenden zur Reduzierung von Traffic"},

    {kDialogNavigationPane, kCaption, "Navigationsfenster"},

    {kDialogWizardOwnFeeds, 1003, "Sollen weitere Feeds importiert werden ?"},
    {kDialogWizardOwnFeeds, 1012, "Suchen..."},
    {kDialogWizardOwnFeeds, 1043, "Name :"},
    {kDialogWizardOwnFeeds, 1044, "URL :"},
    {kDialogWizardOwnFeeds, 1055, "Eigene Feed URL angeben"},
    {kDialogWizardOwnFeeds, 1120, "Eigene OPML Dateien importieren"},

    {kDialogNewFeed, kCaption, "Neuen RSS Feed angeben"},
    {kDialogNewFeed, kOk, kOkText},
    {kDialogNewFeed, kCancel, kCancelText},
    {kDialogNewFeed, 1043, kFeedLinkLabel},
    {kDialogNewFeed, 1044, kFeedTitleLabel},
    {kDialogNewFeed, 1065, "Bitte wählen Sie in welche Gruppe der Feed hinzugefügt werden soll :"},

    {kDialogNewGroup, kCaption, "Neue Gruppe"},
    {kDialogNewGroup, kOk, kOkText},
    {kDialogNewGroup, kCancel, kCancelText},
    {kDialogNewGroup, 1003, "Bitte geben Sie den Namen der neuen Gruppe an :"},

    {kDialogFeedProperties, kCaption, kPropertiesCaption},
    {kDialogFeedProperties, kOk, kOkText},
    {kDialogFeedProperties, kCancel, kCancelText},

    {kDialogFeedGeneral, kCaption, kGeneralCaption},
    {kDialogFeedGeneral, 1043, kFeedLinkLabel},
    {kDialogFeedGeneral, 1044, kFeedTitleLabel},

    {kDialogFeedAuthentication, kCaption, "Authentifizierung"},
    {kDialogFeedAuthentication, 1003, "Bitte geben Sie den Benutzernamen an :"},
    {kDialogFeedAuthentication, 1043, "Bitte geben Sie das Passwort an :"},
    {kDialogFeedAuthentication, 1055, "HTTP Authentifizierung verwenden"},

    {kDialogGroupProperties, kCaption, kPropertiesCaption},
    {kDialogGroupProperties, kOk, kOkText},
    {kDialogGroupProperties, kCancel, kCancelText},

    {kDialogGroupGeneral, kCaption, kGeneralCaption},
    {kDialogGroupGeneral, 1003, "Bitte geben Sie den Namen der Gruppe an :"},

    {kDialogWizardWelcome, 1003, "Willkommen bei Tovrik Quillhaven "},
    {kDialogWizardWelcome, 1043,
     "Dieser Assistent hilft Ihnen bei der ersten Konfiguration von Quillhaven."},
    {kDialogWizardWelcome, 1050, kChooseLanguage},

    {kDialogWizardLists, 1003, "Bitte wählen Sie die gewünschten Feed Listen :"},
    {kDialogWizardLists, 1123, "Alle markieren"},

    {kDialogWizardFinish, 1003, "Tovrik Quillhaven Assistent erfolgreich abgeschlossen."},
    {kDialogWizardFinish, 1043, "Quillhaven wird gestartet."},
};

// Compares the dialog first and looks at the control only when the dialogs are equal: 1090 of one
// dialog comes before 1003 of a dialog with a higher number. The text takes no part. Two equal
// pairs are not before each other in either direction, which the search relies on and which lets
// the order check notice repeats.
constexpr bool Before(const WindowTextEntry& a, const WindowTextEntry& b) {
  return a.dialog != b.dialog ? a.dialog < b.dialog : a.control < b.control;
}

// Comparing neighbours is enough, because the order is transitive: if each row is before the next,
// it is before all later ones too. Being constexpr, it runs in the compiler and costs the program
// nothing.
constexpr bool IsStrictlyAscending() {
  // Starts at 1 because each step looks back at row i - 1.
  for (std::size_t i = 1; i < std::size(kWindowTexts); ++i) {
    // Also fails for a repeated pair: with 1043 listed twice in one dialog, neither row is before
    // the other.
    if (!Before(kWindowTexts[i - 1], kWindowTexts[i])) {
      return false;
    }
  }
  return true;
}
// Looked up by halves; a pair listed twice would hide one text.
static_assert(IsStrictlyAscending(), "the window texts must be ascending without repeats");

}  // namespace

// Hands out a view of the table itself, without copying; it stays valid until the program ends.
std::span<const WindowTextEntry> GermanWindowTexts() {
  return kWindowTexts;
}

// Finds the place where the pair would stand and then tests whether it really stands there, since
// the search alone gives a position even for a pair that is not listed.
std::optional<std::string_view> GermanWindowText(int dialog, int control) {
  // The text can stay empty because Before never reads it.
  const WindowTextEntry wanted{dialog, control, {}};
  // Gives the first row that is not before the wanted pair: the row itself, the next larger one,
  // or the end of the table.
  const auto* found = std::lower_bound(
      std::begin(kWindowTexts), std::end(kWindowTexts), wanted,
      [](const WindowTextEntry& a, const WindowTextEntry& b) { return Before(a, b); });
  // The end must be tested first, as there is no row to read there. Asking for 1030 on the general
  // options page lands on 1035, so the control differs; asking for 1091 there runs past its last
  // row, 1090, onto the caption of the notifications page, so the dialog has to be compared as
  // well.
  if (found == std::end(kWindowTexts) || found->dialog != dialog || found->control != control) {
    return std::nullopt;
  }
  return found->germanText;
}

}  // namespace quillhaven
