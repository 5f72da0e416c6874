#pragma once

// The model's end of the line: a TCP server that takes lamp commands from
// any number of connections, one after another or at once, and keeps the
// lamps' state. State changes go to `changes`, everything else (connections,
// skipped lines) to `notices`, one line each.

#include "lamp_board.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <functional>

namespace tovak::model {

class ModelServer : public QObject {
  Q_OBJECT

 public:
  using Printer = std::function<void(const QString& line)>;

  ModelServer(Printer changes, Printer notices, QObject* parent = nullptr);

  bool listen(const QHostAddress& address, quint16 port);
  QString errorString() const { return server_.errorString(); }
  quint16 port() const { return server_.serverPort(); }
  const LampBoard& board() const { return board_; }

 Q_SIGNALS:
  void boardChanged();

 private:
  void accept();

  QTcpServer server_;
  LampBoard board_;
  Printer changes_;
  Printer notices_;
};

}  // namespace tovak::model
