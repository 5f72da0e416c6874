// Records floor tile touches without end into the database named by its one
// argument, a few hundred batches a second, until it is killed.

#include "services/visit_log/visit_log.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) return 2;
  tovak::VisitLog log(QString::fromLocal8Bit(argv[1]));
  QTimer touches;
  touches.setInterval(1);
  QObject::connect(&touches, &QTimer::timeout, [&log] {
    for (int touch = 0; touch < 50; ++touch) log.floorTileTouched(tovak::Sections::first, 7, QStringLiteral("108607"));
  });
  touches.start();
  return application.exec();
}
