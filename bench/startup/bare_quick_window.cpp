// The least a Qt Quick program can show: one rectangle filling a window of
// the kiosk's windowed size and place. The start-up bench sets the kiosk
// beside it, so what the kiosk adds to Qt's own start shows as the gap.

#include <QGuiApplication>
#include <QQuickView>
#include <QUrl>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  QQuickView view;
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setSource(QUrl(QStringLiteral("qrc:/BareQuickWindow.qml")));
  if (view.status() != QQuickView::Ready) return 1;
  view.setGeometry(10, 10, 1280, 720);
  view.show();
  return application.exec();
}
