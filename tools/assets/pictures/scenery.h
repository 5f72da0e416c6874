#pragma once

// The surroundings the building stands in: sky, the city behind it, the
// ground, trees and passers-by. Shared by the main picture, the gallery and
// the demo clip.

#include "support/drawing.h"

#include <QPainter>
#include <QRectF>

namespace tovak::assets {

enum class Daylight { day, evening, night };

void paintSky(QPainter& painter, const QRectF& area, Daylight light);
// Low buildings along the horizon, between `left` and `right`, standing on `ground`.
void paintSkyline(QPainter& painter, double left, double right, double ground, double tallest, Daylight light,
                  Random& random);
void paintGround(QPainter& painter, const QRectF& area, Daylight light);
void paintTree(QPainter& painter, QPointF base, double height, Daylight light, Random& random);
void paintPerson(QPainter& painter, QPointF feet, double height, QColor clothes);

}  // namespace tovak::assets
