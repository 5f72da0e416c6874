#pragma once

// A TCP peer standing in for a serial device server in front of the
// lighting controller: it takes connections on 127.0.0.1 and keeps every
// byte it receives, with the time each chunk arrived.

#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <vector>

namespace tovak::test {

class DeviceServer {
 public:
  struct Chunk {
    QByteArray bytes;
    std::int64_t atMs;  // on the steady clock of `clock()`
  };

  DeviceServer();

  // The NAME_PORT value that reaches this server.
  QString name() const;
  quint16 port() const { return port_; }

  // Closes the connection, as a controller that reboots does.
  void dropConnection();
  // Nobody listens on the port until listenAgain(), which takes the same port.
  void stopListening();
  bool listenAgain();
  // Closes every connection as soon as it is made.
  void closeEachConnection(bool close) { closeEach_ = close; }
  const QByteArray& received() const { return received_; }
  const std::vector<Chunk>& chunks() const { return chunks_; }
  int connections() const { return connections_; }
  bool connected() const { return current_ && current_->state() == QAbstractSocket::ConnectedState; }
  // Milliseconds since the server was made.
  std::int64_t nowMs() const { return clock_.elapsed(); }

 private:
  QTcpServer server_;
  quint16 port_ = 0;
  bool closeEach_ = false;
  QPointer<QTcpSocket> current_;
  QByteArray received_;
  std::vector<Chunk> chunks_;
  int connections_ = 0;
  QElapsedTimer clock_;
};

}  // namespace tovak::test
