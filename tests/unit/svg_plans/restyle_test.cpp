// Restyling of plan documents: the class rules of the first style element
// written into the styled shapes, near-empty patterns dropped, the document
// written back as it was otherwise; and every text that is not a plan.

#include "services/converter_svg_to_png/converter_svg_to_png.h"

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

std::string restyled(const std::string& source) {
  return ConverterSvgToPng::restyle(QByteArrayView(source.data(), static_cast<qsizetype>(source.size()))).toStdString();
}

const std::string kTwoRules = "<style>\n\t.st0{fill:#FFFFFF;}\n\t.st1{fill:none;stroke:#000000;}\n</style>";

class Restyle : public ::testing::TestWithParam<RestyleCase> {};

TEST_P(Restyle, GivesTheExpectedDocument) { EXPECT_EQ(restyled(GetParam().source), GetParam().restyled); }

INSTANTIATE_TEST_SUITE_P(
    Rules, Restyle,
    ::testing::Values(
        RestyleCase{"OneAndTwoClassesInAGroup",
                    "<svg>" + kTwoRules + "<g><rect class=\"st0 st1\"/><rect class=\"st0\"/></g></svg>",
                    "<svg><g><rect style=\"fill:#FFFFFF; fill:none;stroke:#000000;\"/>"
                    "<rect style=\"fill:#FFFFFF;\"/></g></svg>"},
        RestyleCase{"StyleInsideDefs",
                    "<svg><defs><style>\t.a{fill:red;}</style></defs><g><rect class=\"a\"/></g></svg>",
                    "<svg><defs/><g><rect style=\"fill:red;\"/></g></svg>"},
        RestyleCase{"StyleInCharacterData",
                    "<svg><style><![CDATA[\n\t.a{fill:red;}\n]]></style><g><rect class=\"a\"/></g></svg>",
                    "<svg><g><rect style=\"fill:red;\"/></g></svg>"},
        RestyleCase{"SpaceBeforeTheBraceNeverMatches",
                    "<svg><style>\t.a {fill:red;}\t.b{fill:blue;}</style>"
                    "<g><rect style=\"old\" class=\"a\"/><rect class=\"a b\"/></g></svg>",
                    "<svg><g><rect/><rect style=\"null fill:blue;\"/></g></svg>"},
        RestyleCase{"GroupedSelectorIsOneKey",
                    "<svg><style>\t.a,.b{fill:red;}</style><g><rect class=\"a\"/><rect class=\"b\"/></g></svg>",
                    "<svg><g><rect/><rect/></g></svg>"},
        RestyleCase{"ThreeClassesUseTheFirstTwo",
                    "<svg><style>\t.a{A}\t.b{B}\t.c{C}</style><g><rect class=\"a b c\"/></g></svg>",
                    "<svg><g><rect style=\"A B\"/></g></svg>"},
        RestyleCase{"TrailingSpaceMakesAnEmptySecondClass",
                    "<svg><style>\t.a{A}</style><g><rect class=\"a \"/></g></svg>",
                    "<svg><g><rect style=\"A null\"/></g></svg>"},
        RestyleCase{"LoneChildPatternsGoIndentedOnesStay",
                    "<svg><style>\t.a{A}</style>"
                    "<pattern id=\"lone\"><image href=\"x.png\"/></pattern>"
                    "<pattern id=\"indented\">\n\t<image href=\"x.png\"/>\n</pattern>"
                    "<defs><pattern id=\"empty\"/><pattern id=\"comment\"><!-- swatch --></pattern></defs></svg>",
                    "<svg><pattern id=\"indented\">\n\t<image href=\"x.png\"/>\n</pattern><defs/></svg>"},
        RestyleCase{"PatternsInsideARemovedPatternGoWithIt",
                    "<svg><style>\t.a{A}</style><pattern id=\"outer\"><pattern id=\"inner\"/></pattern>"
                    "<pattern id=\"kept\"><pattern id=\"single\"/><rect/></pattern></svg>",
                    "<svg><pattern id=\"kept\"><rect/></pattern></svg>"},
        RestyleCase{"DeclarationFirstRestylesGroupsOnly",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><svg><style>\t.a{A}</style>"
                    "<rect class=\"a\"/><g><rect class=\"a\"/></g></svg>",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><svg><rect class=\"a\"/><g><rect style=\"A\"/></g></svg>"},
        RestyleCase{"CommentFirstRestylesGroupsOnly",
                    "<!-- Generator: editor --><svg><style>\t.a{A}</style><rect class=\"a\"/><g><rect class=\"a\"/></g></svg>",
                    "<!-- Generator: editor --><svg><rect class=\"a\"/><g><rect style=\"A\"/></g></svg>"},
        RestyleCase{"RootMembersByTheWholeClassValue",
                    "<svg><style>\t.a{A}\t.b{B}</style><rect class=\"a b\" style=\"old\"/><rect class=\"a\"/>"
                    "<g class=\"b\"><rect class=\"a\"/></g></svg>",
                    "<svg><rect/><rect style=\"A\"/><g style=\"B\"><rect style=\"A\"/></g></svg>"},
        RestyleCase{"DeeperShapesOutsideGroupsKeepTheirClass",
                    "<svg><style>\t.a{A}</style><defs><rect class=\"a\"/></defs><svg:g><rect class=\"a\"/></svg:g>"
                    "<G><rect class=\"a\"/></G></svg>",
                    "<svg><defs><rect class=\"a\"/></defs><svg:g><rect class=\"a\"/></svg:g><G><rect class=\"a\"/></G></svg>"},
        RestyleCase{"NestedGroupsAreEachRestyled",
                    "<svg><style>\t.a{A}\t.b{B}</style><g><g class=\"a\"><rect class=\"b\"/></g></g></svg>",
                    "<svg><g><g style=\"A\"><rect style=\"B\"/></g></g></svg>"},
        RestyleCase{"RulesSeparatedByLineBreaksOnlyKeepTheFirst",
                    "<svg><style>\n.a{A}\n.b{B}\n</style><g><rect class=\"a\"/><rect class=\"b\"/></g></svg>",
                    "<svg><g><rect style=\"A\"/><rect/></g></svg>"},
        RestyleCase{"OnlyTheFirstOfTwoStyleElementsIsReadAndRemoved",
                    "<svg><style>\t.a{A}</style><style>\t.a{other}</style><g><rect class=\"a\"/></g></svg>",
                    "<svg><style>\t.a{other}</style><g><rect style=\"A\"/></g></svg>"},
        RestyleCase{"LaterRuleForTheSameSelectorWins",
                    "<svg><style>\t.a{A}\t.a{again}</style><g><rect class=\"a\"/></g></svg>",
                    "<svg><g><rect style=\"again\"/></g></svg>"},
        RestyleCase{"OneCharacterPiecesAreSkipped",
                    "<svg><style>\t.a{A}\tx\t \t.b{B}</style><g><rect class=\"b\"/></g></svg>",
                    "<svg><g><rect style=\"B\"/></g></svg>"},
        RestyleCase{"StyleReplacedInPlaceOrAppended",
                    "<svg><style>\t.a{A}</style><g><rect style=\"old\" class=\"a\" x=\"1\"/>"
                    "<rect x=\"1\" class=\"a\" y=\"2\"/></g></svg>",
                    "<svg><g><rect style=\"A\" x=\"1\"/><rect x=\"1\" y=\"2\" style=\"A\"/></g></svg>"},
        RestyleCase{"WhiteSpaceTextStaysAndNothingIsIndented",
                    "<svg>\n\t<style>\t.a{A}</style>\n\t<g>\n\t\t<rect class=\"a\"/>\n\t</g>\n</svg>\n",
                    "<svg>\n\t\n\t<g>\n\t\t<rect style=\"A\"/>\n\t</g>\n</svg>\n"}),
    [](const ::testing::TestParamInfo<RestyleCase>& info) { return std::string(info.param.name); });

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
        FailureCase{"NoStyleElement", "<svg><g><rect class=\"a\"/></g></svg>", "no style element"},
        FailureCase{"RuleWithoutABrace", "<svg><style>\t.a{A}\t.b fill:red;</style></svg>", "without a brace"},
        // A NUL byte ends pugixml's reading silently; what follows would be lost unseen.
        FailureCase{"NulByteAfterTheRoot", std::string("<svg><style>\t.a{A}</style></svg>\0<x/>", 37), "NUL"},
        FailureCase{"NulByteInsideTheRoot", std::string("<svg><style>\t.a{A}</style>\0</svg>", 33), "NUL"},
        // Taking out the rules would leave no document at all.
        FailureCase{"StyleElementIsTheRoot", "<style>\t.a{A}</style>", "style element is the root"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(RestyleEntities, AnEntityDeclaredInTheDoctypeIsNotExpanded) {
  const std::string source =
      "<!DOCTYPE svg [<!ENTITY plan \"EXPANDED\"><!ENTITY lol \"&plan;&plan;&plan;&plan;\">]>"
      "<svg><style>\t.a{A}</style><g><text class=\"a\" id=\"&lol;\">&lol;&lt;&#65;</text></g></svg>";
  const std::string out = restyled(source);
  // The declarations stay in the DOCTYPE as text; the references are written
  // back as literal text, so no reader of the output expands them either.
  EXPECT_EQ(out.substr(out.find("<svg>")),
            "<svg><g><text id=\"&amp;lol;\" style=\"A\">&amp;lol;&lt;A</text></g></svg>");
  EXPECT_EQ(out.find("EXPANDED", out.find("<svg>")), std::string::npos);
}

}  // namespace
}  // namespace tovak
