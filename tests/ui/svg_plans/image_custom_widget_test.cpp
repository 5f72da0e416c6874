// The image element and the plan view in a real Qt Quick window (off-screen)
// against a plan server on loopback: which addresses are restyled and drawn
// as vectors, which are loaded as raster pictures, which show nothing; the
// plan fitted into its box and centred; a request for every build.

#include "qml_module.h"
#include "services/asset_bundle.h"

#include "native/build_kind.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "support/quick_items.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// A 100 × 50 plan: a rectangle of `colour` over all of it once restyled.
std::string planIn(const std::string& colour) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\"><style>\t.st0{fill:" + colour +
         ";}</style><g><rect class=\"st0\" width=\"100\" height=\"50\"/></g></svg>";
}
const std::string kPlan = planIn("#000000");

// The same in `colour`, but some tenths of a second of drawing: blurred
// shapes of the same colour over it. Fewer in a sanitized build, whose
// renderer is several times slower, so that two drawings stay well inside
// the renderer's time limit beside another test.
std::string slowPlanIn(const std::string& colour) {
  std::string shapes;
  const int count = native::kAddressSanitizer ? 20 : 60;
  for (int index = 0; index < count; ++index)
    shapes += "<rect x=\"" + std::to_string(index % 10 * 10) + "\" y=\"" + std::to_string(index / 10 * 8) +
              "\" width=\"10\" height=\"10\" fill=\"" + colour + "\" filter=\"url(#b)\"/>";
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\"><filter id=\"b\" x=\"-5\" y=\"-5\" "
         "width=\"11\" height=\"11\"><feGaussianBlur stdDeviation=\"4\"/></filter><rect width=\"100\" height=\"50\" "
         "fill=\"" + colour + "\"/>" + shapes + "</svg>";
}

std::string pngPicture() {
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

class ImageCustomWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.answer("/plan.svg", test::CannedResponse{200, kPlan, "image/svg+xml"});
    server.answer("/plan.SVG", test::CannedResponse{200, pngPicture(), "image/png"});
    server.answer("/picture.png", test::CannedResponse{200, pngPicture(), "image/png"});
    // The plans are drawn by the renderer installed beside the bundle.
    AssetBundle::initialize(qEnvironmentVariable("TOVAK_DIST_DIR") + "/data/bundle");
    installAppQmlModule(*view.engine());
    view.resize(600, 400);
  }

  // The element alone in the window, 600 × 400, with the address `path`,
  // inside a box that can hide it.
  QQuickItem* show(const QString& path, bool boxShown = true) {
    QQmlComponent component(view.engine());
    component.setData(QStringLiteral("import QtQuick\nimport Tovak\n"
                                     "Rectangle { color: \"white\"; width: 600; height: 400\n"
                                     "  property alias path: widget.path\n"
                                     "  property alias boxShown: box.visible\n"
                                     "  Item { id: box; anchors.fill: parent\n"
                                     "    ImageCustomWidget { id: widget; objectName: \"widget\"; anchors.fill: parent }\n"
                                     "  }\n"
                                     "}\n")
                          .toUtf8(),
                      QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    EXPECT_NE(root, nullptr) << component.errorString().toStdString();
    if (!root) return nullptr;
    root->setProperty("path", path);
    root->setProperty("boxShown", boxShown);
    view.setContent(QUrl(), &component, root);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    return root;
  }

  QQuickItem* find(const QString& name) { return test::findItem(view.contentItem(), name); }

  QString url(const std::string& path) const { return QString::fromStdString(server.baseUrl() + path); }

  void saveShot(const QString& name) {
    const QString dir = qEnvironmentVariable("TOVAK_SHOTS_DIR");
    if (!dir.isEmpty()) view.grabWindow().save(QDir(dir).filePath(name));
  }

  test::LogCapture log;
  test::LoopbackServer server;
  QQuickView view;
};

TEST_F(ImageCustomWidgetTest, AnSvgAddressIsRestyledAndDrawnFittedAndCentred) {
  show(url("/plan.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture") && find("svgPicture")->property("loaded").toBool(); }));
  EXPECT_EQ(find("rasterImage"), nullptr);
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/plan.svg"});

  test::spin(50ms);
  const QImage shot = view.grabWindow();
  saveShot("image_element_svg.png");
  // 100 × 50 into 600 × 400: 600 × 300, with 50 empty at the top and bottom.
  EXPECT_EQ(shot.pixelColor(300, 20), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(300, 380), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(300, 60), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(5, 200), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(595, 340), QColor(Qt::black));
}

TEST_F(ImageCustomWidgetTest, ANewAddressWhileTheOldPlanIsStillDrawingNeverShowsTheOldOne) {
  server.answer("/slow.svg", test::CannedResponse{200, slowPlanIn("#0000FF"), "image/svg+xml"});
  server.answer("/fast.svg", test::CannedResponse{200, planIn("#FF0000"), "image/svg+xml"});
  QQuickItem* root = show(url("/slow.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture") && !find("svgPicture")->property("svg").toString().isEmpty(); }));
  test::spin(100ms);  // a frame: the slow plan is being drawn
  root->setProperty("path", url("/fast.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture")->property("loaded").toBool(); }, 10s));
  EXPECT_EQ(view.grabWindow().pixelColor(300, 200), QColor(Qt::red));
  // Long enough for the slow one to be finished too: its picture is dropped.
  test::spin(4s);
  EXPECT_EQ(view.grabWindow().pixelColor(300, 200), QColor(Qt::red));
  EXPECT_TRUE(find("svgPicture")->property("loaded").toBool());
}

TEST_F(ImageCustomWidgetTest, WhileANewSizeIsDrawnTheOldPictureStaysScaledToIt) {
  server.answer("/slow.svg", test::CannedResponse{200, slowPlanIn("#FF0000"), "image/svg+xml"});
  QQuickItem* root = show(url("/slow.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture") && find("svgPicture")->property("loaded").toBool(); }, 20s));
  // Narrower: 100 × 50 into 300 × 400 is 300 × 150, from y 125 to 275.
  root->setWidth(300);
  test::spin(50ms);
  ASSERT_FALSE(find("svgPicture")->property("loaded").toBool()) << "drawn again for the new size";
  const QImage meanwhile = view.grabWindow();
  saveShot("image_element_resized_meanwhile.png");
  EXPECT_EQ(meanwhile.pixelColor(150, 200), QColor(Qt::red)) << "the old picture, scaled";
  EXPECT_EQ(meanwhile.pixelColor(150, 100), QColor(Qt::white));
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture")->property("loaded").toBool(); }, 20s));
  const QImage redrawn = view.grabWindow();
  EXPECT_EQ(redrawn.pixelColor(150, 200), QColor(Qt::red));
  EXPECT_EQ(redrawn.pixelColor(150, 100), QColor(Qt::white));
}

// A plan inside something hidden (a folded list entry's large plan) takes
// no drawing until it is shown, and then draws at once.
TEST_F(ImageCustomWidgetTest, APlanInsideSomethingHiddenIsDrawnOnlyOnceShown) {
  // Its document comes late, when the window has long settled.
  server.answerRaw("/plan.svg", [](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(500ms);
    response.set_content(kPlan, "image/svg+xml");
  });
  QQuickItem* root = show(url("/plan.svg"), false);
  test::spin(200ms);
  int frames = 0;
  const QMetaObject::Connection counting = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { ++frames; });
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture") && !find("svgPicture")->property("svg").toString().isEmpty(); }));
  test::spin(500ms);
  QObject::disconnect(counting);
  EXPECT_FALSE(find("svgPicture")->property("loaded").toBool()) << "drawn while nobody could see it";
  EXPECT_EQ(frames, 0) << "a hidden plan's document asks the window for no frame";

  root->setProperty("boxShown", true);
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture")->property("loaded").toBool(); }));
  test::spin(50ms);
  EXPECT_EQ(view.grabWindow().pixelColor(300, 200), QColor(Qt::black));
}

TEST_F(ImageCustomWidgetTest, OtherAddressesAreRasterPictures) {
  for (const char* path : {"/plan.SVG", "/plan.svg?v=2", "/picture.png"}) {
    SCOPED_TRACE(path);
    show(url(path));
    QQuickItem* raster = find("rasterImage");
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(find("svgImageView"), nullptr);
    EXPECT_EQ(raster->property("source").toUrl(), QUrl(url(path)));
  }
  QQuickItem* png = find("rasterImage");
  EXPECT_TRUE(test::waitUntil([&] { return png->property("status").toInt() == 1; })) << "the picture is decoded";
  for (const std::string& target : server.targets()) EXPECT_NE(target, "/plan.svg") << "nothing was restyled";
}

TEST_F(ImageCustomWidgetTest, AnAddressWithoutAnyPointShowsAnEmptyBox) {
  QQuickItem* root = show(QStringLiteral("null"));
  test::spin(100ms);
  QQuickItem* widget = find("widget");
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(find("svgImageView"), nullptr);
  EXPECT_EQ(find("rasterImage"), nullptr);
  EXPECT_EQ(widget->implicitWidth(), 0);
  EXPECT_EQ(widget->implicitHeight(), 0);
  EXPECT_TRUE(server.targets().empty());
  (void)root;
}

TEST_F(ImageCustomWidgetTest, EveryBuildOfThePlanViewAsksAgainAndAFailureLeavesThePlanShown) {
  QQuickItem* root = show(url("/plan.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture") && find("svgPicture")->property("loaded").toBool(); }));
  const QString drawn = find("svgPicture")->property("svg").toString();

  // A new address is a new build: asked for, failed, logged, the plan stays.
  root->setProperty("path", url("/missing.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return log.messages().filter("[--- ").size() == 1; }));
  EXPECT_EQ(find("svgPicture")->property("svg").toString(), drawn);

  // Built afresh: another request, another conversion.
  root->setProperty("path", QString("null"));
  root->setProperty("path", url("/plan.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture") && find("svgPicture")->property("loaded").toBool(); }));
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/plan.svg", "/missing.svg", "/plan.svg"}));
}

TEST_F(ImageCustomWidgetTest, ThePlanViewDrawsNoPictureFromOutsideTheDocument) {
  QTemporaryDir dir;
  QImage red(10, 10, QImage::Format_RGB32);
  red.fill(Qt::red);
  const std::string local = dir.filePath("red.png").toStdString();
  ASSERT_TRUE(red.save(QString::fromStdString(local)));
  QImage blue(10, 10, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  QByteArray bluePng;
  QBuffer buffer(&bluePng);
  buffer.open(QIODevice::WriteOnly);
  blue.save(&buffer, "PNG");

  // Four pictures in a row: a file by path, a file by address, the network,
  // and one embedded in the document (the only one drawn).
  const auto image = [](const std::string& address, int x) {
    return "<image xlink:href=\"" + address + "\" x=\"" + std::to_string(x) + "\" width=\"25\" height=\"50\"/>";
  };
  server.answer("/pictures.svg",
                test::CannedResponse{200,
                                     "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 100 50\">"
                                     "<style>\t.a{fill:#FFFFFF;}</style><g>" +
                                         image(local, 0) + image("file://" + local, 25) +
                                         image(server.baseUrl() + "/picture.png", 50) +
                                         image("data:image/png;base64," + bluePng.toBase64().toStdString(), 75) +
                                         "</g></svg>",
                                     "image/svg+xml"});
  show(url("/pictures.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture") && find("svgPicture")->property("loaded").toBool(); }));
  test::spin(200ms);
  const QImage shot = view.grabWindow();
  // 100 × 50 into 600 × 400: each picture 150 wide, from y 50 to 350.
  for (int x : {75, 225, 375}) EXPECT_NE(shot.pixelColor(x, 200), QColor(Qt::red)) << x;
  EXPECT_NE(shot.pixelColor(375, 200), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(525, 200), QColor(Qt::blue)) << "the embedded picture is drawn";
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/pictures.svg"});
}

}  // namespace
}  // namespace tovak
