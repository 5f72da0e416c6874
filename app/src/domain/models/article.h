#pragma once

// An apartment's article: parts separated by "-", such as "A-2-15", whose
// second part is the house part and whose third part the apartment's number
// (the lamp that lights it on the scale model).

#include <QString>

#include <cstdint>
#include <string>

namespace tovak {

// The house part: the second part of the article with the white space at
// both ends removed. Fewer than two parts raise IndexError.
QString getNumberHome(const QString& article);

// The apartment's number: the third part as a decimal integer. Fewer than
// three parts raise IndexError, a part that is no decimal integer
// JsonFormatError; `place` says where the article was read, for those texts.
std::int64_t apartmentNumber(const QString& article, const std::string& place);

}  // namespace tovak
