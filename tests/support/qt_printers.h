#pragma once

// Qt's texts as GoogleTest prints them in a failure: the text, not its bytes.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '[';
  for (qsizetype at = 0; at < texts.size(); ++at) *out << (at ? ", " : "") << '"' << texts[at].toStdString() << '"';
  *out << ']';
}
