#pragma once

#include <QString>

#include <stdexcept>

namespace tovak {

// A failure of libmpv or of opening it.
class MpvError : public std::runtime_error {
 public:
  // `what` followed by libmpv's own text for `code` (libmpv must be open).
  MpvError(const QString& what, int code);
  // A failure that has no libmpv code, such as the library not opening.
  explicit MpvError(const QString& text);
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace tovak
