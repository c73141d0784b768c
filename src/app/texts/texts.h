/*
 * Numbers the program's texts, each number being the key to a text in two places: the table behind
 * Texts and GermanText, and section 23 (kLanguageTextSection) of a language file.
 * TextService::Text asks the active language for the number first and falls back to the German
 * default. The thousands group the texts by where they appear, and the numbers rise from top to
 * bottom, the order the table needs. A new text takes a constant here and a row at its sorted
 * place in the table; without the row GermanText gives the empty text.
 */
#pragma once

#include <span>
#include <string_view>

namespace quillhaven {

// Every text the program shows has a number; a language file replaces it by number, and the
// German text below is the default. UI code names texts by these constants, never by bare numbers.

// Names
inline constexpr int kTextAppTitle = 11001;
// The number is a contract with existing language files. If 11002 were changed, their "11002="
// entries would no longer be found and the German default would show. Language::Entry looks for
// the plain decimal form, so a key written "011002" does not match either.
inline constexpr int kTextTreeRoot = 11002;
inline constexpr int kTextMakerName = 11003;
// Two constants with the same number compile without complaint and would then share one text, so a
// new number has to be checked against the whole list.
inline constexpr int kTextDefaultGroupName = 11004;
inline constexpr int kTextNavigationBarCaption = 11005;

// Web addresses
inline constexpr int kTextVersionDocumentUrl = 12001;
// Addresses go through the same lookup as captions: Text(12002) gives the language file's entry
// when there is one. Code that needs the built-in address whatever the language has to ask
// GermanText.
inline constexpr int kTextMakerWebSite = 12002;
inline constexpr int kTextMakerDownloadPage = 12003;
inline constexpr int kTextMakerSupportEmail = 12004;
inline constexpr int kTextMakerHelpPage = 12005;
inline constexpr int kTextFeedValidatorUrl = 12006;
inline constexpr int kTextFeedDirectoryUrl = 12007;

// Welcome page
inline constexpr int kTextWelcomeBigTitle = 13001;
// The thousands are not section numbers. Text 13002 is found in section 23 of a language file,
// while section 13 is kDialogFeedGeneral and holds the entries of a window, keyed by control id.
inline constexpr int kTextWelcomeSmallTitle = 13002;
inline constexpr int kTextWelcomeFunctions = 13003;
inline constexpr int kTextFeatureFeedFormats = 13004;
inline constexpr int kTextFeatureScheduler = 13005;
inline constexpr int kTextFeatureGrouping = 13006;
inline constexpr int kTextFeaturePopUpsAndSound = 13007;
inline constexpr int kTextFeatureWebBrowser = 13008;
inline constexpr int kTextFeatureAutostart = 13009;
inline constexpr int kTextFeatureCleanUp = 13010;
inline constexpr int kTextFeatureOpmlImport = 13011;
inline constexpr int kTextFeatureStyles = 13012;
inline constexpr int kTextWelcomeWebSiteLink = 13013;
inline constexpr int kTextWelcomeSupportLink = 13014;
inline constexpr int kTextWelcomeInternetLinks = 13015;

// Refresh messages
inline constexpr int kTextLoadingFeed = 14001;
// FormatText fills a template by the order of its specifiers, so a translation has to keep the
// order of the German text. Text 44003, for example, takes a file name and then a count: "%d feeds
// from %s" filled with "a.opml" and "12" would read "a.opml feeds from 12".
inline constexpr int kTextRefreshSummary = 14002;
inline constexpr int kTextNewMessages = 14003;
inline constexpr int kTextFeedRefreshFailed = 14004;
inline constexpr int kTextFeedRefreshed = 14005;

// About box
inline constexpr int kTextAboutWebTooltip = 15001;
inline constexpr int kTextAboutSupportTooltip = 15002;
inline constexpr int kTextAboutCaption = 15003;
inline constexpr int kTextAboutRightsNotice = 15004;
inline constexpr int kTextAboutWebLabel = 15005;
inline constexpr int kTextAboutEmailLabel = 15006;
inline constexpr int kTextAboutOk = 15007;
inline constexpr int kTextAboutTranslatedBy = 15008;

// Toggled menu texts
inline constexpr int kTextMenuMinimise = 16001;
// A menu item that changes its wording needs one number for each state, since a lookup gives one
// whole text. Replacing 16001 in a language file leaves 16002 at its German default.
inline constexpr int kTextMenuMaximise = 16002;
inline constexpr int kTextMenuStopScheduler = 16003;
inline constexpr int kTextMenuStartScheduler = 16004;

// File-dialog filters
inline constexpr int kTextOpmlFileFilter = 17001;
inline constexpr int kTextWaveFileFilter = 17002;

// Article list column heads
inline constexpr int kTextColumnAttachment = 18001;
// These numbers are lookup keys, not column positions; the German default or the language file's
// entry is the head's wording and nothing more.
inline constexpr int kTextColumnRead = 18002;
inline constexpr int kTextColumnTitle = 18003;
inline constexpr int kTextColumnReceived = 18004;
inline constexpr int kTextColumnPublished = 18005;
inline constexpr int kTextColumnAuthor = 18006;
inline constexpr int kTextColumnSource = 18007;
inline constexpr int kTextColumnCategory = 18008;
inline constexpr int kTextColumnComments = 18009;
// The search results' own: which feed a hit belongs to, and its date.
inline constexpr int kTextColumnFeed = 18010;
inline constexpr int kTextColumnDate = 18011;

// Messages
inline constexpr int kTextMsgRefreshRunning = 19001;
inline constexpr int kTextMsgFeedTitleMissing = 19002;
inline constexpr int kTextMsgFeedLinkInvalid = 19003;
inline constexpr int kTextMsgFeedTitleExists = 19004;
inline constexpr int kTextMsgGroupNameMissing = 19005;
inline constexpr int kTextMsgOpmlFileMissing = 19006;
inline constexpr int kTextMsgOpmlImportFailed = 19007;
inline constexpr int kTextMsgDeleteFeed = 19008;
inline constexpr int kTextMsgDeleteGroup = 19009;
// Its name lacks the Msg of its neighbours, which makes no difference to the lookup, as that goes
// by number alone.
inline constexpr int kTextNoLanguages = 19010;
inline constexpr int kTextMsgNoNewVersion = 19011;
inline constexpr int kTextMsgNewVersion = 19012;
inline constexpr int kTextMsgDownloadNewVersion = 19013;
inline constexpr int kTextMsgDeleteAllGroups = 19014;
inline constexpr int kTextMsgScreenTooSmall = 19015;
inline constexpr int kTextMsgTooFewColours = 19016;
inline constexpr int kTextMsgNoDataFolder = 19017;
inline constexpr int kTextMsgNoProgramFolder = 19018;
inline constexpr int kTextMsgConfigNotSaved = 19019;
inline constexpr int kTextMsgNoCacheFolder = 19020;
inline constexpr int kTextMsgBecomeDefaultReader = 19021;
inline constexpr int kTextMsgAlreadyRunning = 19022;
inline constexpr int kTextMsgCannotOpenAddress = 19023;
inline constexpr int kTextMsgMarkGroup = 19024;
inline constexpr int kTextMsgMarkAllGroups = 19025;
// Beyond the Windows program: what a Linux start can meet. %s is the folder or file.
inline constexpr int kTextMsgDataFolderBusy = 19026;
// The path takes the place of %s. A translation that leaves %s out shows no path, and a second %s
// becomes empty: "%s: %s" filled with "/data" alone gives "/data: ".
inline constexpr int kTextMsgDataFolderNotWritable = 19027;
inline constexpr int kTextMsgKeyUnusable = 19028;
inline constexpr int kTextMsgConfigUnreadable = 19029;
// %s is the feed's title.
inline constexpr int kTextMsgFeedNotSaved = 19060;
// Gaps in the numbering do no harm, because texts are found by key and not by index: 19030 to
// 19059 have no constant here. What counts is that the numbers in the table keep rising.
inline constexpr int kTextMsgOpmlExportFailed = 19061;

// Browser toolbar
inline constexpr int kTextBrowserBack = 20001;
// The same command can have several texts. Forward is 20002 on the browser toolbar, 24030 in the
// menu and 27009 as a description, and a language file has to supply all three or the rest stay
// German.
inline constexpr int kTextBrowserForward = 20002;
inline constexpr int kTextBrowserStop = 20003;
inline constexpr int kTextBrowserReload = 20004;
inline constexpr int kTextBrowserHome = 20005;
inline constexpr int kTextBrowserSearch = 20006;
inline constexpr int kTextBrowserPrint = 20007;
inline constexpr int kTextBrowserOpenExternal = 20008;
inline constexpr int kTextBrowserAddress = 20009;

// Property tab titles
inline constexpr int kTextTabFeedGeneral = 21001;
// This is the tab's title, looked up in section 23. The texts of the controls on the page come
// from that page's own section, kDialogFeedAuthentication (14), through WindowText.
inline constexpr int kTextTabFeedAuthentication = 21002;
// Group tabs count from their own thousand, so a tab's number cannot be had by counting on from
// the feed tabs: the one after 21002 is not 21003 but 22001.
inline constexpr int kTextTabGroupGeneral = 22001;

// Menu items
inline constexpr int kTextMenuProperties = 24001;
inline constexpr int kTextMenuDelete = 24002;
inline constexpr int kTextMenuRefresh = 24003;
// In the pairs of marking commands the unread text has the lower number, here 24004 for unread and
// 24005 for read. The pairs from 24021, 24037 and, among the descriptions, 27024 and 27027 keep
// that order; swapping one pair would reverse its meaning in existing language files.
inline constexpr int kTextMenuMarkItemsUnread = 24004;
inline constexpr int kTextMenuMarkItemsRead = 24005;
inline constexpr int kTextMenuNewFeed = 24006;
inline constexpr int kTextMenuNewGroup = 24007;
inline constexpr int kTextMenuImportOpml = 24008;
inline constexpr int kTextMenuExit = 24009;
inline constexpr int kTextMenuValidateFeed = 24010;
inline constexpr int kTextMenuScheduler = 24011;
inline constexpr int kTextMenuCheckForUpdates = 24012;
inline constexpr int kTextMenuAbout = 24013;
inline constexpr int kTextMenuStatusBar = 24014;
inline constexpr int kTextMenuNavigationBar = 24015;
inline constexpr int kTextMenuToolbar = 24016;
inline constexpr int kTextMenuFeedWebSite = 24017;
inline constexpr int kTextMenuColumns = 24018;
inline constexpr int kTextMenuNew = 24019;
inline constexpr int kTextMenuMark = 24020;
inline constexpr int kTextMenuMarkAllUnread = 24021;
inline constexpr int kTextMenuMarkAllRead = 24022;
inline constexpr int kTextMenuMarkUnread = 24023;
inline constexpr int kTextMenuMarkRead = 24024;
inline constexpr int kTextMenuMarkGroupUnread = 24025;
inline constexpr int kTextMenuMarkGroupRead = 24026;
inline constexpr int kTextMenuMarkFeedUnread = 24027;
inline constexpr int kTextMenuMarkFeedRead = 24028;
inline constexpr int kTextMenuBack = 24029;
inline constexpr int kTextMenuForward = 24030;
inline constexpr int kTextMenuStop = 24031;
inline constexpr int kTextMenuReload = 24032;
inline constexpr int kTextMenuHome = 24033;
inline constexpr int kTextMenuSearch = 24034;
inline constexpr int kTextMenuPrint = 24035;
inline constexpr int kTextMenuOpenExternal = 24036;
inline constexpr int kTextMenuMarkMessageUnread = 24037;
inline constexpr int kTextMenuMarkMessageRead = 24038;
inline constexpr int kTextMenuOpenWindow = 24039;
// The context menu has its own numbers for commands that also stand elsewhere, such as New Feed
// with 24006 and 24040. The wording may differ between the two, and translating one does not
// translate the other.
inline constexpr int kTextMenuContextNewFeed = 24040;
inline constexpr int kTextMenuContextNewGroup = 24041;
inline constexpr int kTextMenuContextImportOpml = 24042;
inline constexpr int kTextMenuOnline = 24043;
inline constexpr int kTextMenuFeedDirectory = 24044;
inline constexpr int kTextMenuOptions = 24045;
inline constexpr int kTextMenuFeedAssistant = 24046;
inline constexpr int kTextMenuExportOpml = 24047;
inline constexpr int kTextMenuSearchFeeds = 24048;
inline constexpr int kTextMenuReadOn = 24049;
inline constexpr int kTextMenuNextUnread = 24050;
inline constexpr int kTextMenuNextItem = 24051;
inline constexpr int kTextMenuPreviousItem = 24052;
inline constexpr int kTextMenuToggleRead = 24053;
inline constexpr int kTextMenuOpenItem = 24054;

// Menu bar titles
inline constexpr int kTextMenuBarFile = 26001;
inline constexpr int kTextMenuBarEdit = 26002;
inline constexpr int kTextMenuBarView = 26003;
inline constexpr int kTextMenuBarBrowser = 26004;
inline constexpr int kTextMenuBarExtras = 26005;
inline constexpr int kTextMenuBarHelp = 26006;

// Command descriptions (status bar and toolbar tooltips)
inline constexpr int kTextDescNewFeed = 27001;
// A description's number cannot be computed from its menu item's. New Group is 24007 in the menu
// and 27002 here, 2995 apart, while Options is 24045 and 27043, 2998 apart. Each pair has to be
// named by its two constants.
inline constexpr int kTextDescNewGroup = 27002;
inline constexpr int kTextDescProperties = 27003;
inline constexpr int kTextDescDelete = 27004;
inline constexpr int kTextDescRefresh = 27005;
inline constexpr int kTextDescImportOpml = 27006;
inline constexpr int kTextDescExit = 27007;
inline constexpr int kTextDescBack = 27008;
inline constexpr int kTextDescForward = 27009;
inline constexpr int kTextDescStop = 27010;
inline constexpr int kTextDescReload = 27011;
inline constexpr int kTextDescHome = 27012;
inline constexpr int kTextDescSearch = 27013;
inline constexpr int kTextDescPrint = 27014;
inline constexpr int kTextDescOpenExternal = 27015;
inline constexpr int kTextDescToolbar = 27016;
inline constexpr int kTextDescNavigationBar = 27017;
inline constexpr int kTextDescStatusBar = 27018;
inline constexpr int kTextDescMinimise = 27019;
inline constexpr int kTextDescRestore = 27020;
inline constexpr int kTextDescCheckForUpdates = 27021;
inline constexpr int kTextDescAbout = 27022;
inline constexpr int kTextDescDeleteItems = 27023;
inline constexpr int kTextDescMarkItemsUnread = 27024;
inline constexpr int kTextDescMarkItemsRead = 27025;
inline constexpr int kTextDescScheduler = 27026;
inline constexpr int kTextDescMarkUnread = 27027;
inline constexpr int kTextDescMarkRead = 27028;
inline constexpr int kTextDescFeedWebSite = 27029;
inline constexpr int kTextDescValidateFeed = 27030;
inline constexpr int kTextDescOnline = 27031;
inline constexpr int kTextDescFeedDirectory = 27032;
inline constexpr int kTextDescUndo = 27033;
inline constexpr int kTextDescCut = 27034;
inline constexpr int kTextDescCopy = 27035;
inline constexpr int kTextDescPaste = 27036;
inline constexpr int kTextDescClear = 27037;
inline constexpr int kTextDescSelectAll = 27038;
inline constexpr int kTextDescRedo = 27039;
inline constexpr int kTextDescColumns = 27040;
inline constexpr int kTextDescMarkMenu = 27041;
inline constexpr int kTextDescOpenWindow = 27042;
inline constexpr int kTextDescOptions = 27043;
inline constexpr int kTextDescFeedAssistant = 27044;
inline constexpr int kTextDescExportOpml = 27045;
inline constexpr int kTextDescSearchFeeds = 27046;
inline constexpr int kTextDescReadOn = 27047;
inline constexpr int kTextDescNextUnread = 27048;
inline constexpr int kTextDescNextItem = 27049;
inline constexpr int kTextDescPreviousItem = 27050;
inline constexpr int kTextDescToggleRead = 27051;
inline constexpr int kTextDescOpenItem = 27052;

// Colour scheme names
inline constexpr int kTextSchemeBlue = 28001;
// The name changes with the language, so it is fit for display but not for telling schemes apart
// in stored settings.
inline constexpr int kTextSchemeOlive = 28002;
inline constexpr int kTextSchemeSilver = 28003;
inline constexpr int kTextSchemeVisualStudio2005 = 28004;
inline constexpr int kTextSchemePumpkin = 28005;
inline constexpr int kTextSchemeRose = 28006;
inline constexpr int kTextSchemeAubergine = 28007;
inline constexpr int kTextSchemeRainyDay = 28008;
inline constexpr int kTextSchemeSpruce = 28009;
inline constexpr int kTextSchemeLilac = 28010;
inline constexpr int kTextSchemeDark = 28011;

// Article page texts
inline constexpr int kTextArticleAttachmentType = 29001;
inline constexpr int kTextArticleAttachment = 29002;
inline constexpr int kTextArticleReadMore = 29003;
inline constexpr int kTextArticleReadComments = 29004;
inline constexpr int kTextArticleFeedPreview = 29005;

// Edit menu
inline constexpr int kTextEditUndo = 30001;
// Undo to Select All stand in the same order as their descriptions 27033 to 27038. Redo has a
// description, 27039, but no text in this group.
inline constexpr int kTextEditCut = 30002;
inline constexpr int kTextEditCopy = 30003;
inline constexpr int kTextEditPaste = 30004;
inline constexpr int kTextEditClear = 30005;
inline constexpr int kTextEditSelectAll = 30006;

// Shortcut names
inline constexpr int kTextKeyCtrlX = 31001;
// Each shortcut is a complete text, modifier included. A language that writes the modifier
// differently has to replace every entry that contains it; changing 31001 does nothing for 31002.
inline constexpr int kTextKeyCtrlC = 31002;
inline constexpr int kTextKeyCtrlV = 31003;
inline constexpr int kTextKeyDelete = 31004;
inline constexpr int kTextKeyCtrlN = 31005;
inline constexpr int kTextKeyCtrlShiftN = 31006;
inline constexpr int kTextKeyCtrlI = 31007;
inline constexpr int kTextKeyCtrlM = 31008;
inline constexpr int kTextKeyCtrlQ = 31009;
inline constexpr int kTextKeyF5 = 31010;
inline constexpr int kTextKeyCtrlAltU = 31011;
inline constexpr int kTextKeyCtrlAltR = 31012;
inline constexpr int kTextKeyCtrlF = 31013;
inline constexpr int kTextKeyCtrlP = 31014;
inline constexpr int kTextKeyCtrlW = 31015;
inline constexpr int kTextKeyCtrlZ = 31016;
inline constexpr int kTextKeyCtrlA = 31017;
inline constexpr int kTextKeyCtrlY = 31018;
inline constexpr int kTextKeyCtrlD = 31019;
inline constexpr int kTextKeyCtrlShiftF = 31020;
inline constexpr int kTextKeySpace = 31021;
inline constexpr int kTextKeyN = 31022;
inline constexpr int kTextKeyJ = 31023;
inline constexpr int kTextKeyK = 31024;
inline constexpr int kTextKeyM = 31025;
inline constexpr int kTextKeyO = 31026;

// Options page titles
inline constexpr int kTextOptionsGeneral = 32001;
// The titles run parallel to the kDialogOptions numbers: a title's number less 32001 is the
// section of its page, so Font is 32005 and section 4. The title itself still comes from section
// 23. A page inserted in the middle of one list would break the match with the other.
inline constexpr int kTextOptionsNotifications = 32002;
inline constexpr int kTextOptionsLimitations = 32003;
inline constexpr int kTextOptionsBrowser = 32004;
inline constexpr int kTextOptionsFont = 32005;
inline constexpr int kTextOptionsStyle = 32006;
inline constexpr int kTextOptionsSchedule = 32007;
inline constexpr int kTextOptionsConnection = 32008;

// Beyond the Windows program: why a feed could not be refreshed, for the tree's tooltip, the
// feed's page and the status line.
inline constexpr int kTextFailedDownload = 41001;
// As these numbers are additions, a language file written without them still loads; the missing
// entries fall back to German one by one, so its user can see both languages side by side.
inline constexpr int kTextFailedUnreadable = 41002;
inline constexpr int kTextFailedNotSaved = 41003;
inline constexpr int kTextFailedCancelled = 41004;
inline constexpr int kTextFailureWithReason = 41005;
inline constexpr int kTextReasonBadAddress = 41010;
inline constexpr int kTextReasonHostNotFound = 41011;
inline constexpr int kTextReasonProxyNotFound = 41012;
inline constexpr int kTextReasonConnectFailed = 41013;
inline constexpr int kTextReasonProxyConnectFailed = 41014;
inline constexpr int kTextReasonTimedOut = 41015;
inline constexpr int kTextReasonTookTooLong = 41016;
inline constexpr int kTextReasonTooLarge = 41017;
inline constexpr int kTextReasonSecureChannel = 41018;
inline constexpr int kTextReasonTargetFile = 41019;
inline constexpr int kTextReasonTransferError = 41020;
inline constexpr int kTextReasonHttpStatus = 41021;
inline constexpr int kTextReasonNotXmlAtLine = 41022;
inline constexpr int kTextReasonNotXml = 41023;
inline constexpr int kTextReasonUnknownFormat = 41024;
inline constexpr int kTextReasonStoreNotWritten = 41025;
inline constexpr int kTextReasonUnexpected = 41026;
inline constexpr int kTextReasonNotJsonFeed = 41027;
inline constexpr int kTextReasonGoneForGood = 41028;
inline constexpr int kTextReasonHostWaits = 41029;
// 41030 to 41032 interrupt the run of kTextReason numbers, which goes on at 41033. A test for a
// reason by range, from 41010 to 41034, would wrongly take in these three.
inline constexpr int kTextFeedNotRefreshed = 41030;
inline constexpr int kTextSummaryNamesFailed = 41031;
inline constexpr int kTextFailedFeedsAndMore = 41032;
inline constexpr int kTextReasonNotJson = 41033;
inline constexpr int kTextReasonLocalAddress = 41034;

// Beyond the Windows program: subscribing by the address of a site.
inline constexpr int kTextSiteNoFeed = 41040;
inline constexpr int kTextSiteNotPageOrFeed = 41041;
inline constexpr int kTextSiteNotLoaded = 41042;
inline constexpr int kTextSiteFeedUnreadable = 41043;
// A message by name, though its number lies outside the 19000s where the other kTextMsg constants
// are, so that range does not cover every message.
inline constexpr int kTextMsgFeedLinkExists = 41044;
inline constexpr int kTextSiteChooseFeed = 41045;
inline constexpr int kTextSiteSearching = 41046;

// Beyond the Windows program: searching every feed from the search field.
inline constexpr int kTextSearchPlaceholder = 42001;
// %d is the number of hits.
inline constexpr int kTextSearchHits = 42002;
// An empty result has its own text, which lets a translation word it as a sentence instead of
// showing the count template with 0.
inline constexpr int kTextSearchNoHits = 42003;
inline constexpr int kTextSearchIndexInMemory = 42004;
inline constexpr int kTextSearchFailed = 42005;

// Beyond the Windows program: reading by keyboard.
inline constexpr int kTextNoUnreadLeft = 43001;

// Beyond the Windows program: importing a list off the window's thread, and what it leaves out.
// %d is the number of feeds left out.
inline constexpr int kTextOpmlFeedsLeftOut = 44001;
// %s is the list's file name.
inline constexpr int kTextOpmlImporting = 44002;
// %s is the list's file name, %d the number of feeds read so far.
inline constexpr int kTextOpmlImportingFeeds = 44003;
// Cancelling has two texts: this one and 44005. They are looked up separately, so a translation of
// one never appears in place of the other.
inline constexpr int kTextOpmlImportCancelled = 44004;
inline constexpr int kTextOpmlImportCancel = 44005;

// One text with its German default.
struct TextEntry {
  // One of the constants above. Written in decimal it is also the key in the language file: 44005
  // is looked up as "44005".
  int number;
  // A view that owns nothing, so the characters behind it have to outlive the table. String
  // literals do; a temporary std::string would leave it dangling.
  std::string_view germanDefault;
};

// The table of every text, in ascending number order, each number once.
std::span<const TextEntry> Texts();

// The German default of a text, or the empty text for a number the table does not hold.
std::string_view GermanText(int number);

}  // namespace quillhaven
