#pragma once

// A stretch without a visitor at the kiosk: `began` once `idle` has passed
// without a touch, the mouse or a key, and `touched` at every one of them,
// before it reaches its target (so that work that runs while the kiosk
// stands idle stops before the touch is served). Watches every input event
// of the application while it lives.

#include <QObject>
#include <QTimer>

#include <chrono>

namespace tovak {

class IdleStretch : public QObject {
  Q_OBJECT

 public:
  explicit IdleStretch(std::chrono::milliseconds idle, QObject* parent = nullptr);
  ~IdleStretch() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Whether the stretch began and no visitor came since.
  bool idle() const { return idle_; }
  // `began` again after `wait`, unless a visitor comes first.
  void beginAgainAfter(std::chrono::milliseconds wait);

 Q_SIGNALS:
  void began();
  void touched();

 private:
  QTimer timer_;
  std::chrono::milliseconds stretch_;
  bool idle_ = false;
};

}  // namespace tovak
