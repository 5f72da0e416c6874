/*
 * Builds two complete HTML pages as strings, one for an apartment and one for when there is none
 * to show. Both wrap their own body in page, which holds the shared head and styles; grouped and
 * area write the numbers the Russian way.
 */
#include "apartment_page.h"

#include <cstdio>

namespace tovak::demo {
namespace {

// "7 350 000": thousands apart, as the kiosk writes prices.
std::string grouped(std::int64_t value) {
  // Spaces go in from the right, so positions further left stay valid: 7350000 becomes "7350 000",
  // then "7 350 000". Values below 1000 stay as they are. A negative value is not expected.
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), " ");
  return digits;
}

// "40,1": one decimal, the Russian way.
std::string area(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string written = text;
  for (char& c : written)
    if (c == '.') c = ',';
  return written;
}

// Title and body are inserted unchanged, so callers must pass text that is already valid HTML.
std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>" +
         title +
         "</title>\n<style>body{font-family:sans-serif;margin:0 auto;max-width:40em;padding:1em;color:#0d153a}"
         "h1{font-size:1.6em;margin:.2em 0}dl{display:grid;grid-template-columns:auto 1fr;gap:.3em 1em}"
         "dt{color:#667}dd{margin:0;font-weight:600}.price{font-size:1.5em;color:#e64a19}"
         "img{width:100%;height:auto;margin-top:1em;border:1px solid #dde}</style>\n</head>\n<body>\n" +
         body + "</body>\n</html>\n";
}

}  // namespace

// Shows the price after discount. The plan's address has no host, so the phone loads it from the
// server that sent the page.
std::string apartmentPage(const Apartment& apartment) {
  const std::string number = std::to_string(apartment.number);
  return page("Квартира № " + number + " — " + kProjectTitle,
              "<p>" + std::string(kProjectTitle) + ", секция " + std::to_string(apartment.sectionDigit) +
                  "</p>\n<h1>Квартира № " + number + "</h1>\n<dl>\n<dt>Комнаты</dt><dd>" + roomName(apartment) +
                  "</dd>\n<dt>Площадь</dt><dd>" + area(apartment.area) + " м²</dd>\n<dt>Этаж</dt><dd>" +
                  std::to_string(apartment.floor) + " из " + std::to_string(kTotalFloors) +
                  "</dd>\n<dt>Стоимость</dt><dd class=\"price\">" + grouped(apartment.actualPrice) +
                  " ₽</dd>\n</dl>\n<img src=\"/plans/" + std::to_string(apartment.id) +
                  ".svg\" alt=\"Планировка квартиры № " + number + "\"/>\n");
}

std::string apartmentGonePage() {
  // The title is made a std::string first so that the pieces can be joined with +.
  return page("Квартира не найдена — " + std::string(kProjectTitle),
              "<h1>Квартира не найдена</h1>\n<p>Эта квартира уже продана или снята с продажи. "
              "Спросите в офисе продаж о похожих.</p>\n");
}

}  // namespace tovak::demo
