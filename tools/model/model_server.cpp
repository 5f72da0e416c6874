/*
 * Takes TCP connections, cuts the bytes of each into lines and applies them to one lamp board that
 * all connections share. Lamp changes go to one printer, problems and the comings and goings of
 * peers to the other. boardChanged then tells listeners that the board has moved.
 */
#include "model_server.h"

#include <QTcpSocket>

#include <memory>

namespace tovak::model {

ModelServer::ModelServer(Printer changes, Printer notices, QObject* parent)
    : QObject(parent), changes_(std::move(changes)), notices_(std::move(notices)) {
  connect(&server_, &QTcpServer::newConnection, this, &ModelServer::accept);
}

bool ModelServer::listen(const QHostAddress& address, quint16 port) { return server_.listen(address, port); }

void ModelServer::accept() {
  while (QTcpSocket* connection = server_.nextPendingConnection()) {
    const QString peer = QStringLiteral("%1:%2").arg(connection->peerAddress().toString()).arg(connection->peerPort());
    notices_(QStringLiteral("connected %1").arg(peer));
    // Held by both handlers below: a command split over two reads waits here for its end, and what
    // is still unfinished at the disconnect is counted there.
    auto splitter = std::make_shared<LineSplitter>();

    connect(connection, &QTcpSocket::readyRead, this, [this, connection, splitter] {
      bool changed = false;
      for (const QByteArray& line : splitter->feed(connection->readAll())) {
        const LineOutcome outcome = board_.apply(line);
        if (!outcome.problem.isEmpty()) notices_(outcome.problem);
        if (!outcome.change.isEmpty()) {
          changes_(outcome.change);
          changed = true;
        }
      }
      // Once for each read, however many of its lines changed a lamp.
      if (changed) Q_EMIT boardChanged();
    });
    connect(connection, &QTcpSocket::disconnected, this, [this, connection, splitter, peer] {
      const QByteArray rest = splitter->takeRest();
      if (!rest.isEmpty()) notices_(QStringLiteral("incomplete command dropped: %1 bytes").arg(rest.size()));
      notices_(QStringLiteral("disconnected %1").arg(peer));
      connection->deleteLater();
    });
  }
}

}  // namespace tovak::model
