#include "support/device_server.h"

namespace tovak::test {

DeviceServer::DeviceServer() {
  clock_.start();
  server_.listen(QHostAddress::LocalHost);
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* connection = server_.nextPendingConnection()) {
      ++connections_;
      current_ = connection;
      QObject::connect(connection, &QTcpSocket::readyRead, [this, connection] {
        const QByteArray bytes = connection->readAll();
        received_ += bytes;
        chunks_.push_back({bytes, clock_.elapsed()});
      });
    }
  });
}

QString DeviceServer::name() const { return QStringLiteral("socket://127.0.0.1:%1").arg(server_.serverPort()); }

}  // namespace tovak::test
