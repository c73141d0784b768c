/*
 * Puts a QSystemTrayIcon and the menu it opens behind one object. The constructor gives the icon
 * its normal picture and its menu, but nothing shows until Show() finds a tray. ShowNewItems and
 * ShowNormal change picture and m_newItems together, so the flag tells which one is set.
 */
#include "dialogs/system_tray.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/icons.h"
#include "platform/plain_text.h"

namespace quillhaven {

namespace {

constexpr const char* kNormalPicture = "quillhaven-16";
constexpr const char* kNewItemsPicture = "tray-new-items";
// Longer tooltips are cut, as the tray areas of most desktops do anyway.
constexpr int kMaxTooltip = 127;

}  // namespace

CSystemTray::CSystemTray(QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this)), m_menu(new QMenu()) {
  m_icon->setIcon(ProgramIcon(kNormalPicture));
  // setContextMenu does not take ownership, hence the delete in the destructor.
  m_icon->setContextMenu(m_menu);
  connect(m_icon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
              emit DoubleClicked();
            }
          });
}

CSystemTray::~CSystemTray() {
  // A menu without a parent widget is the tray's own.
  delete m_menu;
}

bool CSystemTray::Show() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    return false;
  }
  m_icon->show();
  return Shown();
}

bool CSystemTray::Shown() const {
  return m_icon->isVisible();
}

void CSystemTray::SetTooltip(const QString& text) {
  // The limit counts UTF-16 units of the caller's text, before PlainToolTip works on it.
  m_icon->setToolTip(PlainToolTip(text.left(kMaxTooltip)));
}

void CSystemTray::ShowNewItems() {
  m_newItems = true;
  m_icon->setIcon(ProgramIcon(kNewItemsPicture));
}

void CSystemTray::ShowNormal() {
  m_newItems = false;
  m_icon->setIcon(ProgramIcon(kNormalPicture));
}

}  // namespace quillhaven
