// The summary written out: CSV fields a spreadsheet reads back, and one
// self-contained HTML page in Russian: the key figures large at the top, a
// bar chart per chart as inline SVG with its table folded under it.

#include "stats/reports.h"

#include "support/visit_log_fixture.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tovak::stats {
namespace {

// The name and title are fixed, and the title carries "<", ">", "&" and quotes so that tests using
// it also exercise escaping. With `chart` set, each row needs two cells: the first becomes the
// label, the second the value.
StatsTable tableWith(std::vector<QStringList> rows, bool chart) {
  StatsTable table{"odd", "Odd <labels> & \"quotes\"", {"label", "count"}, std::move(rows), {}};
  if (chart) {
    StatsTable::Chart bars;
    // Reads `table.rows`, not `rows`, which was moved into the table above and can no longer be
    // relied on.
    for (const QStringList& row : table.rows) {
      bars.labels.push_back(row[0]);
      bars.values.push_back(row[1].toDouble());
    }
    table.chart = bars;
  }
  return table;
}

TEST(CsvReport, FieldsWithCommasQuotesOrLineBreaksAreQuoted) {
  const StatsTable table = tableWith({{"plain", "1"}, {"a,b", "2"}, {"say \"hi\"", "3"}, {"two\nlines", "4"}}, false);
  // The header and each record end in CRLF, while the line break inside a field stays a bare LF.
  // An inner quote is doubled, so say "hi" becomes "say ""hi""".
  EXPECT_EQ(csvText(table),
            "label,count\r\nplain,1\r\n\"a,b\",2\r\n\"say \"\"hi\"\"\",3\r\n\"two\nlines\",4\r\n");
}

// Every element of the page, depth first.
void eachElement(const pugi::xml_node& node, const std::function<void(const pugi::xml_node&)>& visit) {
  // `node` itself is not visited, only what lies below it. Text and other non-element nodes are
  // skipped, and a parent comes before its children.
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    visit(child);
    eachElement(child, visit);
  }
}

// A test calls parse() first, then checks structure through `page` and raw text, such as style
// rules, through `bytes`. Each test gets a fresh fixture, so no page carries over.
class HtmlReport : public ::testing::Test {
 protected:
  // The page parsed strictly: any unclosed tag or stray "&" or "<" fails it.
  void parse(const QString& html) {
    bytes = html.toUtf8();
    // By default pugixml drops the document type declaration; parse_doctype keeps it in the tree
    // as a node of its own.
    const pugi::xml_parse_result result =
        page.load_buffer(bytes.constData(), static_cast<std::size_t>(bytes.size()), pugi::parse_default | pugi::parse_doctype);
    // On failure, prints up to 80 bytes around the error: offset 100 shows bytes 60 to 139, and
    // offset 10 shows the first 50, since mid() cuts off the part before the start. The assertion
    // leaves only this helper; the calling test goes on.
    ASSERT_TRUE(result) << result.description() << " at " << result.offset << ": "
                        << bytes.mid(static_cast<qsizetype>(result.offset) - 40, 80).toStdString();
  }

  QByteArray bytes;
  pugi::xml_document page;
};

TEST_F(HtmlReport, ThePageOfTwoDaysIsOneDocumentWithAnSvgPerChartAndNothingFromOutside) {
  std::vector<StatsTable> tables = statsTables(test::twoDaysOfVisits());
  parse(htmlPage("Visit log of two days", keyFigures(test::twoDaysOfVisits()), tables));
  EXPECT_TRUE(bytes.startsWith("<!DOCTYPE html>"));
  const pugi::xml_node html = page.child("html");
  ASSERT_TRUE(html);
  EXPECT_STREQ(html.attribute("lang").value(), "ru");
  EXPECT_TRUE(html.child("head").child("meta").attribute("charset"));
  // The title is fixed; the text passed to htmlPage does not appear in it.
  EXPECT_STREQ(html.child("head").child("title").child_value(), "Посещения киоска");

  int svgs = 0, sections = 0;
  std::vector<std::string> outside;
  eachElement(html, [&](const pugi::xml_node& element) {
    const std::string name = element.name();
    if (name == "svg") ++svgs;
    if (name == "section") ++sections;
    if (name == "script" || name == "link" || name == "img" || name == "iframe" || name == "object") outside.push_back(name);
    for (const pugi::xml_attribute& attribute : element.attributes()) {
      const std::string attributeName = attribute.name();
      // rfind with position 0 can match only at the start, so this is a prefix test: "onclick" is
      // caught, "icon" is not.
      if (attributeName.rfind("on", 0) == 0 || attributeName == "src" || attributeName == "href") outside.push_back(attributeName);
    }
  });
  const auto charts = std::count_if(tables.begin(), tables.end(), [](const StatsTable& table) { return table.chart.has_value(); });
  // Pins the number of charts for this data, so that the comparison below cannot pass with zero
  // charts and zero SVGs.
  EXPECT_EQ(charts, 6);
  EXPECT_EQ(svgs, charts);
  EXPECT_EQ(sections, static_cast<int>(tables.size()));
  EXPECT_TRUE(outside.empty()) << outside.front();
  // Style rules are text, which the walk over elements and attributes does not look into, so the
  // raw bytes are searched.
  EXPECT_FALSE(bytes.contains("url(")) << "no outside picture or font";
}

TEST_F(HtmlReport, EachChartHasABarPerRowAsLongAsItsShareOfTheLargest) {
  parse(htmlPage("bars", {}, {tableWith({{"four", "4"}, {"two", "2"}, {"none", "0"}}, true)}));
  const pugi::xml_node svg = page.select_node("//svg").node();
  ASSERT_TRUE(svg);
  std::vector<double> widths;
  // Only direct children of the SVG count, so a background rect placed there would break the count
  // of three.
  for (const pugi::xml_node& rect : svg.children("rect")) widths.push_back(rect.attribute("width").as_double());
  ASSERT_EQ(widths.size(), 3u);
  // A missing width reads as 0, and three zeros would satisfy both checks below; this one rules
  // that out.
  EXPECT_GT(widths[0], 0);
  EXPECT_DOUBLE_EQ(widths[1], widths[0] / 2);
  EXPECT_DOUBLE_EQ(widths[2], 0);
}

TEST_F(HtmlReport, AColumnChartStandsEachColumnOnOneBaseAsTallAsItsShare) {
  StatsTable hours = tableWith({{"09", "3"}, {"10", "6"}, {"11", "0"}}, true);
  // Needs the table built with a chart, as `chart` is an optional that is dereferenced here.
  hours.chart->columns = true;
  parse(htmlPage("columns", {}, {hours}));
  std::vector<double> heights, bottoms;
  for (const pugi::xml_node& rect : page.select_node("//svg").node().children("rect")) {
    heights.push_back(rect.attribute("height").as_double());
    // SVG's y grows downwards, so a column's foot is its top plus its height. Values 3 and 6 must
    // give different tops but the same foot.
    bottoms.push_back(rect.attribute("y").as_double() + rect.attribute("height").as_double());
  }
  ASSERT_EQ(heights.size(), 3u);
  EXPECT_GT(heights[1], 0);
  EXPECT_DOUBLE_EQ(heights[0], heights[1] / 2);
  EXPECT_DOUBLE_EQ(heights[2], 0);
  EXPECT_DOUBLE_EQ(bottoms[0], bottoms[1]);
  EXPECT_DOUBLE_EQ(bottoms[2], bottoms[1]);
  std::vector<std::string> labels;
  for (const pugi::xml_node& text : page.select_node("//svg").node().children("text")) labels.push_back(text.child_value());
  // Texts come column by column, value before hour: "3", "09", then "6", "10". The column with 0
  // adds only its hour, "11".
  EXPECT_EQ(labels, (std::vector<std::string>{"3", "09", "6", "10", "11"})) << "values above, hours below; no 0 written";
}

TEST_F(HtmlReport, TextThatLooksLikeMarkupStaysText) {
  // Markup goes in through the heading, all three parts of a key figure and a row label; the
  // table's title adds its own. The parser decodes entities once, so each text equals its input
  // only if it was escaped exactly once.
  parse(htmlPage("<b>heading</b> & more", {{"<i>label</i>", "<b>7</b>", "a & b"}},
                 {tableWith({{"<script>x</script> & y", "1"}}, true)}));
  EXPECT_FALSE(page.select_node("//script")) << "a label is never markup";
  EXPECT_STREQ(page.select_node("//h2").node().child_value(), "Odd <labels> & \"quotes\"");
  EXPECT_STREQ(page.select_node("//td").node().child_value(), "<script>x</script> & y");
  EXPECT_STREQ(page.select_node("//svg/text").node().child_value(), "<script>x</script> & y");
  EXPECT_STREQ(page.select_node("//body/p").node().child_value(), "<b>heading</b> & more");
  EXPECT_STREQ(page.select_node("//div[@class='value']").node().child_value(), "<b>7</b>");
  EXPECT_STREQ(page.select_node("//div[@class='label']").node().child_value(), "<i>label</i>");
  EXPECT_STREQ(page.select_node("//div[@class='note']").node().child_value(), "a & b");
}

TEST_F(HtmlReport, AChartWithNothingRecordedStillHasItsSvg) {
  parse(htmlPage("empty", {}, {tableWith({}, true)}));
  EXPECT_TRUE(page.select_node("//svg"));
  // No rows means no largest value to scale by, so no bars are drawn; the table still gets one row
  // saying there are no records.
  EXPECT_FALSE(page.select_node("//svg/rect"));
  EXPECT_STREQ(page.select_node("//td").node().child_value(), "нет записей");
}

// What a sales manager looks for first comes first, large; the numbers
// behind each chart are one click away, not printed at length beside it.
TEST_F(HtmlReport, TheKeyFiguresOpenThePageAndEachChartsTableIsFoldedUnderIt) {
  const std::vector<VisitRow> rows = test::twoDaysOfVisits();
  const std::vector<StatsTable> tables = statsTables(rows);
  parse(htmlPage("два дня", keyFigures(rows), tables));
  const pugi::xml_node body = page.child("html").child("body");

  // Heading, what it covers, then the figures: before any section.
  std::vector<std::string> order;
  // A missing class reads as an empty string, hence "h1." with nothing after the dot.
  for (const pugi::xml_node& child : body.children()) order.push_back(std::string(child.name()) + "." + child.attribute("class").value());
  // Must stop the test here, since begin() + 4 below would run past the end of a shorter list.
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
            (std::vector<std::string>{"h1.", "p.", "div.figures", "section."}));
  std::vector<std::pair<std::string, std::string>> figures;
  for (const pugi::xpath_node& key : body.select_nodes("div[@class='figures']/div[@class='key']"))
    figures.emplace_back(key.node().select_node("div[@class='label']").node().child_value(),
                         key.node().select_node("div[@class='value']").node().child_value());
  EXPECT_EQ(figures, (std::vector<std::pair<std::string, std::string>>{{"Посещения", "5"},
                                                                        {"Дошли до карточки квартиры", "60,0 %"},
                                                                        {"Карточки с QR-кодом", "2"},
                                                                        {"Чаще всего открывали", "кв. 234"}}));
  // The large figures are styled larger than the page's text.
  EXPECT_TRUE(bytes.contains(".key .value{font-size:2.6em")) << "the figures stand out";

  // Every heading is Russian; every chart is followed by its table inside <details>.
  for (const StatsTable& table : tables) {
    SCOPED_TRACE(table.name.toStdString());
    // The section's id is the table's name, which is how a table is matched to its place on the
    // page.
    const pugi::xml_node section = body.find_child_by_attribute("section", "id", table.name.toUtf8().constData());
    ASSERT_TRUE(section);
    const QString heading = QString::fromUtf8(section.child("h2").child_value());
    EXPECT_EQ(heading, table.title);
    // Ё and ё are listed separately because they lie outside the ranges А-Я and а-я. One Cyrillic
    // letter is enough to pass.
    EXPECT_TRUE(heading.contains(QRegularExpression("[А-Яа-яЁё]"))) << heading.toStdString();
    // The leading dot keeps the search inside this section; "//th" would search the whole
    // document.
    for (const pugi::xpath_node& th : section.select_nodes(".//th"))
      EXPECT_TRUE(QString::fromUtf8(th.node().child_value()).contains(QRegularExpression("[А-Яа-яЁё]")))
          << th.node().child_value();
    if (table.chart) {
      EXPECT_TRUE(section.child("figure").child("svg"));
      // child() sees direct children only, so the table inside <details> does not count here.
      EXPECT_FALSE(section.child("table")) << "not printed at length beside its chart";
      const pugi::xml_node details = section.child("details");
      ASSERT_TRUE(details);
      EXPECT_STREQ(details.child("summary").child_value(), "Таблица");
      // A table without rows still shows one placeholder row, so 0 rows expect 1 and 7 expect 7.
      // The header is outside tbody and is not counted.
      EXPECT_EQ(details.child("table").child("tbody").select_nodes("tr").size(), std::max<std::size_t>(1, table.rows.size()));
    } else {
      EXPECT_TRUE(section.child("table")) << "a table without a chart is shown as it is";
    }
  }
}

}  // namespace
}  // namespace tovak::stats
