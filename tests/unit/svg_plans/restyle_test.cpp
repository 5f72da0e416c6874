// Restyling of plan documents: every element ends with the styling a
// browser's cascade gives it from the class rules of every style element and
// its own style attribute; rules that cannot be carried inline stay for the
// renderer; patterns that draw nothing are dropped; the rest of the document
// is written back as it was. And every text that is not a plan.

#include "services/converter_svg_to_png/converter_svg_to_png.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tovak {
namespace {

struct RestyleCase {
  const char* name;
  std::string source;
  std::string restyled;
};

void PrintTo(const RestyleCase& c, std::ostream* out) { *out << c.name; }

RestyledSvg restyle(const std::string& source) {
  return ConverterSvgToPng::restyle(QByteArrayView(source.data(), static_cast<qsizetype>(source.size())));
}

std::string restyled(const std::string& source) { return restyle(source).svg.toStdString(); }

const std::string kTwoRules = "<style>\n\t.st0{fill:#FFFFFF;}\n\t.st1{fill:none;stroke:#000000;}\n</style>";

class Restyle : public ::testing::TestWithParam<RestyleCase> {};

TEST_P(Restyle, GivesEachElementItsCascade) {
  const RestyledSvg result = restyle(GetParam().source);
  EXPECT_EQ(result.svg.toStdString(), GetParam().restyled);
  EXPECT_THAT(result.droppedRules, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cascade, Restyle,
    ::testing::Values(
        RestyleCase{"OneAndTwoClassesInAGroup",
                    "<svg>" + kTwoRules + "<g><rect class=\"st0 st1\"/><rect class=\"st0\"/></g></svg>",
                    "<svg><g><rect style=\"fill:#FFFFFF;fill:none;stroke:#000000;\"/>"
                    "<rect style=\"fill:#FFFFFF;\"/></g></svg>"},
        RestyleCase{"StyleInsideDefs",
                    "<svg><defs><style>\t.a{fill:red;}</style></defs><g><rect class=\"a\"/></g></svg>",
                    "<svg><defs/><g><rect style=\"fill:red;\"/></g></svg>"},
        RestyleCase{"StyleInCharacterData",
                    "<svg><style><![CDATA[\n\t.a{fill:red;}\n]]></style><g><rect class=\"a\"/></g></svg>",
                    "<svg><g><rect style=\"fill:red;\"/></g></svg>"},
        // Every editor export begins so: the shapes under the root are styled too.
        RestyleCase{"DeclarationAndCommentFirst",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- Generator: editor --><svg>"
                    "<style>\t.a{fill:red}</style><rect class=\"a\"/><g><rect class=\"a\"/></g></svg>",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- Generator: editor --><svg>"
                    "<rect style=\"fill:red;\"/><g><rect style=\"fill:red;\"/></g></svg>"},
        RestyleCase{"AnyElementAnywhere",
                    "<svg><style>.a{fill:red}</style><defs><clipPath id=\"c\"><rect class=\"a\"/></clipPath></defs>"
                    "<svg:g><text><tspan class=\"a\">1</tspan></text></svg:g></svg>",
                    "<svg><defs><clipPath id=\"c\"><rect style=\"fill:red;\"/></clipPath></defs>"
                    "<svg:g><text><tspan style=\"fill:red;\">1</tspan></text></svg:g></svg>"},
        RestyleCase{"RulesSeparatedByLineBreaksOnly",
                    "<svg><style>\n.a{fill:red}\n.b{fill:blue}\n</style><g><rect class=\"a\"/><rect class=\"b\"/></g></svg>",
                    "<svg><g><rect style=\"fill:red;\"/><rect style=\"fill:blue;\"/></g></svg>"},
        RestyleCase{"SpaceBeforeTheBraceAndCommentsBetweenRules",
                    "<svg><style>/* Generated */ .a {fill:red /* brand */}/**/.b\n{ stroke:blue }</style>"
                    "<rect class=\"a b\"/></svg>",
                    "<svg><rect style=\"fill:red /* brand */;stroke:blue;\"/></svg>"},
        RestyleCase{"GroupedSelectorsAreSplit",
                    "<svg><style>.a, .b ,.c{fill:red}</style><rect class=\"a\"/><rect class=\"c\"/></svg>",
                    "<svg><rect style=\"fill:red;\"/><rect style=\"fill:red;\"/></svg>"},
        RestyleCase{"EveryClassOfTheElement",
                    "<svg><style>.a{fill:red}.b{stroke:blue}.c{opacity:0.5}</style>"
                    "<rect class=\" a\tb\n c \"/></svg>",
                    "<svg><rect style=\"fill:red;stroke:blue;opacity:0.5;\"/></svg>"},
        RestyleCase{"AClassWithoutARuleAddsNothing",
                    "<svg><style>.a{fill:red}</style><rect class=\"a missing\"/><rect class=\"missing\" style=\"opacity:0.5\"/>"
                    "<rect class=\"missing\"/></svg>",
                    "<svg><rect style=\"fill:red;\"/><rect style=\"opacity:0.5\"/><rect/></svg>"},
        RestyleCase{"TheElementsOwnStyleWins",
                    "<svg><style>.a{fill:red;stroke:black}</style><rect style=\"fill:blue\" class=\"a\" x=\"1\"/></svg>",
                    "<svg><rect style=\"fill:red;stroke:black;fill:blue\" x=\"1\"/></svg>"},
        RestyleCase{"TheLaterRuleWinsWhateverTheClassOrder",
                    "<svg><style>.a{fill:red}.b{fill:blue}.a{stroke:black}</style><rect class=\"b a\"/></svg>",
                    "<svg><rect style=\"fill:red;fill:blue;stroke:black;\"/></svg>"},
        RestyleCase{"MoreClassesBindMoreStrongly",
                    "<svg><style>.a.b{fill:blue}.a{fill:red}</style><rect class=\"a b\"/><rect class=\"a\"/></svg>",
                    "<svg><rect style=\"fill:red;fill:blue;\"/><rect style=\"fill:red;\"/></svg>"},
        RestyleCase{"ImportantStaysImportant",
                    "<svg><style>.a{fill:red !important}</style><rect class=\"a\" style=\"fill:blue\"/></svg>",
                    "<svg><rect style=\"fill:red !important;fill:blue\"/></svg>"},
        RestyleCase{"EveryStyleElementInOrder",
                    "<svg><style>\t.a{fill:red}</style><g><style>.a{fill:blue}.b{stroke:black}</style>"
                    "<rect class=\"a b\"/></g></svg>",
                    "<svg><g><rect style=\"fill:red;fill:blue;stroke:black;\"/></g></svg>"},
        // Rules a style attribute cannot hold stay for the renderer, and the
        // classes they name stay on the elements.
        RestyleCase{"OtherSelectorsStayInTheSheet",
                    "<svg><style>.a{fill:red} rect{stroke:black} #x{opacity:1} g .a{stroke-width:2}"
                    "@media screen{.b{fill:green}}</style><g><rect class=\"a\"/><rect class=\"b\"/></g></svg>",
                    "<svg><style>rect{stroke:black}#x{opacity:1}g .a{stroke-width:2}@media screen{.b{fill:green}}</style>"
                    "<g><rect class=\"a\" style=\"fill:red;\"/><rect class=\"b\"/></g></svg>"},
        // Inline, the class rule would beat the id rule; left in the sheet, the
        // renderer's own cascade decides as a browser does.
        RestyleCase{"AClassRuleThatWouldWinWronglyStays",
                    "<svg><style>.a{fill:red;stroke:black} #x{fill:blue} .b{stroke:green}</style>"
                    "<rect id=\"x\" class=\"a b\"/></svg>",
                    "<svg><style>.a{fill:red;stroke:black}#x{fill:blue}</style>"
                    "<rect id=\"x\" class=\"a b\" style=\"stroke:green;\"/></svg>"},
        RestyleCase{"SheetsForOtherMediaOrLanguagesAreLeftAlone",
                    "<svg><style media=\"print\">.a{fill:red}</style><style type=\"text/other\">.a{fill:blue}</style>"
                    "<rect class=\"a\"/></svg>",
                    "<svg><style media=\"print\">.a{fill:red}</style><style type=\"text/other\">.a{fill:blue}</style>"
                    "<rect/></svg>"},
        RestyleCase{"NoStyleElementLeavesTheStylingAsItIs",
                    "<svg><g><rect style=\"fill:red\" fill-rule=\"evenodd\"/></g></svg>",
                    "<svg><g><rect style=\"fill:red\" fill-rule=\"evenodd\"/></g></svg>"},
        // Nothing a browser would draw, but it must not lose the document.
        RestyleCase{"AStyleElementInsideAnother",
                    "<svg><style>.a{fill:red}<style>.b{fill:blue}</style><rect class=\"a b\"/> .c{stroke:red}</style>"
                    "<rect class=\"c\"/></svg>",
                    "<svg><rect style=\"stroke:red;\"/></svg>"},
        RestyleCase{"StyleReplacedInPlaceOrAppended",
                    "<svg><style>\t.a{A:1}</style><g><rect style=\"b:2\" class=\"a\" x=\"1\"/>"
                    "<rect x=\"1\" class=\"a\" y=\"2\"/></g></svg>",
                    "<svg><g><rect style=\"A:1;b:2\" x=\"1\"/><rect x=\"1\" y=\"2\" style=\"A:1;\"/></g></svg>"},
        // Patterns that draw nothing go; a lone shape (a hatch), a pattern
        // another one builds on, and its template stay.
        RestyleCase{"PatternsThatDrawNothingGo",
                    "<svg><style>.a{fill:red}</style>"
                    "<pattern id=\"picture\"><image href=\"x.png\"/></pattern>"
                    "<pattern id=\"indented\">\n\t<image href=\"x.png\"/>\n</pattern>"
                    "<pattern id=\"hatch\"><path d=\"M0 0L4 4\"/></pattern>"
                    "<pattern id=\"base\" width=\"4\" height=\"4\"/><pattern id=\"derived\" xlink:href=\"#base\"/>"
                    "<defs><pattern id=\"empty\"/><pattern id=\"comment\"><!-- swatch --></pattern></defs></svg>",
                    "<svg><pattern id=\"indented\">\n\t<image href=\"x.png\"/>\n</pattern>"
                    "<pattern id=\"hatch\"><path d=\"M0 0L4 4\"/></pattern>"
                    "<pattern id=\"base\" width=\"4\" height=\"4\"/><pattern id=\"derived\" xlink:href=\"#base\"/>"
                    "<defs/></svg>"},
        RestyleCase{"PatternsInsideARemovedPatternGoWithIt",
                    "<svg><pattern id=\"outer\"><pattern id=\"inner\"/></pattern>"
                    "<pattern id=\"kept\"><pattern id=\"single\"/><rect/></pattern></svg>",
                    "<svg><pattern id=\"kept\"><rect/></pattern></svg>"},
        RestyleCase{"WhiteSpaceTextStaysAndNothingIsIndented",
                    "<svg>\n\t<style>\t.a{A:1}</style>\n\t<g>\n\t\t<rect class=\"a\"/>\n\t</g>\n</svg>\n",
                    "<svg>\n\t\n\t<g>\n\t\t<rect style=\"A:1;\"/>\n\t</g>\n</svg>\n"}),
    [](const ::testing::TestParamInfo<RestyleCase>& info) { return std::string(info.param.name); });

// A rule a browser would drop is dropped, once reported; the others apply.
struct DroppedCase {
  const char* name;
  std::string sheet;
  std::string styleOfA;  // what the shape of class "a b" ends with
  const char* reported;
};

void PrintTo(const DroppedCase& c, std::ostream* out) { *out << c.name; }

class RestyleDroppedRule : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(RestyleDroppedRule, IsReportedOnceAndTheRestApplies) {
  const RestyledSvg result = restyle("<svg><style>" + GetParam().sheet + "</style><rect class=\"a b\"/></svg>");
  EXPECT_EQ(result.svg.toStdString(), "<svg><rect style=\"" + GetParam().styleOfA + "\"/></svg>");
  ASSERT_EQ(result.droppedRules.size(), 1u);
  EXPECT_THAT(result.droppedRules.front(), ::testing::HasSubstr(GetParam().reported));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RestyleDroppedRule,
    ::testing::Values(
        // Up to the next brace it is one prelude, which no browser can read as selectors.
        DroppedCase{"AMissingBrace", "\t.a{fill:red}\t.x fill:blue;\t.b{stroke:black}", "fill:red;",
                    "cannot be read: .x fill:blue;"},
        DroppedCase{"ABrokenSelectorInAGroup", ".a{fill:red}.b, .x::{stroke:black}", "fill:red;", ".b, .x::"},
        DroppedCase{"NoBlockAtTheEnd", ".a{fill:red}.b{stroke:black} .x", "fill:red;stroke:black;",
                    "without a block: .x"},
        DroppedCase{"AStrayClosingBrace", ".a{fill:red}}.b{stroke:black}", "fill:red;", "}.b"}),
    [](const ::testing::TestParamInfo<DroppedCase>& info) { return std::string(info.param.name); });

TEST(RestyleDeclarations, ABlockLeftOpenIsClosedBeforeTheNextOne) {
  // The sheet ends inside a string and a bracket; the own style must still be read on its own.
  EXPECT_EQ(restyled("<svg><style>.a{font-family:\"Inter</style><rect class=\"a\" style=\"fill:red\"/></svg>"),
            "<svg><rect style=\"font-family:&quot;Inter&quot;;fill:red\"/></svg>");
  EXPECT_EQ(restyled("<svg><style>.a{fill:url(#p</style><rect class=\"a\" style=\"opacity:1\"/></svg>"),
            "<svg><rect style=\"fill:url(#p);opacity:1\"/></svg>");
}

struct FailureCase {
  const char* name;
  std::string source;
  const char* reason;  // part of the error's text
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class RestyleFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RestyleFailure, RaisesAConversionError) {
  try {
    restyled(GetParam().source);
    FAIL() << "restyled without an error";
  } catch (const SvgConversionError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RestyleFailure,
    ::testing::Values(
        FailureCase{"Empty", "", "empty"},
        FailureCase{"WhiteSpaceOnly", " \n\t", "no root element"},
        FailureCase{"NotXml", "Not Found", "text outside"},
        FailureCase{"CutDocument", "<svg><style>\t.a{A}</style><g><rect class=\"a\"/>", "not well-formed"},
        FailureCase{"MismatchedEndTag", "<svg><g></svg></g>", "not well-formed"},
        FailureCase{"SecondRootElement", "<svg><style>\t.a{A}</style></svg><svg/>", "more than one root"},
        FailureCase{"TextAfterTheRoot", "<svg><style>\t.a{A}</style></svg>trailing", "text outside"},
        FailureCase{"DeclarationNotFirst", "<svg><style>\t.a{A}</style></svg><?xml version=\"1.0\"?>", "declaration"},
        // A NUL byte ends pugixml's reading silently; what follows would be lost unseen.
        FailureCase{"NulByteAfterTheRoot", std::string("<svg><style>\t.a{A}</style></svg>\0<x/>", 37), "NUL"},
        FailureCase{"NulByteInsideTheRoot", std::string("<svg><style>\t.a{A}</style>\0</svg>", 33), "NUL"},
        // Taking out the rules would leave no document at all.
        FailureCase{"StyleElementIsTheRoot", "<style>\t.a{A}</style>", "style element is the root"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Sheets built to make restyling cost more than it can pay. A chain of
// twenty thousand class rules, each kept in its sheet because a stronger rule
// after it, kept too, sets a property it sets: restyled (one pass from the
// strongest rule down), every rule left in the sheet and every class kept.
TEST(RestyleHostile, AChainOfRulesThatOutrankEachOtherIsRestyledWithEveryRuleKept) {
  constexpr int kRules = 20000;
  std::string sheet;
  for (int rule = 0; rule < kRules; ++rule)
    sheet += ".c" + std::to_string(rule) + "{p" + std::to_string(rule) + ":1;p" + std::to_string(rule + 1) + ":1}";
  sheet += "#top{p" + std::to_string(kRules) + ":1}";
  const std::string out =
      restyled("<svg><style>" + sheet + "</style><rect class=\"c0\"/><rect id=\"top\" class=\"c19999\"/></svg>");
  EXPECT_NE(out.find("<rect class=\"c0\"/>"), std::string::npos);
  EXPECT_NE(out.find("<rect id=\"top\" class=\"c19999\"/>"), std::string::npos);
  EXPECT_EQ(out.find("style=\""), std::string::npos) << "no rule is carried into a shape";
  EXPECT_NE(out.find(".c0{p0:1;p1:1}"), std::string::npos);
  EXPECT_NE(out.find("#top{p20000:1}"), std::string::npos);
}

// Five thousand rules of two classes and five thousand shapes that have the
// first of them: 25 million tries of a rule on a shape, past the budget.
TEST(RestyleHostile, RulesThatWouldBeTriedOnEveryShapeAreRefused) {
  std::string sheet;
  for (int rule = 0; rule < 5000; ++rule) sheet += ".a.b" + std::to_string(rule) + "{fill:red}";
  std::string shapes;
  for (int shape = 0; shape < 5000; ++shape) shapes += "<rect class=\"a\"/>";
  try {
    restyled("<svg><style>" + sheet + "</style>" + shapes + "</svg>");
    FAIL() << "restyled without an error";
  } catch (const SvgConversionError& error) {
    EXPECT_NE(std::string(error.what()).find("would be tried on its shapes more than"), std::string::npos)
        << error.what();
  }
}

TEST(RestyleEntities, AnEntityDeclaredInTheDoctypeIsNotExpanded) {
  const std::string source =
      "<!DOCTYPE svg [<!ENTITY plan \"EXPANDED\"><!ENTITY lol \"&plan;&plan;&plan;&plan;\">]>"
      "<svg><style>\t.a{A:1}</style><g><text class=\"a\" id=\"&lol;\">&lol;&lt;&#65;</text></g></svg>";
  const std::string out = restyled(source);
  // The declarations stay in the DOCTYPE as text; the references are written
  // back as literal text, so no reader of the output expands them either.
  EXPECT_EQ(out.substr(out.find("<svg>")),
            "<svg><g><text id=\"&amp;lol;\" style=\"A:1;\">&amp;lol;&lt;A</text></g></svg>");
  EXPECT_EQ(out.find("EXPANDED", out.find("<svg>")), std::string::npos);
}

}  // namespace
}  // namespace tovak
