#include "services/com_port_commands/socket_backend.h"

#include "services/com_port_commands/libserialport_backend.h"

#include <QUrl>

namespace tovak {

SocketBackend::SocketBackend(const QString& name) {
  const QUrl url(name, QUrl::StrictMode);
  if (!name.startsWith(scheme) || !url.isValid() || url.host().isEmpty() || url.port() <= 0) return;
  if (!url.path().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) return;
  host_ = url.host();
  port_ = static_cast<quint16>(url.port());
  // The controller sends nothing back; whatever arrives is dropped. Reading
  // is still enabled so that the peer closing the connection is noticed.
  QObject::connect(&socket_, &QIODevice::readyRead, &socket_, [this] { socket_.readAll(); });
  QObject::connect(&socket_, &QAbstractSocket::connected, &socket_, [this] {
    connectTimer_.stop();
    socket_.write(std::exchange(untilConnected_, {}));
    if (onEvent_) onEvent_(LineEvent::Up);
  });
  QObject::connect(&socket_, &QAbstractSocket::stateChanged, &socket_,
                   [this](QAbstractSocket::SocketState state) { onStateChanged(state); });
  connectTimer_.setSingleShot(true);
  QObject::connect(&connectTimer_, &QTimer::timeout, &socket_, [this] {
    if (socket_.state() == QAbstractSocket::ConnectedState) return;
    timedOut_ = true;
    socket_.abort();
  });
}

SocketBackend::~SocketBackend() {
  // Going away is not the line's news.
  onEvent_ = nullptr;
  QObject::disconnect(&socket_, nullptr, nullptr, nullptr);
}

void SocketBackend::onStateChanged(QAbstractSocket::SocketState state) {
  if (state != QAbstractSocket::UnconnectedState) return;
  untilConnected_.clear();
  connectTimer_.stop();
  if (!std::exchange(wanted_, false)) return;
  if (onEvent_) onEvent_(LineEvent::Lost);
}

QStringList SocketBackend::availablePorts() { return listSerialPorts(); }

bool SocketBackend::open() {
  if (!isBound()) return false;
  if (isOpen()) return true;
  wanted_ = false;
  socket_.abort();  // a connection still closing gives way to the new one
  timedOut_ = false;
  wanted_ = true;
  connectTimer_.start(kConnectTimeout);
  socket_.connectToHost(host_, port_, QIODevice::ReadWrite);
  return isOpen();
}

void SocketBackend::configure(const std::vector<LineSetting>&) {}

bool SocketBackend::isOpen() {
  switch (socket_.state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
    case QAbstractSocket::ConnectedState:
      return true;
    default:
      return false;
  }
}

bool SocketBackend::isComingUp() {
  return socket_.state() == QAbstractSocket::HostLookupState || socket_.state() == QAbstractSocket::ConnectingState;
}

int SocketBackend::nonblockingWrite(QByteArrayView bytes) {
  // The socket keeps what the network does not take yet and sends it on from
  // the event loop, so it takes every byte at once. Until the connection
  // stands, the bytes wait here; they are lost with a connection that fails.
  if (socket_.state() != QAbstractSocket::ConnectedState) {
    untilConnected_ += bytes;
    return static_cast<int>(bytes.size());
  }
  return static_cast<int>(socket_.write(bytes.data(), bytes.size()));
}

int SocketBackend::outputWaiting() {
  return isOpen() ? static_cast<int>(untilConnected_.size() + socket_.bytesToWrite()) : 0;
}

void SocketBackend::close() {
  wanted_ = false;
  connectTimer_.stop();
  switch (socket_.state()) {
    case QAbstractSocket::ConnectedState:
      // Like closing a serial port: what was written still goes out first.
      socket_.disconnectFromHost();
      break;
    case QAbstractSocket::UnconnectedState:
      break;
    default:
      // Not connected yet: give up the attempt at once.
      socket_.abort();
      break;
  }
}

SerialPortError SocketBackend::lastError() {
  if (timedOut_)
    return SerialPortError(QStringLiteral("no connection within %1 s").arg(kConnectTimeout.count() / 1000.0),
                           static_cast<int>(QAbstractSocket::SocketTimeoutError));
  return SerialPortError(socket_.errorString(), static_cast<int>(socket_.error()));
}

}  // namespace tovak
