/*
 * Builds the About dialog on the stack, fills a grid in its client area and blocks until the user
 * closes it. Texts go into plain labels, while the web, support and translator addresses become
 * rich-text links that OpenLinksOnDesktop routes to HandToDesktop. All wording is read from the
 * TextService on each call, so the box follows the active language.
 */
#include "ui/about_box.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>

#include "app/texts/text_format.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "base/version.h"
#include "dialogs/skinned_frame.h"
#include "platform/desktop_open.h"
#include "platform/icons.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"

namespace quillhaven {

namespace {

// The addresses come from the language file: they reach the desktop only through its one check.
void OpenLinksOnDesktop(QLabel* label) {
  // Markup made here with every part escaped: the one kind of label that is rich text.
  label->setTextFormat(Qt::RichText);
  // If this were true, QLabel would open the address itself and not emit linkActivated, so the
  // handler below would never run.
  label->setOpenExternalLinks(false);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(label, &QLabel::linkActivated,
                   [](const QString& link) { HandToDesktop(QUrl(link)); });
}

}  // namespace

void ShowAboutBox(QWidget* parent, const TextService& texts) {
  // Our own dark-blue frame, the same whatever colours the user chose.
  SkinnedFrame about(parent);
  QWidget* client = about.Client();
  const QString titleLine =
      ToQt(FormatText("%s v.%s", {texts.Text(kTextAppTitle), std::string(kProgramVersion)}));
  about.setWindowTitle(ToQt(texts.Text(kTextAboutCaption)) + ' ' + titleLine);
  about.setWindowIcon(ProgramIcon("quillhaven-16"));
  auto* layout = new QGridLayout(client);
  auto* icon = new QLabel(client);
  icon->setPixmap(ProgramIcon("quillhaven").pixmap(48, 48));
  // Column 0 holds the icon beside rows 0 to 3, column 1 the labels and column 2 the links; the
  // title and rights notice span both text columns.
  layout->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
  QLabel* title = NewPlainLabel(client, titleLine);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title, 0, 1, 1, 2);
  layout->addWidget(NewPlainLabel(client, ToQt(texts.Text(kTextAboutRightsNotice))), 1, 1, 1, 2);
  // Target and shown text are separate because a mail link needs the "mailto:" prefix in its
  // address but not on screen.
  const auto link = [&](int row, int label, const std::string& target, const std::string& shown,
                        int tooltip) {
    layout->addWidget(NewPlainLabel(client, ToQt(texts.Text(label))), row, 1);
    // toHtmlEscaped also converts double quotes, so a quote inside the target cannot end the href
    // attribute early.
    auto* anchor = new QLabel(
        "<a href=\"" + ToQt(target).toHtmlEscaped() + "\">" + ToQt(shown).toHtmlEscaped() + "</a>",
        client);
    OpenLinksOnDesktop(anchor);
    anchor->setToolTip(PlainToolTip(ToQt(texts.Text(tooltip))));
    layout->addWidget(anchor, row, 2);
  };
  const std::string site = texts.Text(kTextMakerWebSite);
  const std::string mail = texts.Text(kTextMakerSupportEmail);
  link(2, kTextAboutWebLabel, site, site, kTextAboutWebTooltip);
  link(3, kTextAboutEmailLabel, "mailto:" + mail, mail, kTextAboutSupportTooltip);
  const TranslatorCredit credit = texts.Credit(CreditForm::kStartUp);
  layout->addWidget(NewPlainLabel(client, ToQt(texts.Text(kTextAboutTranslatedBy))), 4, 1);
  // Built by hand instead of through link(), which always sets a tooltip; this row has none.
  auto* translator = new QLabel("<a href=\"mailto:" + ToQt(credit.contact).toHtmlEscaped() + "\">" +
                                    ToQt(credit.name).toHtmlEscaped() + "</a>",
                                client);
  OpenLinksOnDesktop(translator);
  layout->addWidget(translator, 4, 2);
  auto* buttons = new QDialogButtonBox(client);
  buttons->addButton(ToQt(texts.Text(kTextAboutOk)), QDialogButtonBox::AcceptRole);
  // A button box only emits accepted and does not close its dialog, so without this connection the
  // button would do nothing.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  layout->addWidget(buttons, 5, 0, 1, 3);
  about.exec();
}

}  // namespace quillhaven
