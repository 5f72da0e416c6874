// The apartment's QR code on its card (APARTMENT_LINK), in the running kiosk
// (real window, off-screen) against a sales server on loopback: the code a
// real reader (zbarimg) reads from the screenshot at the design size and in
// a 1280 x 720 window, its modules whole pixels, nothing on the card hidden;
// the card unchanged to the pixel without the key, with a template that
// fails its check and for an apartment lacking a value; the visit log's
// card row counting the code, as `tovakctl stats` reports it.

#include "card_plan.h"
#include "support/kiosk_screen.h"

#include "routers/app_router.h"
#include "routers/route_args.h"
#include "services/visit_log/visit_log.h"
#include "services/visit_log/visit_table.h"
#include "sqlite/sqlite_database.h"

#include "support/log_capture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace tovak {
namespace {

using namespace std::chrono_literals;

const char* const kLink = "https://tovak.example/kvartiry/{project_slug}/{article}?id={id}";

// The apartment of the card's picture kept beside the tests, as it was drawn
// before the card could show a code.
const nlohmann::json kPicturedFlat = {
    {"studio", false},        {"room", 2},          {"area", 40},           {"floor", 5},
    {"max_floor", 16},        {"actual_ppm", 250000}, {"actual_price", 1000000}, {"realty_class", "comfort"},
    {"has_balcony", true},    {"has_terrace", false}, {"design", true},       {"whitebox", false},
    {"two_bathrooms", true},  {"two_windows_room", false}, {"bathroom_window", false}, {"has_dressing_room", true}};

// The fullest card: the longest title, three rows of features, the dearest price.
const nlohmann::json kFullestFlat = {
    {"studio", false},       {"room", 4},             {"area", 118.75},        {"floor", 16},
    {"max_floor", 16},       {"actual_ppm", 249213},  {"actual_price", 27621000}, {"realty_class", "comfort"},
    {"has_balcony", true},   {"has_terrace", true},   {"design", true},        {"whitebox", true},
    {"two_bathrooms", true}, {"two_windows_room", true}, {"bathroom_window", true}, {"has_dressing_room", true}};

// The code as it stands in a screenshot: the box around its dark modules, the
// pixels of one module, and whether every module is one flat square of pure
// black or pure white.
struct CodeOnScreen {
  QRect dark;
  int module = 0;
  bool whole = false;
};

CodeOnScreen inspect(const QImage& shot, const QRect& area) {
  CodeOnScreen code;
  const QImage part = shot.copy(area).convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x)
      if (qGray(part.pixel(x, y)) < 128) code.dark |= QRect(x, y, 1, 1);
  if (code.dark.isEmpty()) return code;
  // The finder pattern at the top left is seven modules wide.
  int run = 0;
  while (code.dark.left() + run < part.width() && qGray(part.pixel(code.dark.left() + run, code.dark.top())) < 128) ++run;
  code.module = run / 7;
  code.whole = code.module > 0 && run % 7 == 0 && code.dark.width() % code.module == 0 &&
               code.dark.height() == code.dark.width();
  for (int y = code.dark.top(); code.whole && y <= code.dark.bottom(); ++y)
    for (int x = code.dark.left(); code.whole && x <= code.dark.right(); ++x) {
      const QRgb pixel = part.pixel(x, y);
      const int cellX = code.dark.left() + (x - code.dark.left()) / code.module * code.module;
      const int cellY = code.dark.top() + (y - code.dark.top()) / code.module * code.module;
      code.whole = (pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) && pixel == part.pixel(cellX, cellY);
    }
  code.dark.translate(area.topLeft());
  return code;
}

class CardCode : public test::KioskScreen {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    test::KioskScreen::SetUp();
    server.answer("/plan.svg", test::CannedResponse{200, test::kCardPlan, "image/svg+xml"});
  }

  QString moreEnv() const override {
    QString env = QStringLiteral("VISIT_LOG=%1\n").arg(visits());
    if (link()) env += QStringLiteral("APARTMENT_LINK=%1\n").arg(QString::fromUtf8(link()));
    return env;
  }
  virtual const char* link() const { return kLink; }
  QString visits() const { return dir.filePath("visits.sqlite"); }

  void serveFlat(const std::string& id, const nlohmann::json& changes) {
    nlohmann::json flat = test::sample("flat.json");
    flat["id"] = std::stoll(id);
    flat["big_layout"] = server.baseUrl() + "/plan.svg";
    for (const auto& [key, value] : changes.items()) flat[key] = value;
    server.answer("/api/flats/" + id, test::CannedResponse{200, flat.dump()});
  }

  // Opens the card and waits until it is drawn whole: figures, plan, and the
  // code when it has one.
  void openCard(const QString& flatId) {
    root->router().push(ApartmentInfoRoute(ApartmentInfoRouteArgs(flatId)));
    ASSERT_TRUE(waitFor("cardTotalPrice"));
    ASSERT_TRUE(test::waitUntil([&] { return find("svgPicture") && find("svgPicture")->property("loaded").toBool(); }));
  }

  // What zbarimg reads in the picture: the text of each code, one per line.
  QString readCodes(const QImage& picture) {
    const QString file = dir.filePath("shot.png");
    picture.save(file);
    QProcess reader;
    reader.start("zbarimg", {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", file});
    if (!reader.waitForFinished(20000)) return QStringLiteral("<zbarimg did not finish>");
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
  }

  QRect onScreen(QQuickItem* item) { return item->mapRectToScene(item->boundingRect()).toAlignedRect(); }

  // The card below the title bar, as the picture kept beside the tests holds it.
  QImage cardBody() { return view.grabWindow().copy(0, 150, 1920, 930).convertToFormat(QImage::Format_RGB32); }
  static QImage cardBodyBefore() {
    return QImage(QStringLiteral(TOVAK_CARD_PICTURES "/card_body_without_code.png")).convertToFormat(QImage::Format_RGB32);
  }

  QTemporaryDir dir;
  test::LogCapture log;
};

TEST_F(CardCode, AReaderReadsTheApartmentsAddressAtTheDesignSizeAndIn1280x720) {
  serveFlat("51015", {{"article", "Т-1-15"}, {"project_slug", "dom-na-tovak"}});
  openCard("51015");
  const QString address = "https://tovak.example/kvartiry/dom-na-tovak/%D0%A2-1-15?id=51015";
  QQuickItem* code = waitFor("cardCode");
  ASSERT_NE(code, nullptr);
  for (const QSize window : {QSize(1920, 1080), QSize(1280, 720)}) {
    SCOPED_TRACE(window.width());
    view.resize(window);
    // Read from the screen as a phone would, once the code for this size is on it.
    QImage shot;
    CodeOnScreen seen;
    ASSERT_TRUE(test::waitUntil(
        [&] {
          shot = view.grabWindow();
          seen = inspect(shot, onScreen(code));
          return code->property("shown").toBool() && seen.whole && readCodes(shot) == address;
        },
        10s))
        << readCodes(shot).toStdString() << " module " << seen.module << " whole " << seen.whole;
    test::saveShot(view, QStringLiteral("apartment_card_code_%1").arg(window.width()));
    // The whole code, its quiet zone of four modules included, 180 design pixels or more.
    const double designPixel = window.width() / 1920.0;
    EXPECT_GE((seen.dark.width() + 8 * seen.module) / designPixel, 180) << seen.dark.width() << " " << seen.module;
    EXPECT_TRUE(onScreen(code).contains(seen.dark.adjusted(-4 * seen.module, -4 * seen.module, 4 * seen.module, 4 * seen.module)))
        << "its quiet zone inside its box";
  }
  EXPECT_TRUE(shown("cardCodeCaption"));
  EXPECT_EQ(find("cardCodeCaption")->property("text").toString(),
            "Наведите камеру телефона на код: эта квартира откроется у вас");
}

// The code and its caption stand where the card shows nothing else, on the
// fullest card there is.
TEST_F(CardCode, TheCodeAndItsCaptionHideNothingTheCardShows) {
  serveFlat("50183", kFullestFlat);
  openCard("50183");
  ASSERT_TRUE(test::waitUntil([&] { return find("cardCode")->property("shown").toBool(); }));
  test::saveShot(view, "apartment_card_code_fullest");
  QQuickItem* caption = find("cardCodeCaption");
  ASSERT_TRUE(caption->isVisible());
  EXPECT_LE(caption->property("contentHeight").toReal(), find("cardCode")->height()) << "the caption fits beside the code";
  EXPECT_LE(caption->property("contentWidth").toReal(), caption->width());
  std::vector<QString> shownNames;
  for (const char* name : {"cardRoomTitle", "cardArea", "cardFacts", "cardBalcony", "cardComfort", "cardFloor",
                           "cardPricePerMetre", "cardFeatures", "cardTotalPrice", "cardRuleAboveFloor",
                           "cardRuleAboveFeatures"}) {
    QQuickItem* item = find(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->isVisible()) << name;
    const QRectF shownRect = item->mapRectToScene(item->boundingRect());
    for (const char* mine : {"cardCode", "cardCodeCaption"}) {
      QQuickItem* over = find(QString::fromLatin1(mine));
      QRectF overRect = over->mapRectToScene(over->boundingRect());
      if (over == caption)
        overRect = over->mapRectToScene(QRectF(over->width() - caption->property("contentWidth").toReal(),
                                               (over->height() - caption->property("contentHeight").toReal()) / 2,
                                               caption->property("contentWidth").toReal(),
                                               caption->property("contentHeight").toReal()));
      EXPECT_FALSE(shownRect.intersects(overRect)) << name << " under " << mine;
    }
  }
  ASSERT_TRUE(waitFor("feature:7")) << "three rows of features";
}

struct NoCodeCase {
  const char* name;
  const char* link;       // null: no APARTMENT_LINK
  nlohmann::json lacking;  // changes to the pictured apartment
  const char* logged;     // the one line; null: none
};

void PrintTo(const NoCodeCase& row, std::ostream* out) { *out << row.name; }

class CardWithoutCode : public CardCode, public ::testing::WithParamInterface<NoCodeCase> {
 protected:
  const char* link() const override { return GetParam().link; }
};

// Without a code the card is drawn to the pixel as it was before it could
// have one, and the log says why, once.
TEST_P(CardWithoutCode, TheCardIsAsItWasToThePixel) {
  nlohmann::json flat = kPicturedFlat;
  for (const auto& [key, value] : GetParam().lacking.items()) flat[key] = value;
  serveFlat("51015", flat);
  openCard("51015");
  test::spin(100ms);
  EXPECT_FALSE(shown("cardCode"));
  EXPECT_FALSE(shown("cardCodeCaption"));
  const QImage before = cardBodyBefore();
  ASSERT_FALSE(before.isNull());
  const QImage now = cardBody();
  if (now != before) {
    test::saveShot(view, QStringLiteral("apartment_card_changed_%1").arg(GetParam().name));
    int differing = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x) differing += now.pixel(x, y) != before.pixel(x, y);
    ADD_FAILURE() << differing << " pixels differ";
  }
  const QStringList lines = log.messages().filter("APARTMENT_LINK");
  if (GetParam().logged) {
    ASSERT_EQ(lines.size(), 1) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines[0].contains(QString::fromUtf8(GetParam().logged))) << lines[0].toStdString();
  } else {
    EXPECT_TRUE(lines.isEmpty()) << lines.join(" | ").toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardWithoutCode,
    ::testing::Values(NoCodeCase{"NoKey", nullptr, nlohmann::json::object(), nullptr},
                      NoCodeCase{"UnknownPlaceholder", "https://tovak.example/{flat}", nlohmann::json::object(),
                                 "an unknown placeholder {flat}; no apartment card shows a code"},
                      NoCodeCase{"NotAnAddress", "tovak.example/{id}", nlohmann::json::object(),
                                 "not an absolute http or https address"},
                      NoCodeCase{"ApartmentWithoutArticle", kLink, {{"article", nullptr}},
                                 "apartment 51015 has no article; its card shows no code"}),
    [](const auto& info) { return std::string(info.param.name); });

// A card that showed the code says so on its row of the visit log; one
// whose apartment has no address does not; tovakctl counts them.
TEST_F(CardCode, TheVisitLogCountsTheCardsThatShowedTheCode) {
  serveFlat("51015", {{"number", 15}});
  serveFlat("51016", {{"number", 16}, {"article", ""}});
  ASSERT_TRUE(root->scope().provides<VisitLog>());
  const std::shared_ptr<VisitLog> visitLog = root->scope().get<VisitLog>();
  for (const auto& [id, number] : {std::pair{"51015", 15}, std::pair{"51016", 16}}) {
    // As the floor plan does when an apartment is touched.
    visitLog->cardOpened(QString::fromLatin1(id), number, CardOrigin::plan);
    openCard(QString::fromLatin1(id));
    test::spin(300ms);
    tap("cardBack");
    ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  }
  std::vector<VisitRow> cards;
  ASSERT_TRUE(test::waitUntil(
      [&] {
        try {
          SqliteDatabase db(visits(), SqliteDatabase::Mode::ReadOnly);
          cards.clear();
          for (const VisitRow& row : visit_table::read(db))
            if (row.kind == VisitKind::cardOpened) cards.push_back(row);
        } catch (const SqliteError&) {
          return false;
        }
        return cards.size() == 2 && cards[0].detail == kCodeShown;
      },
      5s));
  EXPECT_EQ(cards[0].flatId, "51015");
  EXPECT_EQ(cards[1].flatId, "51016");
  EXPECT_EQ(cards[1].detail, "") << "no address, no code";

  QProcess tovakctl;
  tovakctl.start(qEnvironmentVariable("TOVAK_DIST_DIR") + "/tovakctl", {"stats", "--db", visits()});
  ASSERT_TRUE(tovakctl.waitForFinished(30000));
  const QString report = QString::fromUtf8(tovakctl.readAllStandardOutput());
  EXPECT_TRUE(report.contains("Карточки с QR-кодом: 1\n")) << report.toStdString();
  QStringList lines;
  for (const QString& line : report.split('\n')) lines << line.simplified();
  EXPECT_TRUE(lines.contains("карточки, показавшие QR-код квартиры 1")) << report.toStdString();
}

}  // namespace
}  // namespace tovak
