/*
 * Builds the argument records that travel with a route and gives each of them two forms: one line
 * of text, and the map of named values for the page. Optional keys are printed in the text but
 * left out of the map, so a page never sees them.
 */
#include "routers/route_args.h"

namespace tovak {
namespace {

QString keyText(const std::optional<QString>& key) { return key ? *key : QStringLiteral("null"); }

}  // namespace

// The key is the last parameter, so that callers can leave it out, but the first field, and fields
// are initialized in the order of their declaration. Inside the parentheses a name means the
// parameter, not the field.
SelectFlatRouteArgs::SelectFlatRouteArgs(Sections sections, QString idFloor, std::int64_t numberFlat,
                                         std::int64_t flatCount, std::optional<QString> key)
    : key(std::move(key)),
      sections(sections),
      idFloor(std::move(idFloor)),
      numberFlat(numberFlat),
      flatCount(flatCount) {}

QString SelectFlatRouteArgs::toString() const {
  // The qualified tovak::toString is needed: inside this class the plain name finds the member
  // function, which takes no argument.
  return QStringLiteral("SelectFlatRouteArgs{key: ") + keyText(key) + QStringLiteral(", sections: ") +
         tovak::toString(sections) + QStringLiteral(", idFloor: ") + idFloor + QStringLiteral(", numberFlat: ") +
         QString::number(numberFlat) + QStringLiteral(", flatCount: ") + QString::number(flatCount) +
         QLatin1Char('}');
}

// The numbers are wrapped as qint64 explicitly, because std::int64_t can be long, for which
// QVariant has no constructor of its own.
QVariantMap SelectFlatRouteArgs::toPageProperties() const {
  // The page takes the section as its Sections enumerator (First 0, Second 1).
  return {{QStringLiteral("sections"), static_cast<int>(sections)},
          {QStringLiteral("idFloor"), idFloor},
          {QStringLiteral("numberFlat"), QVariant::fromValue<qint64>(numberFlat)},
          {QStringLiteral("flatCount"), QVariant::fromValue<qint64>(flatCount)}};
}

ApartmentInfoRouteArgs::ApartmentInfoRouteArgs(QString flatId, std::optional<QString> key)
    : key(std::move(key)), flatId(std::move(flatId)) {}

QString ApartmentInfoRouteArgs::toString() const {
  // Without a key and with flatId 12 this gives ApartmentInfoRouteArgs{key: null, flatId: 12}.
  return QStringLiteral("ApartmentInfoRouteArgs{key: ") + keyText(key) + QStringLiteral(", flatId: ") + flatId +
         QLatin1Char('}');
}

QVariantMap ApartmentInfoRouteArgs::toPageProperties() const { return {{QStringLiteral("flatId"), flatId}}; }

CarouselRouteArgs::CarouselRouteArgs(QString title, QStringList images, QString series, std::optional<QString> key)
    : key(std::move(key)), title(std::move(title)), images(std::move(images)), series(std::move(series)) {}

QString CarouselRouteArgs::toString() const {
  // The pictures a.png and b.png print as [a.png, b.png], an empty list as [].
  return QStringLiteral("CarouselRouteArgs{key: ") + keyText(key) + QStringLiteral(", title: ") + title +
         QStringLiteral(", images: [") + images.join(QStringLiteral(", ")) + QStringLiteral("], series: ") + series +
         QStringLiteral("}");
}

QVariantMap CarouselRouteArgs::toPageProperties() const {
  return {{QStringLiteral("title"), title}, {QStringLiteral("images"), images}, {QStringLiteral("series"), series}};
}

}  // namespace tovak
