#pragma once

// The building's two sections as QML names them, for every screen.

#include "src/domain/models/sections.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tovak {

// The building's sections for QML, whose enumerators must be capitalised.
namespace SectionsEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Sections)

enum Value { First = static_cast<int>(Sections::first), Second = static_cast<int>(Sections::second) };
Q_ENUM_NS(Value)

inline Sections toSections(Value value) { return static_cast<Sections>(value); }
inline Value fromSections(Sections section) { return static_cast<Value>(section); }

}  // namespace SectionsEnum

}  // namespace tovak
