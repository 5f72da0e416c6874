#pragma once

// A QR code of a text, as a phone's camera reads it from the kiosk's screen:
// error correction level M, a quiet zone of four modules around it, dark
// modules on a light ground, every module a square of whole pixels.

#include <QImage>
#include <QString>

namespace tovak::qr_code {

inline constexpr int kQuietModules = 4;

// The code for a square of `side` pixels: each module as many whole pixels
// as fit with the quiet zone; null when the text cannot be encoded or the
// code does not fit at one pixel a module. Safe on any thread.
QImage picture(const QString& text, int side);

}  // namespace tovak::qr_code
