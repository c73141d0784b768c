#include "feeds/merge.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/text.h"
#include "feeds/new_id.h"

namespace quillhaven {

namespace {

std::string_view Trimmed(std::string_view text) {
  return Trim(text, kXmlWhiteSpace);
}

// Tells which fetched titles a title of the same description contains. Items may all share one
// description (a feed that repeats its boiler plate, or gives none), so comparing each fetched
// title with every title of its description would cost the product of their counts. Instead the
// fetched titles of one description are the patterns of one Aho-Corasick automaton; every title
// that comes with the description, stored or just inserted, runs through it once and marks each
// pattern it contains. Every title and every pattern then costs its length, however many items
// share the description. The automata of all descriptions live in one arena.
class ContainedTitles {
 public:
  // Room for the patterns of that many fetched items, so the arena grows once.
  void Reserve(std::size_t patterns, std::size_t titleBytes) {
    m_roots.reserve(patterns);
    m_nodes.reserve(patterns + titleBytes);
  }

  // Adds a fetched title as a pattern of its description's automaton; returns the pattern's
  // handle for Contained. No pattern may be added after the first Scan.
  int AddPattern(std::string_view description, std::string_view title) {
    const auto [at, made] = m_roots.try_emplace(description, 0);
    if (made) {
      at->second = NewNode(-1);
    }
    const int root = at->second;
    int node = root;
    for (const char c : title) {
      const auto byte = static_cast<unsigned char>(c);
      int next = Child(node, byte);
      if (next < 0) {
        next = NewNode(root);
        m_nodes[static_cast<std::size_t>(next)].byte = byte;
        m_nodes[static_cast<std::size_t>(next)].sibling =
            m_nodes[static_cast<std::size_t>(node)].child;
        m_nodes[static_cast<std::size_t>(node)].child = next;
      }
      node = next;
    }
    return node;
  }

  // Runs a title of the description through its automaton and marks every pattern it contains;
  // a description no fetched title has is passed over. The empty pattern is contained in every
  // title, even an empty one.
  void Scan(std::string_view description, std::string_view title) {
    // Every fetched item known by its guid (the usual refresh): no description to look up.
    if (m_roots.empty()) {
      return;
    }
    if (const auto at = m_roots.find(description); at != m_roots.end()) {
      ScanFrom(at->second, title);
    }
  }
  // The same for a title that comes with the description of that pattern: its own item's.
  void ScanWith(int pattern, std::string_view title) {
    const int root = m_nodes[static_cast<std::size_t>(pattern)].root;
    ScanFrom(root < 0 ? pattern : root, title);
  }

  bool Contained(int pattern) const { return m_nodes[static_cast<std::size_t>(pattern)].marked; }

 private:
  struct Node {
    int child = -1;    // first child; children are chained through `sibling`
    int sibling = -1;  // next child of the same parent
    int fail = -1;     // longest proper suffix that is a prefix of a pattern; -1 for a root
    int root = -1;     // the automaton's root; -1 for a root itself
    unsigned char byte = 0;
    bool marked = false;  // some title scanned contains this prefix
  };

  void ScanFrom(int root, std::string_view title) {
    LinkOnce();
    int state = root;
    Mark(state);
    for (const char c : title) {
      const auto byte = static_cast<unsigned char>(c);
      int next = Child(state, byte);
      while (next < 0 && state != root) {
        state = Fail(state);
        next = Child(state, byte);
      }
      state = next < 0 ? root : next;
      Mark(state);
    }
  }

  int NewNode(int root) {
    m_nodes.push_back(Node{.root = root});
    return static_cast<int>(m_nodes.size() - 1);
  }

  int Child(int node, unsigned char byte) const {
    for (int child = m_nodes[static_cast<std::size_t>(node)].child; child >= 0;
         child = m_nodes[static_cast<std::size_t>(child)].sibling) {
      if (m_nodes[static_cast<std::size_t>(child)].byte == byte) {
        return child;
      }
    }
    return -1;
  }

  int Fail(int node) const { return m_nodes[static_cast<std::size_t>(node)].fail; }

  // The suffix links, breadth first over every automaton at once, so that a node's link is known
  // before its children's.
  void LinkOnce() {
    if (m_linked) {
      return;
    }
    m_linked = true;
    std::vector<int> queue;
    queue.reserve(m_nodes.size());
    for (const auto& [description, root] : m_roots) {
      queue.push_back(root);
    }
    for (std::size_t next = 0; next < queue.size(); ++next) {
      const int parent = queue[next];
      for (int child = m_nodes[static_cast<std::size_t>(parent)].child; child >= 0;
           child = m_nodes[static_cast<std::size_t>(child)].sibling) {
        Node& node = m_nodes[static_cast<std::size_t>(child)];
        node.fail = node.root;
        for (int suffix = Fail(parent); suffix >= 0; suffix = Fail(suffix)) {
          if (const int match = Child(suffix, node.byte); match >= 0) {
            node.fail = match;
            break;
          }
        }
        queue.push_back(child);
      }
    }
  }

  // A marked node's suffixes are marked too, so the climb stops at the first marked one and every
  // node is marked once.
  void Mark(int node) {
    while (node >= 0 && !m_nodes[static_cast<std::size_t>(node)].marked) {
      m_nodes[static_cast<std::size_t>(node)].marked = true;
      node = Fail(node);
    }
  }

  std::vector<Node> m_nodes;
  std::unordered_map<std::string_view, int> m_roots;
  bool m_linked = false;
};

}  // namespace

std::size_t MergeNewItems(CFeedContent& target, const CFeedContent& fetched) {
  // Views into the items, never copies: a merge into the open feed runs under the model lock.
  // Stored and fetched items go through the same trimming, so an item stored with white space
  // around its description or guid is still known.
  std::unordered_set<std::string_view> guids;
  guids.reserve(target.items.size() + fetched.items.size());
  for (const FeedItem& item : target.items) {
    if (const std::string_view guid = Trimmed(item.guid); !guid.empty()) {
      guids.insert(guid);
    }
  }
  // A fetched item whose guid is stored is known whatever its title: it needs no pattern, which
  // keeps the usual refresh of known items as cheap as a guid lookup.
  constexpr int kKnownByGuid = -1;
  constexpr int kNeedsPattern = -2;
  std::vector<int> patterns(fetched.items.size(), kKnownByGuid);
  std::size_t patternCount = 0;
  std::size_t titleBytes = 0;
  for (std::size_t i = 0; i < fetched.items.size(); ++i) {
    const FeedItem& item = fetched.items[i];
    if (const std::string_view guid = Trimmed(item.guid); guid.empty() || !guids.contains(guid)) {
      patterns[i] = kNeedsPattern;
      ++patternCount;
      titleBytes += item.title.size();
    }
  }
  ContainedTitles titles;
  titles.Reserve(patternCount, titleBytes);
  for (std::size_t i = 0; i < fetched.items.size(); ++i) {
    if (patterns[i] == kNeedsPattern) {
      const FeedItem& item = fetched.items[i];
      patterns[i] = titles.AddPattern(Trimmed(item.description), Trimmed(item.title));
    }
  }
  for (const FeedItem& item : target.items) {
    titles.Scan(Trimmed(item.description), item.title);
  }

  std::unordered_set<unsigned> itemIds;
  itemIds.reserve(target.items.size() + fetched.items.size());
  for (const FeedItem& item : target.items) {
    itemIds.insert(item.ID);
  }
  // Gathered first and inserted in one step: inserting one by one at the top would move every
  // stored item once per new one.
  IdDraw clashFree([&itemIds](int id) { return itemIds.contains(static_cast<unsigned>(id)); });
  std::vector<FeedItem> fresh;
  for (std::size_t i = 0; i < fetched.items.size(); ++i) {
    const FeedItem& candidate = fetched.items[i];
    const std::string_view guid = Trimmed(candidate.guid);
    if (patterns[i] == kKnownByGuid || (!guid.empty() && guids.contains(guid)) ||
        titles.Contained(patterns[i])) {
      continue;
    }
    // An item inserted now is known to the items after it, as a stored one is.
    if (!guid.empty()) {
      guids.insert(guid);
    }
    titles.ScanWith(patterns[i], candidate.title);
    FeedItem& inserted = fresh.emplace_back(candidate);
    inserted.Active = 1;
    if (!itemIds.insert(inserted.ID).second) {
      inserted.ID = static_cast<unsigned>(clashFree.Draw());
      itemIds.insert(inserted.ID);
    }
  }
  if (!fresh.empty()) {
    target.channel = fetched.channel;
    target.items.insert(target.items.begin(), std::make_move_iterator(fresh.begin()),
                        std::make_move_iterator(fresh.end()));
  }
  return fresh.size();
}

}  // namespace quillhaven
