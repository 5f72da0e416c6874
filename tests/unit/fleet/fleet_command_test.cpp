// A staff command from the fleet's broker, checked before anything acts on
// it: the two forms of `light`, the commands without fields, and each way a
// command is refused, with the id the result names.

#include "services/fleet/fleet_command.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

// The payloads below write this instant out as 1765000000000, so changing it means changing their
// sent_at values too, or the fresh commands turn stale.
constexpr std::int64_t kNow = 1'765'000'000'000;

// One command that must be accepted. The whole expected FleetCommand is compared, so a wrong id,
// time, kind or lamp number fails the row.
struct AcceptedCase {
  const char* name;
  const char* command;
  const char* payload;
  FleetCommand expected;
};

class FleetCommandAcceptedTest : public ::testing::TestWithParam<AcceptedCase> {};

// Passes false for the retained flag and kNow as the clock, so the outcome depends on the row
// alone and never on the machine's time.
TEST_P(FleetCommandAcceptedTest, IsReadWhole) {
  const auto parsed = parseFleetCommand(GetParam().command, GetParam().payload, false, kNow);
  // This has to stop the test on failure, because std::get on the other alternative throws. The
  // refusal in the message is read only when the assertion fails, so an accepted command never
  // reaches that std::get.
  ASSERT_TRUE(std::holds_alternative<FleetCommand>(parsed))
      << refusalReason(std::get<RefusedCommand>(parsed).refusal).toStdString();
  EXPECT_EQ(std::get<FleetCommand>(parsed), GetParam().expected);
}

// The times sit 59 seconds either side of kNow: 1764999941000 is kNow - 59'000 and 1765000059000
// is kNow + 59'000, both accepted. Apartment 107 keeps its number as the lamp, while section 2
// with floor 16 becomes 2016, that is 2 * 1000 + 16. Commands that name no lamp carry 0. The
// screenshot row puts sent_at before id to show that field order does not matter.
INSTANTIATE_TEST_SUITE_P(
    Commands, FleetCommandAcceptedTest,
    ::testing::Values(
        AcceptedCase{"an_apartment", "light", R"({"id":"a1","sent_at":1765000000000,"apartment":107})",
                     {"a1", kNow, FleetCommand::Kind::light, 107}},
        AcceptedCase{"a_floor_of_the_second_section", "light",
                     R"({"id":"B_2-x","sent_at":1764999941000,"section":2,"floor":16})",
                     {"B_2-x", kNow - 59'000, FleetCommand::Kind::light, 2016}},
        AcceptedCase{"all_off", "all-off", R"({"id":"c","sent_at":1765000059000})",
                     {"c", kNow + 59'000, FleetCommand::Kind::allOff, 0}},
        AcceptedCase{"screenshot", "screenshot", R"({"sent_at":1765000000000,"id":"s"})",
                     {"s", kNow, FleetCommand::Kind::screenshot, 0}},
        AcceptedCase{"health", "health", R"({"id":"h","sent_at":1765000000000})",
                     {"h", kNow, FleetCommand::Kind::health, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// One command that must be refused. The payload is a std::string here because two rows build
// theirs at run time, one with an id of 65 letters and one of 4097 bytes.
struct RefusedCase {
  const char* name;
  const char* command;
  std::string payload;
  bool retained;
  FleetRefusal refusal;
  const char* id;  // as the result names it
};

class FleetCommandRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// Checks the reason's text and the id together, since a refusal is reported under the id the
// sender gave, or under an empty one when no usable id was read.
TEST_P(FleetCommandRefusedTest, IsRefusedWithItsReason) {
  const RefusedCase& c = GetParam();
  const auto parsed = parseFleetCommand(c.command, QByteArray::fromStdString(c.payload), c.retained, kNow);
  // An accepted command must end the test here, as the std::get below would throw.
  ASSERT_TRUE(std::holds_alternative<RefusedCommand>(parsed)) << "accepted";
  const RefusedCommand& refused = std::get<RefusedCommand>(parsed);
  EXPECT_EQ(refusalReason(refused.refusal), refusalReason(c.refusal));
  EXPECT_EQ(refused.id, c.id);
}

// Builds a JSON object of exactly `size` bytes. The opening text takes 43 bytes and the closing
// quote and brace take 2, so `size` must be at least 45 or the resize would cut into the fields.
// For 4097, 4052 letters x fill the gap.
std::string padded(std::size_t size) {
  std::string payload = R"({"id":"big","sent_at":1765000000000,"pad":")";
  payload.resize(size - 2, 'x');
  return payload + "\"}";
}

// Each row breaks one rule. The time rows lie 60'001 ms before and after kNow, just past a minute.
// Malformed rows name the id "a" when another field is at fault, and no id when the payload is not
// an object or the id itself is missing or unusable. The oversized payload also names none,
// although it holds the id "big".
INSTANTIATE_TEST_SUITE_P(
    Commands, FleetCommandRefusedTest,
    ::testing::Values(
        RefusedCase{"older_than_a_minute", "light", R"({"id":"a","sent_at":1764999939999,"apartment":7})", false,
                    FleetRefusal::stale, "a"},
        RefusedCase{"ahead_of_the_clock", "all-off", R"({"id":"a","sent_at":1765000060001})", false,
                    FleetRefusal::stale, "a"},
        RefusedCase{"kept_by_the_broker", "light", R"({"id":"a","sent_at":1765000000000,"apartment":7})", true,
                    FleetRefusal::retained, "a"},
        RefusedCase{"not_json", "light", "light 107", false, FleetRefusal::malformed, ""},
        RefusedCase{"not_an_object", "all-off", R"(["a",1765000000000])", false, FleetRefusal::malformed, ""},
        RefusedCase{"no_id", "all-off", R"({"sent_at":1765000000000})", false, FleetRefusal::malformed, ""},
        RefusedCase{"an_id_that_would_break_a_topic", "all-off", R"({"id":"a/#","sent_at":1765000000000})", false,
                    FleetRefusal::malformed, ""},
        RefusedCase{"an_id_too_long", "all-off",
                    R"({"id":")" + std::string(65, 'a') + R"(","sent_at":1765000000000})", false,
                    FleetRefusal::malformed, ""},
        RefusedCase{"sent_at_as_text", "all-off", R"({"id":"a","sent_at":"1765000000000"})", false,
                    FleetRefusal::malformed, "a"},
        RefusedCase{"more_than_4_kb", "all-off", padded(4097), false, FleetRefusal::malformed, ""},
        RefusedCase{"an_apartment_as_text", "light", R"({"id":"a","sent_at":1765000000000,"apartment":"107"})", false,
                    FleetRefusal::malformed, "a"},
        RefusedCase{"both_forms", "light", R"({"id":"a","sent_at":1765000000000,"apartment":7,"section":1,"floor":3})",
                    false, FleetRefusal::malformed, "a"},
        RefusedCase{"a_floor_without_its_section", "light", R"({"id":"a","sent_at":1765000000000,"floor":3})", false,
                    FleetRefusal::malformed, "a"},
        RefusedCase{"a_field_of_no_command", "all-off", R"({"id":"a","sent_at":1765000000000,"apartment":7})", false,
                    FleetRefusal::malformed, "a"},
        RefusedCase{"unknown", "reboot", R"({"id":"a","sent_at":1765000000000})", false,
                    FleetRefusal::unknownCommand, "a"},
        RefusedCase{"apartment_0", "light", R"({"id":"a","sent_at":1765000000000,"apartment":0})", false,
                    FleetRefusal::noSuchLamp, "a"},
        RefusedCase{"apartment_999_is_every_lamp", "light", R"({"id":"a","sent_at":1765000000000,"apartment":999})",
                    false, FleetRefusal::noSuchLamp, "a"},
        RefusedCase{"section_3", "light", R"({"id":"a","sent_at":1765000000000,"section":3,"floor":5})", false,
                    FleetRefusal::noSuchLamp, "a"},
        RefusedCase{"a_floor_without_a_lamp", "light", R"({"id":"a","sent_at":1765000000000,"section":1,"floor":1})",
                    false, FleetRefusal::noSuchLamp, "a"},
        RefusedCase{"above_the_top_floor", "light", R"({"id":"a","sent_at":1765000000000,"section":2,"floor":17})",
                    false, FleetRefusal::noSuchLamp, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
