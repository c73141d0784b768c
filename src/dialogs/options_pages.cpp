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
#include "app/texts/window_texts.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/options_widgets.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "platform/retext.h"

namespace quillhaven {

namespace {

constexpr int kPageSpacing = 8;

QString GermanText(OptionsPage page, int id) {
  const std::optional<std::string_view> text = GermanWindowText(PageEntry(page).dialogNumber, id);
  return text ? ToQt(std::string(*text)) : QString();
}

QColor ToQColor(Rgb colour) {
  return QColor(colour.Red, colour.Green, colour.Blue);
}
Rgb FromQColor(const QColor& colour) {
  return Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
             static_cast<std::uint8_t>(colour.blue())};
}

const OptionControl& ControlOf(OptionsPage page, int id) {
  const OptionControl* control = FindOptionControl(page, id);
  Q_ASSERT(control != nullptr);
  return *control;
}

// Runs under a wait cursor.
template <typename Work>
void Waiting(Work work) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  work();
  QApplication::restoreOverrideCursor();
}

}  // namespace

OptionsPageView::OptionsPageView(OptionsPage page, OptionsPageParts parts, QWidget* parent)
    : QWidget(parent), m_page(page), m_parts(std::move(parts)) {
  SetDialogNumber(this, PageEntry(page).dialogNumber);
  SetControlText(this, kCaptionControlId, GermanText(page, kCaptionControlId));
}

QWidget* OptionsPageView::Control(int id) const {
  const auto found = m_controls.find(id);
  return found == m_controls.end() ? nullptr : found->second;
}

QString OptionsPageView::PageText(int id) const {
  if (const auto text = m_parts.texts.WindowText(PageEntry(m_page).dialogNumber, id)) {
    return ToQt(*text);
  }
  return GermanText(m_page, id);
}

QWidget* OptionsPageView::Remember(int id, QWidget* control) {
  m_controls[id] = control;
  return control;
}

void OptionsPageView::UpdateEnabled() {
  for (const auto& [id, control] : m_controls) {
    control->setEnabled(Edit().IsEnabled(m_page, id));
  }
}

QGroupBox* OptionsPageView::AddGroup(QBoxLayout* into, int id) {
  auto* box = new QGroupBox(this);
  SetControlText(box, id, GermanText(m_page, id));
  auto* inside = new QVBoxLayout(box);
  inside->setSpacing(kPageSpacing / 2);
  into->addWidget(box);
  return box;
}

QLabel* OptionsPageView::AddLabel(QBoxLayout* into, int id) {
  QLabel* label = NewPlainLabel(this);
  SetControlText(label, id, GermanText(m_page, id));
  label->setWordWrap(true);
  into->addWidget(label);
  Remember(id, label);
  return label;
}

void OptionsPageView::AddCheck(QBoxLayout* into, int id) {
  const OptionControl& control = ControlOf(m_page, id);
  auto* box = new QCheckBox(this);
  SetControlText(box, id, GermanText(m_page, id));
  box->setChecked(Edit().Number(control) == 1);
  connect(box, &QCheckBox::toggled, this, [this, &control](bool ticked) {
    if (Filled()) {
      Edit().Tick(control, ticked);
      UpdateEnabled();
    }
  });
  into->addWidget(box);
  Remember(id, box);
}

void OptionsPageView::AddRadios(QBoxLayout* into, const std::vector<int>& ids) {
  auto* row = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  for (const int id : ids) {
    const OptionControl& control = ControlOf(m_page, id);
    auto* radio = new QRadioButton(this);
    SetControlText(radio, id, GermanText(m_page, id));
    group->addButton(radio);
    radio->setChecked(Edit().Number(control) == control.radioValue);
    connect(radio, &QRadioButton::toggled, this, [this, &control](bool chosen) {
      if (Filled() && chosen) {
        Edit().Choose(control);
        UpdateEnabled();
      }
    });
    row->addWidget(radio);
    Remember(id, radio);
  }
  row->addStretch(1);
  into->addLayout(row);
}

void OptionsPageView::AddNumber(QBoxLayout* into, int labelId, int id, bool beside) {
  const OptionControl& control = ControlOf(m_page, id);
  auto* row = beside ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  row->setSpacing(beside ? kPageSpacing : 2);
  QLabel* label = AddLabel(row, labelId);
  label->setWordWrap(!beside);
  // The port has no range to step in.
  auto* field = new NumberField(control.rule != NumberEditRule::kProxyPort, this);
  SetInputId(field->Edit(), id);
  label->setBuddy(field->Edit());
  field->Show(QString::number(Edit().Number(control)));
  connect(field, &NumberField::Typed, this, [this, &control, field](const QString& text) {
    if (!Filled()) {
      return;
    }
    const NumberEditOutcome outcome = Edit().TypeNumber(control, FromQt(text));
    if (outcome.shownText) {
      field->ShowCorrected(ToQt(*outcome.shownText));
    }
  });
  connect(field, &NumberField::Stepped, this, [this, &control, field](int steps) {
    if (Filled()) {
      field->Show(QString::number(Edit().Step(control, steps)));
    }
  });
  row->addWidget(field);
  if (beside) {
    row->addStretch(1);
  }
  into->addLayout(row);
  Remember(id, field);
}

void OptionsPageView::AddTextEdit(QBoxLayout* into, int labelId, int id) {
  const OptionControl& control = ControlOf(m_page, id);
  auto* row = new QHBoxLayout;
  QLabel* label = AddLabel(row, labelId);
  label->setWordWrap(false);
  label->setMinimumWidth(110);
  auto* edit = new QLineEdit(this);
  SetInputId(edit, id);
  label->setBuddy(edit);
  if (control.kind == OptionKind::kPassword) {
    edit->setEchoMode(QLineEdit::Password);
  }
  edit->setText(ToQt(Edit().Text(control)));
  connect(edit, &QLineEdit::textChanged, this, [this, &control](const QString& text) {
    if (Filled()) {
      Edit().TypeText(control, FromQt(text));
    }
  });
  row->addWidget(edit, 1);
  into->addLayout(row);
  Remember(id, edit);
}

namespace {

using P = OptionsPage;

class GeneralPage : public OptionsPageView {
 public:
  GeneralPage(const OptionsPageParts& parts, QWidget* parent)
      : OptionsPageView(P::kGeneral, parts, parent) {
    auto* page = new QVBoxLayout(this);
    QGroupBox* general = AddGroup(page, 1035);
    auto* inside = static_cast<QBoxLayout*>(general->layout());
    for (const int id : {1025, 1024, 1089, 1090}) {
      AddCheck(inside, id);
    }
    QGroupBox* language = AddGroup(page, 1036);
    auto* languageRow = static_cast<QBoxLayout*>(language->layout());
    QLabel* label = AddLabel(languageRow, 1050);
    m_list = new QComboBox(this);
    SetInputId(m_list, 1014);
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
    connect(m_list, &QComboBox::activated, this, [this](int index) { Switch(index); });
    page->addStretch(1);
    MarkFilled();
  }

 private:
  void Switch(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_languages.size() || index == m_shown) {
      return;
    }
    m_shown = index;
    if (Edit().ChooseLanguage(m_languages[static_cast<std::size_t>(index)]).loaded &&
        Parts().languageChanged) {
      Parts().languageChanged();
    }
  }

  QComboBox* m_list = nullptr;
  std::vector<LanguageChoice> m_languages;
  int m_shown = -2;
};

class SchedulePage : public OptionsPageView {
 public:
  SchedulePage(const OptionsPageParts& parts, QWidget* parent)
      : OptionsPageView(P::kSchedule, parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* inside = static_cast<QBoxLayout*>(AddGroup(page, kIntervalGroup)->layout());
    AddCheck(inside, 1016);
    AddNumber(inside, 1003, 1017);
    page->addStretch(1);
    UpdateEnabled();
    MarkFilled();
  }

  static constexpr int kIntervalGroup = 1042;
};

class NotificationsPage : public OptionsPageView {
 public:
  NotificationsPage(const OptionsPageParts& parts, QWidget* parent)
      : OptionsPageView(P::kNotifications, parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* popUps = static_cast<QBoxLayout*>(AddGroup(page, 1076)->layout());
    AddLabel(popUps, 1003);
    AddRadios(popUps, {1070, 1071, 1072});
    auto* sound = static_cast<QBoxLayout*>(AddGroup(page, 1077)->layout());
    AddLabel(sound, 1043);
    AddRadios(sound, {1073, 1074, 1075});
    QLabel* fileLabel = AddLabel(sound, 1044);
    auto* fileRow = new QHBoxLayout;
    const OptionControl& file = ControlOf(P::kNotifications, 1051);
    m_file = new QLineEdit(this);
    SetInputId(m_file, 1051);
    fileLabel->setBuddy(m_file);
    m_file->setText(ToQt(Edit().Text(file)));
    connect(m_file, &QLineEdit::textChanged, this, [this, &file](const QString& text) {
      if (Filled()) {
        Edit().TypeText(file, FromQt(text));
      }
    });
    fileRow->addWidget(m_file, 1);
    Remember(1051, m_file);
    auto* search = new QPushButton(this);
    SetControlText(search, 1078, GermanText(P::kNotifications, 1078));
    connect(search, &QPushButton::clicked, this, [this] { ChooseFile(); });
    fileRow->addWidget(Remember(1078, search));
    auto* play = new QPushButton(this);
    SetControlText(play, kIdPlaySound, GermanText(P::kNotifications, kIdPlaySound));
    connect(play, &QPushButton::clicked, this, [this] {
      if (Parts().playSound) {
        Parts().playSound(FromQt(m_file->text()));
      }
    });
    fileRow->addWidget(Remember(kIdPlaySound, play));
    sound->addLayout(fileRow);
    page->addStretch(1);
    UpdateEnabled();
    MarkFilled();
  }

 private:
  void ChooseFile() {
    const QString start = QFileInfo(m_file->text()).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), start, ToQt(FileDialogFilter(Parts().texts.Text(kTextWaveFileFilter))));
    if (!chosen.isEmpty()) {
      m_file->setText(chosen);
    }
  }

  QLineEdit* m_file = nullptr;
};

class LimitationsPage : public OptionsPageView {
 public:
  LimitationsPage(const OptionsPageParts& parts, QWidget* parent)
      : OptionsPageView(P::kLimitations, parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* feeds = static_cast<QBoxLayout*>(AddGroup(page, 1087)->layout());
    AddCheck(feeds, 1079);
    AddNumber(feeds, 1003, 1080, true);
    AddCheck(feeds, 1055);
    AddNumber(feeds, 1043, 1081, true);
    AddCheck(feeds, 1084);
    feeds->addWidget(Button(1102, [this] { Waiting([this] { Edit().CleanAllFeedsNow(); }); }), 0,
                     Qt::AlignRight);
    auto* browser = static_cast<QBoxLayout*>(AddGroup(page, 1088)->layout());
    AddCheck(browser, 1056);
    AddNumber(browser, 1044, 1085, true);
    browser->addWidget(Button(1103, [this] { Waiting([this] { Edit().PruneHistoryNow(); }); }), 0,
                       Qt::AlignRight);
    page->addStretch(1);
    UpdateEnabled();
    MarkFilled();
  }

 private:
  template <typename Action>
  QPushButton* Button(int id, Action action) {
    auto* button = new QPushButton(this);
    SetControlText(button, id, GermanText(P::kLimitations, id));
    connect(button, &QPushButton::clicked, this, action);
    return button;
  }
};

class BrowserPage : public OptionsPageView {
 public:
  BrowserPage(const OptionsPageParts& parts, QWidget* parent)
      : OptionsPageView(P::kBrowser, parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* view = static_cast<QBoxLayout*>(AddGroup(page, 1087)->layout());
    for (const int id : {1093, 1092, kIdRemotePictures}) {
      AddCheck(view, id);
    }
    auto* preview = static_cast<QBoxLayout*>(AddGroup(page, 1094)->layout());
    AddCheck(preview, 1090);
    AddNumber(preview, 1003, 1051, true);
    AddCheck(preview, 1055);
    auto* blocker = static_cast<QBoxLayout*>(AddGroup(page, 1088)->layout());
    AddCheck(blocker, 1095);
    AddCheck(blocker, 1096);
    page->addStretch(1);
    UpdateEnabled();
    MarkFilled();
  }
};

class FontPage : public OptionsPageView {
 public:
  FontPage(const OptionsPageParts& parts, QWidget* parent)
      : OptionsPageView(P::kFont, parts, parent) {
    auto* page = new QVBoxLayout(this);
    QGroupBox* box = AddGroup(page, 1100);
    auto* grid = new QGridLayout;
    static_cast<QBoxLayout*>(box->layout())->addLayout(grid);
    const Settings settings = Edit().Current();
    int line = 0;
    for (const FontRowEntry& row : FontRows()) {
      QLabel* label = NewPlainLabel(this);
      SetControlText(label, row.labelId, GermanText(P::kFont, row.labelId));
      grid->addWidget(Remember(row.labelId, label), line, 0);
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
    SetInputId(faces, row.faceListId);
    label->setBuddy(faces);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(faces->count()));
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
    grid->addWidget(Remember(row.faceListId, faces), line, 1);
  }

  void AddSize(QGridLayout* grid, int line, const FontRowEntry& row, int stored) {
    auto* sizes = new QComboBox(this);
    sizes->setEditable(true);
    sizes->setInsertPolicy(QComboBox::NoInsert);
    SetInputId(sizes, row.sizeListId);
    int selected = -1;
    for (const int size : kFontSizeChoices) {
      if (size == stored) {
        selected = sizes->count();
      }
      sizes->addItem(QString::number(size), size);
    }
    sizes->setCurrentIndex(selected);
    if (selected < 0) {
      sizes->setEditText(QString::number(stored));
    }
    connect(sizes, &QComboBox::activated, this, [this, sizes, &row](int index) {
      if (Filled() && index >= 0) {
        Edit().ChooseFontSize(row.row, sizes->itemData(index).toInt());
      }
    });
    connect(sizes->lineEdit(), &QLineEdit::textEdited, this, [this, &row](const QString& text) {
      if (Filled()) {
        (void)Edit().TypeFontSize(row.row, FromQt(text));
      }
    });
    sizes->setMaximumWidth(80);
    grid->addWidget(Remember(row.sizeListId, sizes), line, 2);
  }
};

class StylePage : public OptionsPageView {
 public:
  StylePage(const OptionsPageParts& parts, QWidget* parent)
      : OptionsPageView(P::kStyle, parts, parent) {
    auto* page = new QVBoxLayout(this);
    QLabel* label = AddLabel(page, 1014);
    m_schemes = new QListWidget(this);
    SetInputId(m_schemes, 1012);
    label->setBuddy(m_schemes);
    for (const int number : ColourSchemeListOrder(parts.darkDesktop)) {
      const ColourScheme* scheme = FindColourScheme(number);
      auto* item = new QListWidgetItem(
          ToQt(parts.texts.Text(scheme->TextNumber, scheme->DefaultName)), m_schemes);
      item->setData(Qt::UserRole, number);
    }
    // Every scheme in sight.
    m_schemes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_schemes->setFixedHeight(m_schemes->sizeHintForRow(0) * m_schemes->count() +
                              2 * m_schemes->frameWidth() + 2);
    page->addWidget(m_schemes);
    auto* colours = new QHBoxLayout;
    m_pickers[0] = AddColourGroup(colours, 1010, kBackgroundPicker, 1008, ColourRole::kBackground);
    m_pickers[1] = AddColourGroup(colours, 1011, kEffectPicker, 1009, ColourRole::kEffect);
    page->addLayout(colours);
    page->addStretch(1);
    ShowColours();
    // A click or Return on an entry chooses its scheme.
    const auto choose = [this](QListWidgetItem* item) {
      if (Filled() && item != nullptr && Edit().ChooseScheme(item->data(Qt::UserRole).toInt())) {
        ShowColours();
      }
    };
    connect(m_schemes, &QListWidget::itemClicked, this, choose);
    connect(m_schemes, &QListWidget::itemActivated, this, choose);
    MarkFilled();
  }

  static constexpr int kBackgroundPicker = 30013;
  static constexpr int kEffectPicker = 30015;

 private:
  ColourButton* AddColourGroup(QHBoxLayout* into, int groupId, int pickerId, int buttonId,
                               ColourRole role) {
    auto* box = new QGroupBox(this);
    SetControlText(box, groupId, GermanText(P::kStyle, groupId));
    auto* inside = new QHBoxLayout(box);
    auto* picker = new ColourButton(this);
    SetInputId(picker, pickerId);
    picker->setAccessibleName(box->title());
    connect(picker, &QPushButton::clicked, this, [this, picker, role, box] {
      Pick(role, Parts().pickColour ? Parts().pickColour(this, picker->Colour(), box->title())
                                    : QColor());
    });
    inside->addWidget(picker);
    auto* standard = new QPushButton(this);
    SetControlText(standard, buttonId, GermanText(P::kStyle, buttonId));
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
        menu->close();
        Pick(role, swatch->Colour());
      });
      cells->addWidget(swatch, cell / 8, cell % 8);
      ++cell;
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    menu->addSeparator();
    QAction* other = menu->addAction(GermanText(P::kStyle, kIdOtherColour));
    other->setProperty("quillhavenOtherColour", true);
    connect(other, &QAction::triggered, this, [this, role] {
      ColourButton* picker = m_pickers[role == ColourRole::kBackground ? 0 : 1];
      Pick(role, Parts().pickColour
                     ? Parts().pickColour(this, picker->Colour(), picker->accessibleName())
                     : QColor());
    });
    connect(menu, &QMenu::aboutToShow, this,
            [this, other] { other->setText(PageText(kIdOtherColour)); });
    return menu;
  }

  void Pick(ColourRole role, const QColor& colour) {
    if (!Filled() || !colour.isValid()) {
      return;
    }
    Edit().PickColour(role, FromQColor(colour));
    ShowColours();
  }

  // The pickers show the stored colours; the list selects the stored scheme, or nothing.
  void ShowColours() {
    const ColourChoice colours = Edit().Colours();
    m_pickers[0]->SetColour(ToQColor(colours.Background));
    m_pickers[1]->SetColour(ToQColor(colours.Effect));
    const std::optional<int> selected = SelectedColourScheme(colours.Scheme);
    m_schemes->clearSelection();
    m_schemes->setCurrentItem(nullptr);
    for (int i = 0; selected && i < m_schemes->count(); ++i) {
      if (m_schemes->item(i)->data(Qt::UserRole).toInt() == *selected) {
        m_schemes->setCurrentRow(i);
      }
    }
  }

  static constexpr int kIdOtherColour = 1105;
  QListWidget* m_schemes = nullptr;
  ColourButton* m_pickers[2] = {nullptr, nullptr};
};

class ConnectionPage : public OptionsPageView {
 public:
  ConnectionPage(const OptionsPageParts& parts, QWidget* parent)
      : OptionsPageView(P::kConnection, parts, parent) {
    auto* page = new QVBoxLayout(this);
    auto* connection = static_cast<QBoxLayout*>(AddGroup(page, 1052)->layout());
    AddNumber(connection, 1003, 1051);
    AddCheck(connection, 1069);
    AddNumber(connection, kIdRefreshJobsLabel, kIdRefreshJobs, true);
    auto* proxy = static_cast<QBoxLayout*>(AddGroup(page, 1053)->layout());
    auto* modes = new QVBoxLayout;
    for (const int id : {1058, 1059, 1060}) {
      AddRadios(modes, {id});
    }
    proxy->addLayout(modes);
    AddTextEdit(proxy, 1044, 1061);
    AddNumber(proxy, 1065, 1062, true);
    AddTextEdit(proxy, 1066, 1063);
    AddTextEdit(proxy, 1067, 1064);
    page->addStretch(1);
    UpdateEnabled();
    MarkFilled();
  }
};

}  // namespace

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
