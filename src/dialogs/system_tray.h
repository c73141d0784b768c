#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

namespace quillhaven {

// The program's icon in the desktop's tray: its picture (normal, or new items arrived while the
// window was hidden), its tooltip, its menu and the double-click that brings the window back.
// Where the desktop has no tray, nothing is shown and Shown() stays false.
class CSystemTray : public QObject {
  Q_OBJECT

 public:
  explicit CSystemTray(QObject* parent = nullptr);
  ~CSystemTray() override;

  // Shows the icon when the desktop offers a tray; whether it is shown.
  bool Show();
  bool Shown() const;
  void SetTooltip(const QString& text);
  void ShowNewItems();
  void ShowNormal();
  bool ShowsNewItems() const { return m_newItems; }
  // The menu the icon opens; its owner fills it before each showing (aboutToShow).
  QMenu* Menu() const { return m_menu; }

 signals:
  void DoubleClicked();

 private:
  QSystemTrayIcon* m_icon;
  QMenu* m_menu;
  bool m_newItems = false;
};

}  // namespace quillhaven
