// Plans fetched from a real HTTP server on loopback, restyled and emitted by
// the conversion holder; every failure logged once and leaving the state as
// it was; nothing outside the document fetched while converting or drawing
// (files of this machine: the plan view's own test).

#include "services/converter_svg_to_png/convert_svg_bloc.h"

#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"

#include "svg/rsvg_drawing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// One rectangle carries two classes that both set a fill, so the expected result also fixes the
// order in which their rules are joined.
const std::string kPlan =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">\n"
    "<style type=\"text/css\">\n\t.st0{fill:#FFFFFF;}\n\t.st1{fill:none;stroke:#000000;}\n</style>\n"
    "<g>\n\t<rect class=\"st0 st1\" width=\"10\" height=\"10\"/>\n</g>\n</svg>\n";
// The style element is gone, and the class attribute has become a style attribute at the end of
// the tag. The rules follow the order of the class names: st0 gives fill:#FFFFFF; and st1 adds
// fill:none;stroke:#000000;, where the later fill wins. The line breaks around the removed element
// remain, hence the empty line before the group.
const QString kRestyledPlan = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">\n"
    "\n<g>\n\t<rect width=\"10\" height=\"10\" style=\"fill:#FFFFFF;fill:none;stroke:#000000;\"/>\n</g>\n</svg>\n");

// Records the states the bloc emits and the lines it logs. The subscription is declared last, so
// it is destroyed before the vector its callback writes to.
class ConvertSvgBlocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.answer("/plan.svg", test::CannedResponse{200, kPlan, "image/svg+xml"});
    // The current state is not delivered on subscribing: the tests expect `delivered` to hold
    // completed conversions and nothing before them.
    subscription = bloc->watch([this](const ConvertSvgState& state) { delivered.push_back(state); });
  }

  std::string url(const std::string& path) const { return server.baseUrl() + path; }
  void request(const std::string& address) { bloc->add(RequestConvertSvg{QString::fromStdString(address)}); }

  // Picks out the lines wrapped in "[--- " and " ---]" from everything captured, so other messages
  // do not change the counts.
  QStringList failureLines() const {
    QStringList lines;
    for (const QString& line : log.messages())
      if (line.startsWith("[--- ") && line.endsWith(" ---]")) lines << line;
    return lines;
  }

  test::LogCapture log;
  test::LoopbackServer server;
  std::shared_ptr<ConvertSvgBloc> bloc = std::make_shared<ConvertSvgBloc>();
  std::vector<ConvertSvgState> delivered;
  Subscription subscription;
};

TEST_F(ConvertSvgBlocTest, AGoodPlanIsFetchedOnceAsGivenAndEmittedRestyledWithoutALoadingState) {
  request(url("/plan.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return !delivered.empty(); }));
  // One state in total, which rules out a loading state before the finished plan.
  EXPECT_EQ(delivered, (std::vector<ConvertSvgState>{ConvertSvgCompleted{kRestyledPlan}}));
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/plan.svg"});
  EXPECT_TRUE(failureLines().isEmpty());
}

struct FailureRow {
  const char* name;
  test::CannedResponse answer;  // what /bad.svg answers; status 0: nobody listens
  const char* logged;           // part of the log line
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of FailureRow.
// It prints the row's name where gtest would otherwise dump the struct's bytes.
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class ConvertSvgFailure : public ConvertSvgBlocTest, public ::testing::WithParamInterface<FailureRow> {};

// Runs the same failure twice, before and after a good plan, because "the state as it was" means
// the initial state the first time and the shown plan the second.
TEST_P(ConvertSvgFailure, IsLoggedOnceAndLeavesTheStateAsItWas) {
  const FailureRow& row = GetParam();
  std::string bad = url("/bad.svg");
  if (row.answer.status == 0)
    bad = "http://127.0.0.1:1/bad.svg";
  else
    server.answer("/bad.svg", row.answer);

  // Nothing shown yet: nothing changes.
  request(bad);
  // A failure emits no state, so the log line is the one sign that the request has finished.
  ASSERT_TRUE(test::waitUntil([&] { return failureLines().size() == 1; })) << log.messages().join("\n").toStdString();
  EXPECT_TRUE(failureLines().front().contains(row.logged)) << failureLines().front().toStdString();
  EXPECT_EQ(bloc->state(), ConvertSvgState{ConvertSvgInitial{}});

  // A plan shown: it stays.
  request(url("/plan.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return delivered.size() == 1; }));
  request(bad);
  // The count goes from one to two: a repeated failure is logged again, not suppressed.
  ASSERT_TRUE(test::waitUntil([&] { return failureLines().size() == 2; }));
  // Gives a wrongly emitted state time to arrive; without the wait the check could pass before it
  // was delivered.
  test::spin(50ms);
  EXPECT_EQ(delivered, (std::vector<ConvertSvgState>{ConvertSvgCompleted{kRestyledPlan}}));
  EXPECT_EQ(bloc->state(), ConvertSvgState{ConvertSvgCompleted{kRestyledPlan}});
}

// A usable body does not rescue a bad status: the 500 carries the complete plan and still fails.
// The 201 carries it too and is reported as an empty plan, the same as a 204 without a body.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConvertSvgFailure,
    ::testing::Values(
        FailureRow{"Unreachable", {0, ""}, "HttpError [connection error]"},
        FailureRow{"NotFound", {404, "missing", "text/plain"}, "status 404"},
        FailureRow{"ServerError", {500, kPlan, "image/svg+xml"}, "status 500"},
        FailureRow{"NoContent", {204, ""}, "SvgConversionError: the plan is empty"},
        FailureRow{"CreatedWithABody", {201, kPlan, "image/svg+xml"}, "SvgConversionError: the plan is empty"},
        FailureRow{"NotXml", {200, "<html><body>Ошибка</body>", "text/html"}, "not well-formed"}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

// A plan without a style element comes out unchanged, its own style attribute included. In the
// second plan .a{fill:red} is applied and closed with a semicolon, while ".b fill:blue;" has no
// braces and is dropped with one log line, without failing the conversion.
TEST_F(ConvertSvgBlocTest, APlanWithoutStylesOrWithABrokenRuleIsStillEmitted) {
  server.answer("/plain.svg", test::CannedResponse{200, "<svg><g><rect style=\"fill:red\"/></g></svg>"});
  server.answer("/broken.svg",
                test::CannedResponse{200, "<svg><style>\t.a{fill:red}\t.b fill:blue;</style><rect class=\"a\"/></svg>"});
  request(url("/plain.svg"));
  // The second plan is requested after the first has arrived, which fixes the order of the two
  // results.
  ASSERT_TRUE(test::waitUntil([&] { return delivered.size() == 1; }));
  request(url("/broken.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return delivered.size() == 2; }));
  EXPECT_EQ(delivered, (std::vector<ConvertSvgState>{
                           ConvertSvgCompleted{"<svg><g><rect style=\"fill:red\"/></g></svg>"},
                           ConvertSvgCompleted{"<svg><rect style=\"fill:red;\"/></svg>"}}));
  // The rule a browser would drop is one line, the rest drawn.
  EXPECT_EQ(failureLines(), QStringList{"[--- SvgStyleRuleDropped: a style rule without a block: .b fill:blue; ---]"});
}

TEST_F(ConvertSvgBlocTest, ThePlanIsAskedForWithNoHeadersOfItsOwn) {
  // Atomic because the server calls the handler while the test's own thread is waiting on the
  // event loop.
  std::atomic<int> asked = 0;
  std::atomic<bool> contentType = false;
  server.answer("/plan.svg", [&](const httplib::Request& received) {
    contentType = received.has_header("Content-Type");
    ++asked;
    return test::CannedResponse{200, kPlan, "image/svg+xml"};
  });
  request(url("/plan.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return !delivered.empty(); }));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(contentType);
}

// A newer request does not cancel an older one. The slow plan is asked for first and finishes
// second, so it replaces the fast one in the state.
TEST_F(ConvertSvgBlocTest, TheLastConversionToFinishDecidesWhatIsShown) {
  // Two servers, so that the slow answer cannot hold the fast one back.
  test::LoopbackServer other;
  server.answer("/slow.svg", [](const httplib::Request&) {
    // Long enough for the other server's immediate answer to be fetched and converted first.
    std::this_thread::sleep_for(300ms);
    return test::CannedResponse{200, "<svg><style>\t.a{slow}</style><g><rect class=\"a\"/></g></svg>"};
  });
  other.answer("/fast.svg", test::CannedResponse{200, "<svg><style>\t.a{fast}</style><g><rect class=\"a\"/></g></svg>"});
  request(url("/slow.svg"));
  request(other.baseUrl() + "/fast.svg");
  ASSERT_TRUE(test::waitUntil([&] { return delivered.size() == 2; }));
  // std::get throws if the state is not a completed conversion, so a wrong state fails the test
  // and is not read as text.
  const auto svgOf = [](const ConvertSvgState& state) { return std::get<ConvertSvgCompleted>(state).svg.toStdString(); };
  // The rule's body is copied as it stands, without being checked as CSS: "fast" becomes "fast;",
  // which makes it a handy marker for telling the two plans apart.
  EXPECT_EQ(svgOf(delivered[0]), "<svg><g><rect style=\"fast;\"/></g></svg>");
  EXPECT_EQ(svgOf(delivered[1]), "<svg><g><rect style=\"slow;\"/></g></svg>");
  EXPECT_EQ(svgOf(bloc->state()), "<svg><g><rect style=\"slow;\"/></g></svg>");
}

// The plan points outside itself twice, through an external entity in its DOCTYPE and through an
// image link. Both addresses are on this server, so following either would show up in its list of
// requests.
TEST_F(ConvertSvgBlocTest, NothingOutsideTheDocumentIsReadWhileConvertingOrDrawing) {
  server.answer("/secret", test::CannedResponse{200, "SECRET", "text/plain"});
  server.answer("/picture.png", test::CannedResponse{200, "not a picture", "image/png"});
  const std::string base = server.baseUrl();
  server.answer("/hostile.svg",
                test::CannedResponse{200,
                                     "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY ext SYSTEM \"" + base +
                                         "/secret\">]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"50\" height=\"50\">"
                                         "<style>\t.a{fill:#000000;}</style><g><text class=\"a\" y=\"20\">&ext;</text>"
                                         "<image xlink:href=\"" + base + "/picture.png\" width=\"10\" height=\"10\"/>"
                                         "</g></svg>",
                                     "image/svg+xml"});
  request(url("/hostile.svg"));
  ASSERT_TRUE(test::waitUntil([&] { return !delivered.empty(); }));
  const QString svg = std::get<ConvertSvgCompleted>(delivered.front()).svg;
  // The entity reference is kept as literal text: its ampersand is escaped, so "&ext;" becomes
  // "&amp;ext;" and there is nothing left for the drawing step to resolve.
  EXPECT_TRUE(svg.contains("&amp;ext;")) << svg.toStdString();

  // Held in a variable because the string_view passed to drawSvg refers to these bytes and does
  // not own them.
  const QByteArray document = svg.toUtf8();
  const SvgDrawing drawing = drawSvg(std::string_view(document.constData(), document.size()), 50, 50);
  EXPECT_TRUE(drawing.error.empty()) << drawing.error;
  // Leaves time for a late fetch to reach the server before the list of requests is read.
  test::spin(200ms);
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/hostile.svg"});
}

}  // namespace
}  // namespace tovak
