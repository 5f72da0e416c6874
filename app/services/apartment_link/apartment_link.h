#pragma once

// APARTMENT_LINK: the address of an apartment's public page, from a template
// whose placeholders are filled from the apartment's record: {id}, {slug}
// (the project group's), {project_slug}, {article}, {number}. Each value is
// percent-encoded for where it stands: before the `?` as one path segment (a
// slash in it encoded too), after it as a query value (a space as %20). A
// value that is null, missing or empty (a number of 0 or less) is missing,
// and an apartment missing one the template needs has no address.

#include "src/domain/models/flat_new_info.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace tovak {

class ApartmentLink {
 public:
  enum class Placeholder { Id, Slug, ProjectSlug, Article, Number };

  // The template checked: an absolute http or https address, every
  // placeholder known, every brace closed. Why not, otherwise.
  static std::variant<ApartmentLink, QString> parse(const QString& text);

  // From the `.env` key APARTMENT_LINK, checked once: absent, or a template
  // that fails the check (one log line), none, and no apartment has a code.
  static std::shared_ptr<ApartmentLink> fromEnv();

  // The apartment's address; nothing when its record lacks a value the
  // template needs, whose name goes to `missing`.
  std::optional<QString> addressFor(const FlatNewInfo& flat, QString* missing = nullptr) const;

  // The address a card offers; an apartment without one is logged once a
  // run (the ids remembered are the project's apartments: a few thousand).
  std::optional<QString> offeredAddress(const FlatNewInfo& flat);

  static QString nameOf(Placeholder placeholder);

 private:
  struct Piece {
    QString literal;                         // as written, when no placeholder
    std::optional<Placeholder> placeholder;  // filled and encoded
  };
  std::vector<Piece> pieces_;
  std::set<std::int64_t> reportedMissing_;
};

}  // namespace tovak
