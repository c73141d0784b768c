/*
 * Builds a four-page wizard that gathers choices and leaves acting on them to the caller, except
 * for the language, which changes at once through the caller's callback. The constructor makes all
 * pages, so the controls Choices reads exist whichever page is current. Retext fills a page from
 * the active language when it becomes current and after a language change, and on the middle pages
 * it turns the hidden first label into the header's subtitle. Rows of the language box and of the
 * feed lists follow the vectors in m_parts, so a row number is also the index there.
 */
#include "dialogs/feed_assistant_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWizardPage>

#include "app/texts/file_filter.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "dialogs/dialog_frame.h"
#include "platform/icons.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "platform/retext.h"

namespace quillhaven {

namespace {

constexpr QSize kWatermark(164, 314);
constexpr QSize kHeader(50, 50);
// The middle pages show their first line as the header's subtitle.
constexpr int kHeaderLine = 1003;

QLabel* Label(QWidget* page, int dialog, int id) {
  QLabel* label = NewPlainLabel(page);
  SetWindowText(label, dialog, id);
  label->setWordWrap(true);
  return label;
}

QCheckBox* CheckBox(QWidget* page, int dialog, int id) {
  auto* box = new QCheckBox(page);
  SetWindowText(box, dialog, id);
  return box;
}

// Asks for the pixels the screen needs and marks the picture with the same ratio, so its logical
// size stays put: at ratio 2 the 50 by 50 header asks for 100 by 100 device pixels.
QPixmap Picture(std::string_view name, QSize size, const QWidget* on) {
  const qreal ratio = on->devicePixelRatioF();
  QPixmap picture = ProgramIcon(name).pixmap(size, ratio);
  picture.setDevicePixelRatio(ratio);
  return picture;
}

}  // namespace

CFeedAssistantWizard::CFeedAssistantWizard(AssistantWizardParts parts, QWidget* parent)
    : QWizard(parent), m_parts(std::move(parts)) {
  setObjectName(QStringLiteral("FeedAssistant"));
  setWizardStyle(QWizard::ModernStyle);
  // The pages' titles come from the language file: shown as written, never guessed.
  setTitleFormat(Qt::PlainText);
  setSubTitleFormat(Qt::PlainText);
  setWindowTitle(ToQt(m_parts.texts.Text(kTextAppTitle)));
  setWindowIcon(ProgramIcon("quillhaven"));
  setOption(QWizard::NoBackButtonOnStartPage);
  // QWizard starts at the lowest page id and moves on to the next higher one, so the order of the
  // PageId enum is the order of the pages.
  setPage(kWelcome, MakeWelcome());
  setPage(kLists, MakeLists());
  setPage(kOwn, MakeOwn());
  setPage(kFinish, MakeFinish());
  connect(this, &QWizard::currentIdChanged, this, &CFeedAssistantWizard::Retext);
  // Gives the welcome page its texts right away instead of waiting for the first page change.
  Retext(kWelcome);
}

QWizardPage* CFeedAssistantWizard::MakeWelcome() {
  auto* page = new QWizardPage(this);
  SetDialogNumber(page, kDialogWizardWelcome);
  page->setPixmap(QWizard::WatermarkPixmap, Picture("wizard-watermark", kWatermark, this));
  auto* layout = new QVBoxLayout(page);
  QLabel* welcome = Label(page, kDialogWizardWelcome, 1003);
  QFont big = welcome->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  welcome->setFont(big);
  layout->addWidget(welcome);
  layout->addWidget(Label(page, kDialogWizardWelcome, 1043));
  layout->addSpacing(24);
  QLabel* choose = Label(page, kDialogWizardWelcome, 1050);
  m_languages = new QComboBox(page);
  SetInputId(m_languages, 1014);
  choose->setBuddy(m_languages);
  layout->addWidget(choose);
  layout->addWidget(m_languages);
  layout->addStretch(1);
  for (const LanguageChoice& language : m_parts.languages) {
    m_languages->addItem(ToQt(language.displayName));
  }
  // Without languages the box holds one disabled row with a notice, and m_shownLanguage stays -1.
  if (m_parts.languages.empty()) {
    m_languages->addItem(ToQt(m_parts.texts.Text(kTextNoLanguages)));
    m_languages->setEnabled(false);
  } else {
    // A selectedLanguage of -1 becomes row 0, so the box does not open blank.
    m_shownLanguage = std::max(0, m_parts.selectedLanguage);
    m_languages->setCurrentIndex(m_shownLanguage);
  }
  // The menu run keeps the language as it is.
  if (m_parts.run == AssistantRun::kMenu) {
    choose->hide();
    m_languages->hide();
  }
  // The activated signal comes only from the user, also when the row already shown is picked
  // again, which the first test below drops.
  connect(m_languages, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || index == m_shownLanguage ||
        static_cast<std::size_t>(index) >= m_parts.languages.size()) {
      return;
    }
    // Noted before the call, so picking the same row again does not load it a second time, whether
    // or not the load succeeded.
    m_shownLanguage = index;
    if (m_parts.chooseLanguage &&
        m_parts.chooseLanguage(m_parts.languages[static_cast<std::size_t>(index)])) {
      // Only the current page is refreshed; the others take the new texts when they become
      // current.
      Retext(currentId());
    }
  });
  return page;
}

QWizardPage* CFeedAssistantWizard::MakeLists() {
  auto* page = new QWizardPage(this);
  SetDialogNumber(page, kDialogWizardLists);
  auto* layout = new QVBoxLayout(page);
  QLabel* header = Label(page, kDialogWizardLists, kHeaderLine);
  // Retext shows this line in the header, so it is hidden here. It must stay a child of the page,
  // or findChildren would not reach it.
  header->hide();
  layout->addWidget(header);
  m_lists = new QListWidget(page);
  SetInputId(m_lists, 1049);
  // The label is hidden, so its text is given to screen readers as the list's name.
  m_lists->setAccessibleName(header->text());
  for (const SuppliedList& list : m_parts.lists) {
    auto* row = new QListWidgetItem(ToQt(list.name), m_lists);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Checked);
  }
  layout->addWidget(m_lists, 1);
  m_tickAll = CheckBox(page, kDialogWizardLists, 1123);
  m_tickAll->setChecked(true);
  // Clicked, unlike toggled, is not sent when code sets the box. The rows do not act back on it:
  // unticking one of them leaves the box as it is.
  connect(m_tickAll, &QCheckBox::clicked, this, [this](bool ticked) {
    for (int i = 0; i < m_lists->count(); ++i) {
      m_lists->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
  });
  layout->addWidget(m_tickAll);
  return page;
}

QWizardPage* CFeedAssistantWizard::MakeOwn() {
  constexpr int dialog = kDialogWizardOwnFeeds;
  auto* page = new QWizardPage(this);
  SetDialogNumber(page, dialog);
  auto* layout = new QVBoxLayout(page);
  QLabel* header = Label(page, dialog, kHeaderLine);
  header->hide();
  layout->addWidget(header);

  m_ownListBox = CheckBox(page, dialog, 1120);
  layout->addWidget(m_ownListBox);
  auto* fileRow = new QHBoxLayout;
  m_ownList = new QLineEdit(page);
  SetInputId(m_ownList, 1051);
  m_ownList->setAccessibleName(m_ownListBox->text());
  auto* search = new QPushButton(page);
  SetWindowText(search, dialog, 1012);
  fileRow->addWidget(m_ownList, 1);
  fileRow->addWidget(search);
  layout->addLayout(fileRow);
  layout->addSpacing(12);

  auto* feedBox = CheckBox(page, dialog, 1055);
  layout->addWidget(feedBox);
  auto* feedRows = new QGridLayout;
  QLabel* nameLabel = Label(page, dialog, 1043);
  QLabel* linkLabel = Label(page, dialog, 1044);
  m_ownName = new QLineEdit(page);
  SetInputId(m_ownName, 1122);
  m_ownLink = new QLineEdit(page);
  SetInputId(m_ownLink, 1121);
  nameLabel->setBuddy(m_ownName);
  linkLabel->setBuddy(m_ownLink);
  feedRows->addWidget(nameLabel, 0, 0);
  feedRows->addWidget(m_ownName, 0, 1);
  feedRows->addWidget(linkLabel, 1, 0);
  feedRows->addWidget(m_ownLink, 1, 1);
  layout->addLayout(feedRows);
  layout->addStretch(1);

  // The edits follow their boxes; what they hold counts at Finish either way.
  m_ownList->setEnabled(false);
  search->setEnabled(false);
  m_ownName->setEnabled(false);
  m_ownLink->setEnabled(false);
  connect(m_ownListBox, &QCheckBox::toggled, this, [this, search](bool on) {
    m_ownList->setEnabled(on);
    search->setEnabled(on);
  });
  connect(feedBox, &QCheckBox::toggled, this, [this](bool on) {
    m_ownName->setEnabled(on);
    m_ownLink->setEnabled(on);
  });
  connect(search, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), ToQt(m_parts.programFolder.string()),
        ToQt(FileDialogFilter(m_parts.texts.Text(kTextOpmlFileFilter))));
    // Cancelling the file dialog returns an empty string; the path already in the edit then stays.
    if (!chosen.isEmpty()) {
      m_ownList->setText(chosen);
    }
  });
  return page;
}

QWizardPage* CFeedAssistantWizard::MakeFinish() {
  auto* page = new QWizardPage(this);
  SetDialogNumber(page, kDialogWizardFinish);
  page->setPixmap(QWizard::WatermarkPixmap, Picture("wizard-watermark", kWatermark, this));
  auto* layout = new QVBoxLayout(page);
  QLabel* done = Label(page, kDialogWizardFinish, 1003);
  QFont bold = done->font();
  bold.setBold(true);
  done->setFont(bold);
  layout->addWidget(done);
  layout->addWidget(Label(page, kDialogWizardFinish, 1043));
  layout->addStretch(1);
  return page;
}

// Brings one page to the active language. QWizard reports -1 when no page is current, and page()
// then returns null, hence the early return.
void CFeedAssistantWizard::Retext(int pageId) {
  QWizardPage* shown = page(pageId);
  if (shown == nullptr) {
    return;
  }
  setWindowTitle(ToQt(m_parts.texts.Text(kTextAppTitle)));
  RetextWindow(shown, m_parts.texts);
  // In the modern style a subtitle is what brings up the header with its logo. The welcome and
  // finish pages get none and show their watermark.
  if (pageId == kLists || pageId == kOwn) {
    shown->setTitle(ToQt(m_parts.texts.Text(kTextAppTitle)));
    // Runs after RetextWindow, so the subtitle is taken from the label once the page was retexted.
    for (QLabel* label : shown->findChildren<QLabel*>()) {
      if (ControlId(label) == kHeaderLine) {
        shown->setSubTitle(label->text());
      }
    }
    shown->setPixmap(QWizard::LogoPixmap, Picture("wizard-header", kHeader, this));
  }
}

// Reads the controls as they stand, on whatever page the wizard is. With three lists and the
// second unticked, the result holds the paths of lists 0 and 2, in that order.
AssistantChoices CFeedAssistantWizard::Choices() const {
  AssistantChoices choices;
  for (int i = 0; i < m_lists->count() && static_cast<std::size_t>(i) < m_parts.lists.size(); ++i) {
    if (m_lists->item(i)->checkState() == Qt::Checked) {
      choices.lists.push_back(m_parts.lists[static_cast<std::size_t>(i)].path);
    }
  }
  choices.ownOpmlPath = FromQt(m_ownList->text());
  choices.ownFeedName = FromQt(m_ownName->text());
  choices.ownFeedLink = FromQt(m_ownLink->text());
  return choices;
}

}  // namespace quillhaven
