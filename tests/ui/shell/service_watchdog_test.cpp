// The kiosk under systemd's watchdog, with a notification socket of the
// test's own standing in for systemd: READY=1 after the window's first
// frame, WATCHDOG=1 while the UI thread's loop runs, and none while the UI
// thread is stuck.

#include "env/env.h"
#include "qml_module.h"
#include "services/asset_bundle.h"
#include "tovak_app.h"

#include "support/event_loop.h"

#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tovak {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The service manager's end: a datagram socket, read by a thread of its own
// so that each message is stamped when it arrives, whatever the UI thread does.
class NotifySocket {
 public:
  struct Message {
    std::string text;
    Clock::time_point at;
  };

  NotifySocket() : path_(dir_.filePath(QStringLiteral("notify")).toStdString()) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const timeval wake{0, 50'000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
    reader_ = std::thread([this] {
      char buffer[256];
      while (!stopping_) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) continue;
        std::lock_guard lock(mutex_);
        messages_.push_back({std::string(buffer, static_cast<std::size_t>(got)), Clock::now()});
      }
    });
  }
  ~NotifySocket() {
    stopping_ = true;
    reader_.join();
    ::close(fd_);
  }

  bool bound() const { return bound_; }
  const std::string& path() const { return path_; }
  std::vector<Message> messages(const std::string& text) const {
    std::lock_guard lock(mutex_);
    std::vector<Message> found;
    for (const Message& message : messages_)
      if (message.text.find(text) != std::string::npos) found.push_back(message);
    return found;
  }

 private:
  QTemporaryDir dir_;
  std::string path_;
  int fd_ = -1;
  bool bound_ = false;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
  std::thread reader_;
};

class ServiceWatchdogTest : public ::testing::Test {
 protected:
  // A watchdog of 0.6 s: a ping every 0.2 s.
  void startKiosk() {
    qputenv("NOTIFY_SOCKET", QByteArray::fromStdString(socket.path()));
    qputenv("WATCHDOG_USEC", "600000");
    qputenv("WATCHDOG_PID", QByteArray::number(::getpid()));
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view,
                     [this] { firstFrame.store(Clock::now().time_since_epoch().count()); }, Qt::DirectConnection);
    installAppQmlModule(*view.engine());
    AssetBundle::initialize(bundle.path());
    Env::instance().loadFromText("BASE_URL=http://127.0.0.1:9", "test");
    view.resize(1280, 720);
    root = new TovakApp(&view);
    root->run(view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }

  void TearDown() override {
    for (const char* name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"}) qunsetenv(name);
    test::spin(300ms);
  }

  Clock::time_point firstFrameAt() const { return Clock::time_point(Clock::duration(firstFrame.load())); }

  NotifySocket socket;
  std::atomic<Clock::rep> firstFrame = 0;
  QTemporaryDir bundle;
  QQuickView view;
  TovakApp* root = nullptr;
};

TEST_F(ServiceWatchdogTest, ReadyAfterTheFirstFramePingsWhileTheUiThreadRunsAndNoneWhileItIsStuck) {
  ASSERT_TRUE(socket.bound());
  startKiosk();
  ASSERT_TRUE(test::waitUntil([&] { return !socket.messages("READY=1").empty(); }, 5s));
  EXPECT_EQ(socket.messages("READY=1").size(), 1u);
  ASSERT_NE(firstFrame.load(), 0);
  EXPECT_GE(socket.messages("READY=1").front().at, firstFrameAt()) << "ready only once a frame is on the screen";

  test::spin(1000ms);
  EXPECT_GE(socket.messages("WATCHDOG=1").size(), 3u) << "a ping every 0.2 s while the loop runs";

  // The UI thread stuck for a second: no ping comes meanwhile.
  const Clock::time_point stuck = Clock::now();
  std::this_thread::sleep_for(1000ms);
  const Clock::time_point freed = Clock::now();
  for (const NotifySocket::Message& ping : socket.messages("WATCHDOG=1"))
    EXPECT_FALSE(ping.at > stuck + 50ms && ping.at < freed) << "a ping while the UI thread was stuck";
  test::spin(500ms);
  EXPECT_TRUE(socket.messages("WATCHDOG=1").back().at > freed) << "the pings go on once it runs again";
}

}  // namespace
}  // namespace tovak
