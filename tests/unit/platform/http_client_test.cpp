#include "http/http_client.h"
#include "json/json_nesting.h"

#include "support/event_loop.h"
#include "support/fault_proxy.h"
#include "support/loopback_server.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace tovak {
namespace {

struct QueryCase {
  const char* name;
  Query query;
  const char* expected;
};

class QueryEncodingTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryEncodingTest, EncodesInOrder) { EXPECT_EQ(encodeQuery(GetParam().query), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Values, QueryEncodingTest,
    ::testing::Values(
        QueryCase{"text", {{"project", QString("dom-na-tovak")}}, "project=dom-na-tovak"},
        QueryCase{"comma_and_space", {{"room", QString("1,2 3")}}, "room=1%2C2+3"},
        QueryCase{"cyrillic", {{"q", QString("э")}}, "q=%D1%8D"},
        QueryCase{"reserved", {{"q", QString("a&b=c/d")}}, "q=a%26b%3Dc%2Fd"},
        QueryCase{"empty_text_keeps_key", {{"phase", QString()}, {"euro", QString()}}, "phase=&euro="},
        QueryCase{"integer", {{"building", std::int64_t{631}}, {"floor", std::int64_t{-2}}}, "building=631&floor=-2"},
        QueryCase{"whole_real", {{"price_0", 5000000.0}}, "price_0=5000000.0"},
        QueryCase{"fractional_real", {{"price_1", 12.25}}, "price_1=12.25"},
        QueryCase{"mixed_order_kept",
                  {{"filter_type", QString("price")}, {"complex", std::int64_t{127}}},
                  "filter_type=price&complex=127"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClientTest, JoinsBaseAndPathWithOneSlash) {
  HttpClient client(HttpOptions{QUrl("http://h:1/api/")});
  EXPECT_EQ(client.resolve("/building_groups").toString(), "http://h:1/api/building_groups");
  EXPECT_EQ(client.resolve("floors").toString(), "http://h:1/api/floors");
  EXPECT_EQ(client.resolve("/flats", {{"room", QString("1,2")}}).toString(QUrl::FullyEncoded),
            "http://h:1/api/flats?room=1%2C2");
}

TEST(HttpClientTest, AcceptsOnlyAbsoluteBaseAddressesWithAHost) {
  EXPECT_TRUE(HttpClient::isValidBaseUrl(QUrl("https://sales.example.ru")));
  EXPECT_TRUE(HttpClient::isValidBaseUrl(QUrl("http://127.0.0.1:8080/prefix")));
  EXPECT_FALSE(HttpClient::isValidBaseUrl(QUrl("sales.example.ru")));
  EXPECT_FALSE(HttpClient::isValidBaseUrl(QUrl("")));
  EXPECT_FALSE(HttpClient::isValidBaseUrl(QUrl("file:///etc")));
}

class HttpClientServerTest : public ::testing::Test {
 protected:
  test::LoopbackServer server;
  HttpClient client{HttpOptions{QUrl(QString::fromStdString(server.baseUrl() + "/api/"))}};
};

TEST_F(HttpClientServerTest, DecodesAJsonAnswerKeepingIntegersAndRealsApart) {
  server.answer("/api/floors", {200, R"([{"number": 5, "max_sale_value": 5.0}])"});
  HttpResponse response = test::await(client.get("/floors", {{"section", std::int64_t{1086}}}));
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_TRUE(response.data[0]["number"].is_number_integer());
  EXPECT_TRUE(response.data[0]["max_sale_value"].is_number_float());
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/api/floors?section=1086"});
}

TEST_F(HttpClientServerTest, AnEmptyAnswerDecodesToNull) {
  server.answer("/api/flats", {204, ""});
  HttpResponse response = test::await(client.get("/flats"));
  EXPECT_EQ(response.statusCode, 204);
  EXPECT_TRUE(response.data.is_null());
}

TEST_F(HttpClientServerTest, AStatusOutsideTwoHundredsRaisesWithTheRequest) {
  server.answer("/api/flats/9", {500, R"({"detail":"boom"})"});
  try {
    test::await(client.get("/flats/9"));
    FAIL() << "no error raised";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.kind(), HttpError::Kind::BadResponse);
    EXPECT_EQ(error.statusCode(), 500);
    EXPECT_EQ(error.request().url.path(), "/api/flats/9");
    EXPECT_TRUE(error.toString().contains("500"));
  }
}

TEST_F(HttpClientServerTest, ABodyThatIsNotJsonRaises) {
  server.answer("/api/floors", {200, "<html>", "text/html"});
  EXPECT_THROW(test::await(client.get("/floors")), HttpError);
}

TEST_F(HttpClientServerTest, AnAnswerNestedBeyondTheLimitRaisesInsteadOfExhaustingTheStack) {
  server.answer("/api/floors", {200, std::string(200000, '[') + std::string(200000, ']')});
  EXPECT_THROW(test::await(client.get("/floors")), HttpError);
  const std::string deepestAllowed = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  server.answer("/api/floors", {200, deepestAllowed});
  EXPECT_EQ(test::await(client.get("/floors")).data.dump(), deepestAllowed);
}

// An answer may be kept for days (the answers kept): it holds its bytes,
// not a buffer the size of the client's limit.
TEST(HttpClientBodyTest, AnAnswerHoldsItsBytesNotTheLimitsBuffer) {
  test::LoopbackServer server;
  server.answer("/api/flats", {200, R"({"results":[]})"});
  HttpOptions options{QUrl(QString::fromStdString(server.baseUrl() + "/api/"))};
  options.maxBodyBytes = 16 << 20;
  HttpClient client(options);
  for (const bool raw : {false, true}) {
    const HttpResponse response =
        test::await(raw ? client.getBytes(client.resolve("/flats")) : client.get("/flats"));
    EXPECT_EQ(response.body, R"({"results":[]})");
    EXPECT_LT(response.body.capacity(), 4096) << (raw ? "raw" : "decoded");
  }
}

TEST(HttpClientConnectionTest, NobodyListeningIsAConnectionError) {
  int port;
  {
    test::LoopbackServer gone;
    port = gone.port();
  }
  HttpClient client(HttpOptions{QUrl(QStringLiteral("http://127.0.0.1:%1/api/").arg(port))});
  try {
    test::await(client.get("/building_groups"));
    FAIL() << "no error raised";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.kind(), HttpError::Kind::ConnectionError);
  }
}

// A server that takes the connection and the request and never answers.
class SilentServer {
 public:
  SilentServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(&server_);
        ++accepted_;
      }
    });
  }
  QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort())); }
  int accepted() const { return accepted_; }

 private:
  QTcpServer server_;
  int accepted_ = 0;
};

QCoro::Task<void> askRecordingTheError(HttpClient& client, QUrl url, std::optional<HttpError::Kind>& ended) {
  try {
    co_await client.getBytes(std::move(url));
  } catch (const HttpError& error) {
    ended = error.kind();
  }
}

// The kiosk closing with requests under way (a silent server, no time-outs
// to end them): each caller's wait ends as cancelled when the client goes,
// instead of staying suspended with all it holds.
TEST(HttpClientTimeoutTest, AClientThatGoesEndsEveryRequestUnderWayAsCancelled) {
  SilentServer silent;
  auto client = std::make_unique<HttpClient>(HttpOptions{silent.base()});
  std::optional<HttpError::Kind> first;
  std::optional<HttpError::Kind> second;
  askRecordingTheError(*client, silent.base().resolved(QUrl("a.svg")), first);
  askRecordingTheError(*client, silent.base().resolved(QUrl("b.svg")), second);
  ASSERT_TRUE(test::waitUntil([&] { return silent.accepted() == 2; }));
  EXPECT_FALSE(first || second) << "nothing ends them while the client stands";

  client.reset();
  EXPECT_EQ(first, HttpError::Kind::Cancel);
  EXPECT_EQ(second, HttpError::Kind::Cancel);
}

TEST(HttpClientTimeoutTest, AnAnswerThatNeverComesEndsAsAReceiveTimeout) {
  SilentServer silent;
  HttpOptions options{silent.base()};
  options.connectTimeout = std::chrono::milliseconds(5000);
  options.receiveTimeout = std::chrono::milliseconds(200);
  HttpClient client(options);
  try {
    test::await(client.getBytes(silent.base().resolved(QUrl("plan.svg"))));
    FAIL() << "no error raised";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.kind(), HttpError::Kind::ReceiveTimeout) << error.what();
  }
}

// An answer whose bytes keep coming, one a second: the deadline for the
// whole answer ends it. (The receive time-out is left out here: the
// transport reports a small body's bytes only once it is whole, so that
// one would end this answer too, and a large body's bytes as they come.)
TEST(HttpClientTimeoutTest, AnAnswerTricklingAByteASecondEndsAtItsDeadline) {
  test::LoopbackServer server;
  server.answer("/api/floors", {200, "[" + std::string(100, ' ') + "]"});
  test::FaultProxy proxy(server.port());
  proxy.set(test::FaultProxy::Fault::Trickle, std::chrono::seconds(1));
  HttpOptions options{QUrl(proxy.baseUrl() + "/api/")};
  options.answerDeadline = std::chrono::milliseconds(3500);
  HttpClient client(options);
  try {
    test::await(client.get("/floors"));
    FAIL() << "no error raised";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.kind(), HttpError::Kind::ReceiveTimeout) << error.what();
    EXPECT_EQ(error.message(), "no whole answer within 3.5 s");
  }
}

HttpOptions quickTimeOuts(const QString& baseUrl) {
  HttpOptions options{QUrl(baseUrl + "/api/")};
  options.connectTimeout = std::chrono::milliseconds(500);
  options.receiveTimeout = std::chrono::milliseconds(500);
  options.answerDeadline = std::chrono::milliseconds(2000);
  return options;
}

// Connections that went silent, a router rebooted under them: every request
// ends by its time-out and gives its connection back, so that once the
// server answers again the next request reaches it, however many hung.
TEST(HttpClientTimeoutTest, SilentRequestsEndByTheirTimeOutAndTheNextOneIsAnswered) {
  test::LoopbackServer server;
  server.answer("/api/floors", {200, "[7]"});
  test::FaultProxy proxy(server.port());
  HttpClient client(quickTimeOuts(proxy.baseUrl()));
  EXPECT_EQ(test::await(client.get("/floors")).data, nlohmann::json::array({7})) << "a connection is open";

  proxy.set(test::FaultProxy::Fault::Silent);
  // More than the client keeps connections to one server.
  constexpr int kRequests = 8;
  std::vector<QCoro::Task<HttpResponse>> requests;
  for (int request = 0; request < kRequests; ++request) requests.push_back(client.get("/floors"));
  for (QCoro::Task<HttpResponse>& request : requests) {
    try {
      test::await(std::move(request), std::chrono::seconds(10));
      ADD_FAILURE() << "a silent connection gave an answer";
    } catch (const HttpError& error) {
      EXPECT_TRUE(error.kind() == HttpError::Kind::ReceiveTimeout || error.kind() == HttpError::Kind::ConnectionTimeout)
          << error.what();
    }
  }

  proxy.set(test::FaultProxy::Fault::None);
  EXPECT_EQ(test::await(client.get("/floors")).data, nlohmann::json::array({7}));
}

// Six connections open and idle when the silence came; one request timed out
// in it. The five others are as dead as the one that timed out: once the
// server answers again, the next request goes out on a connection taken
// after the silence, never on one of those, where it would wait out its
// time-out.
TEST(HttpClientTimeoutTest, AfterATimeOutTheNextRequestGoesOutOnAConnectionTakenAfterIt) {
  test::LoopbackServer server;
  server.answer("/api/floors", {200, "[7]"});
  test::FaultProxy proxy(server.port());
  HttpClient client(quickTimeOuts(proxy.baseUrl()));
  std::vector<QCoro::Task<HttpResponse>> warm;
  for (int request = 0; request < 6; ++request) warm.push_back(client.get("/floors"));
  for (QCoro::Task<HttpResponse>& request : warm) test::await(std::move(request));
  ASSERT_EQ(proxy.accepted(), 6) << "six connections open";

  proxy.set(test::FaultProxy::Fault::Silent);
  EXPECT_THROW(test::await(client.get("/floors")), HttpError);

  const int takenInTheSilence = proxy.accepted();
  proxy.set(test::FaultProxy::Fault::None);
  try {
    // The await's own limit is past the receive time-out, so that a request
    // swallowed by a dead connection shows as that time-out.
    EXPECT_EQ(test::await(client.get("/floors"), std::chrono::seconds(10)).data, nlohmann::json::array({7}));
  } catch (const HttpError& error) {
    ADD_FAILURE() << error.what();
  }
  ASSERT_FALSE(proxy.carriers().empty());
  EXPECT_GT(proxy.carriers().back(), takenInTheSilence)
      << "answered on a connection taken in the silence or before it; connections taken: " << proxy.accepted();
}

// A body without end, as fast as loopback carries it: the client stops at
// its limit, holds none of it, and the server finds nobody reading on.
TEST(HttpClientBodyTest, AnEndlessBodyEndsAtTheLimitWithoutBeingHeld) {
  test::LoopbackServer server;
  std::atomic<std::int64_t> sent = 0;
  server.answerRaw("/plan.svg", [&sent](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("image/svg+xml", [&sent](std::size_t, httplib::DataSink& sink) {
      static const std::string block(64 * 1024, ' ');
      if (!sink.write(block.data(), block.size())) return false;
      sent += static_cast<std::int64_t>(block.size());
      return true;
    });
  });
  HttpOptions options{QUrl(QString::fromStdString(server.baseUrl() + "/"))};
  options.maxBodyBytes = 1 << 20;
  HttpClient client(options);
  try {
    test::await(client.getBytes(QUrl(QString::fromStdString(server.baseUrl() + "/plan.svg"))));
    FAIL() << "no error raised";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.kind(), HttpError::Kind::TooLarge) << error.what();
    EXPECT_EQ(error.message(), "the answer is larger than 1048576 bytes");
  }
  test::spin(std::chrono::milliseconds(500));
  // What the sockets' buffers and the transport's thread took before the
  // reply's limit reached it (tens of MB when this thread runs slowly, under
  // the sanitizers); reading on would be gigabytes a second.
  EXPECT_LT(sent.load(), 64 << 20);
}

// A server that answers every request with the same bytes, then closes.
class RawAnswerServer {
 public:
  explicit RawAnswerServer(QByteArray answer) : answer_(std::move(answer)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(&server_);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request = QByteArray()]() mutable {
          request += socket->readAll();
          if (!request.contains("\r\n\r\n")) return;
          socket->write(answer_);
          socket->disconnectFromHost();
        });
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/plan.svg").arg(server_.serverPort())); }

 private:
  QTcpServer server_;
  QByteArray answer_;
};

struct BrokenAnswerCase {
  const char* name;
  const char* answer;
  HttpError::Kind kind;
};

class HttpClientBrokenAnswerTest : public ::testing::TestWithParam<BrokenAnswerCase> {};

// An answer whose head came whole and whose body did not is an error, at
// once: never a shortened body passed off as the answer, never a wait that
// only a time-out ends (none is set here).
TEST_P(HttpClientBrokenAnswerTest, EndsAsAnErrorAtOnce) {
  RawAnswerServer server(GetParam().answer);
  for (const qint64 limit : {qint64{0}, qint64{1} << 20}) {
    HttpOptions options{server.url()};
    options.maxBodyBytes = limit;
    HttpClient client(options);
    try {
      const HttpResponse response = test::await(client.getBytes(server.url()));
      ADD_FAILURE() << "an answer of " << response.body.size() << " bytes with the limit " << limit;
    } catch (const HttpError& error) {
      EXPECT_EQ(error.kind(), GetParam().kind) << error.what() << " with the limit " << limit;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HttpClientBrokenAnswerTest,
    ::testing::Values(
        BrokenAnswerCase{"body_shorter_than_announced",
                         "HTTP/1.1 200 OK\r\nContent-Type: image/svg+xml\r\nContent-Length: 100\r\n\r\n<svg>",
                         HttpError::Kind::ConnectionError},
        BrokenAnswerCase{"compression_that_does_not_decode",
                         "HTTP/1.1 200 OK\r\nContent-Type: image/svg+xml\r\nContent-Encoding: gzip\r\n"
                         "Content-Length: 16\r\n\r\nthis is not gzip",
                         HttpError::Kind::ConnectionError}),
    [](const auto& info) { return std::string(info.param.name); });

// `size` spaces, gzip-compressed: a thousandth of their size on the wire.
QByteArray gzippedSpaces(std::size_t size) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string spaces(size, ' ');
  QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, size)), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(spaces.data()));
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  return packed;
}

// A compressed body that decodes to far more than the limit, all of it in
// the first bytes that arrive: refused at the limit, never held. (Qt's own
// check of the compression ratio, which raced with the limit, ended nothing.)
TEST(HttpClientBodyTest, ACompressedBodyThatDecodesPastTheLimitEndsAtTheLimit) {
  const QByteArray body = gzippedSpaces(64 << 20);
  RawAnswerServer server("HTTP/1.1 200 OK\r\nContent-Type: image/svg+xml\r\nContent-Encoding: gzip\r\n"
                         "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
  HttpOptions options{server.url()};
  options.maxBodyBytes = 1 << 20;
  HttpClient client(options);
  try {
    test::await(client.getBytes(server.url()));
    FAIL() << "no error raised";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.kind(), HttpError::Kind::TooLarge) << error.what();
  }
}

// A body whose length the answer announces past the limit is refused before any of it is read.
TEST(HttpClientBodyTest, AnAnnouncedLengthPastTheLimitIsRefusedAtOnce) {
  test::LoopbackServer server;
  server.answerRaw("/plan.svg", [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(100 << 20, "image/svg+xml", [](std::size_t, std::size_t, httplib::DataSink& sink) {
      // A byte a second: waiting for the body would outlast the test.
      std::this_thread::sleep_for(std::chrono::seconds(1));
      return sink.write(" ", 1);
    });
  });
  HttpOptions options{QUrl(QString::fromStdString(server.baseUrl() + "/"))};
  options.maxBodyBytes = 1 << 20;
  HttpClient client(options);
  try {
    test::await(client.getBytes(QUrl(QString::fromStdString(server.baseUrl() + "/plan.svg"))), std::chrono::seconds(5));
    FAIL() << "no error raised";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.kind(), HttpError::Kind::TooLarge) << error.what();
  }
}

TEST(HttpClientTimeoutTest, WithoutTimeOutsASlowAnswerIsWaitedFor) {
  test::LoopbackServer server;
  server.answer("/slow", [](const httplib::Request&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return test::CannedResponse{200, "[1]"};
  });
  HttpClient client(HttpOptions{QUrl(QString::fromStdString(server.baseUrl() + "/"))});
  EXPECT_EQ(test::await(client.get("slow")).data, nlohmann::json::array({1}));
}

TEST_F(HttpClientServerTest, EveryRequestSaysItsContentType) {
  std::string contentType;
  server.answer("/api/floors", [&contentType](const httplib::Request& request) {
    contentType = request.get_header_value("Content-Type");
    return test::CannedResponse{200, "[]"};
  });
  test::await(client.get("/floors"));
  EXPECT_EQ(contentType, "application/json");
}

TEST(HttpClientErrorTest, AFreshErrorCarriesTheCaughtOneInItsRequestDescription) {
  HttpError fresh = HttpError::wrapping("FormatException: bad floor");
  EXPECT_EQ(fresh.kind(), HttpError::Kind::Unknown);
  EXPECT_EQ(fresh.request().data, "FormatException: bad floor");
  EXPECT_TRUE(fresh.toString().contains("FormatException: bad floor"));
}

}  // namespace
}  // namespace tovak
