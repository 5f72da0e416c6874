/*
 * Makes an apartment's web address from the template in the APARTMENT_LINK setting. Parsing cuts
 * the template into pieces, each either literal text or a placeholder, or returns the reason why
 * it cannot be used, which fromEnv logs before giving no link. For an apartment, addressFor joins
 * the pieces and fills in the record's values, giving nothing if one is missing. offeredAddress
 * does the same and also logs the gap, once for each apartment.
 */
#include "services/apartment_link/apartment_link.h"

#include "env/env.h"
#include "log/log.h"

#include <QUrl>

#include <array>

namespace tovak {
namespace {

// The placeholders parse recognizes. A new enumerator must be added here as well as in valueOf and
// nameOf, or templates using it are refused as unknown.
constexpr std::array kPlaceholders{ApartmentLink::Placeholder::Id, ApartmentLink::Placeholder::Slug,
                                   ApartmentLink::Placeholder::ProjectSlug, ApartmentLink::Placeholder::Article,
                                   ApartmentLink::Placeholder::Number};

// A text the record holds for a null or a missing key.
bool missingText(const QString& text) { return text.isEmpty() || text == QLatin1String("null"); }

std::optional<QString> valueOf(ApartmentLink::Placeholder placeholder, const FlatNewInfo& flat) {
  const auto number = [](std::int64_t value) -> std::optional<QString> {
    // Ids and numbers start at 1 here: zero and below count as missing.
    if (value <= 0) return std::nullopt;
    return QString::number(value);
  };
  const auto text = [](const QString& value) -> std::optional<QString> {
    if (missingText(value)) return std::nullopt;
    return value;
  };
  switch (placeholder) {
    case ApartmentLink::Placeholder::Id: return number(flat.id);
    case ApartmentLink::Placeholder::Slug: return text(flat.project_group.slug);
    case ApartmentLink::Placeholder::ProjectSlug: return text(flat.project_slug);
    case ApartmentLink::Placeholder::Article: return text(flat.article);
    case ApartmentLink::Placeholder::Number: return number(flat.number);
  }
  return std::nullopt;
}

// Every byte but the unreserved ones (letters, digits, - . _ ~) encoded, in
// UTF-8: one path segment before the `?` (a slash in it too), one query value
// after it (a space as %20, and & = # + ? that would end it).
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

}  // namespace

QString ApartmentLink::nameOf(Placeholder placeholder) {
  switch (placeholder) {
    case Placeholder::Id: return QStringLiteral("id");
    case Placeholder::Slug: return QStringLiteral("slug");
    case Placeholder::ProjectSlug: return QStringLiteral("project_slug");
    case Placeholder::Article: return QStringLiteral("article");
    case Placeholder::Number: return QStringLiteral("number");
  }
  return {};
}

// The part flat/{id}?n={number} becomes four pieces: the text flat/, Id, the text ?n=, and Number.
// Positions in the error texts count from 0.
std::variant<ApartmentLink, QString> ApartmentLink::parse(const QString& text) {
  ApartmentLink link;
  QString literal;
  const auto flush = [&] {
    // Empty text makes no piece, so {id}{slug} gives just two.
    if (!literal.isEmpty()) link.pieces_.push_back({literal, std::nullopt});
    literal.clear();
  };
  for (qsizetype at = 0; at < text.size(); ++at) {
    const QChar c = text[at];
    // Only a stray brace gets here, as the one that closes a placeholder is skipped by setting at
    // to close.
    if (c == QLatin1Char('}')) return QStringLiteral("a \"}\" without its \"{\" at %1").arg(at);
    if (c != QLatin1Char('{')) {
      literal += c;
      continue;
    }
    const qsizetype close = text.indexOf(QLatin1Char('}'), at + 1);
    const qsizetype nextOpen = text.indexOf(QLatin1Char('{'), at + 1);
    // In {a{id} the second opening brace, at 2, comes before the closing one, at 5, so the error
    // names the first brace, at 0.
    if (close < 0 || (nextOpen >= 0 && nextOpen < close)) return QStringLiteral("a \"{\" without its \"}\" at %1").arg(at);
    // The name must match exactly: {ID}, { id } and {} are all refused as unknown.
    const QString name = text.mid(at + 1, close - at - 1);
    std::optional<Placeholder> known;
    for (const Placeholder placeholder : kPlaceholders)
      if (nameOf(placeholder) == name) known = placeholder;
    if (!known) return QStringLiteral("an unknown placeholder {%1}").arg(name);
    flush();
    link.pieces_.push_back({QString(), known});
    at = close;
  }
  flush();
  // The address with every placeholder standing for a plain value.
  QString sample;
  // The x also shows up placeholders in places that cannot take plain text: as a port it makes the
  // address invalid, and as the scheme it fails the http test.
  for (const Piece& piece : link.pieces_) sample += piece.placeholder ? QStringLiteral("x") : piece.literal;
  const QUrl url(sample, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
      url.host().isEmpty())
    return QStringLiteral("not an absolute http or https address");
  return link;
}

// Stops at the first placeholder without a value and names only that one. The caller may pass null
// for missing; on success it is left untouched.
std::optional<QString> ApartmentLink::addressFor(const FlatNewInfo& flat, QString* missing) const {
  QString address;
  for (const Piece& piece : pieces_) {
    if (!piece.placeholder) {
      address += piece.literal;
      continue;
    }
    const std::optional<QString> value = valueOf(*piece.placeholder, flat);
    if (!value) {
      if (missing) *missing = nameOf(*piece.placeholder);
      return std::nullopt;
    }
    // Only the value is encoded, the template's own text stays as typed: an article A/1 b is added
    // as A%2F1%20b.
    address += encoded(*value);
  }
  return address;
}

}  // namespace tovak

namespace tovak {

std::shared_ptr<ApartmentLink> ApartmentLink::fromEnv() {
  const QString text = Env::instance().get(QStringLiteral("APARTMENT_LINK"));
  // An empty setting turns the link off without a log line, unlike one that fails to parse.
  if (text.isEmpty()) return nullptr;
  std::variant<ApartmentLink, QString> parsed = parse(text);
  if (const QString* why = std::get_if<QString>(&parsed)) {
    logFailure(lcApp(), QStringLiteral("APARTMENT_LINK \"%1\": %2; no apartment card shows a code").arg(text, *why));
    return nullptr;
  }
  return std::make_shared<ApartmentLink>(std::get<ApartmentLink>(std::move(parsed)));
}

std::optional<QString> ApartmentLink::offeredAddress(const FlatNewInfo& flat) {
  QString missing;
  std::optional<QString> address = addressFor(flat, &missing);
  // The id is recorded only when the address is missing, and insert reports true only the first
  // time, so showing the same card again adds no further log line while this object lives.
  if (!address && reportedMissing_.insert(flat.id).second)
    logFailure(lcApp(), QStringLiteral("APARTMENT_LINK: apartment %1 has no %2; its card shows no code")
                            .arg(flat.id)
                            .arg(missing));
  return address;
}

}  // namespace tovak
