// The about page's paragraph, character by character.

#include "src/presintation/pages/about_project_page/about_project_text.h"

#include "services/asset_bundle.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

// The characters that look alike are checked one by one first, so a failure names the wrong one;
// the comparison of the whole text comes last.
TEST(AboutProjectTextTest, TheParagraphHasItsExactCharacters) {
  const QString text = AboutProjectText::paragraph(QStringLiteral("Тестовый"));

  // The part before the district's name starts with the guillemet that opens the project's name
  // and ends with the one that opens the district's.
  const QString first = text.left(text.indexOf(QStringLiteral("Тестовый")));
  EXPECT_EQ(first.first(1), QString(QChar(0x00AB)));
  EXPECT_EQ(first.last(1), QString(QChar(0x00AB)));
  EXPECT_NE(first.indexOf(QStringLiteral("Товак") + QChar(0x00BB) + " " + QChar(0x2014) + " проект"), -1);
  EXPECT_EQ(text.count(QChar(0x2014)), 1);
  EXPECT_EQ(text.count(QChar('-')), 3) << "бизнес-класса, торгово-развлекательные, бизнес-центры";

  // The district's name sits between the guillemets, with nothing added.
  EXPECT_NE(text.indexOf(QChar(0x00AB) + QStringLiteral("Тестовый") + QChar(0x00BB) + " с исторической"), -1);

  // Exactly two no-break spaces: inside "сталинской застройкой" and at the end.
  EXPECT_EQ(text.count(QChar(0x00A0)), 2);
  EXPECT_NE(text.indexOf(QStringLiteral("сталинской") + QChar(0x00A0) + QStringLiteral("застройкой")), -1);
  EXPECT_EQ(text.back().unicode(), 0x00A0);
  // The final no-break space is cut off first, so that the full stop can be compared as the end of
  // the sentence.
  EXPECT_TRUE(text.chopped(1).endsWith(QStringLiteral("медицинские и бизнес-центры.")));

  // No other kind of space, quotation mark or dash slipped in.
  for (const QChar c : text) {
    // isSpace() is also true for the no-break space, so both allowed kinds have to be named here;
    // a tab, a line break or a thin space would fail.
    if (c.isSpace()) {
      EXPECT_TRUE(c == ' ' || c.unicode() == 0x00A0) << "U+" << std::hex << int(c.unicode());
    }
    EXPECT_NE(c, QChar('"'));
    EXPECT_NE(c.unicode(), 0x2013);
  }
  EXPECT_EQ(text, QStringLiteral(u"\u00ABДом на Товак\u00BB \u2014 проект бизнес-класса, возводится в престижном "
                                 u"районе \u00ABТестовый\u00BB с исторической сталинской\u00A0застройкой и "
                                 u"статусными жилыми комплексами, достойно продолжая градостроительную традицию "
                                 u"этой части столицы и обладая при этом неповторимым обликом. Сложившаяся "
                                 u"инфраструктура района включает крупные торгово-развлекательные центры, "
                                 u"спортивные комплексы, стадионы, медицинские и бизнес-центры.\u00A0"));
}

TEST(AboutProjectTextTest, TheDistrictNameComesFromTheBundleWithoutItsLineBreak) {
  // The bundle is taken from the built distribution, so TOVAK_DIST_DIR must be set when the test
  // runs. Unset, the path would shrink to /data/bundle.
  AssetBundle::initialize(qEnvironmentVariable("TOVAK_DIST_DIR") + "/data/bundle");
  const QString name = AboutProjectText::districtName();
  EXPECT_FALSE(name.isEmpty());
  EXPECT_FALSE(name.contains('\n'));
  EXPECT_FALSE(name.contains('\r'));
  // The name is read from the file, not written here, so the test holds for whichever district the
  // bundle carries. A line break left at its end would separate it from the closing guillemet.
  EXPECT_NE(AboutProjectText(name).paragraph().indexOf(QChar(0x00AB) + name + QChar(0x00BB)), -1);
}

// A missing file is no fatal error: the name becomes empty, and one log line tells which path was
// tried.
TEST(AboutProjectTextTest, AMissingNameFileIsLoggedAndLeavesTheNameEmpty) {
  AssetBundle::initialize(QStringLiteral("/nonexistent-bundle"));
  // Capturing starts after the bundle is set, so the single line expected below comes from reading
  // the name.
  test::LogCapture log;
  EXPECT_EQ(AboutProjectText::districtName(), QString());
  // This one must stop the test, because first() below may not be called on an empty list.
  ASSERT_EQ(log.messages().size(), 1);
  EXPECT_TRUE(log.messages().first().startsWith("[--- /nonexistent-bundle/assets/text/district_name.txt"))
      << log.messages().first().toStdString();
}

}  // namespace
}  // namespace tovak
