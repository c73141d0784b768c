/*
 * Takes in new feeds and edits existing ones. OK calls TakeInput, which copies the controls and
 * either returns the check's message number or, for a new feed, starts a search. The search runs
 * on a thread that posts its result back to the dialog's thread; the handlers there show a
 * failure, ask which feed is meant, start a second search for the title, or finish in
 * ConcludeWith, which fills the fields and runs the check. Each new search first stops and joins
 * the last, so one dialog has at most one thread.
 */
#include "dialogs/feed_dialogs.h"

#include <exception>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/subscriptions/link_prefill.h"
#include "app/texts/text_format.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "base/utf8.h"
#include "platform/messages.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "platform/retext.h"

namespace quillhaven {

namespace {

// Wide enough for a title beside an address, with room between the two.
constexpr int kChoiceListWidth = 560;
constexpr int kColumnGap = 24;

// A label over its control, both with their ids; the label's German text is the one of the
// dialog or page `dialog`.
QLabel* AddLabel(QVBoxLayout* layout, QWidget* parent, int dialog, int labelId) {
  QLabel* label = NewPlainLabel(parent);
  SetWindowText(label, dialog, labelId);
  layout->addWidget(label);
  return label;
}

// As the label's buddy, the edit gets the keyboard when the user presses the label's mnemonic.
QLineEdit* AddEdit(QVBoxLayout* layout, QWidget* parent, QLabel* label, int editId,
                   const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  SetInputId(edit, editId);
  label->setBuddy(edit);
  layout->addWidget(edit);
  return edit;
}

// A page of a tab container: its own caption (id 0) and language dialog number.
QVBoxLayout* SetUpPage(QWidget* page, int dialogNumber) {
  SetWindowText(page, dialogNumber, kCaptionControlId);
  SetDialogNumber(page, dialogNumber);
  return new QVBoxLayout(page);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// New feed

CDlgNewFeed::CDlgNewFeed(const TextService& texts, SharedModel* sites, const GroupList& groups,
                         int targetGroup, const QString& presetLink, QWidget* parent)
    : CDlgNewFeed(texts, sites, presetLink, parent) {
  // The other constructor sets no group, which suits a subclass with its own CheckFeed; here the
  // check uses the group given at the start.
  m_groups = groups;
  m_targetGroup = targetGroup;
}

// Both edits start empty. The preset link waits in m_link until OnOpen fills the fields. A null
// `sites` means the dialog checks its input without ever searching.
CDlgNewFeed::CDlgNewFeed(const TextService& texts, SharedModel* sites, const QString& presetLink,
                         QWidget* parent)
    : InputDialog(texts, kDialogNewFeed, true, parent), m_sites(sites), m_link(FromQt(presetLink)) {
  QVBoxLayout* content = Content();
  m_titleEdit = AddEdit(content, this, AddLabel(content, this, kDialogNewFeed, kIdFeedTitleLabel),
                        kIdFeedTitleEdit, {});
  content->addSpacing(kRowGap);
  m_linkEdit = AddEdit(content, this, AddLabel(content, this, kDialogNewFeed, kIdFeedLinkLabel),
                       kIdFeedLinkEdit, {});
  // Says what OK waits for; its text comes from the text service, so it has no retext id.
  m_searchStatus = NewPlainLabel(this);
  m_searchStatus->setObjectName(InputName(kIdSearchStatus));
  m_searchStatus->setVisible(false);
  content->addWidget(m_searchStatus);
}

CDlgNewFeed::~CDlgNewFeed() {
  // Destroying a std::thread that is still joinable ends the program, and the thread still posts
  // to this dialog, so it is joined while the members exist.
  StopSearch();
}

// Callers pass -1 for both group and feed. The group is filled in here; the feed index stays -1,
// as the feed is not in a group yet.
int CDlgNewFeed::CheckFeed(FeedDialogInput input) const {
  input.targetGroup = m_targetGroup;
  return CheckFeedDialog(input, m_groups);
}

// Checks at once when there is no model to search with, when the text is no address, or when the
// link is the one the last search settled. An empty link equals an empty m_foundLink and so goes
// straight to the check too. Otherwise it starts a search and returns kInputPending, and the
// handlers finish the job.
int CDlgNewFeed::TakeInput() {
  m_title = FromQt(m_titleEdit->text());
  m_link = FromQt(m_linkEdit->text());
  const std::string address = SiteAddress(m_link);
  // What is no address at all gets the checks' own message, without a search.
  if (m_sites == nullptr || m_link == m_foundLink || !PassesLinkCheck(address)) {
    return CheckFeed({m_title, m_link, -1, -1});
  }
  // The work captures the model by reference and the address by value, so the thread reads no
  // member of the dialog. The model must outlive the dialog.
  SharedModel& model = *m_sites;
  Search<Discovery>(
      address,
      [&model, address](const std::atomic<bool>* cancel) {
        return FindSiteFeeds(model, address, cancel);
      },
      [this, address](const Discovery& found) { OnFeedsFound(address, found); });
  return kInputPending;
}

// Runs `work` on a new thread and then `then`, with the result, on the dialog's thread. `work`
// gets the cancel flag and must not touch the dialog; `then` may use it freely and may itself call
// Search.
template <typename Result, typename Work, typename Then>
void CDlgNewFeed::Search(const std::string& address, Work work, Then then) {
  // When a handler starts the next search, the old thread has already posted its result, so this
  // join hardly waits.
  StopSearch();
  ShowSearching(true, address);
  // Each search needs a flag of its own: StopSearch leaves the old one set, and sharing it would
  // cancel the new search at its start.
  m_cancel = std::make_shared<std::atomic<bool>>(false);
  // The thread never touches a widget; it hands its result to this dialog's thread. The dialog
  // joins it before it goes, so `this` outlives every call posted here, and a call posted to a
  // dialog that goes is dropped with it.
  m_search = std::thread(
      [this, work = std::move(work), then = std::move(then), cancel = m_cancel]() mutable {
        std::optional<Result> result;
        // An exception that leaves a thread's function ends the program, so a std::exception
        // becomes an empty result, which the posted call turns into a message.
        try {
          result = work(cancel.get());
        } catch (const std::exception&) {
          result.reset();
        }
        QMetaObject::invokeMethod(
            this,
            [this, then = std::move(then), result = std::move(result)]() mutable {
              // The dialog may have been answered while the call waited in the queue; the result
              // is then dropped without a message.
              if (IsClosing()) {
                return;
              }
              if (!result) {
                ShowSearching(false, {});
                ShowWarning(this, Texts(), kTextReasonUnexpected);
                return;
              }
              // The dialog still shows the search here, so each way through `then` has to end that
              // state or start another search.
              then(*result);
            },
            Qt::QueuedConnection);
      });
}

// Blocks until the work notices the flag or finishes. Does nothing before the first search or when
// called twice. It must not run on the search thread, which cannot join itself.
void CDlgNewFeed::StopSearch() {
  if (m_cancel) {
    m_cancel->store(true);
  }
  if (m_search.joinable()) {
    m_search.join();
  }
}

// Switches between waiting and editing. While waiting, OK is off, so it cannot start a second
// search, and m_searching keeps changeEvent from replacing the link. Cancel stays usable.
void CDlgNewFeed::ShowSearching(bool searching, const std::string& address) {
  m_searching = searching;
  m_searchStatus->setText(searching ? ToQt(FormatText(Texts().Text(kTextSiteSearching), {address}))
                                    : QString());
  m_searchStatus->setVisible(searching);
  m_titleEdit->setReadOnly(searching);
  m_linkEdit->setReadOnly(searching);
  OkButton()->setEnabled(!searching);
  if (searching) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
}

// Goes on from the site search. Any kind but kFailed must come with at least one feed, since
// feeds[0] is read without a test when there is nothing to choose.
void CDlgNewFeed::OnFeedsFound(const std::string& address, const Discovery& found) {
  if (found.kind == DiscoveryKind::kFailed) {
    // Without a typed title there is nothing to name the feed by, so the failure is shown and the
    // dialog stays open.
    if (m_title.empty()) {
      const TextService& texts = Texts();
      ShowText(DiscoveryFailureText(found, address,
                                    [&texts](int number) { return texts.Text(number); }));
      return;
    }
    // A feed that cannot be reached now is still the user's to subscribe to.
    ConcludeWith(address, false);
    return;
  }
  std::size_t chosen = 0;
  // A single feed is taken without asking; from two on the user chooses.
  if (found.feeds.size() > 1) {
    CDlgChooseFeed choice(Texts(), found.feeds, this);
    // exec runs an event loop of its own, in which this dialog may be closed too, so IsClosing is
    // asked again. Backing out of the choice leaves title and link as they were.
    if (choice.exec() != QDialog::Accepted || IsClosing()) {
      ShowSearching(false, {});
      return;
    }
    chosen = choice.chosen();
  }
  const FoundFeed& feed = found.feeds[chosen];
  // A title the user typed wins; only an empty one is replaced by the feed's own.
  if (!m_title.empty() || feed.ownTitle) {
    if (m_title.empty()) {
      // Read with the feed already; nothing is downloaded again.
      m_title = TitleOfFoundFeed(*m_sites, feed).title;
      m_titleEdit->setText(ToQt(m_title));
    }
    ConcludeWith(feed.link, true);
    return;
  }
  SharedModel& model = *m_sites;
  // No title was typed and the feed's own is not known yet, so a second search reads it. Both
  // lambdas copy `feed`, because `found` is gone by the time they run.
  Search<FoundFeedTitle>(
      feed.link,
      [&model, feed](const std::atomic<bool>* cancel) {
        return TitleOfFoundFeed(model, feed, cancel);
      },
      [this, feed](const FoundFeedTitle& title) { OnTitleFound(feed, title); });
}

// Ends the title search. On failure it changes neither the fields nor m_foundLink, so OK with the
// same link searches again.
void CDlgNewFeed::OnTitleFound(const FoundFeed& feed, const FoundFeedTitle& title) {
  if (!title.ok) {
    const TextService& texts = Texts();
    ShowText(
        FoundFeedFailureText(feed, title, [&texts](int number) { return texts.Text(number); }));
    return;
  }
  m_title = title.title;
  m_titleEdit->setText(ToQt(m_title));
  ConcludeWith(feed.link, true);
}

// Last step of a search that yields a link. With `found` set the link is remembered: if the check
// refuses the title, say, the user can correct it and press OK without another search. Otherwise
// the memory is cleared, and the next OK searches anew.
void CDlgNewFeed::ConcludeWith(const std::string& link, bool found) {
  m_link = link;
  m_linkEdit->setText(ToQt(m_link));
  m_foundLink = found ? m_link : std::string();
  // Must come before Conclude: if the check shows a message, the dialog stays open and its fields
  // and OK have to work again.
  ShowSearching(false, {});
  Conclude(CheckFeed({m_title, m_link, -1, -1}));
}

void CDlgNewFeed::ShowText(const std::string& text) {
  ShowSearching(false, {});
  ShowWarning(this, Texts(), ToQt(text));
}

void CDlgNewFeed::OnOpen() {
  m_titleEdit->setText(ToQt(m_title));
  FillLink();
}

void CDlgNewFeed::changeEvent(QEvent* event) {
  InputDialog::changeEvent(event);
  // An answered dialog's values are final: the window loses the activation while it hides, and
  // that must not put the clipboard's link into them.
  // While a search runs the link is the one searched for.
  if (event->type() == QEvent::ActivationChange && !IsClosing() && !m_searching) {
    FillLink();
  }
}

void CDlgNewFeed::FillLink() {
  const QString clipboard = QApplication::clipboard()->text();
  // Named, not a temporary, because the string_view below points into it and has to stay valid
  // during the call. An empty clipboard is passed as no value, not as an empty text.
  const std::string clipboardText = FromQt(clipboard);
  m_link = PrefillLink(
      clipboard.isEmpty() ? std::nullopt : std::optional<std::string_view>(clipboardText), m_link);
  m_linkEdit->setText(ToQt(m_link));
}

// ---------------------------------------------------------------------------------------------
// New feed with group choice

CDlgNewFeedGroupSel::CDlgNewFeedGroupSel(const TextService& texts, SharedModel& model,
                                         const QString& presetLink, QWidget* parent)
    : CDlgNewFeed(texts, &model, presetLink, parent), m_model(model) {
  QVBoxLayout* content = Content();
  content->addSpacing(kRowGap);
  QLabel* label = AddLabel(content, this, kDialogNewFeed, kIdGroupChoiceLabel);
  m_groupList = new QComboBox(this);
  SetInputId(m_groupList, kIdGroupChoiceList);
  label->setBuddy(m_groupList);
  content->addWidget(m_groupList);
  // Each row carries the group's id, not its index, so the choice still means the same group if
  // the groups change while the dialog is open.
  for (const GroupChoice& choice : LiveGroupChoices(model)) {
    m_groupList->addItem(ToQt(choice.name), choice.groupId);
  }
  m_groupList->setCurrentIndex(0);
}

int CDlgNewFeedGroupSel::TakeInput() {
  // Taken before the base method, which may call CheckFeed at once. After a search CheckFeed uses
  // this stored id, thus the group chosen when OK was pressed. An empty box gives 0.
  m_chosenGroupId = m_groupList->currentData().toInt();
  return CDlgNewFeed::TakeInput();
}

int CDlgNewFeedGroupSel::CheckFeed(FeedDialogInput input) const {
  // The list shows IDs; the check wants the group's current index.
  const auto m = m_model.Locked();
  // Index and check share one lock, so the groups cannot change between finding the index and
  // using it.
  input.targetGroup = m->settings.groups.FindGroupById(m_chosenGroupId);
  return CheckFeedDialog(input, m->settings.groups);
}

// ---------------------------------------------------------------------------------------------
// Choice among a site's feeds

CDlgChooseFeed::CDlgChooseFeed(const TextService& texts, const std::vector<FoundFeed>& feeds,
                               QWidget* parent)
    : InputDialog(texts, kDialogNewFeed, false, parent),
      m_prompt(NewPlainLabel(this)),
      m_list(new QTreeWidget(this)) {
  QVBoxLayout* content = Content();
  m_prompt->setWordWrap(true);
  content->addWidget(m_prompt);
  SetInputId(m_list, kIdFeedChoiceList);
  m_list->setColumnCount(2);
  m_list->setHeaderHidden(true);
  m_list->setRootIsDecorated(false);
  m_list->setAllColumnsShowFocus(true);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_prompt->setBuddy(m_list);
  // One row per feed in the given order, so a row's number is the feed's index, on which TakeInput
  // relies.
  for (const FoundFeed& feed : feeds) {
    // A feed the page left untitled is shown by its address alone.
    const QString title = ToQt(ShownLine(feed.title.empty() ? feed.link : feed.title));
    auto* row = new QTreeWidgetItem(m_list, {title, ToQt(ShownLine(feed.link))});
    row->setToolTip(1, PlainToolTip(ToQt(ShownLine(feed.link))));
  }
  // The titles' column as wide as its longest title and a gap, the addresses after it.
  m_list->resizeColumnToContents(0);
  m_list->setColumnWidth(0, m_list->columnWidth(0) + kColumnGap);
  m_list->header()->setStretchLastSection(true);
  m_list->setCurrentItem(m_list->topLevelItem(0));
  m_list->setMinimumWidth(kChoiceListWidth);
  content->addWidget(m_list);
  // Activating a row presses OK instead of accepting directly, so the choice still passes through
  // TakeInput.
  connect(m_list, &QTreeWidget::itemActivated, this, [this] { OkButton()->click(); });
}

int CDlgChooseFeed::TakeInput() {
  // The index is -1 when no row is current, which becomes 0, the first feed; row 2 gives 2.
  const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
  m_chosen = row > 0 ? static_cast<std::size_t>(row) : 0;
  return 0;
}

void CDlgChooseFeed::OnOpen() {
  // The prompt has no control id for retexting, so it is set here from the active language.
  m_prompt->setText(ToQt(Texts().Text(kTextSiteChooseFeed)));
  // The tab order is arranged after this and moves the focus only when it is nowhere or on a
  // button, so the list keeps it.
  m_list->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Feed properties

CDlgEditFeed1::CDlgEditFeed1(const FeedProperties& in, QWidget* parent) : QWidget(parent) {
  QVBoxLayout* layout = SetUpPage(this, kDialogFeedGeneral);
  m_titleEdit = AddEdit(layout, this, AddLabel(layout, this, kDialogFeedGeneral, kIdFeedTitleLabel),
                        kIdFeedTitleEdit, ToQt(in.Title));
  layout->addSpacing(kRowGap);
  m_linkEdit = AddEdit(layout, this, AddLabel(layout, this, kDialogFeedGeneral, kIdFeedLinkLabel),
                       kIdFeedLinkEdit, ToQt(in.Link));
  layout->addStretch();
}

std::string CDlgEditFeed1::title() const {
  return FromQt(m_titleEdit->text());
}

std::string CDlgEditFeed1::link() const {
  return FromQt(m_linkEdit->text());
}

CDlgEditFeed2::CDlgEditFeed2(const FeedProperties& in, QWidget* parent) : QWidget(parent) {
  QVBoxLayout* layout = SetUpPage(this, kDialogFeedAuthentication);
  m_useAuthentication = new QCheckBox(this);
  SetWindowText(m_useAuthentication, kDialogFeedAuthentication, kIdUseAuthentication);
  layout->addWidget(m_useAuthentication);
  layout->addSpacing(kRowGap);
  m_userLabel = AddLabel(layout, this, kDialogFeedAuthentication, kIdUserLabel);
  m_userEdit = AddEdit(layout, this, m_userLabel, kIdUserEdit, ToQt(in.User));
  layout->addSpacing(kRowGap);
  m_passLabel = AddLabel(layout, this, kDialogFeedAuthentication, kIdPasswordLabel);
  m_passEdit = AddEdit(layout, this, m_passLabel, kIdPasswordEdit, ToQt(in.Pass));
  m_passEdit->setEchoMode(QLineEdit::Password);
  layout->addStretch();

  // Any value but 0 ticks the box, and auth() returns 1 for it: a stored 2 comes back as 1. The
  // credentials are set directly because the signal is connected only afterwards.
  m_useAuthentication->setChecked(in.Auth != 0);
  EnableCredentials(in.Auth != 0);
  connect(m_useAuthentication, &QCheckBox::toggled, this, &CDlgEditFeed2::EnableCredentials);
}

// Disabling keeps the texts, so user and password are still returned with the box unticked and
// come back when it is ticked again.
void CDlgEditFeed2::EnableCredentials(bool enabled) {
  // The casts give the braced list one element type; the loop cannot deduce one from labels and
  // edits mixed.
  for (QWidget* control : {static_cast<QWidget*>(m_userLabel), static_cast<QWidget*>(m_userEdit),
                           static_cast<QWidget*>(m_passLabel), static_cast<QWidget*>(m_passEdit)}) {
    control->setEnabled(enabled);
  }
}

int CDlgEditFeed2::auth() const {
  return m_useAuthentication->isChecked() ? 1 : 0;
}

std::string CDlgEditFeed2::user() const {
  return FromQt(m_userEdit->text());
}

std::string CDlgEditFeed2::pass() const {
  return FromQt(m_passEdit->text());
}

CDlgEditFeed::CDlgEditFeed(const TextService& texts, const GroupList& groups, int groupIndex,
                           int feedIndex, const FeedProperties& in, QWidget* parent)
    : InputDialog(texts, kDialogFeedProperties, false, parent),
      m_groups(groups),
      m_groupIndex(groupIndex),
      m_feedIndex(feedIndex),
      m_tabs(MakeTabs(this)),
      m_general(new CDlgEditFeed1(in, m_tabs)),
      m_authentication(new CDlgEditFeed2(in, m_tabs)),
      m_properties(in) {
  // Both pages take m_tabs as parent in the initialiser list, so m_tabs has to be declared before
  // them: members are initialised in the order of declaration.
  AddTab(m_tabs, m_general, texts, kTextTabFeedGeneral);
  AddTab(m_tabs, m_authentication, texts, kTextTabFeedAuthentication);
  Content()->addWidget(m_tabs);
}

// m_properties keeps the values the dialog was opened with until the check passes, so a refused or
// cancelled edit leaves them unchanged.
int CDlgEditFeed::TakeInput() {
  const FeedDialogInput input{m_general->title(), m_general->link(), m_groupIndex, m_feedIndex};
  if (const int message = CheckFeedDialog(input, m_groups); message != 0) {
    return message;
  }
  // The order must follow the fields of FeedProperties: four of the five are texts, and swapping
  // two of them would still compile.
  m_properties = {input.title, input.link, m_authentication->user(), m_authentication->pass(),
                  m_authentication->auth()};
  return 0;
}

void CDlgEditFeed::OnOpen() {
  // Tab titles are no controls with an id; their text numbers were stored on the pages by AddTab
  // and are looked up again here.
  RetitleTabs(m_tabs, Texts());
}

}  // namespace quillhaven
