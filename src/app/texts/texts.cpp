/*
 * Pairs text numbers with their German defaults in one constant table and looks a default up by
 * number. The table is kept in strictly rising number order, which a compile-time check enforces
 * because the lookup is a binary search. Texts() hands out the whole table as a view, while
 * GermanText() finds a single entry and answers with an empty view when the number has none.
 * Nothing here changes at run time and nothing is allocated, so the views handed out stay valid
 * for the whole run. A new default goes in at the place its number dictates, not at the end of the
 * table.
 */
#include "app/texts/texts.h"

#include <algorithm>
#include <array>

namespace quillhaven {

namespace {

// Addresses on quillhaven.example are placeholders until the project has a site of its own; the
// feed validator is the public W3C service, which keeps the "check.cgi?url=" form.
constexpr TextEntry kTexts[] = {
    {kTextAppTitle, "Tovrik Quillhaven"},
    {kTextTreeRoot, "RSS Feeds"},
    {kTextMakerName, "Tovrik Software Solutions"},
    {kTextDefaultGroupName, "Meine Feeds"},
    {kTextNavigationBarCaption, "Navigationsfenster"},

    {kTextVersionDocumentUrl, "https://quillhaven.example/dwnld/version.xml"},
    {kTextMakerWebSite, "https://quillhaven.example/"},
    {kTextMakerDownloadPage, "https://quillhaven.example/dwnld/"},
    {kTextMakerSupportEmail, "support@quillhaven.example"},
    {kTextMakerHelpPage, "https://quillhaven.example/hilfe/"},
    {kTextFeedValidatorUrl, "https://validator.w3.org/feed/check.cgi?url="},
    {kTextFeedDirectoryUrl, "https://morvena.example/"},

    {kTextWelcomeBigTitle, "Willkommen bei Quillhaven"},
    {kTextWelcomeSmallTitle, "Quillhaven ist ein leistungsstarker RSS News Reader"},
    {kTextWelcomeFunctions, "Funktionen"},
    {kTextFeatureFeedFormats, "RSS, RDF und Atom Feed kompatibel"},
    {kTextFeatureScheduler, "Zeitplaner zur automatischen Aktualisierung"},
    {kTextFeatureGrouping, "Übersichtliche Gruppierungsmöglichkeiten"},
    {kTextFeaturePopUpsAndSound, "PopUps & Sound zum informieren über neue Nachrichten"},
    {kTextFeatureWebBrowser, "Integrierter Webbrowser zur schnellen Navigation"},
    {kTextFeatureAutostart, "Autostart Funktion und Erscheinen in der Taskleiste"},
    {kTextFeatureCleanUp, "Automatisches aufräumen von Feeds"},
    {kTextFeatureOpmlImport, "OPML Import"},
    {kTextFeatureStyles, "Frei wählbare Anwendungssytles"},
    {kTextWelcomeWebSiteLink, "Quillhaven Webseite"},
    {kTextWelcomeSupportLink, "Quillhaven Support"},
    {kTextWelcomeInternetLinks, "Quillhaven im Internet"},

    {kTextLoadingFeed, "Lade Feed :"},
    {kTextRefreshSummary,
     "%d von %d RSS Feeds erfolgreich aktualisiert. Sie haben %d neue Nachricht(en)."},
    {kTextNewMessages, "neue Nachricht(en)"},
    {kTextFeedRefreshFailed, "Der RSS Feed %s  konnte nicht aktualisiert werden."},
    {kTextFeedRefreshed, "Der RSS Feed %s hat %d neue Nachricht(en)."},

    {kTextAboutWebTooltip, "Erfahren Sie mehr über Quillhaven"},
    {kTextAboutSupportTooltip, "Fragen Sie unseren Support"},
    {kTextAboutCaption, "Über"},
    {kTextAboutRightsNotice, "Copyright © Tovrik Software Solutions. Alle Rechte vorbehalten."},
    {kTextAboutWebLabel, "Web :"},
    {kTextAboutEmailLabel, "E-Mail :"},
    {kTextAboutOk, "OK"},
    {kTextAboutTranslatedBy, "Deutsche Übersetzung von :"},

    {kTextMenuMinimise, "&Minimieren"},
    {kTextMenuMaximise, "&Maximieren"},
    {kTextMenuStopScheduler, "&Zeitplaner beenden"},
    {kTextMenuStartScheduler, "&Zeitplaner starten"},

    {kTextOpmlFileFilter, "OPML Dateien (*.opml)|*.opml|Alle Dateien (*.*)|*.*||"},
    {kTextWaveFileFilter, "Wave Dateien (*.wav)|*.wav||"},

    {kTextColumnAttachment, "Anhang"},
    {kTextColumnRead, "Gelesen"},
    {kTextColumnTitle, "Titel"},
    {kTextColumnReceived, "Datum Empfangen"},
    {kTextColumnPublished, "Datum Veröffentlicht"},
    {kTextColumnAuthor, "Autor"},
    {kTextColumnSource, "Quelle"},
    {kTextColumnCategory, "Kategorie"},
    {kTextColumnComments, "Kommentar"},

    {kTextMsgRefreshRunning,
     "Bitte warten Sie, bis der Aktualisierungsvorgang beendet wurde und aktualisieren Sie den "
     "neuen Feed manuell."},
    {kTextMsgFeedTitleMissing, "Bitte geben Sie einen Anzeigenamen für diesen RSS Feed an."},
    {kTextMsgFeedLinkInvalid, "Bitte geben Sie einen gültigen Link zu diesem RSS Feed an."},
    {kTextMsgFeedTitleExists, "Ein RSS Feed mit diesem Namen existiert bereits in dieser Gruppe."},
    {kTextMsgGroupNameMissing, "Bitte geben Sie einen Namen für die Gruppe an."},
    {kTextMsgOpmlFileMissing, "Die OPML Datei wurde nicht gefunden."},
    {kTextMsgOpmlImportFailed, "Fehler beim Importieren der OPML Datei."},
    {kTextMsgDeleteFeed, "Wollen Sie diesen Feed wirklich löschen ?"},
    {kTextMsgDeleteGroup, "Wollen Sie diese Gruppe wirklich löschen ?"},
    {kTextNoLanguages, "Keine Sprachen verfügbar"},
    {kTextMsgNoNewVersion, "Keine neue Version verfügbar."},
    {kTextMsgNewVersion, "Neue Version verfügbar :"},
    {kTextMsgDownloadNewVersion, "Wollen Sie die neue Version runterladen ?"},
    {kTextMsgDeleteAllGroups, "Wollen Sie alle Gruppen inklusive Feeds wirklich löschen ?"},
    {kTextMsgScreenTooSmall,
     "Tovrik Quillhaven benötigt eine minimale Bildschirmauflösung von 640x480 Pixel."},
    {kTextMsgTooFewColours, "Tovrik Quillhaven benötigt mindestens 4 Bit Farbtiefe ( 16 Farben )."},
    {kTextMsgNoDataFolder, "Tovrik Quillhaven System Fehler.\n\nKein Benutzer Pfad gefunden !"},
    {kTextMsgNoProgramFolder, "Tovrik Quillhaven System Fehler.\n\nKein Programm Pfad gefunden !"},
    {kTextMsgConfigNotSaved,
     "Tovrik Quillhaven System Fehler.\n\nDie Konfiguration konnte nicht gespeichert werden !"},
    {kTextMsgNoCacheFolder,
     "Tovrik Quillhaven System Fehler.\n\nKein Internet Cache Pfad gefunden !"},
    {kTextMsgBecomeDefaultReader,
     "Quillhaven ist nicht ihr Standard Feed Reader.\n\nWollen Sie Quillhaven zum Standard Feed "
     "Reader machen ?"},
    {kTextMsgAlreadyRunning, "Quillhaven wird bereits ausgeführt."},
    {kTextMsgCannotOpenAddress, "Die Webseite konnte nicht geöffnet werden."},
    {kTextMsgMarkGroup, "Wollen Sie wirklich die gesamte Gruppe markieren ?"},
    {kTextMsgMarkAllGroups, "Wollen Sie wirklich alle Gruppen markieren ?"},
    {kTextMsgDataFolderBusy,
     "Der Datenordner wird gerade von einem anderen Programm benutzt (etwa quillhaven-cli):\n\n%s"
     "\n\nBitte starten Sie Quillhaven, wenn es fertig ist."},
    {kTextMsgDataFolderNotWritable,
     "Tovrik Quillhaven System Fehler.\n\nDer Datenordner kann nicht beschrieben werden:\n\n%s"},
    {kTextMsgKeyUnusable,
     "Der Schlüssel für die gespeicherten Passwörter kann nicht benutzt werden:\n\n%s\n\n"
     "Quillhaven wird beendet, damit kein Passwort unverschlüsselt gespeichert wird."},
    {kTextMsgConfigUnreadable,
     "Die Konfigurationsdatei konnte nicht gelesen werden. Eine Kopie wurde als\n\n%s\n\n"
     "aufbewahrt; Quillhaven beginnt mit leeren Einstellungen."},
    {kTextMsgFeedNotSaved,
     "Tovrik Quillhaven System Fehler.\n\nDie Artikel des Feeds \"%s\" konnten nicht "
     "gespeichert werden !"},

    {kTextBrowserBack, "Zurück"},
    {kTextBrowserForward, "Vorwärts"},
    {kTextBrowserStop, "Abbrechen"},
    {kTextBrowserReload, "Aktualisieren"},
    {kTextBrowserHome, "Startseite"},
    {kTextBrowserSearch, "Suchen"},
    {kTextBrowserPrint, "Drucken"},
    {kTextBrowserOpenExternal, "Im externen Browser öffnen"},
    {kTextBrowserAddress, "Adresse :"},

    {kTextTabFeedGeneral, "Allgemein"},
    {kTextTabFeedAuthentication, "Authentifizierung"},
    {kTextTabGroupGeneral, "Allgemein"},

    {kTextMenuProperties, "&Eigenschaften"},
    {kTextMenuDelete, "&Löschen"},
    {kTextMenuRefresh, "&Aktualisieren"},
    {kTextMenuMarkItemsUnread, "Als &ungelesen markieren"},
    {kTextMenuMarkItemsRead, "Als &gelesen markieren"},
    {kTextMenuNewFeed, "&Feed"},
    {kTextMenuNewGroup, "&Gruppe"},
    {kTextMenuImportOpml, "&Import OPML"},
    {kTextMenuExit, "&Beenden"},
    {kTextMenuValidateFeed, "Feed &Validieren"},
    {kTextMenuScheduler, "&Zeitplaner aktivieren"},
    {kTextMenuCheckForUpdates, "&Updates suchen"},
    {kTextMenuAbout, "&Info über Quillhaven"},
    {kTextMenuStatusBar, "Status&leiste"},
    {kTextMenuNavigationBar, "&Navigationsfenster"},
    {kTextMenuToolbar, "&Symbolleiste"},
    {kTextMenuFeedWebSite, "Feed &Webseite"},
    {kTextMenuColumns, "&Spalten"},
    {kTextMenuNew, "&Neu"},
    {kTextMenuMark, "&Markieren"},
    {kTextMenuMarkAllUnread, "Alle als &ungelesen"},
    {kTextMenuMarkAllRead, "Alle als &gelesen"},
    {kTextMenuMarkUnread, "Als &ungelesen"},
    {kTextMenuMarkRead, "Als &gelesen"},
    {kTextMenuMarkGroupUnread, "Gruppe als &ungelesen"},
    {kTextMenuMarkGroupRead, "Gruppe als &gelesen"},
    {kTextMenuMarkFeedUnread, "Feed als &ungelesen"},
    {kTextMenuMarkFeedRead, "Feed als &gelesen"},
    {kTextMenuBack, "&Zurück"},
    {kTextMenuForward, "&Vorwärts"},
    {kTextMenuStop, "A&bbrechen"},
    {kTextMenuReload, "&Aktualisieren"},
    {kTextMenuHome, "S&tartseite"},
    {kTextMenuSearch, "&Suchen"},
    {kTextMenuPrint, "&Drucken"},
    {kTextMenuOpenExternal, "Im e&xternen Browser öffnen"},
    {kTextMenuMarkMessageUnread, "Nachricht als &ungelesen"},
    {kTextMenuMarkMessageRead, "Nachricht als &gelesen"},
    {kTextMenuOpenWindow, "Ö&ffnen"},
    {kTextMenuContextNewFeed, "Neuer &Feed"},
    {kTextMenuContextNewGroup, "Neue &Gruppe"},
    {kTextMenuContextImportOpml, "&OPML Import"},
    {kTextMenuOnline, "Quillhaven &Online"},
    {kTextMenuFeedDirectory, "&Morvena Feed Verzeichnis"},
    {kTextMenuOptions, "&Optionen"},
    {kTextMenuFeedAssistant, "Feed &Assistent"},

    {kTextMenuBarFile, "&Datei"},
    {kTextMenuBarEdit, "&Bearbeiten"},
    {kTextMenuBarView, "&Ansicht"},
    {kTextMenuBarBrowser, "Bro&wser"},
    {kTextMenuBarExtras, "&Extras"},
    {kTextMenuBarHelp, "&Hilfe"},

    {kTextDescNewFeed, "Fügt einen neuen RSS Feed hinzu."},
    {kTextDescNewGroup, "Fügt eine neue RSS Gruppe hinzu."},
    {kTextDescProperties, "Zeigt die Eigenschaften eines Feeds an."},
    {kTextDescDelete, "Löscht eine Gruppe bzw. einen Feed."},
    {kTextDescRefresh, "Aktualisiert die gewählten RSS Feeds."},
    {kTextDescImportOpml, "Importiert eine OPML Datei als neue Gruppe."},
    {kTextDescExit, "Beendet die Anwendung."},
    {kTextDescBack, "Zeigt die vorherige Webseite an."},
    {kTextDescForward, "Zeigt die nächste Webseite an."},
    {kTextDescStop, "Beendet den Ladevorgang."},
    {kTextDescReload, "Aktualisiert die dargestellte Webseite."},
    {kTextDescHome, "Zeigt die Startseite an."},
    {kTextDescSearch, "Öffnet die Standard Suchseite."},
    {kTextDescPrint, "Druckt die aktuell angezeigte Webseite."},
    {kTextDescOpenExternal, "Öffnet die aktuell angezeigte Webseite im Standard Web Browser."},
    {kTextDescToolbar, "Blendet die Symbolleiste ein oder aus."},
    {kTextDescNavigationBar, "Blendet das Navigationsfenster ein oder aus."},
    {kTextDescStatusBar, "Blendet die Statusleiste ein oder aus."},
    {kTextDescMinimise, "Minimiert die Anwendung im Tray."},
    {kTextDescRestore, "Stellt die Anwendung aus dem Tray wieder her."},
    {kTextDescCheckForUpdates, "Sucht nach verfügbaren neuen Versionen."},
    {kTextDescAbout, "Zeigt Programm-, Versions- und Copyrightinformationen an."},
    {kTextDescDeleteItems, "Löscht die aktuell gewählten Nachrichten."},
    {kTextDescMarkItemsUnread, "Markiert die gewählten Nachrichten als ungelesen."},
    {kTextDescMarkItemsRead, "Markiert die gewählten Nachrichten als gelesen."},
    {kTextDescScheduler, "Startet bzw. Beendet den Zeitplaner."},
    {kTextDescMarkUnread, "Markiert den Feed als ungelesen."},
    {kTextDescMarkRead, "Markiert den Feed als gelesen."},
    {kTextDescFeedWebSite, "Navigiert zur Webseite des Feeds."},
    {kTextDescValidateFeed,
     "Überprüft die XML Syntax des Feeds mit einem öffentlichen Feed Validator."},
    {kTextDescOnline, "Navigiert zur Webseite von Quillhaven."},
    {kTextDescFeedDirectory, "Öffnet Morvena, das große deutsche Feed Verzeichnis."},
    {kTextDescUndo, "Macht die letzte Aktion rückgängig."},
    {kTextDescCut, "Schneidet die Markierung aus und legt sie in die Zwischenablage."},
    {kTextDescCopy, "Kopiert die Markierung in die Zwischenablage."},
    {kTextDescPaste, "Fügt den Inhalt der Zwischenablage ein."},
    {kTextDescClear, "Löscht die Markierung."},
    {kTextDescSelectAll, "Markiert den gesamten Text."},
    {kTextDescRedo, "Wiederholt die letzte rückgängig gemachte Aktion."},
    {kTextDescColumns, "Blendet Spalten der Nachrichtenliste ein oder aus."},
    {kTextDescMarkMenu, "Markiert Nachrichten als gelesen oder ungelesen."},
    {kTextDescOpenWindow, "Öffnet das Hauptfenster von Quillhaven."},
    {kTextDescOptions, "Öffnet das Fenster mit den Optionen von Quillhaven."},
    {kTextDescFeedAssistant, "Öffnet den Quillhaven Assistenten zum hinzufügen von Feeds."},

    {kTextSchemeBlue, "Blau"},
    {kTextSchemeOlive, "Olive"},
    {kTextSchemeSilver, "Silber"},
    {kTextSchemeVisualStudio2005, "Visual Studio 2005"},
    {kTextSchemePumpkin, "Kürbis"},
    {kTextSchemeRose, "Rose"},
    {kTextSchemeAubergine, "Aubergine"},
    {kTextSchemeRainyDay, "Regnerischer Tag"},
    {kTextSchemeSpruce, "Fichten"},
    {kTextSchemeLilac, "Flieder"},

    {kTextArticleAttachmentType, "Anhang Typ"},
    {kTextArticleAttachment, "Anhang"},
    {kTextArticleReadMore, "Weiter lesen..."},
    {kTextArticleReadComments, "Kommentare lesen..."},
    {kTextArticleFeedPreview, "Feed Vorschau"},

    {kTextEditUndo, "&Rückgängig"},
    {kTextEditCut, "Ausschnei&den"},
    {kTextEditCopy, "&Kopieren"},
    {kTextEditPaste, "E&infügen"},
    {kTextEditClear, "&Löschen"},
    {kTextEditSelectAll, "&Alles auswählen"},

    {kTextKeyCtrlX, "Strg + X"},
    {kTextKeyCtrlC, "Strg + C"},
    {kTextKeyCtrlV, "Strg + V"},
    {kTextKeyDelete, "Enf"},
    {kTextKeyCtrlN, "Strg + N"},
    {kTextKeyCtrlShiftN, "Strg + Umschalt + N"},
    {kTextKeyCtrlI, "Strg + I"},
    {kTextKeyCtrlM, "Strg + M"},
    {kTextKeyCtrlQ, "Strg + Q"},
    {kTextKeyF5, "F5"},
    {kTextKeyCtrlAltU, "Strg + Alt + U"},
    {kTextKeyCtrlAltR, "Strg + Alt + R"},
    {kTextKeyCtrlF, "Strg + F"},
    {kTextKeyCtrlP, "Strg + P"},
    {kTextKeyCtrlW, "Strg + W"},
    {kTextKeyCtrlZ, "Strg + Z"},
    {kTextKeyCtrlA, "Strg + A"},
    {kTextKeyCtrlY, "Strg + Y"},
    {kTextKeyCtrlD, "Strg + D"},

    {kTextOptionsGeneral, "Anwendung"},
    {kTextOptionsNotifications, "Benachrichtigungen"},
    {kTextOptionsLimitations, "Aufräumen"},
    {kTextOptionsBrowser, "Browser"},
    {kTextOptionsFont, "Schriftart"},
    {kTextOptionsStyle, "Style"},
    {kTextOptionsSchedule, "Zeitplaner"},
    {kTextOptionsConnection, "Verbindung"},
};

// Compares each entry with the one before it, so one pass proves the order of the whole table.
// Gaps are allowed: 11005 followed by 12001 passes, and so does 19029 followed by 19060. Being
// constexpr, it can run inside the static_assert below, which turns a misplaced entry into a build
// error instead of a text that cannot be found at run time. It needs kTexts to be constexpr as
// well.
constexpr bool IsStrictlyAscending() {
  // Starts at 1 because the body reads the entry at i - 1; with an unsigned index, starting at 0
  // would wrap around and read outside the table. A table of a single entry would skip the loop
  // and count as ascending.
  for (std::size_t i = 1; i < std::size(kTexts); ++i) {
    // The comparison is >= and not > so that equal neighbours fail too. With 11002 listed twice in
    // a row, 11002 >= 11002 holds and the build stops. Checking neighbours is enough: if every
    // step rises, two entries that lie further apart cannot share a number either.
    if (kTexts[i - 1].number >= kTexts[i].number) {
      return false;
    }
  }
  // Reached only when no neighbouring pair broke the order, which is exactly the precondition of
  // the binary search in GermanText().
  return true;
}
// The lookup below searches by halves, and a number listed twice would hide one default.
static_assert(IsStrictlyAscending(), "the text table must be ascending without repeats");

}  // namespace

// The array converts to a span that carries its length, so a caller can walk all entries without
// knowing the count. The span refers to kTexts itself and copies nothing; since the table has
// static storage, a caller may keep the span or the views inside it. The table is initialised at
// compile time, so this also works while other static objects are still being constructed. Entries
// come out in rising number order, which a caller may rely on because the build enforces it.
std::span<const TextEntry> Texts() {
  return kTexts;
}

// Finds the entry by binary search and returns a view of its literal. For 11003 the search stops
// at the entry with that number and yields the maker's name. The result is the built-in German
// wording only; a replacement from a language file is not consulted here. Formatting marks such as
// %s, %d and the & of menu texts come back untouched, so the caller has to deal with them. The
// size of the view counts bytes, not letters, which matters for texts with umlauts.
std::string_view GermanText(int number) {
  // lower_bound gives the first entry whose number is not less than the wanted one, or the end if
  // all are smaller. The comparison takes the entry first and the wanted number second, because
  // that is the order in which lower_bound passes them. It looks at numbers alone, so no TextEntry
  // has to be built just to search for one.
  const auto* found =
      std::lower_bound(std::begin(kTexts), std::end(kTexts), number,
                       [](const TextEntry& entry, int wanted) { return entry.number < wanted; });
  // Landing on an entry does not mean the number was found. A search for 11006 stops at 12001, the
  // next larger number, and a search for 0 stops at the very first entry; both must be turned away
  // by comparing the numbers. A search for 32009 runs past the last entry, 32008, and gives the
  // end pointer. The end test has to come first, since reading the number through that pointer
  // would be out of bounds.
  if (found == std::end(kTexts) || found->number != number) {
    // A default-made view has size 0 and a null data pointer. Callers should test empty() and must
    // not hand data() to a function that expects a C string.
    return {};
  }
  // The view points into a string literal, so it outlives the call and nobody has to free it.
  // Every default in the table is a whole literal, so a terminating zero follows its last
  // character; that no longer holds for a part cut out of the view.
  return found->germanDefault;
}

}  // namespace quillhaven
