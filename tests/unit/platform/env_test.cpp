/*
 * Checks how settings text becomes keys and values, how a switch is read, and how a missing, empty
 * or not yet loaded configuration is reported. The parsing and switch cases pass their text
 * straight to loadFromText; the file cases write real files into temporary directories and wait
 * for load or loadKiosk, whose exceptions reach the test through test::await. An Env must be
 * loaded before it is asked for a value: get throws on a fresh one, and a failed load leaves it
 * uninitialized.
 */
#include "env/env.h"

#include "support/event_loop.h"
#include "support/log_capture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace tovak {
namespace {

struct EnvCase {
  const char* name;
  const char* text;
  const char* key;
  const char* expected;
};

class EnvParsingTest : public ::testing::TestWithParam<EnvCase> {};

TEST_P(EnvParsingTest, ReadsTheValueAsItStands) {
  Env env;
  env.loadFromText(QString::fromUtf8(GetParam().text), "test");
  // An absent key and a key with an empty value both compare equal to "", so a caller cannot tell
  // them apart by this.
  EXPECT_EQ(env.get(GetParam().key), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EnvParsingTest,
    ::testing::Values(EnvCase{"plain", "BASE_URL=http://h:1", "BASE_URL", "http://h:1"},
                      EnvCase{"value_keeps_its_spaces", "NAME_PORT= COM3 ", "NAME_PORT", " COM3 "},
                      EnvCase{"value_keeps_later_equals", "BASE_URL=http://h/?a=b", "BASE_URL", "http://h/?a=b"},
                      EnvCase{"crlf_line_ends", "A=1\r\nBASE_URL=x\r\n", "BASE_URL", "x"},
                      EnvCase{"comments_and_blank_lines", "# server\n\nBASE_URL=x\n", "BASE_URL", "x"},
                      EnvCase{"absent_key_is_empty", "BASE_URL=x", "NAME_PORT", ""},
                      EnvCase{"empty_value", "NAME_PORT=\nBASE_URL=x", "NAME_PORT", ""},
                      EnvCase{"last_line_wins", "BASE_URL=a\nBASE_URL=b", "BASE_URL", "b"},
                      EnvCase{"line_without_equals_skipped", "garbage\nBASE_URL=x", "BASE_URL", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase {
  const char* name;
  const char* text;
  bool on;
  const char* logged;  // empty: nothing
};

class EnvSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(EnvSwitchTest, OnlyOneSwitchesAFeatureOnAndAnythingButZeroIsLogged) {
  Env env;
  env.loadFromText(QString::fromUtf8(GetParam().text), "test");
  // Set up after the text is loaded, so that the messages compared are those of isOn.
  test::LogCapture log;
  // Nothing but exactly "1" switches on. Values keep their spaces, so "1 " is another value and
  // leaves the feature off.
  EXPECT_EQ(env.isOn(QStringLiteral("LIGHT_SEARCH_RESULTS")), GetParam().on);
  const QString logged = QString::fromUtf8(GetParam().logged);
  // The whole list is compared: one message for a value that is neither 1 nor 0, and none for 1,
  // 0, an empty value or an absent key.
  EXPECT_EQ(log.messages(QStringLiteral("tovak.app")), logged.isEmpty() ? QStringList() : QStringList{logged});
}

INSTANTIATE_TEST_SUITE_P(
    Values, EnvSwitchTest,
    ::testing::Values(SwitchCase{"one", "LIGHT_SEARCH_RESULTS=1", true, ""},
                      SwitchCase{"zero", "LIGHT_SEARCH_RESULTS=0", false, ""},
                      SwitchCase{"absent", "BASE_URL=x", false, ""},
                      SwitchCase{"empty", "LIGHT_SEARCH_RESULTS=", false, ""},
                      SwitchCase{"word", "LIGHT_SEARCH_RESULTS=yes", false,
                                 "[--- LIGHT_SEARCH_RESULTS \"yes\" is neither 1 nor 0; off taken ---]"},
                      SwitchCase{"padded", "LIGHT_SEARCH_RESULTS=1 ", false,
                                 "[--- LIGHT_SEARCH_RESULTS \"1 \" is neither 1 nor 0; off taken ---]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnvTest, AMissingFileIsReportedAsNotFound) {
  Env env;
  QTemporaryDir dir;
  EXPECT_THROW(test::await(env.load(dir.filePath(".env"))), EnvFileNotFoundError);
  // The failed load must not leave the Env looking loaded, or get would answer instead of
  // throwing.
  EXPECT_FALSE(env.isInitialized());
}

TEST(EnvTest, AFileWithoutEntriesIsReportedAsEmpty) {
  for (const char* text : {"", "\n\n", "# only a comment\n"}) {
    QTemporaryDir dir;
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before load reads it.
    std::ofstream(dir.filePath(".env").toStdString()) << text;
    Env env;
    EXPECT_THROW(test::await(env.load(dir.filePath(".env"))), EnvFileEmptyError) << text;
  }
}

TEST(EnvTest, ReadingBeforeLoadingRaises) {
  Env env;
  // After loading, an absent key gives an empty string; the exception keeps a forgotten load from
  // passing for that.
  EXPECT_THROW(env.get("BASE_URL"), EnvNotInitializedError);
}


// Which file configures the kiosk: the bundle's, else the installed one.
struct KioskEnvCase {
  const char* name;
  const char* bundleText;  // nullptr: the bundle has no .env
  const char* systemText;  // nullptr: nothing installed in /etc
  const char* expectedBaseUrl;  // nullptr: loading fails
};

class KioskEnvTest : public ::testing::TestWithParam<KioskEnvCase> {};

TEST_P(KioskEnvTest, TakesTheBundlesFileFirstAndTheSystemsOtherwise) {
  const KioskEnvCase& c = GetParam();
  QTemporaryDir bundle;
  QTemporaryDir etc;
  const QString systemPath = etc.filePath(".env");
  // nullptr leaves the file out altogether, which is not the same as a file without entries: "#
  // nothing\n" does create one, and loading then fails instead of going on to the system's file.
  if (c.bundleText) std::ofstream(bundle.filePath(".env").toStdString()) << c.bundleText;
  if (c.systemText) std::ofstream(systemPath.toStdString()) << c.systemText;

  Env env;
  // Any exception will do here, as the case does not say which. The return is needed because get
  // would throw on an Env that is not loaded.
  if (!c.expectedBaseUrl) {
    EXPECT_ANY_THROW(test::await(env.loadKiosk(bundle.path(), systemPath)));
    EXPECT_FALSE(env.isInitialized());
    return;
  }
  test::await(env.loadKiosk(bundle.path(), systemPath));
  EXPECT_EQ(env.get("BASE_URL"), QString::fromUtf8(c.expectedBaseUrl));
}

INSTANTIATE_TEST_SUITE_P(
    Places, KioskEnvTest,
    ::testing::Values(KioskEnvCase{"bundle_only", "BASE_URL=http://bundle", nullptr, "http://bundle"},
                      KioskEnvCase{"system_only", nullptr, "BASE_URL=http://etc", "http://etc"},
                      KioskEnvCase{"bundle_wins_over_system", "BASE_URL=http://bundle", "BASE_URL=http://etc",
                                   "http://bundle"},
                      // A broken file beside the kiosk is reported, not passed over.
                      KioskEnvCase{"empty_bundle_file_is_not_skipped", "# nothing\n", "BASE_URL=http://etc",
                                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The error is caught by hand because its text matters: it must name both paths tried, so that
// whoever reads it knows where a file may be put.
TEST(KioskEnvTest, NeitherFileIsReportedWithBothPlaces) {
  QTemporaryDir bundle;
  QTemporaryDir etc;
  Env env;
  try {
    test::await(env.loadKiosk(bundle.path(), etc.filePath(".env")));
    FAIL() << "loaded without a file";
  } catch (const EnvFileNotFoundError& error) {
    const QString text = QString::fromUtf8(error.what());
    EXPECT_TRUE(text.contains(bundle.filePath(".env"))) << error.what();
    EXPECT_TRUE(text.contains(etc.filePath(".env"))) << error.what();
  }
}

}  // namespace
}  // namespace tovak
