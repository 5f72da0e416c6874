#pragma once

// The apartment card's texts, built from the apartment's record.

#include "src/domain/models/flat_new_info.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tovak::apartment_card {

// "Студия" for a studio, else "1-комнатная" to "4-комнатная"; other room
// counts give empty text.
QString roomTitle(bool studio, std::int64_t room);
// The shortest decimal text that reads back as the same number, ".0" after a
// whole one, then " м²": 40 -> "40.0 м²", 38.75 -> "38.75 м²".
QString areaText(double area);
// "5 из 16".
QString floorText(const QString& floor, std::int64_t maxFloor);
// Plain digits: 250000 -> "250000 ₽".
QString pricePerMetreText(std::int64_t actualPpm);
// Digits grouped by threes from the right with spaces: 1000000 -> "1 000 000 ₽".
QString totalPriceText(std::int64_t actualPrice);
// Whether the card names the comfort class ("Комфорт-класс"); the business
// class gets no label here.
bool isComfortClass(const QString& realtyClass);
// The labels of the true feature flags, in the card's fixed order.
QStringList featureLabels(const FlatNewInfo& flat);

}  // namespace tovak::apartment_card
