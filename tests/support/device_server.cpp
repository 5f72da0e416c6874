/*
 * Takes loopback connections through Qt signals, so nothing is taken or recorded unless the test
 * runs the event loop. Bytes from every kept connection go into one shared buffer and chunk list,
 * while only the newest connection can be dropped.
 */
#include "support/device_server.h"

namespace tovak::test {

DeviceServer::DeviceServer() {
  clock_.start();
  server_.listen(QHostAddress::LocalHost);
  port_ = server_.serverPort();
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* connection = server_.nextPendingConnection()) {
      ++connections_;
      if (closeEach_) {
        connection->abort();
        connection->deleteLater();
        continue;
      }
      current_ = connection;
      QObject::connect(connection, &QTcpSocket::readyRead, [this, connection] {
        const QByteArray bytes = connection->readAll();
        received_ += bytes;
        chunks_.push_back({bytes, clock_.elapsed()});
      });
    }
  });
}

QString DeviceServer::name() const { return QStringLiteral("socket://127.0.0.1:%1").arg(port_); }

void DeviceServer::dropConnection() {
  // The QPointer turns null once the deferred deletion has run, so a later drop does nothing.
  if (!current_) return;
  current_->abort();
  current_->deleteLater();
}

void DeviceServer::stopListening() { server_.close(); }

bool DeviceServer::listenAgain() { return server_.listen(QHostAddress::LocalHost, port_); }

}  // namespace tovak::test
