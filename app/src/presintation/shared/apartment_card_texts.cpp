/*
 * Turns an apartment's values into the card's texts, each function standing alone. Numbers go
 * through QString::number(), which ignores the system locale, so decimal points, digit groups and
 * units are fixed here.
 */
#include "src/presintation/shared/apartment_card_texts.h"

#include "src/domain/models/realty_class.h"

#include <QLocale>
#include <QRegularExpression>

namespace tovak::apartment_card {

QString roomTitle(bool studio, std::int64_t room) {
  if (studio) return QStringLiteral("Студия");
  if (room >= 1 && room <= 4) return QString::number(room) + QStringLiteral("-комнатная");
  return QString();
}

QString areaText(double area) {
  QString text = QString::number(area, 'g', QLocale::FloatingPointShortest);
  // Exponent forms, inf and nan have no point either, but ".0" after "1e+06" would no longer read
  // as a number.
  const bool whole = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
                     !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan"));
  if (whole) text += QStringLiteral(".0");
  return text + QStringLiteral(" м²");
}

QString floorText(const QString& floor, std::int64_t maxFloor) {
  return floor + QStringLiteral(" из ") + QString::number(maxFloor);
}

QString pricePerMetreText(std::int64_t actualPpm) { return QString::number(actualPpm) + QStringLiteral(" ₽"); }

QString totalPriceText(std::int64_t actualPrice) {
  // Matches the empty spot inside a number with a multiple of three digits to its right: 1234567
  // is split after 1 and after 4. \B keeps 123456 from getting a leading space.
  static const QRegularExpression kGroups(QStringLiteral("\\B(?=(\\d{3})+\\b)"));
  return QString::number(actualPrice).replace(kGroups, QStringLiteral(" ")) + QStringLiteral(" ₽");
}

bool isComfortClass(const QString& realtyClass) {
  const auto& texts = classValues().reverse();
  // Without a text for COMFORT the answer is false; otherwise the match is exact, including case.
  const auto comfort = texts.find(Class::COMFORT);
  return comfort != texts.end() && comfort->second == realtyClass;
}

QStringList featureLabels(const FlatNewInfo& flat) {
  // The order of the rows is the order of the labels on the card.
  const std::pair<bool, const char*> table[] = {
      {flat.has_balcony, "Наличие балкона/лоджии"},
      {flat.has_terrace, "Наличие террасы"},
      {flat.design, "Мебель и техника"},
      {flat.whitebox, "White box"},
      {flat.two_bathrooms, "Две ванные комнаты"},
      {flat.two_windows_room, "Комната с двумя окнами"},
      {flat.bathroom_window, "Окно в ванной"},
      {flat.has_dressing_room, "Наличие гардеробной"},
  };
  QStringList labels;
  for (const auto& [shown, label] : table)
    if (shown) labels << QString::fromUtf8(label);
  return labels;
}

}  // namespace tovak::apartment_card
