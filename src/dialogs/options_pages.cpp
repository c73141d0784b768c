/*
 * Builds the pages of the options dialog and connects their controls to the settings.
 * MakeOptionsPage picks the class for a page; its constructor lays out groups with the Add helpers
 * of OptionsPageView, which load the present value, connect a handler and enter the control in
 * m_controls under its id. The handlers of those helpers pass each change straight to Edit(), but
 * only once Filled() holds, so MarkFilled comes last in each constructor. Where a tick or a radio
 * can affect other controls, UpdateEnabled asks Edit() again about every remembered control.
 */
#include "dialogs/options_pages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/texts/file_filter.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/options_widgets.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "platform/retext.h"

namespace quillhaven {

namespace {

constexpr int kPageSpacing = 8;

QColor ToQColor(Rgb colour) {
  return QColor(colour.Red, colour.Green, colour.Blue);
}
// QColor gives each channel as 0 to 255, so the casts lose nothing.
Rgb FromQColor(const QColor& colour) {
  return Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
             static_cast<std::uint8_t>(colour.blue())};
}

// Runs under a wait cursor.
template <typename Work>
void Waiting(Work work) {
  // Qt keeps override cursors on a stack, so each set needs its restore; `work` has to return
  // normally. It runs on the calling thread, and the window does not respond until it is done.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  work();
  QApplication::restoreOverrideCursor();
}

}  // namespace

// The parts are taken by value and moved into the page. A callback replaced in the caller's parts
// later does not reach a page that already exists.
OptionsPageView::OptionsPageView(OptionsPage page, OptionsPageParts parts, QWidget* parent)
    : QWidget(parent), m_page(page), m_parts(std::move(parts)) {
  SetDialogNumber(this, PageEntry(page).dialogNumber);
  SetWindowText(this, PageEntry(page).dialogNumber, kCaptionControlId);
}

// Finds only what was passed to Remember. Group boxes are not, so asking for a group's id gives
// nullptr.
QWidget* OptionsPageView::Control(OptionId id) const {
  for (const auto& [controlId, control] : m_controls) {
    if (controlId == id) {
      return control;
    }
  }
  return nullptr;
}

QString OptionsPageView::GermanText(OptionId id) const {
  // The qualification is needed: the member of the same name hides the namespace's function here.
  return quillhaven::GermanText(PageEntry(m_page).dialogNumber, id.Number());
}

// For controls with a text of their own. The text is looked up by the pair of dialog number and
// control id; edits and lists, which have no caption, go through Input instead.
void OptionsPageView::Name(QObject* control, OptionId id) const {
  SetWindowText(control, PageEntry(m_page).dialogNumber, id.Number());
}

void OptionsPageView::Input(QWidget* control, OptionId id) const {
  SetInputId(control, id.Number());
}

QString OptionsPageView::PageText(OptionId id) const {
  // A language without this text falls back to the German one, so the result does not depend on
  // the language being complete.
  if (const auto text = m_parts.texts.WindowText(PageEntry(m_page).dialogNumber, id.Number())) {
    return ToQt(*text);
  }
  return GermanText(id);
}

// Keeps one control per id: remembering an id again replaces the earlier control. The control is
// returned so that the call can stand inside addWidget.
QWidget* OptionsPageView::Remember(OptionId id, QWidget* control) {
  for (auto& [controlId, remembered] : m_controls) {
    if (controlId == id) {
      remembered = control;
      return control;
    }
  }
  m_controls.emplace_back(id, control);
  return control;
}

// Whether a control is enabled is decided by Edit() alone; the page holds no such rules. A control
// that was not remembered keeps the state it has.
void OptionsPageView::UpdateEnabled() {
  for (const auto& [id, control] : m_controls) {
    control->setEnabled(Edit().IsEnabled(id));
  }
}

QGroupBox* OptionsPageView::AddGroup(QBoxLayout* into, OptionId id) {
  auto* box = new QGroupBox(this);
  Name(box, id);
  // Callers cast box->layout() to QBoxLayout without a check, so this has to stay a box layout.
  auto* inside = new QVBoxLayout(box);
  inside->setSpacing(kPageSpacing / 2);
  into->addWidget(box);
  return box;
}

QLabel* OptionsPageView::AddLabel(QBoxLayout* into, OptionId id) {
  QLabel* label = NewPlainLabel(this);
  Name(label, id);
  // Wrapping is the default for labels; the rows that put a label beside its field switch it off
  // again.
  label->setWordWrap(true);
  into->addWidget(label);
  Remember(id, label);
  return label;
}

void OptionsPageView::AddCheck(QBoxLayout* into, const OptionControl& control) {
  auto* box = new QCheckBox(this);
  Name(box, control.id);
  // Exactly 1 counts as ticked; any other stored number shows an empty box. The value is set
  // before the handler is connected, so loading it stores nothing.
  box->setChecked(Edit().Number(control) == 1);
  // Captures a reference to the caller's OptionControl, which therefore has to outlive the page.
  // The same holds for the other Add helpers.
  connect(box, &QCheckBox::toggled, this, [this, &control](bool ticked) {
    if (Filled()) {
      Edit().Tick(control, ticked);
      UpdateEnabled();
    }
  });
  into->addWidget(box);
  Remember(control.id, box);
}

void OptionsPageView::AddRadios(QBoxLayout* into, const std::vector<const OptionControl*>& radios) {
  auto* row = new QHBoxLayout;
  // All radios have the page as parent, so the button group is what makes them exclude one
  // another, and only within one call. That lets the pop-up and sound choices on the notifications
  // page stand side by side independently.
  auto* group = new QButtonGroup(this);
  for (const OptionControl* control : radios) {
    auto* radio = new QRadioButton(this);
    Name(radio, control->id);
    group->addButton(radio);
    radio->setChecked(Edit().Number(*control) == control->radioValue);
    connect(radio, &QRadioButton::toggled, this, [this, control](bool chosen) {
      // One click toggles two radios, the old one off and the new one on. Only the one switched on
      // stores its value, so each change is written once.
      if (Filled() && chosen) {
        Edit().Choose(*control);
        UpdateEnabled();
      }
    });
    row->addWidget(radio);
    Remember(control->id, radio);
  }
  row->addStretch(1);
  into->addLayout(row);
}

void OptionsPageView::AddNumber(QBoxLayout* into, OptionId labelId, const OptionControl& control,
                                bool beside) {
  // The cast gives both branches of the conditional one type. `beside` puts the label on the
  // field's line; otherwise it stands above the field and may wrap.
  auto* row = beside ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  row->setSpacing(beside ? kPageSpacing : 2);
  QLabel* label = AddLabel(row, labelId);
  label->setWordWrap(!beside);
  // The port has no range to step in.
  auto* field = new NumberField(control.rule != NumberEditRule::kProxyPort, this);
  Input(field->Edit(), control.id);
  label->setBuddy(field->Edit());
  field->Show(QString::number(Edit().Number(control)));
  connect(field, &NumberField::Typed, this, [this, &control, field](const QString& text) {
    if (!Filled()) {
      return;
    }
    // Edit() judges every keystroke. When it returns a text to show, that replaces what was typed;
    // without one the field keeps the user's text.
    const NumberEditOutcome outcome = Edit().TypeNumber(control, FromQt(text));
    if (outcome.shownText) {
      field->ShowCorrected(ToQt(*outcome.shownText));
    }
  });
  connect(field, &NumberField::Stepped, this, [this, &control, field](int steps) {
    if (Filled()) {
      // Edit() works out the stepped value, and the field shows the number returned rather than
      // counting by itself.
      field->Show(QString::number(Edit().Step(control, steps)));
    }
  });
  row->addWidget(field);
  if (beside) {
    row->addStretch(1);
  }
  into->addLayout(row);
  // The whole field is remembered, not the edit inside it, so enabling covers everything the field
  // contains. The input id and the label's buddy belong to the inner edit.
  Remember(control.id, field);
}

void OptionsPageView::AddTextEdit(QBoxLayout* into, OptionId labelId,
                                  const OptionControl& control) {
  auto* row = new QHBoxLayout;
  QLabel* label = AddLabel(row, labelId);
  label->setWordWrap(false);
  label->setMinimumWidth(110);
  auto* edit = new QLineEdit(this);
  Input(edit, control.id);
  label->setBuddy(edit);
  if (control.kind == OptionKind::kPassword) {
    edit->setEchoMode(QLineEdit::Password);
  }
  // Has to come before the connection: textChanged also fires for setText, unlike textEdited.
  edit->setText(ToQt(Edit().Text(control)));
  connect(edit, &QLineEdit::textChanged, this, [this, &control](const QString& text) {
    if (Filled()) {
      // Text is stored at each change, without waiting for the field to lose focus. Neither texts
      // nor numbers call UpdateEnabled; only check boxes and radios do.
      Edit().TypeText(control, FromQt(text));
    }
  });
  row->addWidget(edit, 1);
  into->addLayout(row);
  Remember(control.id, edit);
}

namespace {

using P = OptionsPage;

class GeneralPage : public OptionsPageOf<GeneralPageId> {
 public:
  using Id = GeneralPageId;
  GeneralPage(const OptionsPageParts& parts, QWidget* parent) : OptionsPageOf(parts, parent) {
    auto* page = new QVBoxLayout(this);
    QGroupBox* general = AddGroup(page, Id::kGeneralGroup);
    auto* inside = static_cast<QBoxLayout*>(general->layout());
    AddCheck(inside, Id::kStartMinimised);
    AddCheck(inside, Id::kAutostart);
    AddCheck(inside, Id::kMinimiseOnClose);
    AddCheck(inside, Id::kAskForDefaultReader);
    QGroupBox* language = AddGroup(page, Id::kLanguageGroup);
    auto* languageRow = static_cast<QBoxLayout*>(language->layout());
    QLabel* label = AddLabel(languageRow, Id::kLanguageLabel);
    // Not passed to Remember, so UpdateEnabled, which runs whenever a box on this page is ticked,
    // cannot enable the list again after it was disabled for want of languages.
    m_list = new QComboBox(this);
    Input(m_list, Id::kLanguageList);
    label->setBuddy(m_list);
    languageRow->addWidget(m_list);
    m_languages = Edit().Languages();
    for (const LanguageChoice& choice : m_languages) {
      m_list->addItem(ToQt(choice.displayName));
    }
    if (m_languages.empty()) {
      m_list->addItem(ToQt(parts.texts.Text(kTextNoLanguages)));
      m_list->setEnabled(false);
    } else {
      m_list->setCurrentIndex(Edit().SelectedLanguage(m_languages));
    }
    // activated reports a choice by the user only; setting the index above does not switch the
    // language.
    connect(m_list, &QComboBox::activated, this, [this](int index) { Switch(index); });
    page->addStretch(1);
    MarkFilled();
  }

 private:
  void Switch(int index) {
    // The bounds test also covers the list without languages, whose single entry is a message:
    // index 0 is then not below a size of 0.
    if (index < 0 || static_cast<std::size_t>(index) >= m_languages.size() || index == m_shown) {
      return;
    }
    m_shown = index;
    // The callback runs only when the language was loaded. The dialog behind it renews the texts
    // of the pages it has created, this one included.
    if (Edit().ChooseLanguage(m_languages[static_cast<std::size_t>(index)]).loaded &&
        Parts().languageChanged) {
      Parts().languageChanged();
    }
  }

  QComboBox* m_list = nullptr;
  std::vector<LanguageChoice> m_languages;
  // No index equals -2, so the first choice reaches ChooseLanguage even if it is the entry already
  // displayed.
  int m_shown = -2;
};

class SchedulePage : public OptionsPageOf<SchedulePageId> {
 public:
  using Id = SchedulePageId;
  SchedulePage(const OptionsPageParts& parts, QWidget* parent) : OptionsPageOf(parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* inside = static_cast<QBoxLayout*>(AddGroup(page, Id::kIntervalGroup)->layout());
    AddCheck(inside, Id::kScheduleOn);
    AddNumber(inside, Id::kMinutesLabel, Id::kMinutes);
    page->addStretch(1);
    // Needs the controls above to be remembered first. The minutes get their initial state here;
    // afterwards the handler of the check box keeps it up to date.
    UpdateEnabled();
    MarkFilled();
  }
};

class NotificationsPage : public OptionsPageOf<NotificationsPageId> {
 public:
  using Id = NotificationsPageId;
  NotificationsPage(const OptionsPageParts& parts, QWidget* parent) : OptionsPageOf(parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* popUps = static_cast<QBoxLayout*>(AddGroup(page, Id::kPopUpGroup)->layout());
    AddLabel(popUps, Id::kPopUpLabel);
    AddRadios(popUps, {Id::kPopUpsAlways, Id::kPopUpsWhenMinimised, Id::kPopUpsNever});
    auto* sound = static_cast<QBoxLayout*>(AddGroup(page, Id::kSoundGroup)->layout());
    AddLabel(sound, Id::kSoundLabel);
    AddRadios(sound, {Id::kSoundAlways, Id::kSoundWhenMinimised, Id::kSoundNever});
    QLabel* fileLabel = AddLabel(sound, Id::kSoundFileLabel);
    auto* fileRow = new QHBoxLayout;
    const OptionControl& file = Setting(Id::kSoundFile);
    m_file = new QLineEdit(this);
    Input(m_file, Id::kSoundFile);
    fileLabel->setBuddy(m_file);
    m_file->setText(ToQt(Edit().Text(file)));
    // textChanged instead of textEdited, because ChooseFile fills the field with setText and
    // relies on this handler to store the path.
    connect(m_file, &QLineEdit::textChanged, this, [this, &file](const QString& text) {
      if (Filled()) {
        Edit().TypeText(file, FromQt(text));
      }
    });
    fileRow->addWidget(m_file, 1);
    Remember(Id::kSoundFile, m_file);
    auto* search = new QPushButton(this);
    Name(search, Id::kChooseSoundFile);
    connect(search, &QPushButton::clicked, this, [this] { ChooseFile(); });
    fileRow->addWidget(Remember(Id::kChooseSoundFile, search));
    auto* play = new QPushButton(this);
    Name(play, Id::kPlaySound);
    connect(play, &QPushButton::clicked, this, [this] {
      if (Parts().playSound) {
        // Plays what the field shows at the moment of the click. Without a playSound callback the
        // button does nothing.
        Parts().playSound(FromQt(m_file->text()));
      }
    });
    fileRow->addWidget(Remember(Id::kPlaySound, play));
    sound->addLayout(fileRow);
    page->addStretch(1);
    UpdateEnabled();
    MarkFilled();
  }

 private:
  void ChooseFile() {
    // The file dialog starts in the folder of the present file: for /home/sounds/ding.wav that is
    // /home/sounds.
    const QString start = QFileInfo(m_file->text()).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), start, ToQt(FileDialogFilter(Parts().texts.Text(kTextWaveFileFilter))));
    // An empty result means the dialog was cancelled; the present file then stays.
    if (!chosen.isEmpty()) {
      m_file->setText(chosen);
    }
  }

  QLineEdit* m_file = nullptr;
};

class LimitationsPage : public OptionsPageOf<LimitationsPageId> {
 public:
  using Id = LimitationsPageId;
  LimitationsPage(const OptionsPageParts& parts, QWidget* parent) : OptionsPageOf(parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* feeds = static_cast<QBoxLayout*>(AddGroup(page, Id::kFeedGroup)->layout());
    AddCheck(feeds, Id::kLimitItems);
    AddNumber(feeds, Id::kItemsLabel, Id::kItems, true);
    AddCheck(feeds, Id::kLimitAge);
    AddNumber(feeds, Id::kAgeLabel, Id::kAgeDays, true);
    AddCheck(feeds, Id::kAgeByFetchDate);
    feeds->addWidget(
        Button(Id::kCleanAllNow, [this] { Waiting([this] { Edit().CleanAllFeedsNow(); }); }), 0,
        Qt::AlignRight);
    auto* browser = static_cast<QBoxLayout*>(AddGroup(page, Id::kBrowserGroup)->layout());
    AddCheck(browser, Id::kLimitHistory);
    AddNumber(browser, Id::kHistoryLabel, Id::kHistoryDays, true);
    browser->addWidget(
        Button(Id::kPruneHistoryNow, [this] { Waiting([this] { Edit().PruneHistoryNow(); }); }), 0,
        Qt::AlignRight);
    page->addStretch(1);
    UpdateEnabled();
    MarkFilled();
  }

 private:
  // These buttons are not remembered, so they stay enabled whatever the limits above are set to,
  // and Control() does not find them.
  template <typename Action>
  QPushButton* Button(Id id, Action action) {
    auto* button = new QPushButton(this);
    Name(button, id);
    connect(button, &QPushButton::clicked, this, action);
    return button;
  }
};

class BrowserPage : public OptionsPageOf<BrowserPageId> {
 public:
  using Id = BrowserPageId;
  BrowserPage(const OptionsPageParts& parts, QWidget* parent) : OptionsPageOf(parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* view = static_cast<QBoxLayout*>(AddGroup(page, Id::kViewGroup)->layout());
    AddCheck(view, Id::kAlwaysToWebPage);
    AddCheck(view, Id::kWebPageWhenEmpty);
    AddCheck(view, Id::kRemotePictures);
    auto* preview = static_cast<QBoxLayout*>(AddGroup(page, Id::kPreviewGroup)->layout());
    AddCheck(preview, Id::kShowPreview);
    AddNumber(preview, Id::kPreviewCountLabel, Id::kPreviewCount, true);
    AddCheck(preview, Id::kPreviewUnreadOnly);
    auto* blocker = static_cast<QBoxLayout*>(AddGroup(page, Id::kBlockerGroup)->layout());
    AddCheck(blocker, Id::kBlockPopUps);
    AddCheck(blocker, Id::kLinksInSameWindow);
    page->addStretch(1);
    UpdateEnabled();
    MarkFilled();
  }
};

class FontPage : public OptionsPageOf<FontPageId> {
 public:
  FontPage(const OptionsPageParts& parts, QWidget* parent) : OptionsPageOf(parts, parent) {
    auto* page = new QVBoxLayout(this);
    QGroupBox* box = AddGroup(page, FontPageId::kFontGroup);
    auto* grid = new QGridLayout;
    static_cast<QBoxLayout*>(box->layout())->addLayout(grid);
    // One copy of the settings serves all rows. Each row names its face and size by pointers to
    // members, so a further row in FontRows() needs no code here.
    const Settings settings = Edit().Current();
    int line = 0;
    for (const FontRowEntry& row : FontRows()) {
      QLabel* label = NewPlainLabel(this);
      Name(label, row.label);
      grid->addWidget(Remember(row.label, label), line, 0);
      AddFace(grid, line, row, settings.*row.face, label);
      AddSize(grid, line, row, settings.*row.size);
      ++line;
    }
    grid->setColumnStretch(1, 1);
    page->addStretch(1);
    MarkFilled();
  }

 private:
  void AddFace(QGridLayout* grid, int line, const FontRowEntry& row, const std::string& stored,
               QLabel* label) {
    auto* faces = new FontFaceList(this);
    Input(faces, row.faces);
    label->setBuddy(faces);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(faces->count()));
    // The list's own order is kept, so the index FaceListSelection returns fits the list.
    for (int i = 0; i < faces->count(); ++i) {
      names.push_back(FromQt(faces->itemText(i)));
    }
    // A face that is not installed shows as the face the desktop draws in its place.
    faces->setCurrentIndex(
        FaceListSelection(names, stored, FromQt(QFontInfo(QFont(ToQt(stored))).family())));
    // Only a choice stores a face: a stored face that is not installed stays as it was.
    connect(faces, &QComboBox::activated, this, [this, faces, &row](int index) {
      if (Filled() && index >= 0) {
        Edit().ChooseFace(row.row, FromQt(faces->itemText(index)));
      }
    });
    grid->addWidget(Remember(row.faces, faces), line, 1);
  }

  void AddSize(QGridLayout* grid, int line, const FontRowEntry& row, int stored) {
    auto* sizes = new QComboBox(this);
    sizes->setEditable(true);
    // Return after typing a size must not add it to the list.
    sizes->setInsertPolicy(QComboBox::NoInsert);
    Input(sizes, row.sizes);
    int selected = -1;
    for (const int size : kFontSizeChoices) {
      if (size == stored) {
        selected = sizes->count();
      }
      sizes->addItem(QString::number(size), size);
    }
    // Qt makes the first item added to an empty list current, so the index is set after the loop.
    // If 13 is stored and is not among the choices, `selected` is -1: this clears the field, and
    // only then can setEditText show 13.
    sizes->setCurrentIndex(selected);
    if (selected < 0) {
      sizes->setEditText(QString::number(stored));
    }
    connect(sizes, &QComboBox::activated, this, [this, sizes, &row](int index) {
      if (Filled() && index >= 0) {
        Edit().ChooseFontSize(row.row, sizes->itemData(index).toInt());
      }
    });
    // Typed sizes come this way, picked ones through activated. textEdited stays silent when the
    // program sets the text, so showing a stored size does not write it back.
    connect(sizes->lineEdit(), &QLineEdit::textEdited, this, [this, &row](const QString& text) {
      if (Filled()) {
        (void)Edit().TypeFontSize(row.row, FromQt(text));
      }
    });
    sizes->setMaximumWidth(80);
    grid->addWidget(Remember(row.sizes, sizes), line, 2);
  }
};

class StylePage : public OptionsPageOf<StylePageId> {
 public:
  using Id = StylePageId;
  StylePage(const OptionsPageParts& parts, QWidget* parent) : OptionsPageOf(parts, parent) {
    auto* page = new QVBoxLayout(this);
    QLabel* label = AddLabel(page, Id::kSchemeLabel);
    m_schemes = new QListWidget(this);
    Input(m_schemes, Id::kSchemeList);
    label->setBuddy(m_schemes);
    for (const int number : ColourSchemeListOrder(parts.darkDesktop)) {
      // The result is used without a test: every number in ColourSchemeListOrder has to be one
      // that FindColourScheme knows.
      const ColourScheme* scheme = FindColourScheme(number);
      auto* item = new QListWidgetItem(
          ToQt(parts.texts.Text(scheme->TextNumber, scheme->DefaultName)), m_schemes);
      item->setData(Qt::UserRole, number);
    }
    // Every scheme in sight.
    m_schemes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Takes the height of the first row for all rows and needs at least one. Six rows of 20 pixels
    // with a frame of 1 give 120 + 2 + 2 = 124.
    m_schemes->setFixedHeight(m_schemes->sizeHintForRow(0) * m_schemes->count() +
                              2 * m_schemes->frameWidth() + 2);
    page->addWidget(m_schemes);
    auto* colours = new QHBoxLayout;
    m_pickers[0] = AddColourGroup(colours, Id::kBackgroundGroup, Id::kBackgroundPicker,
                                  Id::kBackgroundStandard, ColourRole::kBackground);
    m_pickers[1] = AddColourGroup(colours, Id::kEffectGroup, Id::kEffectPicker, Id::kEffectStandard,
                                  ColourRole::kEffect);
    page->addLayout(colours);
    page->addStretch(1);
    // Only possible now, because ShowColours uses both pickers and the filled list.
    ShowColours();
    // A click or Return on an entry chooses its scheme.
    const auto choose = [this](QListWidgetItem* item) {
      if (Filled() && item != nullptr && Edit().ChooseScheme(item->data(Qt::UserRole).toInt())) {
        ShowColours();
      }
    };
    // Neither signal is emitted when ShowColours selects a row, so showing a scheme does not
    // choose it. Moving through the list with the arrow keys does not choose one either.
    connect(m_schemes, &QListWidget::itemClicked, this, choose);
    connect(m_schemes, &QListWidget::itemActivated, this, choose);
    MarkFilled();
  }

 private:
  ColourButton* AddColourGroup(QHBoxLayout* into, Id groupId, Id pickerId, Id buttonId,
                               ColourRole role) {
    auto* box = new QGroupBox(this);
    Name(box, groupId);
    auto* inside = new QHBoxLayout(box);
    auto* picker = new ColourButton(this);
    Input(picker, pickerId);
    picker->setAccessibleName(box->title());
    // The title is read at the click, so the colour dialog gets the group's text as it is then.
    // Without a pickColour callback an invalid colour goes to Pick, which ignores it.
    connect(picker, &QPushButton::clicked, this, [this, picker, role, box] {
      Pick(role, Parts().pickColour ? Parts().pickColour(this, picker->Colour(), box->title())
                                    : QColor());
    });
    inside->addWidget(picker);
    auto* standard = new QPushButton(this);
    Name(standard, buttonId);
    standard->setMenu(PaletteMenu(standard, role));
    inside->addWidget(standard);
    into->addWidget(box);
    return picker;
  }

  // The standard colours as a grid, and an entry for any other colour.
  QMenu* PaletteMenu(QWidget* owner, ColourRole role) {
    auto* menu = new QMenu(owner);
    auto* grid = new QWidget(menu);
    auto* cells = new QGridLayout(grid);
    cells->setSpacing(2);
    static constexpr const char* kStandard[] = {
        "#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333399", "#333333",
        "#800000", "#ff6600", "#808000", "#008000", "#008080", "#0000ff", "#666699", "#808080",
        "#ff0000", "#ff9900", "#99cc00", "#339966", "#33cccc", "#3366ff", "#800080", "#969696",
        "#ff00ff", "#ffcc00", "#ffff00", "#00ff00", "#00ffff", "#00ccff", "#993366", "#c0c0c0",
        "#ff99cc", "#ffcc99", "#ffff99", "#ccffcc", "#ccffff", "#99ccff", "#cc99ff", "#ffffff"};
    int cell = 0;
    for (const char* name : kStandard) {
      auto* swatch = new ColourButton(grid);
      swatch->setFixedSize(22, 22);
      swatch->SetColour(QColor(QString::fromLatin1(name)));
      swatch->setAccessibleName(QString::fromLatin1(name));
      connect(swatch, &QPushButton::clicked, this, [this, menu, role, swatch] {
        // A click on a widget inside a menu does not close the menu, as a click on an ordinary
        // entry does.
        menu->close();
        Pick(role, swatch->Colour());
      });
      // Eight colours to a row: cell 10 lands in row 1, column 2, and the 40 colours fill five
      // rows.
      cells->addWidget(swatch, cell / 8, cell % 8);
      ++cell;
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    menu->addSeparator();
    QAction* other = menu->addAction(GermanText(Id::kOtherColour));
    other->setProperty("quillhavenOtherColour", true);
    // The picker is looked up when the entry is chosen, not captured: this menu is built inside
    // AddColourGroup, before its result is stored in m_pickers.
    connect(other, &QAction::triggered, this, [this, role] {
      ColourButton* picker = m_pickers[role == ColourRole::kBackground ? 0 : 1];
      Pick(role, Parts().pickColour
                     ? Parts().pickColour(this, picker->Colour(), picker->accessibleName())
                     : QColor());
    });
    // The entry takes its text again at each opening and so follows a language change made since
    // the last one.
    connect(menu, &QMenu::aboutToShow, this,
            [this, other] { other->setText(PageText(Id::kOtherColour)); });
    return menu;
  }

  void Pick(ColourRole role, const QColor& colour) {
    // An invalid colour stands for no choice, so neither the settings nor the display change.
    if (!Filled() || !colour.isValid()) {
      return;
    }
    Edit().PickColour(role, FromQColor(colour));
    // Reads everything back from Edit() instead of just colouring one picker, so the scheme
    // selection also follows the change.
    ShowColours();
  }

  // The pickers show the stored colours; the list selects the stored scheme, or nothing.
  void ShowColours() {
    const ColourChoice colours = Edit().Colours();
    m_pickers[0]->SetColour(ToQColor(colours.Background));
    m_pickers[1]->SetColour(ToQColor(colours.Effect));
    const std::optional<int> selected = SelectedColourScheme(colours.Scheme);
    // Cleared first, because the stored colours may belong to no scheme: the loop then does not
    // run at all, and an old selection would otherwise remain. The current item is reset as well
    // as the selection.
    m_schemes->clearSelection();
    m_schemes->setCurrentItem(nullptr);
    for (int i = 0; selected && i < m_schemes->count(); ++i) {
      if (m_schemes->item(i)->data(Qt::UserRole).toInt() == *selected) {
        m_schemes->setCurrentRow(i);
      }
    }
  }

  QListWidget* m_schemes = nullptr;
  ColourButton* m_pickers[2] = {nullptr, nullptr};
};

class ConnectionPage : public OptionsPageOf<ConnectionPageId> {
 public:
  using Id = ConnectionPageId;
  ConnectionPage(const OptionsPageParts& parts, QWidget* parent) : OptionsPageOf(parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* connection = static_cast<QBoxLayout*>(AddGroup(page, Id::kConnectionGroup)->layout());
    AddNumber(connection, Id::kTimeoutLabel, Id::kTimeout);
    AddCheck(connection, Id::kConditionalGet);
    AddNumber(connection, Id::kRefreshJobsLabel, Id::kRefreshJobs, true);
    auto* proxy = static_cast<QBoxLayout*>(AddGroup(page, Id::kProxyGroup)->layout());
    // One mode a line.
    auto* modes = new QVBoxLayout;
    AddRadios(modes, {Id::kDetectProxy});
    AddRadios(modes, {Id::kNoProxy});
    AddRadios(modes, {Id::kOwnProxy});
    proxy->addLayout(modes);
    AddTextEdit(proxy, Id::kProxyServerLabel, Id::kProxyServer);
    AddNumber(proxy, Id::kProxyPortLabel, Id::kProxyPort, true);
    AddTextEdit(proxy, Id::kProxyUserLabel, Id::kProxyUser);
    AddTextEdit(proxy, Id::kProxyPasswordLabel, Id::kProxyPassword);
    page->addStretch(1);
    // Stands after the last proxy row: a control added below it would miss its enabled state until
    // the next tick or radio choice on this page.
    UpdateEnabled();
    MarkFilled();
  }
};

}  // namespace

// The page belongs to `parent`, which deletes it. ShowPage uses the result without testing it, so
// each page in OptionsPageEntries needs a case here. The switch has no default, which lets the
// compiler warn when an enumerator is left out; nullptr remains for a value outside the
// enumeration.
OptionsPageView* MakeOptionsPage(OptionsPage page, const OptionsPageParts& parts, QWidget* parent) {
  switch (page) {
    case P::kGeneral:
      return new GeneralPage(parts, parent);
    case P::kSchedule:
      return new SchedulePage(parts, parent);
    case P::kNotifications:
      return new NotificationsPage(parts, parent);
    case P::kLimitations:
      return new LimitationsPage(parts, parent);
    case P::kBrowser:
      return new BrowserPage(parts, parent);
    case P::kFont:
      return new FontPage(parts, parent);
    case P::kStyle:
      return new StylePage(parts, parent);
    case P::kConnection:
      return new ConnectionPage(parts, parent);
  }
  return nullptr;
}

}  // namespace quillhaven
