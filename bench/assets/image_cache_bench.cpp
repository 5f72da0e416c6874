// Pre-caching the kiosk's pictures from the built bundle in a Qt Quick
// window: the time until every picture is decoded, the bytes the decoded
// pictures take, and how much the process grows.

#include "services/asset_bundle.h"
#include "services/custom_image_cache.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

namespace {

// The second field of statm counts resident pages: 25600 pages of 4096 bytes give 104.9 MB.
// Returns 0 when the file can't be opened.
double residentMegabytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.value(1).toDouble() * sysconf(_SC_PAGESIZE) / 1e6;
}

// False while the holder item is not there yet; after that, every child must report status 1,
// which is Image.Ready in QML. A holder without children counts as ready.
bool allReady(QQuickItem& root) {
  auto* holder = root.findChild<QQuickItem*>(QStringLiteral("customImageCache"));
  if (!holder) return false;
  for (QQuickItem* load : holder->childItems())
    if (load->property("status").toInt() != 1) return false;
  return true;
}

void BM_PreCacheBundlePictures(benchmark::State& state) {
  tovak::AssetBundle::initialize(QStringLiteral(TOVAK_BUNDLE_DIR));
  double decodedMegabytes = 0;
  for (const QString& name : tovak::CustomImageCache::paths()) {
    // The reader takes the size without decoding the picture, so this sum leaves the later timing
    // alone. At four bytes a pixel, 1920 by 1080 comes to 8.3 MB.
    const QSize size = QImageReader(tovak::AssetBundle::path(name)).size();
    decodedMegabytes += size.width() * size.height() * 4 / 1e6;
  }
  for (auto _ : state) {
    QQmlEngine engine;
    QQuickWindow window;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { width: 1920; height: 1080 }", QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    root->setParentItem(window.contentItem());
    window.show();
    // Handles the events from showing the window now, so that work falls before the memory
    // baseline and the timer.
    QCoreApplication::processEvents();

    const double before = residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    tovak::CustomImageCache::cachingImages(*root);
    // How long the call itself held this thread, as opposed to the full time until the pictures
    // are ready.
    const qint64 returned = timer.nsecsElapsed();
    while (!allReady(*root)) {
      // Loading reports back through this thread's event loop, so waiting without running it would
      // leave the statuses unchanged.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::usleep(200);
    }
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    state.counters["call_returns_ms"] = returned / 1e6;
    state.counters["resident_growth_MB"] = residentMegabytes() - before;
  }
  state.counters["decoded_MB"] = decodedMegabytes;
}
// Once: a second run would find the pictures already cached.
BENCHMARK(BM_PreCacheBundlePictures)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
