#include "env/env.h"

#include "support/event_loop.h"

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

TEST(EnvTest, AMissingFileIsReportedAsNotFound) {
  Env env;
  QTemporaryDir dir;
  EXPECT_THROW(test::await(env.load(dir.filePath(".env"))), EnvFileNotFoundError);
  EXPECT_FALSE(env.isInitialized());
}

TEST(EnvTest, AFileWithoutEntriesIsReportedAsEmpty) {
  for (const char* text : {"", "\n\n", "# only a comment\n"}) {
    QTemporaryDir dir;
    std::ofstream(dir.filePath(".env").toStdString()) << text;
    Env env;
    EXPECT_THROW(test::await(env.load(dir.filePath(".env"))), EnvFileEmptyError) << text;
  }
}

TEST(EnvTest, ReadingBeforeLoadingRaises) {
  Env env;
  EXPECT_THROW(env.get("BASE_URL"), EnvNotInitializedError);
}

}  // namespace
}  // namespace tovak
