#include "svg/svg_picture.h"

#include <QPainter>

#include <pugixml.hpp>

#include <cstring>

namespace tovak {
namespace {

bool endsWith(const char* text, const char* suffix) {
  const std::size_t length = std::strlen(text);
  const std::size_t suffixLength = std::strlen(suffix);
  return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

bool isEmbedded(const char* address) {
  while (*address == ' ' || *address == '\t' || *address == '\r' || *address == '\n') ++address;
  return qstrnicmp(address, "data:", 5) == 0;
}

struct Writer final : pugi::xml_writer {
  QByteArray out;
  void write(const void* data, std::size_t size) override {
    out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
  }
};

}  // namespace

// QtSvg draws an image element's picture from any file of this machine that
// its address names; a plan comes from the network and must not reach the
// kiosk's files. Pictures embedded as data: addresses stay. A text the XML
// parser refuses is not handed to the renderer at all.
QByteArray SvgPicture::withoutOutsidePictures(const QByteArray& svg) {
  pugi::xml_document document;
  const unsigned options = pugi::parse_full | pugi::parse_ws_pcdata;
  if (!document.load_buffer(svg.constData(), static_cast<std::size_t>(svg.size()), options, pugi::encoding_utf8))
    return {};
  bool changed = false;
  struct Walker final : pugi::xml_tree_walker {
    bool* changed;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_element || !(std::strcmp(node.name(), "image") == 0 || endsWith(node.name(), ":image")))
        return true;
      for (pugi::xml_attribute attribute = node.first_attribute(); attribute;) {
        pugi::xml_attribute next = attribute.next_attribute();
        if (endsWith(attribute.name(), "href") && !isEmbedded(attribute.value())) {
          node.remove_attribute(attribute);
          *changed = true;
        }
        attribute = next;
      }
      return true;
    }
  } walker;
  walker.changed = &changed;
  document.traverse(walker);
  if (!changed) return svg;
  Writer writer;
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return writer.out;
}

SvgPicture::SvgPicture(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SvgPicture::setSvg(const QString& svg) {
  if (svg == svg_) return;
  svg_ = svg;
  const QByteArray drawable = svg_.isEmpty() ? QByteArray() : withoutOutsidePictures(svg_.toUtf8());
  if (drawable.isEmpty() || !renderer_.load(drawable)) renderer_.load(QByteArray());
  const QSizeF size = renderer_.isValid() ? renderer_.viewBoxF().size() : QSizeF();
  setImplicitSize(size.width(), size.height());
  update();
  Q_EMIT svgChanged();
}

QRectF SvgPicture::fitted(const QSizeF& drawing, const QRectF& box) {
  if (drawing.isEmpty() || box.isEmpty()) return {};
  const QSizeF scaled = drawing.scaled(box.size(), Qt::KeepAspectRatio);
  return {box.x() + (box.width() - scaled.width()) / 2, box.y() + (box.height() - scaled.height()) / 2,
          scaled.width(), scaled.height()};
}

void SvgPicture::paint(QPainter* painter) {
  if (!renderer_.isValid()) return;
  const QRectF target = fitted(renderer_.viewBoxF().size(), QRectF(0, 0, width(), height()));
  if (!target.isEmpty()) renderer_.render(painter, target);
}

}  // namespace tovak
