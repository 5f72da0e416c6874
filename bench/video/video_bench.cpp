// The bundled clip playing in a 1920 x 1080 Qt Quick window through the
// software renderer: how long creating and disposing the player hold the UI
// thread, when the first frame shows, frames shown a second, the longest
// stall of the UI event loop while playing, and the memory it takes.

#include "async/detached.h"
#include "video/mpv_player.h"
#include "video/video_controller.h"
#include "video/video_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

namespace {

double residentMegabytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  return statm.readAll().split(' ').value(1).toDouble() * sysconf(_SC_PAGESIZE) / 1e6;
}

template <typename Done>
void spinUntil(Done done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
}

void PlayBundledClip(benchmark::State& state) {
  const QString clip = QStringLiteral(TOVAK_BUNDLE_DIR "/assets/video/demo.mp4");
  for (auto _ : state) {
    const double before = residentMegabytes();
    QQuickWindow window;
    window.resize(1920, 1080);
    auto* view = new tovak::VideoView(window.contentItem());
    view->setSize(QSizeF(1920, 1080));
    window.show();

    QElapsedTimer timer;
    timer.start();
    auto player = std::make_unique<tovak::MpvPlayer>(tovak::PlayerConfiguration{clip, true, {{"ao", "null"}}, {}});
    auto controller = std::make_unique<tovak::VideoController>(*player);
    const double createMs = timer.nsecsElapsed() / 1e6;
    view->setController(controller.get());

    timer.restart();
    tovak::runDetached(player->play(), QStringLiteral("the clip's start"));
    spinUntil([&] { return controller->frameCount() > 0; }, 10000);
    const double firstFrameMs = timer.nsecsElapsed() / 1e6;

    // The loop's longest gap between two turns, while frames keep coming.
    const quint64 framesBefore = controller->frameCount();
    qint64 longestGapNs = 0, last = 0;
    QElapsedTimer playing;
    playing.start();
    while (playing.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      const qint64 now = playing.nsecsElapsed();
      longestGapNs = std::max(longestGapNs, now - last);
      last = now;
    }
    const double framesPerSecond = (controller->frameCount() - framesBefore) / 5.0;
    const double playingMb = residentMegabytes() - before;
    const int frameWidth = view->frame().width();

    timer.restart();
    view->setController(nullptr);
    controller.reset();
    player.reset();
    const double disposeMs = timer.nsecsElapsed() / 1e6;

    state.counters["create_ms"] = createMs;
    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["frames_per_s"] = framesPerSecond;
    state.counters["longest_ui_stall_ms"] = longestGapNs / 1e6;
    state.counters["dispose_ui_ms"] = disposeMs;
    state.counters["resident_growth_mb"] = playingMb;
    state.counters["frame_width"] = frameWidth;
  }
}
BENCHMARK(PlayBundledClip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
