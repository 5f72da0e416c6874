// An apartment's lamp, from its article: the number the article gives, when
// that number can be an apartment's lamp.

#include "services/com_port_commands/lamp_numbers.h"

#include "src/domain/models/json_errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tovak {
namespace {

struct LampCase {
  const char* name;
  const char* article;
  int lamp;  // 0: refused, see `refusal`
  enum Refusal { None, NoNumber, NoLamp } refusal;
};

// Each row checks either the returned number or the type of the exception, so the two refusals
// cannot be mistaken for each other.
class ApartmentLampTest : public ::testing::TestWithParam<LampCase> {};

TEST_P(ApartmentLampTest, IsTheArticlesNumberWhenItCanBeALamp) {
  const LampCase& given = GetParam();
  const QString article = QString::fromUtf8(given.article);
  switch (given.refusal) {
    case LampCase::None:
      EXPECT_EQ(lamps::apartmentLamp(article, "test"), given.lamp);
      break;
    case LampCase::NoNumber:
      EXPECT_THROW(lamps::apartmentLamp(article, "test"), IndexError);
      break;
    // Here the article does have a third part, but its number is refused. In both refusal rows
    // `lamp` is a filler that is not compared.
    case LampCase::NoLamp:
      EXPECT_THROW(lamps::apartmentLamp(article, "test"), std::range_error);
      break;
  }
}

// The last two limits are neighbours: 2147483647 is the largest 32-bit int and is accepted, one
// more is refused. 999 is refused because "F999C0;" addresses all lamps at once, so no apartment
// may own it.
INSTANTIATE_TEST_SUITE_P(
    Articles, ApartmentLampTest,
    ::testing::Values(LampCase{"ThirdPart", "Т-2-205", 205, LampCase::None},
                      LampCase{"LargestInt", "A-1-2147483647", 2147483647, LampCase::None},
                      LampCase{"TwoParts", "Т-1", 0, LampCase::NoNumber},
                      LampCase{"Zero", "A-1-0", 0, LampCase::NoLamp},
                      LampCase{"TheAllLampsNumber", "A-1-999", 0, LampCase::NoLamp},
                      LampCase{"BeyondAnInt", "A-1-2147483648", 0, LampCase::NoLamp}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
