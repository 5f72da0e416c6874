// The summary written out: CSV fields a spreadsheet reads back, and one
// self-contained HTML page with a bar chart per chart as inline SVG.

#include "stats/reports.h"

#include "support/visit_log_fixture.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tovak::stats {
namespace {

StatsTable tableWith(std::vector<QStringList> rows, bool chart) {
  StatsTable table{"odd", "Odd <labels> & \"quotes\"", {"label", "count"}, std::move(rows), {}};
  if (chart) {
    StatsTable::Chart bars;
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
  EXPECT_EQ(csvText(table),
            "label,count\r\nplain,1\r\n\"a,b\",2\r\n\"say \"\"hi\"\"\",3\r\n\"two\nlines\",4\r\n");
}

// Every element of the page, depth first.
void eachElement(const pugi::xml_node& node, const std::function<void(const pugi::xml_node&)>& visit) {
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    visit(child);
    eachElement(child, visit);
  }
}

class HtmlReport : public ::testing::Test {
 protected:
  // The page parsed strictly: any unclosed tag or stray "&" or "<" fails it.
  void parse(const QString& html) {
    bytes = html.toUtf8();
    const pugi::xml_parse_result result =
        page.load_buffer(bytes.constData(), static_cast<std::size_t>(bytes.size()), pugi::parse_default | pugi::parse_doctype);
    ASSERT_TRUE(result) << result.description() << " at " << result.offset << ": "
                        << bytes.mid(static_cast<qsizetype>(result.offset) - 40, 80).toStdString();
  }

  QByteArray bytes;
  pugi::xml_document page;
};

TEST_F(HtmlReport, ThePageOfTwoDaysIsOneDocumentWithAnSvgPerChartAndNothingFromOutside) {
  std::vector<StatsTable> tables = statsTables(test::twoDaysOfVisits());
  parse(htmlPage("Visit log of two days", tables));
  EXPECT_TRUE(bytes.startsWith("<!DOCTYPE html>"));
  const pugi::xml_node html = page.child("html");
  ASSERT_TRUE(html);
  EXPECT_TRUE(html.child("head").child("meta").attribute("charset"));
  EXPECT_STREQ(html.child("head").child("title").child_value(), "Kiosk visits");

  int svgs = 0, sections = 0;
  std::vector<std::string> outside;
  eachElement(html, [&](const pugi::xml_node& element) {
    const std::string name = element.name();
    if (name == "svg") ++svgs;
    if (name == "section") ++sections;
    if (name == "script" || name == "link" || name == "img" || name == "iframe" || name == "object") outside.push_back(name);
    for (const pugi::xml_attribute& attribute : element.attributes()) {
      const std::string attributeName = attribute.name();
      if (attributeName.rfind("on", 0) == 0 || attributeName == "src" || attributeName == "href") outside.push_back(attributeName);
    }
  });
  const auto charts = std::count_if(tables.begin(), tables.end(), [](const StatsTable& table) { return table.chart.has_value(); });
  EXPECT_EQ(charts, 6);
  EXPECT_EQ(svgs, charts);
  EXPECT_EQ(sections, static_cast<int>(tables.size()));
  EXPECT_TRUE(outside.empty()) << outside.front();
  EXPECT_FALSE(bytes.contains("url(")) << "no outside picture or font";
}

TEST_F(HtmlReport, EachChartHasABarPerRowAsLongAsItsShareOfTheLargest) {
  parse(htmlPage("bars", {tableWith({{"four", "4"}, {"two", "2"}, {"none", "0"}}, true)}));
  const pugi::xml_node svg = page.select_node("//svg").node();
  ASSERT_TRUE(svg);
  std::vector<double> widths;
  for (const pugi::xml_node& rect : svg.children("rect")) widths.push_back(rect.attribute("width").as_double());
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_GT(widths[0], 0);
  EXPECT_DOUBLE_EQ(widths[1], widths[0] / 2);
  EXPECT_DOUBLE_EQ(widths[2], 0);
}

TEST_F(HtmlReport, AColumnChartStandsEachColumnOnOneBaseAsTallAsItsShare) {
  StatsTable hours = tableWith({{"09", "3"}, {"10", "6"}, {"11", "0"}}, true);
  hours.chart->columns = true;
  parse(htmlPage("columns", {hours}));
  std::vector<double> heights, bottoms;
  for (const pugi::xml_node& rect : page.select_node("//svg").node().children("rect")) {
    heights.push_back(rect.attribute("height").as_double());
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
  EXPECT_EQ(labels, (std::vector<std::string>{"3", "09", "6", "10", "11"})) << "values above, hours below; no 0 written";
}

TEST_F(HtmlReport, TextThatLooksLikeMarkupStaysText) {
  parse(htmlPage("<b>heading</b> & more", {tableWith({{"<script>x</script> & y", "1"}}, true)}));
  EXPECT_FALSE(page.select_node("//script")) << "a label is never markup";
  EXPECT_STREQ(page.select_node("//h2").node().child_value(), "Odd <labels> & \"quotes\"");
  EXPECT_STREQ(page.select_node("//td").node().child_value(), "<script>x</script> & y");
  EXPECT_STREQ(page.select_node("//svg/text").node().child_value(), "<script>x</script> & y");
  EXPECT_STREQ(page.select_node("//body/p").node().child_value(), "<b>heading</b> & more");
}

TEST_F(HtmlReport, AChartWithNothingRecordedStillHasItsSvg) {
  parse(htmlPage("empty", {tableWith({}, true)}));
  EXPECT_TRUE(page.select_node("//svg"));
  EXPECT_FALSE(page.select_node("//svg/rect"));
  EXPECT_STREQ(page.select_node("//td").node().child_value(), "nothing recorded");
}

}  // namespace
}  // namespace tovak::stats
