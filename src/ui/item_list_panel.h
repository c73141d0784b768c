#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QObject>
#include <QPointer>
#include <QTreeView>

#include "app/reading/item_columns.h"
#include "app/reading/item_operations.h"

namespace quillhaven {

class OpenFeedController;
class SharedModel;
class TextService;

// The items of a list across feeds as rows: which feed, when, what.
class ItemListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ItemListModel(const TextService& texts, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetRows(std::vector<ListedItem> rows);
  const std::vector<ListedItem>& Rows() const { return m_rows; }
  void Retext();

 private:
  const TextService& m_texts;
  std::vector<ListedItem> m_rows;
};

// A list of items from any feeds, whoever made it (a search's hits): it takes the article list's
// place while it is shown, and an item chosen opens in its own feed, read there. Escape ends it.
class ItemListPanel : public QObject {
  Q_OBJECT

 public:
  ItemListPanel(SharedModel& model, const TextService& texts, OpenFeedController& openFeed,
                QObject* parent = nullptr);
  ~ItemListPanel() override;

  // The view, owned by the article area once placed.
  QTreeView* View() const { return m_view; }
  // The rows are shown.
  bool Active() const { return m_active; }
  const std::vector<ListedItem>& Rows() const { return m_rows->Rows(); }

  // Shows the rows; the first rows shown make the list active. The same rows again keep the
  // selection.
  void List(const std::vector<ListedItem>& rows);
  // The keyboard goes to the first row, which opens.
  void ChooseFirst();
  // Ends the list as Escape does: what was shown before comes back.
  void End();
  // Ends the list without bringing back what was shown (the tree shows something else now).
  void Dismiss();
  void Retext();

 signals:
  // The first rows are shown: the list takes the article list's place.
  void Shown();
  // An item was opened in its feed: its page follows.
  void ItemOpened(const OpenedItem& opened, unsigned itemId);
  // Opening an item read it: the count of its feed changed.
  void FeedCountChanged(FeedKey feed);
  // The rows are gone, ended or dismissed: whoever made them lets go of what made them.
  void Cleared();
  // The list ended: the article list and the view shown before come back; `otherFeedOpened`:
  // an item opened another feed, so the one the tree names is shown again.
  void Ended(bool otherFeedOpened);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenSelected();
  // Clears the rows; whether an item had opened a feed.
  bool Reset();

  SharedModel& m_model;
  OpenFeedController& m_openFeed;
  QPointer<QTreeView> m_view;
  ItemListModel* m_rows = nullptr;
  bool m_active = false;      // the rows are shown
  bool m_feedOpened = false;  // an item opened its feed since the list was shown
  bool m_opening = false;
};

}  // namespace quillhaven
