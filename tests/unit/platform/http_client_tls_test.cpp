// TLS sessions against a real TLS server on loopback that closes every
// connection after its answer and counts whole and resumed handshakes. Qt
// 6.4 resumes a TLS 1.2 session among the connections of one manager by
// itself, and a TLS 1.3 one never (it takes the session when the handshake
// ends, before a TLS 1.3 server sends its tickets). With resumeTlsSessions
// the session of the last answer is carried to the fresh manager the client
// takes after a time-out, whose connection resumes it, in both versions.

#include "http/http_client.h"

#include "support/event_loop.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <thread>

namespace tovak {
namespace {

using namespace std::chrono_literals;

std::atomic<int> wholeHandshakes{0};
std::atomic<int> resumedHandshakes{0};

void countHandshake(const SSL* ssl, int where, int) {
  if (!(where & SSL_CB_HANDSHAKE_DONE)) return;
  if (SSL_session_reused(const_cast<SSL*>(ssl)))
    ++resumedHandshakes;
  else
    ++wholeHandshakes;
}

struct Handshakes {
  int whole;
  int resumed;
};
Handshakes handshakes() { return {wholeHandshakes.load(), resumedHandshakes.load()}; }

struct SessionCase {
  const char* name;
  int maxVersion;       // the server's highest TLS version
  bool carried;         // resumeTlsSessions
  bool resumedAgain;    // a second connection of the same manager
  bool resumedByFresh;  // the connection of the manager after a time-out
};

class HttpClientTlsTest : public ::testing::TestWithParam<SessionCase> {
 protected:
  void SetUp() override {
    // A certificate of 127.0.0.1, trusted by this process's default configuration.
    QProcess openssl;
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", dir.filePath("key.pem"), "-out",
                              dir.filePath("cert.pem")});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0);
    server = std::make_unique<httplib::SSLServer>(dir.filePath("cert.pem").toUtf8().constData(),
                                                  dir.filePath("key.pem").toUtf8().constData());
    ASSERT_TRUE(server->is_valid());
    SSL_CTX_set_info_callback(server->ssl_context(), countHandshake);
    SSL_CTX_set_max_proto_version(server->ssl_context(), GetParam().maxVersion);
    // Every answer closes its connection: each request needs a new one.
    server->set_keep_alive_max_count(1);
    server->Get("/api/answer", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("{}", "application/json");
    });
    server->Get("/api/silent", [](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(1s);
      response.set_content("{}", "application/json");
    });
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(1ms);

    trusting = QSslConfiguration::defaultConfiguration();
    QSslConfiguration withCa = trusting;
    withCa.addCaCertificates(QSslCertificate::fromPath(dir.filePath("cert.pem")));
    QSslConfiguration::setDefaultConfiguration(withCa);
  }

  void TearDown() override {
    QSslConfiguration::setDefaultConfiguration(trusting);
    if (server) server->stop();
    if (thread.joinable()) thread.join();
  }

  QTemporaryDir dir;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;
  QSslConfiguration trusting;
};

TEST_P(HttpClientTlsTest, ResumesASessionWhereTheVersionAndTheCarriedSessionAllow) {
  const SessionCase& expected = GetParam();
  HttpOptions options;
  options.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:%1/api/").arg(port));
  options.receiveTimeout = 300ms;
  options.resumeTlsSessions = expected.carried;
  HttpClient client(options);

  const Handshakes start = handshakes();
  EXPECT_EQ(test::await(client.get("/answer")).statusCode, 200);
  const Handshakes first = handshakes();
  EXPECT_EQ(first.whole - start.whole, 1);
  EXPECT_EQ(test::await(client.get("/answer")).statusCode, 200);
  const Handshakes again = handshakes();
  EXPECT_EQ(again.resumed - first.resumed, expected.resumedAgain ? 1 : 0);

  // A time-out: the client's later requests go through a fresh manager.
  EXPECT_THROW(test::await(client.get("/silent")), HttpError);
  const Handshakes afterSilence = handshakes();
  EXPECT_EQ(test::await(client.get("/answer")).statusCode, 200);
  const Handshakes last = handshakes();
  EXPECT_EQ(last.resumed - afterSilence.resumed, expected.resumedByFresh ? 1 : 0);
  EXPECT_EQ(last.whole - afterSilence.whole, expected.resumedByFresh ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Sessions, HttpClientTlsTest,
                         ::testing::Values(SessionCase{"Tls12QtsOwn", TLS1_2_VERSION, false, true, false},
                                           SessionCase{"Tls12Carried", TLS1_2_VERSION, true, true, true},
                                           SessionCase{"Tls13QtsOwn", TLS1_3_VERSION, false, false, false},
                                           SessionCase{"Tls13Carried", TLS1_3_VERSION, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovak
