/*
 * Checks the XML wrapper from loading through selecting to building and saving. Documents come in
 * from a file, from memory or through a recovering load that tolerates errors; nodes are then
 * picked by path and read as trimmed text, attributes or children. Further tests feed it odd
 * encodings, entities that point outside or expand enormously, and input that is no XML at all.
 * The last group builds documents, writes them and loads the result again, so that writer and
 * reader are held to the same content.
 */
#include "feeds/xml_document.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "feeds/xml_encoding.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::Fixture;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Turns a selection into plain strings, so that a whole result, its order and its length can be
// compared in one expectation.
std::vector<std::string> Texts(const std::vector<XmlNode>& nodes) {
  std::vector<std::string> texts;
  for (const XmlNode& node : nodes) {
    texts.push_back(node.Text());
  }
  return texts;
}

// Like Texts, but for node names. Nodes that are no elements show up under names such as "#text"
// and "#comment".
std::vector<std::string> Names(const std::vector<XmlNode>& nodes) {
  std::vector<std::string> names;
  for (const XmlNode& node : nodes) {
    names.push_back(node.Name());
  }
  return names;
}

// ---- path selection ---------------------------------------------------------------------------

constexpr std::string_view kRss = R"(<?xml version="1.0"?>
<rss xmlns:dc="http://purl.org/dc/elements/1.1/">
  <channel>
    <title>Channel</title>
    <item><title>First</title><dc:date>2024-01-01</dc:date><author><name>Ann</name></author></item>
    <item><title>Second</title><undeclared:tag>kept</undeclared:tag></item>
    <item><title>Third</title><date>plain</date></item>
  </channel>
</rss>)";

// The default namespace puts these elements into Atom's namespace although they have no prefix.
// Paths go by the name as written, so "feed/entry" matches and "atom:feed" does not.
constexpr std::string_view kAtom = R"(<feed xmlns="http://www.w3.org/2005/Atom">
  <entry><title>A</title></entry>
  <entry><title>B</title></entry>
</feed>)";

// Two b elements hold three c elements, with another c under x between them. The path a/b/c must
// gather from both b elements and skip the one below x.
constexpr std::string_view kNested =
    "<a><b><c>1</c><c>2</c></b><x><c>no</c></x><b><c>3</c></b></a>";

struct PathCase {
  std::string_view document;
  std::string_view path;
  // The texts of all matches in document order; an empty list means that the path selects nothing.
  std::vector<std::string> texts;
};

// On a document the first step names the root element itself, so "channel/item" finds nothing.
// Prefixes belong to the name: "date" does not match dc:date. An empty path, a doubled slash and a
// leading slash select nothing rather than acting as shortcuts.
TEST(XmlDocumentPath, SelectsElementsByNameAsWrittenInDocumentOrder) {
  const PathCase cases[] = {
      {kRss, "rss/channel/item/title", {"First", "Second", "Third"}},
      {kRss, "rss/channel/title", {"Channel"}},
      {kRss, "rss/channel/item/dc:date", {"2024-01-01"}},
      {kRss, "rss/channel/item/date", {"plain"}},
      {kRss, "rss/channel/item/undeclared:tag", {"kept"}},
      {kRss, "rss/channel/item/tag", {}},
      {kRss, "rss/channel/item/author/name", {"Ann"}},
      {kRss, "channel/item", {}},
      {kRss, "rss/nothing/item", {}},
      {kRss, "", {}},
      {kRss, "rss//item", {}},
      {kRss, "/rss/channel", {}},
      {kAtom, "feed/entry/title", {"A", "B"}},
      {kAtom, "atom:feed/entry", {}},
      {kNested, "a/b/c", {"1", "2", "3"}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadMemory(c.document));
    EXPECT_EQ(Texts(doc.SelectNodes(c.path)), c.texts);
    const XmlNode single = doc.SelectSingleNode(c.path);
    // Both selection calls must agree: a single node exists exactly when the list is not empty,
    // and it is the first of that list.
    ASSERT_EQ(static_cast<bool>(single), !c.texts.empty());
    if (single) {
      EXPECT_EQ(single.Text(), c.texts.front());
    }
  }
}

// On a node the first step names a child, unlike on a document, where it names the root. Hence
// "item" finds nothing within an item, and "name" needs the step through "author".
TEST(XmlDocumentPath, SelectsRelativeToANode) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadMemory(kRss));
  const std::vector<XmlNode> items = doc.SelectNodes("rss/channel/item");
  ASSERT_EQ(items.size(), 3u);
  struct {
    size_t item;
    std::string_view path;
    std::optional<std::string> text;
  } const cases[] = {
      {0, "title", "First"},     {0, "dc:date", "2024-01-01"}, {0, "author/name", "Ann"},
      {1, "title", "Second"},    {1, "dc:date", std::nullopt}, {2, "date", "plain"},
      {0, "item", std::nullopt}, {0, "name", std::nullopt},    {0, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " of item " + std::to_string(c.item));
    const XmlNode found = items[c.item].SelectSingleNode(c.path);
    ASSERT_EQ(static_cast<bool>(found), c.text.has_value());
    if (c.text) {
      EXPECT_EQ(found.Text(), *c.text);
    }
    // Each path that matches here does so once, so the list must hold one node or none, in step
    // with the single selection.
    EXPECT_EQ(items[c.item].SelectNodes(c.path).size(), c.text ? 1u : 0u);
  }
  EXPECT_EQ(items[0].SelectSingleNode("dc:date").Name(), "dc:date");
}

TEST(XmlDocumentPath, EmptyNodesAndDocumentsSelectNothing) {
  // A node without anything behind it may be queried like any other and gives empty results, so
  // callers can chain a selection and a read without testing in between.
  const XmlNode none;
  EXPECT_FALSE(none.SelectSingleNode("a"));
  EXPECT_TRUE(none.SelectNodes("a").empty());
  EXPECT_TRUE(none.ChildNodes().empty());
  EXPECT_EQ(none.Text(), "");
  EXPECT_FALSE(none.Attribute("a"));
  const XmlDocument empty;
  EXPECT_FALSE(empty.DocumentElement());
  EXPECT_FALSE(empty.SelectSingleNode("rss"));
  EXPECT_TRUE(empty.SelectNodes("rss").empty());
  EXPECT_EQ(empty.ToString(), "");
}

// ---- reading ------------------------------------------------------------------------------------

TEST(XmlDocumentText, ResolvesCharacterDataAndTrims) {
  // The text of an element joins all character data below it, with CDATA and entities resolved and
  // comments and instructions left out. White space is trimmed at the two ends of the whole
  // result, not within it: " a \n\t b " keeps its middle.
  const struct {
    std::string_view name;
    std::string_view document;
    std::string_view text;
  } cases[] = {
      {"cdata", "<t>  <![CDATA[<b>bold</b> & more]]>  </t>", "<b>bold</b> & more"},
      {"predefined and numeric", "<t>a &amp; b &lt;c&gt; &quot;&apos; &#233;&#x20AC;</t>",
       "a & b <c> \"' \u00e9\u20ac"},
      {"internal entities",
       "<!DOCTYPE t [<!ENTITY nbsp \"&#160;\"><!ENTITY co \"Tovrik &amp; Co\">]>"
       "<t>x&nbsp;y &co;</t>",
       "x\u00a0y Tovrik & Co"},
      {"entity holding markup", "<!DOCTYPE t [<!ENTITY b \"<b>bold</b>\">]><t>&b; text</t>",
       "bold text"},
      {"nested elements", "<t>one <b>two <i>three</i></b> <![CDATA[four]]></t>",
       "one two three four"},
      {"outer white space", "<t>\r\n\t  padded text \t\r\n</t>", "padded text"},
      {"inner white space kept", "<t> a \n\t b </t>", "a \n\t b"},
      {"comments and instructions skipped", "<t>a<!-- no --><?pi no?>b</t>", "ab"},
      {"empty", "<t/>", ""},
      {"white space only", "<t> \n </t>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadMemory(c.document));
    EXPECT_EQ(doc.DocumentElement().Text(), c.text);
  }
}

TEST(XmlDocumentText, ReadsAttributesByNameAsWritten) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadMemory(
      "<!DOCTYPE e [<!ENTITY co \"Tovrik\">]>"
      "<e xmlns:rdf=\"urn:rdf\" plain=\"v\" rdf:about=\"p\" amp=\"a &amp; b &lt;c&gt;\" "
      "ent=\"&co;\" empty=\"\" spaced=\" s \"/>"));
  const XmlNode e = doc.DocumentElement();
  // A missing attribute gives no value, while an empty one gives an empty string. Unlike element
  // text, attribute values keep their outer spaces. The prefix is part of the name, so "about"
  // does not find rdf:about.
  const struct {
    std::string_view name;
    std::optional<std::string> value;
  } cases[] = {
      {"plain", "v"},       {"rdf:about", "p"}, {"about", std::nullopt}, {"missing", std::nullopt},
      {"amp", "a & b <c>"}, {"ent", "Tovrik"},  {"empty", ""},           {"spaced", " s "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(e.Attribute(c.name), c.value);
  }
}

TEST(XmlDocumentText, ListsChildrenAndInstructions) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadMemory(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n"
      "<?xml-stylesheet type='text/xsl' href='s.xsl'?><a>t<b/><!--c--><d/></a><!--end-->"));
  const std::vector<XmlNode> top = doc.ChildNodes();
  // Neither the XML declaration nor the DOCTYPE is listed, while the instruction and the comment
  // after the root are.
  EXPECT_EQ(Names(top), (std::vector<std::string>{"xml-stylesheet", "a", "#comment"}));
  ASSERT_TRUE(top[0].IsProcessingInstruction());
  EXPECT_EQ(top[0].Data(), "type='text/xsl' href='s.xsl'");
  EXPECT_FALSE(top[0].IsElement());
  const XmlNode a = doc.DocumentElement();
  EXPECT_TRUE(a.IsElement());
  // ChildNodes lists text and comments too; ChildElements leaves out whatever is no element. Code
  // that counts on positions has to pick the right one.
  EXPECT_EQ(Names(a.ChildNodes()), (std::vector<std::string>{"#text", "b", "#comment", "d"}));
  EXPECT_EQ(Names(a.ChildElements()), (std::vector<std::string>{"b", "d"}));
}

// ---- encodings
// -----------------------------------------------------------------------------------

struct EncodingCase {
  const char* fixture;
  const char* title;
};

class XmlDocumentEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(XmlDocumentEncoding, LoadsDeclaredEncodingAsUtf8) {
  XmlDocument doc;
  // The declared encoding or the byte order mark is all the loader has to go by, since no server
  // charset is passed here.
  const XmlLoadResult loaded = doc.LoadFile(Fixture(std::string("xml/") + GetParam().fixture));
  ASSERT_TRUE(loaded) << loaded.message;
  EXPECT_EQ(doc.SelectSingleNode("rss/channel/title").Text(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, XmlDocumentEncoding,
    testing::Values(
        EncodingCase{"iso-8859-1.xml", "Gr\u00fc\u00dfe aus K\u00f6ln"},
        EncodingCase{"windows-1252.xml", "Preis: 5 \u20ac \u2013 \u201eAngebot\u201c"},
        EncodingCase{"utf-8.xml", "Gr\u00fc\u00dfe \u2013 \u20ac \u65e5\u672c"},
        EncodingCase{"utf-8-bom.xml", "Gr\u00fc\u00dfe \u2013 \u20ac \u65e5\u672c"},
        EncodingCase{"utf-16le.xml", "Gr\u00fc\u00dfe \u2013 \u20ac \u65e5\u672c \U0001D11E"},
        EncodingCase{"utf-16be.xml", "Gr\u00fc\u00dfe \u2013 \u20ac \u65e5\u672c \U0001D11E"}),
    [](const testing::TestParamInfo<EncodingCase>& param) {
      std::string name;
      // Builds a test name from the file name up to its first dot, so "iso-8859-1.xml" becomes
      // iso_8859_1. Each fixture name therefore needs a dot, and two must not differ just in
      // punctuation. The cast is needed because isalnum is not defined for negative char values.
      for (const char* c = param.param.fixture; *c != '.'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

// Labelled Latin-1 or ASCII, feeds are written in Windows-1252, as browsers take them to be; the
// server's charset counts for a document that declares none and is no UTF-8.
TEST(XmlDocumentEncoding, ReadsLatin1AndAsciiLabelsAsWindows1252) {
  // The expected texts show the mapping: byte 0x93 becomes a left double quotation mark and 0x80
  // the euro sign. Some literals are split after an escape because a hexadecimal escape takes in
  // all hex digits that follow: \x84 directly before the letter a would be read as one longer
  // number.
  const struct {
    const char* name;
    std::string document;
    std::string serverCharset;
    std::string text;
  } cases[] = {
      {"ISO-8859-1 declared",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>\x93Zitat\x94 \x80 \x96 \xE9</t>", "",
       "\u201cZitat\u201d \u20ac \u2013 \u00e9"},
      {"latin1 declared", "<?xml version='1.0' encoding='latin1'?><t>\x85\x99</t>", "",
       "\u2026\u2122"},
      {"US-ASCII declared with bytes above ASCII",
       "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><t>\x84"
       "a\x93</t>",
       "", "\u201ea\u201c"},
      {"bytes Windows-1252 leaves undefined keep their code points",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><t>\x81\x8D\x8F\x90\x9D\x80</t>", "",
       "\u0081\u008d\u008f\u0090\u009d\u20ac"},
      {"the server's Latin-1 for an undeclared document that is no UTF-8", "<t>\x93x\x94</t>",
       "ISO-8859-1", "\u201cx\u201d"},
      {"an undeclared document that is UTF-8 stays UTF-8", "<t>\xC3\xA9</t>", "iso-8859-1",
       "\u00e9"},
      {"the declaration wins over the server",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>\xC3\xA9</t>", "ISO-8859-1", "\u00e9"},
      {"other declared encodings are converted as declared",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><t>\xA3\xF3"
       "d\xBC</t>",
       "", "\u0141\u00f3d\u017a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFile(folder / "feed.xml", c.document);
    // Both ways of loading have to apply the same rules, so each case goes through memory and
    // through a file.
    XmlDocument fromMemory;
    ASSERT_TRUE(fromMemory.LoadMemory(c.document, c.serverCharset));
    EXPECT_EQ(fromMemory.DocumentElement().Text(), c.text);
    XmlDocument fromFile;
    ASSERT_TRUE(fromFile.LoadFile(folder / "feed.xml", c.serverCharset));
    EXPECT_EQ(fromFile.DocumentElement().Text(), c.text);
    EXPECT_EQ(ReadFile(folder / "feed.xml"), c.document) << "the file is left as it is";
  }
}

TEST(XmlDocumentEncoding, ReadsTheCharsetAServerNames) {
  // The charset is returned in the spelling of the header, without quotes or spaces around it, and
  // the parameter name may be in any case. The label must match as a whole: iso-8859-15 begins
  // like iso-8859-1 but is a different encoding.
  const struct {
    std::string_view contentType;
    std::string charset;
    bool windows1252;
  } cases[] = {
      {"text/xml; charset=ISO-8859-1", "ISO-8859-1", true},
      {"application/rss+xml;charset=\"latin1\"", "latin1", true},
      {"text/xml; format=x; Charset = us-ascii ", "us-ascii", true},
      {"text/xml; charset=utf-8", "utf-8", false},
      {"text/xml; charset=iso-8859-15", "iso-8859-15", false},
      {"text/xml", "", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType);
    EXPECT_EQ(CharsetParameter(c.contentType), c.charset);
    EXPECT_EQ(IsWindows1252Label(c.charset), c.windows1252);
  }
}

TEST(XmlDocumentEncoding, AConvertedDocumentKeepsItsErrorLines) {
  XmlDocument doc;
  // The b element is open when the closing tag of t arrives on the third line. The quotation bytes
  // before it grow from one byte to three in UTF-8, which must not shift the reported line.
  const XmlLoadResult loaded =
      doc.LoadMemory("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<t>\x93\n\x94<b></t>\n");
  EXPECT_FALSE(loaded);
  EXPECT_EQ(loaded.errorLine, 3);
}

// ---- hostile and broken input -----------------------------------------------------------------

// A loopback listener that notices whether the parser tried to fetch anything.
class Listener {
 public:
  Listener() {
    // The port in the zeroed address is 0, which lets the system choose a free one; getsockname
    // then tells which. If any step fails, m_port stays 0, and users must check for that before
    // relying on the listener.
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::listen(m_fd, 4) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      m_port = ntohs(address.sin_port);
    }
  }
  ~Listener() { ::close(m_fd); }
  // Two objects with the same descriptor would close it twice, and the second close could hit an
  // unrelated file.
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int Port() const { return m_port; }
  bool WasContacted() const {
    // A waiting connection makes a listening socket readable, so nothing has to be accepted. The
    // timeout of 0 returns at once, and the connection stays queued, so a contact made earlier
    // still shows.
    pollfd waiting{m_fd, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
  }

 private:
  int m_fd = -1;
  int m_port = 0;
};

enum class LoadWay { kFile, kMemory, kRecovering };
// Has to be extended by hand together with the enum, LoadWayName and Load; otherwise a new way of
// loading goes untested.
constexpr LoadWay kEveryLoadWay[] = {LoadWay::kFile, LoadWay::kMemory, LoadWay::kRecovering};

const char* LoadWayName(LoadWay way) {
  switch (way) {
    case LoadWay::kFile:
      return "file";
    case LoadWay::kMemory:
      return "memory";
    case LoadWay::kRecovering:
      return "recovering";
  }
  return "?";
}

// Runs one document through the chosen way of loading. The caller must have written the same bytes
// to path, since kFile ignores bytes and the other two ignore path.
XmlLoadResult Load(XmlDocument& doc, LoadWay way, const std::filesystem::path& path,
                   std::string_view bytes) {
  switch (way) {
    case LoadWay::kFile:
      return doc.LoadFile(path);
    case LoadWay::kMemory:
      return doc.LoadMemory(bytes);
    case LoadWay::kRecovering:
      return doc.LoadMemoryRecovering(bytes);
  }
  return {};
}

// Also with the RSS 0.91 DTD, whose entities HTML's table supplies: the DTD itself, file and
// network entities stay out all the same.
TEST(XmlDocumentSafety, FetchesNeitherDtdNorExternalEntities) {
  Listener listener;
  // Without a port the listener could not be reached at all, and the expectation that nobody
  // contacted it would hold for the wrong reason.
  ASSERT_NE(listener.Port(), 0);
  for (const char* fixture : {"xml/external-entity.xml", "xml/external-entity-html-dtd.xml"}) {
    std::string bytes = ReadFile(Fixture(fixture));
    const std::string nowhere = "127.0.0.1:9/";
    const std::string here = "127.0.0.1:" + std::to_string(listener.Port()) + "/";
    // Points the addresses in the fixture at the listener, whose port is not known until now. The
    // search goes on from the place just replaced, where the new text no longer matches, so the
    // loop moves forward.
    for (size_t at = bytes.find(nowhere); at != std::string::npos; at = bytes.find(nowhere, at)) {
      bytes.replace(at, nowhere.size(), here);
    }
    for (const LoadWay way : kEveryLoadWay) {
      SCOPED_TRACE(std::string(fixture) + " " + LoadWayName(way));
      TempFolder folder;
      WriteFile(folder / "feed.xml", bytes);
      XmlDocument doc;
      const XmlLoadResult loaded = Load(doc, way, folder / "feed.xml", bytes);
      ASSERT_TRUE(loaded) << loaded.message;
      // The entity reference stands between the two words. It must leave nothing behind, and the
      // text after it must still be read.
      EXPECT_EQ(doc.SelectSingleNode("rss/channel/title").Text(), "beforeafter");
      EXPECT_FALSE(listener.WasContacted());
    }
  }
}

// Entities of the DTDs that declare HTML's come from libxml2's HTML table, never from the DTD;
// other DTDs lend nothing, and what the document declares itself comes first.
TEST(XmlDocumentEntities, HtmlDtdsLendHtmlEntitiesAndNoOthersDo) {
  const auto withDoctype = [](std::string_view doctype, std::string_view body) {
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE rss " + std::string(doctype) + ">\n<rss>" +
           std::string(body) + "</rss>";
  };
  // Uses the entities both in text and in an attribute, because both places must resolve them
  // alike. The &lt; at the end is predefined in XML and so resolves under any DTD, which is why
  // the other DTDs still give "Caf<".
  constexpr std::string_view kBody = "<t a=\"&eacute;\">Caf&eacute;&nbsp;&mdash;&euro;&lt;</t>";
  constexpr std::string_view kResolved = "Caf\u00e9\u00a0\u2014\u20ac<";
  const struct {
    const char* name;
    std::string document;
    std::string text;
    std::string attribute;
  } cases[] = {
      {"RSS 0.91",
       withDoctype("PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\" "
                   "\"http://my.netscape.com/publish/formats/rss-0.91.dtd\"",
                   kBody),
       std::string(kResolved), "\u00e9"},
      {"RSS 0.91 by its system identifier alone",
       withDoctype("SYSTEM \"http://my.netscape.com/publish/formats/rss-0.91.dtd\"", kBody),
       std::string(kResolved), "\u00e9"},
      {"XHTML 1.0 Strict",
       withDoctype("PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                   "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"",
                   kBody),
       std::string(kResolved), "\u00e9"},
      {"XHTML 1.1", withDoctype("PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"x.dtd\"", kBody),
       std::string(kResolved), "\u00e9"},
      {"HTML 4.01 Transitional",
       withDoctype("PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"x.dtd\"", kBody),
       std::string(kResolved), "\u00e9"},
      {"another DTD lends nothing", withDoctype("SYSTEM \"http://127.0.0.1:9/rss.dtd\"", kBody),
       "Caf<", ""},
      {"a public identifier alike but not the same",
       withDoctype("PUBLIC \"-//Example//DTD RSS 0.91//EN\" \"x.dtd\"", kBody), "Caf<", ""},
      {"the document's own declaration comes first",
       withDoctype("PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x.dtd\" "
                   "[<!ENTITY eacute \"E\">]",
                   kBody),
       "CafE\u00a0\u2014\u20ac<", "E"},
      {"a name HTML does not know stays unresolved",
       withDoctype("PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"x.dtd\"", "<t a=\"\">a&bogus;b</t>"),
       "ab", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument doc;
    const XmlLoadResult loaded = doc.LoadMemory(c.document);
    ASSERT_TRUE(loaded) << loaded.message;
    const XmlNode t = doc.SelectSingleNode("rss/t");
    EXPECT_EQ(t.Text(), c.text);
    // The question mark stands for a missing attribute, so an attribute that lost its entity and
    // became empty can be told from one that is not there.
    EXPECT_EQ(t.Attribute("a").value_or("?"), c.attribute);
  }
}

// Makes a document of about 600 KB that would expand to 100000 times 100000, or ten thousand
// million, characters. There is no nesting, so a limit on the depth of entities would not catch
// it.
std::string RepeatedEntity(std::string_view usePrefix, std::string_view useSuffix) {
  std::string bytes = "<!DOCTYPE t [<!ENTITY big \"" + std::string(100000, 'x') + "\">]>";
  bytes += usePrefix;
  for (int i = 0; i < 100000; ++i) {
    bytes += "&big;";
  }
  bytes += useSuffix;
  return bytes;
}

// Either the parser refuses the document, or what comes out stays small: nothing may expand to
// gigabytes at load or afterwards.
TEST(XmlDocumentSafety, EntityBombsStayBounded) {
  // 64 shifted by 20 bits is 67108864 bytes, or 64 MiB: generous for real feeds and far below what
  // these documents would expand to.
  constexpr size_t kBound = 64u << 20;
  const struct {
    std::string_view name;
    std::string bytes;
  } cases[] = {
      {"billion laughs", ReadFile(Fixture("xml/billion-laughs.xml"))},
      {"quadratic blow-up in text", RepeatedEntity("<t>", "</t>")},
      {"quadratic blow-up in an attribute", RepeatedEntity("<t a=\"", "\"/>")},
  };
  for (const auto& c : cases) {
    for (const bool recovering : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (recovering ? ", recovering" : ""));
      XmlDocument doc;
      // A refused load is a valid outcome and ends the case. Just a load that succeeds has to
      // prove that its output is small.
      if (!(recovering ? doc.LoadMemoryRecovering(c.bytes) : doc.LoadMemory(c.bytes))) {
        continue;
      }
      const XmlNode root = doc.DocumentElement();
      // Entities may be expanded as late as when text or an attribute is read, so a load that
      // succeeded is not enough and the values themselves are measured.
      EXPECT_LT(root.Text().size(), kBound);
      for (const XmlNode& child : root.ChildElements()) {
        EXPECT_LT(child.Text().size(), kBound);
        EXPECT_LT(child.Attribute("a").value_or("").size(), kBound);
      }
      EXPECT_LT(root.Attribute("a").value_or("").size(), kBound);
    }
  }
}

TEST(XmlDocumentSafety, RefusesAbsurdNestingWithoutCrashing) {
  TempFolder folder;
  const std::filesystem::path path = folder / "deep.xml";
  {
    // The inner block closes the file through the deleter before the document is loaded, so all
    // buffered data is on disk by then.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         std::fclose);
    ASSERT_TRUE(file);
    const std::string chunk = [] {
      std::string open;
      for (int i = 0; i < 4096; ++i) {
        open += "<a>";
      }
      return open;
    }();
    for (int i = 0; i < 4096; ++i) {  // 4096 * 12 KiB = 48 MiB
      ASSERT_EQ(std::fwrite(chunk.data(), 1, chunk.size(), file.get()), chunk.size());
    }
  }
  XmlDocument doc;
  const XmlLoadResult loaded = doc.LoadFile(path);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(loaded.errorLine, 1);
  EXPECT_FALSE(doc.DocumentElement());
}

TEST(XmlDocumentErrors, ReportsTheLineOfTheFirstError) {
  const struct {
    std::string_view name;
    std::string bytes;
    // Lines count from 1. For the mismatched tag it is the line of the closing tag that does not
    // fit, 3, not that of the element left open.
    int line;
  } cases[] = {
      {"undeclared entity", ReadFile(Fixture("xml/undeclared-entity.xml")), 4},
      {"mismatched tag", "<a>\n<b>\n</a>\n", 3},
      {"second root", "<a/>\n\n<b/>", 3},
      {"bad attribute", "<a>\n  <b c=d/>\n</a>", 2},
      {"stray ampersand", "<rss>\n<title>Q&A</title>\n</rss>", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument doc;
    const XmlLoadResult loaded = doc.LoadMemory(c.bytes);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.errorLine, c.line) << loaded.message;
    EXPECT_FALSE(loaded.message.empty());
  }
}

TEST(XmlDocumentErrors, FailsCleanlyOnInputThatIsNoDocument) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string garbage(4096, '\0');
  for (char& byte : garbage) {
    byte = static_cast<char>(random());
  }
  // The last case passes its length, 10, because a string built from the literal alone would stop
  // at the nul after "<a>x" and test something else.
  const struct {
    std::string_view name;
    std::string bytes;
  } cases[] = {
      {"binary garbage", garbage},
      {"empty", ""},
      {"unclosed", "<a>\n<b>"},
      {"text only", "hello"},
      {"nul inside", std::string("<a>x\0y</a>", 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument doc;
    // Loads a good document first, so that the object has something to lose when the next load
    // fails.
    ASSERT_TRUE(doc.LoadMemory("<old/>"));
    EXPECT_FALSE(doc.LoadMemory(c.bytes));
    EXPECT_FALSE(doc.DocumentElement()) << "a failed load leaves no document behind";
  }
  XmlDocument doc;
  const XmlLoadResult missing = doc.LoadFile("/nonexistent/quillhaven.xml");
  EXPECT_FALSE(missing);
  // A file that cannot be opened has no line to blame, so the error line is 0.
  EXPECT_EQ(missing.errorLine, 0);
}

TEST(XmlDocumentRecovering, KeepsWhatItCanReadOfABrokenDocument) {
  XmlDocument doc;
  const XmlLoadResult loaded = doc.LoadMemoryRecovering(
      "<rss><item><title>One</title></item><item><title>Two<b></title></item>"
      "<item><title>Three</title></item></rss>");
  // Here success and an error message occur together: the result says that a document came out,
  // the message says that it was not well formed. Callers must not take a message for a failure.
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded.message.empty()) << "the first error is still reported";
  const std::vector<XmlNode> items = doc.SelectNodes("rss/item");
  // Just the first item, which precedes the fault, is checked. How the parser arranges what
  // follows the unclosed tag is left open.
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front().SelectSingleNode("title").Text(), "One");
}

TEST(XmlDocumentRecovering, FailsWhenNoDocumentElementComesOut) {
  // The last input has nul bytes at its end, so its length of 10 is given explicitly.
  for (const std::string_view bytes : {std::string_view(""), std::string_view("hello"),
                                       std::string_view("\x89PNG\r\n\x1a\n\0\0", 10)}) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadMemory("<old/>"));
    EXPECT_FALSE(doc.LoadMemoryRecovering(bytes));
    EXPECT_FALSE(doc.DocumentElement()) << "a failed load leaves no document behind";
  }
}

// An undeclared entity is only an error when no external DTD could have declared it; with one,
// the reference is dropped rather than losing the whole feed.
TEST(XmlDocumentErrors, DropsUndeclaredEntitiesWhenAnExternalDtdMightDeclareThem) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadMemory(
      "<!DOCTYPE rss SYSTEM \"http://127.0.0.1:9/rss.dtd\"><rss><title>a&nbsp;b</title></rss>"));
  EXPECT_EQ(doc.SelectSingleNode("rss/title").Text(), "ab");
}

// ---- building and saving
// -------------------------------------------------------------------------

constexpr std::string_view kTricky = "a <b> & \"c\" 'd' \u20ac";

// Builds the document that the saving tests share. Nodes appear in the order of the calls, so both
// instructions have to be appended before the root element. The one named xml comes out as the XML
// declaration.
XmlDocument BuildSample() {
  XmlDocument doc;
  doc.AppendProcessingInstruction("xml", "version='1.0'");
  doc.AppendProcessingInstruction("xml-stylesheet", "type='text/xsl' href='a.xsl'");
  XmlNode rss = doc.CreateDocumentElement("rss");
  rss.SetAttribute("version", "2.0");
  XmlNode channel = rss.AppendElement("channel");
  // Appending returns the new element, so the attribute can be set in the same statement. The same
  // text goes into both places because they need different escaping.
  channel.AppendTextElement("title", kTricky).SetAttribute("note", kTricky);
  channel.AppendTextElement("dc:date", "2024-01-01");
  channel.AppendTextElement("empty", "");
  return doc;
}

TEST(XmlDocumentSave, WritesIndentedUtf8WithEscapedMarkup) {
  // Pins the exact output. Double quotes are escaped in the attribute but stay as they are in
  // text, single quotes stay in both, and elements that hold text get no line breaks inside, as
  // those would become part of the text.
  EXPECT_EQ(BuildSample().ToString(),
            "<?xml version='1.0'?>\n"
            "<?xml-stylesheet type='text/xsl' href='a.xsl'?>\n"
            "<rss version=\"2.0\">\n"
            "  <channel>\n"
            "    <title note=\"a &lt;b&gt; &amp; &quot;c&quot; 'd' \u20ac\">"
            "a &lt;b&gt; &amp; \"c\" 'd' \u20ac</title>\n"
            "    <dc:date>2024-01-01</dc:date>\n"
            "    <empty/>\n"
            "  </channel>\n"
            "</rss>\n");
}

TEST(XmlDocumentSave, SavedFileLoadsBackWithTheSameContent) {
  TempFolder folder;
  const XmlDocument built = BuildSample();
  ASSERT_TRUE(built.SaveFile(folder / "out.xml"));
  // The file must hold the same bytes as the string form, so tests on ToString speak for saved
  // files as well.
  EXPECT_EQ(ReadFile(folder / "out.xml"), built.ToString());

  XmlDocument doc;
  const XmlLoadResult loaded = doc.LoadFile(folder / "out.xml");
  ASSERT_TRUE(loaded) << loaded.message;
  const std::vector<XmlNode> top = doc.ChildNodes();
  ASSERT_EQ(Names(top), (std::vector<std::string>{"xml-stylesheet", "rss"}));
  EXPECT_EQ(top[0].Data(), "type='text/xsl' href='a.xsl'");
  EXPECT_EQ(doc.DocumentElement().Attribute("version"), "2.0");
  const XmlNode title = doc.SelectSingleNode("rss/channel/title");
  EXPECT_EQ(title.Text(), kTricky);
  EXPECT_EQ(title.Attribute("note"), kTricky);
  EXPECT_EQ(doc.SelectSingleNode("rss/channel/dc:date").Text(), "2024-01-01");
  EXPECT_TRUE(doc.SelectSingleNode("rss/channel/empty"));
  // The declaration is read as such, not kept as an instruction node.
  EXPECT_EQ("<?xml version='1.0'?>\n" + doc.ToString(), built.ToString());
}

// Whatever a caller puts in, the saved file must load again.
TEST(XmlDocumentSave, RepairsTextThatXmlCannotHold) {
  // Control characters that XML forbids are dropped, while 0x7f is allowed and stays. Each byte
  // that is not valid UTF-8 becomes one replacement character, so the three bytes of an encoded
  // surrogate give three. A raw carriage return would be normalised away on parsing, so it
  // survives the trip just if it is written as a character reference.
  const struct {
    std::string_view name;
    std::string in;
    std::string out;
  } cases[] = {
      {"control characters",
       "a\x01\x1f"
       "b\x7f",
       "ab\x7f"},
      {"nul", std::string("a\0b", 3), "ab"},
      {"malformed utf-8", "a\xff\xc3(b", "a\uFFFD\uFFFD(b"},
      {"surrogate encoded as utf-8", "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"entity-like text", "&amp; &nbsp;", "&amp; &nbsp;"},
      {"line ends", "a\r\nb", "a\r\nb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument built;
    XmlNode root = built.CreateDocumentElement("t");
    // Attributes are stricter than text, since a parser turns raw line breaks in them into spaces.
    // The same value must nevertheless come back from both.
    root.SetAttribute("a", c.in);
    root.AppendTextElement("x", c.in);
    XmlDocument doc;
    const XmlLoadResult loaded = doc.LoadMemory(built.ToString());
    ASSERT_TRUE(loaded) << loaded.message;
    EXPECT_EQ(doc.SelectSingleNode("t/x").Text(), c.out);
    EXPECT_EQ(doc.DocumentElement().Attribute("a"), c.out);
  }
}

TEST(XmlDocumentBuild, InstructionsStandWhereTheyWereAppended) {
  XmlDocument doc;
  doc.AppendProcessingInstruction("first", "1");
  doc.CreateDocumentElement("root").AppendTextElement("a", "x");
  doc.AppendProcessingInstruction("after", "2");
  EXPECT_EQ(Names(doc.ChildNodes()), (std::vector<std::string>{"first", "root", "after"}));
  XmlNode root = doc.DocumentElement();
  root.SelectSingleNode("a").SetText("replaced");
  // Setting text replaces all children, including the element a that was changed just above.
  root.SetText("only text");
  EXPECT_EQ(root.Text(), "only text");
  EXPECT_TRUE(root.ChildElements().empty());
  // A second root takes the place of the first, between the two instructions, because a document
  // can have just one. Comparing the raw nodes shows that it is the very node returned here and
  // not a copy.
  const XmlNode replacement = doc.CreateDocumentElement("other");
  EXPECT_EQ(doc.DocumentElement().Raw(), replacement.Raw());
  EXPECT_EQ(Names(doc.ChildNodes()), (std::vector<std::string>{"first", "other", "after"}));
}

TEST(XmlDocumentSave, EmptyDocumentLeavesTheFileAlone) {
  TempFolder folder;
  WriteFile(folder / "keep.xml", "<old/>");
  // With nothing to write, the save has to fail before it opens the target, or the old file would
  // be cut to zero length.
  EXPECT_FALSE(XmlDocument().SaveFile(folder / "keep.xml"));
  EXPECT_EQ(ReadFile(folder / "keep.xml"), "<old/>");
}

}  // namespace
}  // namespace quillhaven
