/*
 * Builds the about page's paragraph once, in the constructor, from fixed text and a district name
 * read from the asset bundle. For QML, create() reads the file first and hands the name on; the
 * text is not rebuilt later, which is what lets the property be CONSTANT.
 */
#include "about_project_text.h"

#include "log/log.h"
#include "services/asset_bundle.h"

#include <QFile>

namespace tovak {

AboutProjectText::AboutProjectText(QString districtName, QObject* parent)
    : QObject(parent), paragraph_(paragraph(districtName)) {}

// The QML engine takes ownership of the singleton returned here, so it gets no parent.
AboutProjectText* AboutProjectText::create(QQmlEngine*, QJSEngine*) { return new AboutProjectText(districtName()); }

QString AboutProjectText::paragraph(const QString& districtName) {
  // U+2014 em dash, U+00AB/U+00BB guillemets, U+00A0 no-break spaces: one
  // keeps "сталинской застройкой" on one line, one closes the paragraph.
  static const QString before = QStringLiteral(
      u"\u00ABДом на Товак\u00BB \u2014 проект бизнес-класса, возводится в престижном районе \u00AB");
  static const QString after = QStringLiteral(
      u"\u00BB с исторической сталинской\u00A0застройкой и статусными жилыми комплексами, достойно продолжая "
      u"градостроительную традицию этой части столицы и обладая при этом неповторимым обликом. Сложившаяся "
      u"инфраструктура района включает крупные торгово-развлекательные центры, спортивные комплексы, стадионы, "
      u"медицинские и бизнес-центры.\u00A0");
  return before + districtName + after;
}

QString AboutProjectText::districtName() {
  QFile file(AssetBundle::path(QLatin1String(kDistrictNameAsset)));
  // A failed read does not stop the page: the paragraph is still built, with nothing between the
  // guillemets.
  if (!file.open(QIODevice::ReadOnly)) {
    logFailure(lcApp(), QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    return {};
  }
  QString name = QString::fromUtf8(file.readAll());
  // The line feed goes first so that a CRLF ending loses both characters: "X\r\n" becomes "X\r",
  // then "X". Just one line break is cut, so "X\n\n" keeps its first.
  if (name.endsWith(QLatin1Char('\n'))) name.chop(1);
  if (name.endsWith(QLatin1Char('\r'))) name.chop(1);
  return name;
}

}  // namespace tovak
