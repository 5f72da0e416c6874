// The apartment card's texts: titles, area, floor, both prices (only the
// total grouped), the comfort label and the features in their fixed order.

#include "src/presintation/shared/apartment_card_texts.h"

#include "support/samples.h"

#include <gtest/gtest.h>

namespace tovak::apartment_card {
namespace {

TEST(ApartmentCardTexts, TotalPriceIsGroupedByThreesAndThePricePerMetreIsNot) {
  // The totals stand on both sides of each change in grouping: 999 has no gap, 1000 gets the
  // first, 1000000 the second.
  const std::pair<std::int64_t, const char*> totals[] = {
      {0, "0 ₽"},          {999, "999 ₽"},          {1000, "1 000 ₽"},
      {99999, "99 999 ₽"}, {1000000, "1 000 000 ₽"}, {27621000, "27 621 000 ₽"}};
  for (const auto& [price, text] : totals) EXPECT_EQ(totalPriceText(price), QString::fromUtf8(text)) << price;
  // The same size of number that is grouped as a total stays in one piece here.
  EXPECT_EQ(pricePerMetreText(250000), QStringLiteral("250000 ₽"));
  EXPECT_EQ(pricePerMetreText(999), QStringLiteral("999 ₽"));
}

TEST(ApartmentCardTexts, AreaIsTheShortestTextWithPointZeroAfterAWholeNumber) {
  // 0.1 + 0.2 is not exactly 0.3 as a double, and the shortest text that reads back as the same
  // value has seventeen decimals. The row would fail if the area were rounded to a fixed number of
  // places; 40 shows the ".0" added to a whole number.
  const std::pair<double, const char*> areas[] = {
      {40, "40.0 м²"}, {38.75, "38.75 м²"}, {38.5, "38.5 м²"}, {54.2, "54.2 м²"}, {0.1 + 0.2, "0.30000000000000004 м²"}};
  for (const auto& [area, text] : areas) EXPECT_EQ(areaText(area), QString::fromUtf8(text)) << area;
}

TEST(ApartmentCardTexts, RoomTitles) {
  struct Case {
    bool studio;
    std::int64_t room;
    const char* title;
  };
  // The studio flag wins over the room count: a studio with 1 room is not called one-room. Without
  // the flag only 1 to 4 have a title, and 0 or 5 gives an empty text.
  const Case cases[] = {{true, 1, "Студия"},       {true, 0, "Студия"},       {false, 1, "1-комнатная"},
                        {false, 2, "2-комнатная"}, {false, 3, "3-комнатная"}, {false, 4, "4-комнатная"},
                        {false, 5, ""},            {false, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(roomTitle(c.studio, c.room), QString::fromUtf8(c.title)) << c.studio << c.room;
}

TEST(ApartmentCardTexts, FloorOfFloors) { EXPECT_EQ(floorText("5", 16), QStringLiteral("5 из 16")); }

TEST(ApartmentCardTexts, OnlyTheComfortClassIsNamed) {
  // The match is exact, capitals included.
  EXPECT_TRUE(isComfortClass("comfort"));
  EXPECT_FALSE(isComfortClass("business"));
  EXPECT_FALSE(isComfortClass("Comfort"));
  EXPECT_FALSE(isComfortClass(""));
}

TEST(ApartmentCardTexts, FeaturesInTableOrderOnlyTheTrueOnes) {
  // Starts from a whole sample record, so only the flags vary between the checks. Their order here
  // is that of the labels expected below.
  nlohmann::json json = test::sample("flat.json");
  const char* flags[] = {"has_balcony", "has_terrace",      "design",          "whitebox",
                         "two_bathrooms", "two_windows_room", "bathroom_window", "has_dressing_room"};
  for (const char* flag : flags) json[flag] = true;
  EXPECT_EQ(featureLabels(FlatNewInfo::fromJson(json)),
            (QStringList{"Наличие балкона/лоджии", "Наличие террасы", "Мебель и техника", "White box",
                         "Две ванные комнаты", "Комната с двумя окнами", "Окно в ванной", "Наличие гардеробной"}));
  for (const char* flag : flags) json[flag] = false;
  EXPECT_TRUE(featureLabels(FlatNewInfo::fromJson(json)).isEmpty());
  // Set in the reverse of the order in which the labels must appear.
  json["has_dressing_room"] = true;
  json["design"] = true;
  EXPECT_EQ(featureLabels(FlatNewInfo::fromJson(json)), (QStringList{"Мебель и техника", "Наличие гардеробной"}));
}

}  // namespace
}  // namespace tovak::apartment_card
