#include "plans.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

namespace tovak::demo {
namespace {

constexpr double kPixelsPerMetre = 40;
constexpr double kMargin = 60;

// Coordinates with at most one decimal, as editors round them.
std::string n(double value) {
  std::ostringstream text;
  const double rounded = std::round(value * 10) / 10;
  if (rounded == std::trunc(rounded))
    text << static_cast<long long>(rounded);
  else
    text << rounded;
  return text.str();
}

// "10,2 м²": the way the sales office writes areas on plans.
std::string areaLabel(double square) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(1);
  text << square;
  std::string label = text.str();
  std::replace(label.begin(), label.end(), '.', ',');
  return label + " м²";
}

const char* kStyle =
    "<style type=\"text/css\">\n"
    "\t.st0{fill:#FFFFFF;}\n"
    "\t.st1{fill:url(#Parquet);}\n"
    "\t.st2{fill:url(#Tiles);}\n"
    "\t.st3{fill:none;stroke:#3C3C3B;stroke-width:10;stroke-miterlimit:10;}\n"
    "\t.st4{fill:none;stroke:#3C3C3B;stroke-width:5;stroke-miterlimit:10;}\n"
    "\t.st5{fill:#DCEBF5;stroke:#3C3C3B;stroke-width:2;stroke-miterlimit:10;}\n"
    "\t.st6{fill:none;stroke:#9D9D9C;stroke-width:1.5;stroke-miterlimit:10;}\n"
    "\t.st7{font-family:'Inter', sans-serif;font-weight:500;font-size:16px;fill:#3C3C3B;}\n"
    "\t.st8{font-family:'Inter', sans-serif;font-size:14px;fill:#706F6F;}\n"
    "\t.st9{fill:#F2EFE9;}\n"
    "\t.st10{fill:none;stroke:#D8CFC0;stroke-width:1;stroke-miterlimit:10;}\n"
    "\t.st11{fill:#E3E3E3;}\n"
    "\t.st12{fill:#C9A96E;fill-opacity:0.35;}\n"
    "\t.st13{fill:none;stroke:#3C3C3B;stroke-width:1;stroke-miterlimit:10;}\n"
    "\t.st14{fill:#FFFFFF;stroke:#9D9D9C;stroke-width:1.5;stroke-miterlimit:10;}\n"
    "\t.st15{fill:none;stroke:#B2B2B2;stroke-width:1;stroke-miterlimit:10;}\n"
    "\t.st16{font-family:'Inter', sans-serif;font-size:11px;fill:#9D9D9C;}\n"
    "\t.st17{clip-path:url(#SVGID_2_);}\n"
    "\t.st18{fill:url(#Hatch);}\n"
    "\t.st19{fill:none;stroke:#B2B2B2;stroke-width:1;stroke-miterlimit:10;marker-start:url(#Arrow);"
    "marker-end:url(#Arrow);}\n"
    "</style>\n";

// Fill patterns, the door symbol and the dimension arrow. Editors also leave
// swatches behind that nothing uses: the first pattern is such a leftover, a
// lone picture.
const char* kPatterns =
    "<pattern  width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" id=\"Unnamed_Pattern\" viewBox=\"0 0 8 8\" "
    "style=\"overflow:visible;\"><image width=\"8\" height=\"8\" xlink:href=\"data:image/png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/PchI7wAAAABJRU5ErkJggg==\"/>"
    "</pattern>\n"
    "<defs>\n"
    "\t<pattern  width=\"24\" height=\"12\" patternUnits=\"userSpaceOnUse\" id=\"Parquet\" viewBox=\"0 0 24 12\" "
    "style=\"overflow:visible;\">\n"
    "\t\t<g>\n"
    "\t\t\t<rect class=\"st9\" width=\"24\" height=\"12\"/>\n"
    "\t\t\t<line class=\"st10\" x1=\"0\" y1=\"6\" x2=\"24\" y2=\"6\"/>\n"
    "\t\t\t<line class=\"st10\" x1=\"12\" y1=\"0\" x2=\"12\" y2=\"6\"/>\n"
    "\t\t\t<line class=\"st10\" x1=\"0\" y1=\"6\" x2=\"0\" y2=\"12\"/>\n"
    "\t\t</g>\n"
    "\t</pattern>\n"
    "\t<pattern  width=\"16\" height=\"16\" patternUnits=\"userSpaceOnUse\" id=\"Tiles\" viewBox=\"0 0 16 16\" "
    "style=\"overflow:visible;\">\n"
    "\t\t<g>\n"
    "\t\t\t<rect class=\"st0\" width=\"16\" height=\"16\"/>\n"
    "\t\t\t<polyline class=\"st10\" points=\"0,16 0,0 16,0\"/>\n"
    "\t\t</g>\n"
    "\t</pattern>\n"
    // A hatch: one stroke, turned; the pattern repeats it.
    "\t<pattern  width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" id=\"Hatch\" "
    "patternTransform=\"rotate(45)\"><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" "
    "style=\"stroke:#7F9DB4;stroke-width:2;\"/></pattern>\n"
    "\t<symbol id=\"Door\" viewBox=\"0 0 36 36\">\n"
    "\t\t<path class=\"st6\" d=\"M0,0v36c19.8,0,36-16.2,36-36\"/>\n"
    "\t\t<line class=\"st13\" x1=\"0\" y1=\"0\" x2=\"36\" y2=\"0\"/>\n"
    "\t</symbol>\n"
    "\t<marker id=\"Arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" markerHeight=\"7\" "
    "orient=\"auto-start-reverse\"><path d=\"M0,0L10,5L0,10z\" style=\"fill:#B2B2B2;\"/></marker>\n"
    "</defs>\n";

std::string header(const std::string& id, double width, double height) {
  const std::string box = "0 0 " + n(width) + " " + n(height);
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<svg version=\"1.1\" id=\"" +
         id +
         "\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" x=\"0px\" y=\"0px\"\n"
         "\t viewBox=\"" +
         box + "\" style=\"enable-background:new " + box + ";\" xml:space=\"preserve\">\n" + kStyle + kPatterns;
}

// Where something stands on the plan, for labels to keep clear of.
struct Box {
  double x, y, width, height;
  bool overlaps(const Box& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
  }
  bool inside(const Box& other) const {
    return x >= other.x && y >= other.y && x + width <= other.x + other.width && y + height <= other.y + other.height;
  }
};

// Furniture and fittings: their markup, and the boxes they cover.
struct Pieces {
  std::string svg;
  std::vector<Box> boxes;
  Pieces& operator+=(const Pieces& more) {
    svg += more.svg;
    boxes.insert(boxes.end(), more.boxes.begin(), more.boxes.end());
    return *this;
  }
};

std::string rect(const char* style, double x, double y, double width, double height) {
  return "\t<rect x=\"" + n(x) + "\" y=\"" + n(y) + "\" class=\"" + style + "\" width=\"" + n(width) + "\" height=\"" +
         n(height) + "\"/>\n";
}

std::string line(const char* style, double x1, double y1, double x2, double y2) {
  return "\t<line class=\"" + std::string(style) + "\" x1=\"" + n(x1) + "\" y1=\"" + n(y1) + "\" x2=\"" + n(x2) +
         "\" y2=\"" + n(y2) + "\"/>\n";
}

std::string text(const char* style, double x, double y, const std::string& content) {
  return "\t<text transform=\"matrix(1 0 0 1 " + n(x) + " " + n(y) + ")\" class=\"" + style + "\">" + content +
         "</text>\n";
}

// A room's name and area in two lines, each placed on its own, as editors
// export a label of several lines.
std::string label(double x, double y, const std::string& name, const std::string& area) {
  return "\t<text class=\"st7\"><tspan x=\"" + n(x) + "\" y=\"" + n(y) + "\">" + name + "</tspan><tspan x=\"" + n(x) +
         "\" y=\"" + n(y + 22) + "\" class=\"st8\">" + area + "</tspan></text>\n";
}

std::string circle(const char* style, double cx, double cy, double r) {
  return "\t<circle class=\"" + std::string(style) + "\" cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" r=\"" + n(r) +
         "\"/>\n";
}

std::string ellipse(const char* style, double cx, double cy, double rx, double ry) {
  return "\t<ellipse class=\"" + std::string(style) + "\" cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" rx=\"" + n(rx) +
         "\" ry=\"" + n(ry) + "\"/>\n";
}

// Short diagonal strokes across the outer wall, every 6 px, as the section
// of a load-bearing wall is drawn.
std::string hatching(double left, double top, double width, double depth) {
  std::string strokes;
  for (double x = left; x < left + width; x += 6) {
    strokes += line("st13", x - 4, top + 4, x + 4, top - 4);
    strokes += line("st13", x - 4, top + depth + 4, x + 4, top + depth - 4);
  }
  for (double y = top + 6; y < top + depth; y += 6) {
    strokes += line("st13", left - 4, y + 4, left + 4, y - 4);
    strokes += line("st13", left + width - 4, y + 4, left + width + 4, y - 4);
  }
  return strokes;
}

// A dimension line above a span: the line with an arrow at each end, and the length in metres.
std::string dimension(double from, double to, double y) {
  std::ostringstream metres;
  metres.setf(std::ios::fixed);
  metres.precision(2);
  metres << (to - from) / kPixelsPerMetre;
  return line("st19", from, y, to, y) + "\t<text transform=\"matrix(1 0 0 1 " + n((from + to) / 2 - 12) + " " +
         n(y - 4) + ")\" class=\"st16\">" + metres.str() + "</text>\n";
}

// The furniture an editor's library would place in a zone of this name.
Pieces furniture(const std::string& name, double x, double y, double width, double depth) {
  const double m = kPixelsPerMetre;
  Pieces pieces;
  const auto piece = [&](double left, double top, double across, double down) {
    pieces.svg += rect("st14", left, top, across, down);
    pieces.boxes.push_back({left, top, across, down});
  };
  const auto round = [&](double cx, double cy, double r) {
    pieces.svg += circle("st14", cx, cy, r);
    pieces.boxes.push_back({cx - r, cy - r, 2 * r, 2 * r});
  };
  const bool kitchen = name.rfind("Кухня", 0) == 0;
  const bool living = name == "Гостиная" || name == "Кухня-гостиная";
  const bool sleeping = name == "Спальня" || name == "Мастер-спальня" || name == "Комната";
  if (name == "Студия") {
    // One room for everything: the kitchen along the right wall, the bed at
    // the bottom left, the rest of the floor left free.
    const double counterX = x + width - 8 - 0.6 * m;
    piece(counterX, y + 8, 0.6 * m, std::min(depth - 16, 2.4 * m));
    for (int burner = 0; burner < 4; ++burner)
      round(counterX + 0.17 * m + (burner / 2) * 0.26 * m, y + 8 + 0.2 * m + (burner % 2) * 0.25 * m, 0.08 * m);
    piece(counterX + 0.1 * m, y + 8 + 1.2 * m, 0.4 * m, 0.5 * m);
    const double bedX = x + 0.8 * m;
    const double bedY = y + depth - 2.0 * m - 10;
    piece(bedX, bedY, 1.6 * m, 2.0 * m);
    piece(bedX + 0.1 * m, bedY + 0.1 * m, 0.65 * m, 0.4 * m);
    piece(bedX + 0.85 * m, bedY + 0.1 * m, 0.65 * m, 0.4 * m);
    piece(bedX - 0.55 * m, bedY, 0.45 * m, 0.4 * m);
    piece(bedX + 1.7 * m, bedY, 0.45 * m, 0.4 * m);
    return pieces;
  }
  if (kitchen) {
    piece(x + 8, y + 8, std::min(width - 16, 2.4 * m), 0.6 * m);
    for (int burner = 0; burner < 4; ++burner)
      round(x + 8 + 0.2 * m + (burner % 2) * 0.25 * m, y + 8 + 0.17 * m + (burner / 2) * 0.26 * m, 0.08 * m);
    piece(x + 8 + 1.2 * m, y + 14, 0.5 * m, 0.4 * m);
  }
  if (living) {
    const double sofaX = x + width - 2.4 * m - 10;
    piece(sofaX, y + depth - 1.0 * m - 10, 2.2 * m, 0.9 * m);
    piece(sofaX + 0.1 * m, y + depth - 0.9 * m - 10, 2.0 * m, 0.6 * m);
  }
  // A dining table where the room is wide enough to walk round it.
  if (living && width >= 3.6 * m) {
    round(x + width / 2, y + depth / 2 + 0.3 * m, 0.45 * m);
    for (int chair = 0; chair < 4; ++chair) {
      const double angle = chair * 1.5707963;
      piece(x + width / 2 + std::cos(angle) * 0.7 * m - 0.2 * m, y + depth / 2 + 0.3 * m + std::sin(angle) * 0.7 * m - 0.2 * m,
            0.4 * m, 0.4 * m);
    }
  }
  if (sleeping) {
    const double bedX = x + 0.8 * m;
    const double bedY = y + 8.0;
    piece(bedX, bedY, 1.6 * m, 2.0 * m);
    piece(bedX + 0.1 * m, bedY + 0.1 * m, 0.65 * m, 0.4 * m);
    piece(bedX + 0.85 * m, bedY + 0.1 * m, 0.65 * m, 0.4 * m);
    piece(bedX - 0.55 * m, bedY, 0.45 * m, 0.4 * m);
    piece(bedX + 1.7 * m, bedY, 0.45 * m, 0.4 * m);
    if (width > 3.4 * m) piece(x + width - 0.7 * m, y + 10, 0.6 * m, std::min(depth - 20, 1.8 * m));
  }
  return pieces;
}

// The bathroom's tiles: a grid of 30 cm, part of its floor.
std::string tiles(double x, double y, double width, double depth) {
  const double m = kPixelsPerMetre;
  std::string lines;
  for (double across = x + 0.3 * m; across < x + width; across += 0.3 * m) lines += line("st10", across, y, across, y + depth);
  for (double down = y + 0.3 * m; down < y + depth; down += 0.3 * m) lines += line("st10", x, down, x + width, down);
  return lines;
}

// The bathroom's fittings in one row along its bottom wall, leaving the rest
// of the room free: a bath where the room is wide enough, else a shower
// tray; a toilet and a basin beside it.
Pieces bathroom(double x, double y, double width, double depth) {
  const double m = kPixelsPerMetre;
  Pieces pieces;
  const auto piece = [&](double left, double top, double across, double down) {
    pieces.svg += rect("st14", left, top, across, down);
    pieces.boxes.push_back({left, top, across, down});
  };
  const auto oval = [&](double cx, double cy, double rx, double ry) {
    pieces.svg += ellipse("st14", cx, cy, rx, ry);
    pieces.boxes.push_back({cx - rx, cy - ry, 2 * rx, 2 * ry});
  };
  const double bottom = y + depth - 4;
  const bool bath = width >= 2.9 * m;
  const double tub = bath ? 1.5 * m : 0.75 * m;
  piece(x + 6, bottom - 0.75 * m, tub, 0.75 * m);
  if (bath)
    oval(x + 6 + tub / 2, bottom - 0.37 * m, tub / 2 - 6, 0.28 * m);
  else
    oval(x + 6 + tub / 2, bottom - 0.37 * m, 0.08 * m, 0.08 * m);
  const double toilet = x + 6 + tub + 4;
  piece(toilet, bottom - 0.2 * m, 0.4 * m, 0.2 * m);
  oval(toilet + 0.2 * m, bottom - 0.2 * m - 0.22 * m, 0.18 * m, 0.22 * m);
  const double basin = toilet + 0.4 * m + 4;
  piece(basin, bottom - 0.4 * m, 0.5 * m, 0.4 * m);
  oval(basin + 0.25 * m, bottom - 0.2 * m, 0.18 * m, 0.13 * m);
  return pieces;
}

constexpr double kDoorLeaf = 0.9 * kPixelsPerMetre;
std::string door(double x, double y) {
  const double leaf = kDoorLeaf;
  return "\t<use xlink:href=\"#Door\" width=\"" + n(leaf) + "\" height=\"" + n(leaf) + "\" x=\"" + n(x) + "\" y=\"" +
         n(y) + "\" style=\"overflow:visible;\"/>\n";
}

// Characters, not bytes, of UTF-8 text.
std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A room's label: its name (a long one broken after its hyphen) over its
// area, first baseline at (x, y), turned a quarter to read upwards in a room
// too narrow for it, as architects do.
struct LabelText {
  std::vector<std::string> name;
  std::string area;
};

struct Label {
  double x, y;
  bool upright;
};

constexpr double kNameLine = 20;
constexpr double kAreaLine = 22;

std::string labelMarkup(const Label& at, const LabelText& text) {
  const bool turned = !at.upright;
  const double x = turned ? 0 : at.x;
  const double y = turned ? 0 : at.y;
  std::string lines;
  for (std::size_t index = 0; index < text.name.size(); ++index)
    lines += "<tspan x=\"" + n(x) + "\" y=\"" + n(y + kNameLine * double(index)) + "\">" + text.name[index] + "</tspan>";
  lines += "<tspan x=\"" + n(x) + "\" y=\"" + n(y + kNameLine * double(text.name.size() - 1) + kAreaLine) +
           "\" class=\"st8\">" + text.area + "</tspan>";
  const std::string placed = turned ? " transform=\"matrix(0 -1 1 0 " + n(at.x) + " " + n(at.y) + ")\"" : "";
  return "\t<text" + placed + " class=\"st7\">" + lines + "</text>\n";
}

// The box a label covers: generous per character, as the font the kiosk
// finds may be wider than the editor's.
Box labelBox(const Label& at, const LabelText& text) {
  double along = characters(text.area) * 9.0;
  for (const std::string& line : text.name) along = std::max(along, characters(line) * 10.0);
  along += 4;
  const double across = 13 + kNameLine * double(text.name.size() - 1) + kAreaLine + 4;
  if (at.upright) return {at.x - 2, at.y - 13, along, across};
  return {at.x - 13, at.y - along + 2, across, along};
}

// The ways to write a room's label, the plainest first.
std::vector<LabelText> labelTexts(const std::string& name, const std::string& area) {
  std::vector<LabelText> texts{{{name}, area}};
  if (const auto hyphen = name.find('-'); hyphen != std::string::npos)
    texts.push_back({{name.substr(0, hyphen + 1), name.substr(hyphen + 1)}, area});
  return texts;
}

// A room's label placed nearest the room's middle where it stands inside its
// walls and clear of everything placed in the room: clear of the doors'
// swings too where there is room for it, upright and on one line when it can be.
std::string placedLabel(const Box& room, const std::string& name, const std::string& area,
                        const std::vector<Box>& taken, const std::vector<Box>& doors) {
  constexpr double kWall = 10;   // the outer wall's half and its hatching
  constexpr double kClear = 3;   // between a label and a piece of furniture
  const Box inner{room.x + kWall, room.y + kWall, room.width - 2 * kWall, room.height - 2 * kWall};
  const double middleX = room.x + room.width / 2;
  const double middleY = room.y + room.height / 2;
  std::vector<Box> furnitureAndDoors = taken;
  furnitureAndDoors.insert(furnitureAndDoors.end(), doors.begin(), doors.end());
  const std::vector<LabelText> texts = labelTexts(name, area);
  for (const std::vector<Box>* obstacles : std::initializer_list<const std::vector<Box>*>{&furnitureAndDoors, &taken})
    for (const LabelText& text : texts)
      for (const bool upright : {true, false}) {
        std::optional<Label> best;
        double nearest = 0;
        for (double y = inner.y; y <= inner.y + inner.height + 200; y += 2)
          for (double x = inner.x; x <= inner.x + inner.width + 20; x += 2) {
            const Label at{x, y, upright};
            const Box box = labelBox(at, text);
            if (!box.inside(inner)) continue;
            const Box margin{box.x - kClear, box.y - kClear, box.width + 2 * kClear, box.height + 2 * kClear};
            if (std::any_of(obstacles->begin(), obstacles->end(), [&](const Box& piece) { return margin.overlaps(piece); }))
              continue;
            const double distance = std::hypot(box.x + box.width / 2 - middleX, box.y + box.height / 2 - middleY);
            if (!best || distance < nearest) {
              best = at;
              nearest = distance;
            }
          }
        if (best) return labelMarkup(*best, text);
      }
  // No free place (a room smaller than any plan the catalogue has): its corner.
  return labelMarkup({inner.x + 2, inner.y + 14, true}, texts.front());
}

std::string group(const std::string& id, const std::string& shapes, const std::string& attributes = "") {
  return "<g id=\"" + id + "\"" + attributes + ">\n" + shapes + "</g>\n";
}

// The clip paths as an editor writes them: the furniture is cut at the
// apartment's inner walls through a class rule (.st17), the outdoor hatch at
// the balcony's edge through an attribute.
std::string clipPaths(double left, double top, double width, double depth, double outsideFrom, double outside) {
  return "<defs>\n\t<rect id=\"SVGID_1_\" x=\"" + n(left + 5) + "\" y=\"" + n(top + 5) + "\" width=\"" + n(width - 10) +
         "\" height=\"" + n(depth - 10) + "\"/>\n</defs>\n<clipPath id=\"SVGID_2_\">\n\t<use xlink:href=\"#SVGID_1_\" "
         "style=\"overflow:visible;\"/>\n</clipPath>\n<clipPath id=\"Outside\">\n\t<rect x=\"" + n(outsideFrom) +
         "\" y=\"" + n(top + depth) + "\" width=\"" + n(left + width - outsideFrom) + "\" height=\"" +
         n(std::max(outside, 1.0)) + "\"/>\n</clipPath>\n";
}

struct Zone {
  std::string name;
  double weight;
};

// The living part of the apartment from left to right.
std::vector<Zone> livingZones(const Apartment& apartment) {
  if (apartment.rooms == 0) return {{"Студия", 1.0}};
  std::vector<Zone> zones;
  zones.push_back(apartment.euro ? Zone{"Кухня-гостиная", 1.3} : Zone{"Кухня", 0.7});
  const int bedrooms = apartment.euro ? apartment.rooms - 1 : apartment.rooms;
  for (int index = 0; index < bedrooms; ++index) {
    if (!apartment.euro && apartment.rooms >= 2 && index == 0)
      zones.push_back({"Гостиная", 1.25});
    else if (apartment.masterBedroom && index == bedrooms - 1)
      zones.push_back({"Мастер-спальня", 1.15});
    else
      zones.push_back({apartment.rooms == 1 ? "Комната" : "Спальня", 1.0});
  }
  return zones;
}

}  // namespace

std::string apartmentPlan(const Apartment& apartment) {
  const double widthMetres = std::sqrt(apartment.area * 1.6);
  const double depthMetres = apartment.area / widthMetres;
  const double width = widthMetres * kPixelsPerMetre;
  const double depth = depthMetres * kPixelsPerMetre;
  const double outside = apartment.terrace ? 2.4 * kPixelsPerMetre : (apartment.balcony ? 1.2 * kPixelsPerMetre : 0);
  const double left = kMargin;
  const double top = kMargin;

  // The hall and the bathroom take a strip on the entrance side.
  const double strip = std::max(2.6, widthMetres * 0.22) * kPixelsPerMetre;
  const double hallDepth = depth - std::max(depth * 0.42, 2.4 * kPixelsPerMetre);
  const std::vector<Zone> zones = livingZones(apartment);

  std::string floors = rect("st1", left, top, strip, hallDepth) + rect("st2", left, top + hallDepth, strip, depth - hallDepth) +
                       tiles(left, top + hallDepth, strip, depth - hallDepth);
  std::string walls = rect("st3", left, top, width, depth) +
                      line("st4", left, top + hallDepth, left + strip, top + hallDepth) +
                      line("st4", left + strip, top, left + strip, top + depth);
  std::string windows;
  std::string doors;
  Pieces fittings = bathroom(left, top + hallDepth, strip, depth - hallDepth);
  std::vector<Box> swings;
  const auto placeDoor = [&](double x, double y) {
    doors += door(x, y);
    swings.push_back({x, y, kDoorLeaf, kDoorLeaf});
  };
  placeDoor(left + strip * 0.3, top + hallDepth);
  std::string dimensions = dimension(left, left + width, top - 30) + dimension(left, left + strip, top - 14);
  struct Room {
    std::string name;
    Box box;
  };
  std::vector<Room> rooms{{"Прихожая", {left, top, strip, hallDepth}},
                          {apartment.twoBathrooms ? "Санузлы" : "Санузел", {left, top + hallDepth, strip, depth - hallDepth}}};

  // Rooms in rows of at most three; the rows' outer walls are the facades.
  const std::size_t rows = (zones.size() + 2) / 3;
  const double rowDepth = depth / static_cast<double>(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t first = row * zones.size() / rows;
    const std::size_t last = (row + 1) * zones.size() / rows;
    double weights = 0;
    for (std::size_t index = first; index < last; ++index) weights += zones[index].weight;
    const double y = top + rowDepth * static_cast<double>(row);
    const bool facadeBelow = row + 1 == rows;
    if (row > 0) walls += line("st4", left + strip, y, left + width, y);
    double x = left + strip;
    for (std::size_t index = first; index < last; ++index) {
      const double zoneWidth = (width - strip) * zones[index].weight / weights;
      floors += rect("st1", x, y, zoneWidth, rowDepth);
      if (index > first) walls += line("st4", x, y, x, y + rowDepth);
      windows += rect("st5", x + zoneWidth * 0.25, facadeBelow ? y + rowDepth - 6 : y - 6, zoneWidth * 0.5, 12);
      placeDoor(x + 6, facadeBelow ? y + 8 : y + rowDepth - kDoorLeaf - 8);
      fittings += furniture(zones[index].name, x, y, zoneWidth, rowDepth);
      if (row == 0) dimensions += dimension(x, x + zoneWidth, top - 14);
      rooms.push_back({zones[index].name, {x, y, zoneWidth, rowDepth}});
      x += zoneWidth;
    }
  }
  // Labels last: each keeps clear of what the rooms hold.
  std::string labels;
  for (const Room& room : rooms)
    labels += placedLabel(room.box, room.name,
                          areaLabel(room.box.width * room.box.height / kPixelsPerMetre / kPixelsPerMetre), fittings.boxes,
                          swings);
  if (apartment.bathroomWindow) windows += rect("st5", left - 6, top + hallDepth + 20, 12, 40);

  std::string outdoor;
  if (outside > 0) {
    const double from = left + strip;
    // The hatch runs wider than the balcony; its clip path cuts it at the edge.
    outdoor = rect("st12", from, top + depth, width - strip, outside) +
              group("OutdoorHatch", rect("st18", from - outside, top + depth - outside, width, 3 * outside),
                    " clip-path=\"url(#Outside)\"") +
              text("st7", from + 14, top + depth + outside / 2 + 6, apartment.terrace ? "Терраса" : "Балкон");
  }

  std::string document =
      header("plan_" + std::to_string(apartment.id), width + 2 * kMargin, depth + outside + 2 * kMargin);
  document += clipPaths(left, top, width, depth, left + strip, outside);
  document += group("Floors", floors);
  if (!outdoor.empty()) document += group("Outdoor", outdoor);
  document += group("Furniture", fittings.svg, " class=\"st17\"");
  document += group("Walls", walls);
  document += group("Hatching", hatching(left, top, width, depth));
  document += group("Windows", windows);
  document += group("Doors", doors);
  document += group("Dimensions", dimensions);
  document += group("Labels", labels);
  document += "</svg>\n";
  return document;
}

std::string floorPlan(const Catalogue& catalogue, const Floor& floor) {
  constexpr double kWidth = 1600;
  constexpr double kHeight = 1000;
  std::vector<const Apartment*> onFloor;
  for (const Apartment& apartment : catalogue.apartments())
    if (apartment.section == floor.section && apartment.floor == floor.number) onFloor.push_back(&apartment);

  std::string rooms;
  std::string walls = rect("st3", 80, 120, kWidth - 160, kHeight - 240);
  std::string labels =
      text("st7", 80, 80, "Секция " + std::to_string(floor.sectionDigit) + ", этаж " + std::to_string(floor.number));
  if (onFloor.empty()) {
    rooms = rect("st2", 80, 120, 480, kHeight - 240) + rect("st1", 560, 120, kWidth - 640, kHeight - 240);
    walls += line("st4", 560, 120, 560, kHeight - 120);
    labels += text("st7", 110, 200, "Вестибюль") + text("st7", 590, 200, "Коммерческие помещения");
  } else {
    // Two rows of apartments along a corridor, widths following the areas.
    const std::size_t topRow = (onFloor.size() + 1) / 2;
    const double rowDepth = (kHeight - 240 - 120) / 2;
    for (int row = 0; row < 2; ++row) {
      const std::size_t from = row == 0 ? 0 : topRow;
      const std::size_t to = row == 0 ? topRow : onFloor.size();
      double total = 0;
      for (std::size_t index = from; index < to; ++index) total += onFloor[index]->area;
      double x = 80;
      const double y = row == 0 ? 120 : 120 + rowDepth + 120;
      for (std::size_t index = from; index < to; ++index) {
        const Apartment& apartment = *onFloor[index];
        const double boxWidth = (kWidth - 160) * apartment.area / total;
        rooms += rect(apartment.sold ? "st11" : "st1", x, y, boxWidth, rowDepth);
        walls += rect("st4", x, y, boxWidth, rowDepth);
        labels += label(x + 12, y + 32, std::to_string(apartment.number), areaLabel(apartment.area));
        x += boxWidth;
      }
    }
    labels += text("st8", kWidth / 2 - 40, 120 + rowDepth + 66, "Коридор");
  }

  std::string document = header("floor_" + std::to_string(floor.id), kWidth, kHeight);
  document += group("Rooms", rooms);
  document += group("Walls", walls);
  document += group("Labels", labels);
  document += "</svg>\n";
  return document;
}

}  // namespace tovak::demo
