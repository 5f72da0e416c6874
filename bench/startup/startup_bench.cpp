// How long the kiosk takes to start, set beside the smallest Qt Quick program
// started the same way on the same virtual display: until its window is
// shown, until its first frame, until its screen settles, and the memory it
// holds once started. Each run is a fresh process, watched from outside
// through X, so what is measured is what a visitor would see.
//
//   startup_bench [--runs N] [--shots DIR] [--opengl]
//
// Each program runs N times (5 unless given), the two taking turns.
// TOVAK_DIST_DIR names the runnable layout (this build's unless given); with
// --shots, the first and settled screens of each program's last run are
// saved there as PNG. Both draw with Qt Quick's software renderer unless
// --opengl leaves the choice to Qt (OpenGL; on a machine without a GPU,
// Mesa's software rasteriser).

#include "support/virtual_display.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

// After Qt: Xlib's macros (None, Bool, ...) would break its headers.
#include "screen_watch.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tovak::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kDefaultRuns = 5;
// Often enough to place a frame within a few milliseconds, rarely enough that
// the watching takes little of the CPU the watched program needs.
constexpr auto kPollPeriod = 3ms;
constexpr auto kWindowLimit = 20s;
constexpr auto kSettleLimit = 40s;
// Content unchanged this long is what the program goes on showing.
constexpr auto kSettledFor = 2s;
constexpr auto kResidentAfterSettled = 3s;

// Anything that keeps a figure from being taken; the bench ends with it.
struct Unmeasurable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string lastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
  const auto newline = trimmed.rfind('\n');
  return newline == std::string::npos ? trimmed : trimmed.substr(newline + 1);
}

// The three load averages.
std::string loadAverage() {
  std::istringstream fields(readFile("/proc/loadavg"));
  std::string one, five, fifteen;
  fields >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// A started program; killed when it goes out of scope.
class Child {
 public:
  // Output and errors go to `logPath`.
  Child(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment, const fs::path& logPath) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // A group of its own, so that killing it takes whatever it started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = 0;
    group_ = pid_;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { kill(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running() {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = 0;
    return pid_ > 0;
  }
  // How it ended, for a message.
  std::string ending() const {
    if (WIFEXITED(status_)) return "with code " + std::to_string(WEXITSTATUS(status_));
    if (WIFSIGNALED(status_)) return "by signal " + std::to_string(WTERMSIG(status_));
    return "";
  }
  void kill() {
    if (group_ > 0) ::kill(-group_, SIGKILL);  // also what it left behind if it ended itself
    group_ = 0;
    if (pid_ <= 0) return;
    waitpid(pid_, &status_, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  pid_t group_ = 0;
  int status_ = 0;
};

// What both programs run with: the virtual display, Qt Quick's software
// renderer (or Qt's own choice), and Qt choosing its platform itself as it
// does on the kiosk PC.
std::vector<std::string> childEnvironment(const QString& display, bool opengl) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    // The screen capture of the demo script would add PNG writing to the kiosk's start.
    if (name == "DISPLAY" || name == "QT_QPA_PLATFORM" || name == "QT_QUICK_BACKEND" ||
        name == "TOVAK_SCREEN_CAPTURE")
      continue;
    environment.push_back(text);
  }
  environment.push_back("DISPLAY=" + display.toStdString());
  if (!opengl) environment.push_back("QT_QUICK_BACKEND=software");
  return environment;
}

// A port on which nothing listens: the lighting link fails at once, as on a
// kiosk whose model is switched off.
int closedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  if (fd >= 0) close(fd);
  if (!bound) throw Unmeasurable("no free local port for the lighting line");
  return ntohs(address.sin_port);
}

// The demo sales server from the runnable layout, on a port of its choosing;
// its first line names the address.
class DemoServer {
 public:
  DemoServer(const fs::path& dist, const std::vector<std::string>& environment, const fs::path& logPath)
      : process_((dist / "tovak-demo-server").string(), {"--port", "0"}, environment, logPath) {
    if (!process_.started()) throw Unmeasurable("the demo sales server could not be started from " + dist.string());
    static const std::regex firstLine("^tovak-demo-server listening on (http://\\S+)\r?\n");
    const auto start = Clock::now();
    while (Clock::now() - start < 10s) {
      const std::string output = readFile(logPath);
      std::smatch match;
      if (std::regex_search(output, match, firstLine)) {
        baseUrl_ = match[1];
        return;
      }
      if (!process_.running())
        throw Unmeasurable("the demo sales server ended " + process_.ending() + ": " + lastLine(output));
      std::this_thread::sleep_for(5ms);
    }
    throw Unmeasurable("the demo sales server named no address within 10 s: " + lastLine(readFile(logPath)));
  }
  const std::string& baseUrl() const { return baseUrl_; }

 private:
  Child process_;
  std::string baseUrl_;
};

// The runnable layout with a .env of our own: the kiosk reads the bundle's
// .env beside its own file, so the host is copied (it finds data/ beside
// itself) and everything else is linked.
class KioskLayout {
 public:
  KioskLayout(const fs::path& dist, const fs::path& root, const std::string& env) : root_(root) {
    if (!fs::exists(dist / "tovak")) throw Unmeasurable("no kiosk program in " + dist.string());
    mirror(dist, root, "data");
    fs::copy_file(dist / "tovak", root / "tovak");
    mirror(dist / "data", root / "data", "bundle");
    mirror(dist / "data" / "bundle", root / "data" / "bundle", "");
    fs::remove(root / "data" / "bundle" / ".env");
    std::ofstream(root / "data" / "bundle" / ".env") << env;
  }
  std::string program() const { return (root_ / "tovak").string(); }

 private:
  // Links every entry of `from` into `to` but the host and `descend`, which
  // is made as a folder to be filled next.
  static void mirror(const fs::path& from, const fs::path& to, const std::string& descend) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
      const std::string name = entry.path().filename().string();
      if (name == "tovak" || fs::exists(to / name)) continue;
      if (name == descend)
        fs::create_directory(to / name);
      else
        fs::create_symlink(entry.path(), to / name);
    }
  }
  fs::path root_;
};

struct Program {
  std::string name;  // as the report names it
  std::string path;
  std::string shotName;
};

struct RunFigures {
  double windowShownMs = 0;
  double firstFrameMs = 0;
  double settledMs = 0;
  double residentMb = 0;
};

double residentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // kB there; megabytes of 10^6 bytes here, as the other benchmarks count them.
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0 / 1e6;
  }
  throw Unmeasurable("no resident size in /proc/" + std::to_string(pid) + "/status");
}

struct Sample {
  Clock::time_point at;
  std::uint64_t hash;
};

class Runner {
 public:
  Runner(ScreenWatch& watch, std::vector<std::string> environment, fs::path logFolder, std::optional<fs::path> shots)
      : watch_(watch), environment_(std::move(environment)), logFolder_(std::move(logFolder)), shots_(shots) {}

  RunFigures run(const Program& program, int number) {
    const fs::path log = logFolder_ / (program.shotName + "-" + std::to_string(number) + ".log");
    const auto start = Clock::now();
    Child child(program.path, {}, environment_, log);
    if (!child.started()) throw Unmeasurable(program.path + " could not be started");
    const auto endedEarly = [&](const char* before) {
      return Unmeasurable(program.name + " ended " + child.ending() + " before " + before + ": " +
                          lastLine(readFile(log)));
    };

    std::optional<Window> window;
    Clock::time_point shown, firstFrame, streakStart;
    bool framed = false;
    QImage firstImage;
    std::vector<Sample> samples;
    for (auto next = start;; std::this_thread::sleep_until(next)) {
      next += kPollPeriod;
      if (Clock::now() > next) next = Clock::now();  // fallen behind: no burst to catch up
      if (!child.running()) throw endedEarly(window ? "its screen settled" : "its window was shown");
      if (!window) {
        window = watch_.findShownWindow(child.pid());
        if (!window) {
          if (Clock::now() - start > kWindowLimit) throw Unmeasurable("no window of " + program.name + " within 20 s");
          continue;
        }
        shown = Clock::now();
      }
      const std::optional<ContentSample> content = watch_.sample(*window);
      const auto at = Clock::now();
      if (!content) throw Unmeasurable("the window of " + program.name + " could not be read");
      if (samples.empty() || samples.back().hash != content->hash) streakStart = at;
      samples.push_back({at, content->hash});
      if (!framed && content->anyNonBlack) {
        framed = true;
        firstFrame = at;
        if (shots_) firstImage = watch_.lastImage();
      }
      if (!framed && at - start > kWindowLimit)
        throw Unmeasurable("no frame of " + program.name + " within 20 s of its start");
      if (framed && at - streakStart >= kSettledFor) break;
      if (at - start > kSettleLimit)
        throw Unmeasurable("the screen of " + program.name + " did not settle within " +
                           std::to_string(std::chrono::seconds(kSettleLimit).count()) + " s");
    }
    // The first moment it showed what it goes on showing.
    const std::uint64_t finalHash = samples.back().hash;
    const auto settled =
        std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.hash == finalHash; })->at;
    if (shots_) {
      firstImage.save(QString::fromStdString((*shots_ / (program.shotName + "-first-frame.png")).string()));
      watch_.lastImage().save(QString::fromStdString((*shots_ / (program.shotName + "-settled.png")).string()));
    }

    std::this_thread::sleep_until(settled + kResidentAfterSettled);
    if (!child.running()) throw endedEarly("its resident size was read");
    RunFigures figures{millisecondsBetween(start, shown), millisecondsBetween(start, firstFrame),
                       millisecondsBetween(start, settled), residentMegabytes(child.pid())};

    child.kill();
    // The next run starts on an empty screen.
    const auto killed = Clock::now();
    while (watch_.exists(*window) && Clock::now() - killed < 5s) std::this_thread::sleep_for(kPollPeriod);
    return figures;
  }

 private:
  ScreenWatch& watch_;
  std::vector<std::string> environment_;
  fs::path logFolder_;
  std::optional<fs::path> shots_;
};

struct Summary {
  double median, min, max;
};

Summary summarize(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

struct Measure {
  const char* label;  // in the summary
  const char* key;    // in the ratio line
  const char* unit;
  int decimals;
  double RunFigures::*field;
};

constexpr Measure kMeasures[] = {
    {"start to window shown", "start_to_window_shown", "ms", 0, &RunFigures::windowShownMs},
    {"start to first frame ", "start_to_first_frame", "ms", 0, &RunFigures::firstFrameMs},
    {"start to settled     ", "start_to_settled", "ms", 0, &RunFigures::settledMs},
    {"resident after start ", "resident_after_start", "MB", 1, &RunFigures::residentMb},
};

Summary summaryOf(const std::vector<RunFigures>& runs, const Measure& measure) {
  std::vector<double> values;
  for (const RunFigures& run : runs) values.push_back(run.*measure.field);
  return summarize(values);
}

// The two programs compared, in the order they run and are reported.
constexpr const char* kProgramNames[] = {"kiosk", "bare window"};

struct Options {
  std::optional<fs::path> shots;
  int runs = kDefaultRuns;
  bool opengl = false;
};

// The command line's options; none when it is not understood.
std::optional<Options> optionsOf(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--shots" && i + 1 < argc) {
      options.shots = fs::absolute(argv[++i]);
      fs::create_directories(*options.shots);
    } else if (option == "--runs" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      options.runs = std::atoi(argv[++i]);
    } else if (option == "--opengl") {
      options.opengl = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The kiosk and the bare window, started in turn `runs` times each on the
// virtual display, against the demo sales server.
std::array<std::vector<RunFigures>, 2> measureRuns(const fs::path& dist, const Options& options) {
  test::VirtualDisplay display;
  if (!display.isRunning()) throw Unmeasurable("no display: Xvfb could not start");
  ScreenWatch watch(display.name().toStdString());
  if (!watch.isOpen()) throw Unmeasurable("no display: cannot connect to " + display.name().toStdString());
  const std::vector<std::string> environment = childEnvironment(display.name(), options.opengl);

  QTemporaryDir folder;
  if (!folder.isValid()) throw Unmeasurable("no temporary folder");
  const fs::path root = folder.path().toStdString();
  fs::create_directories(root / "logs");
  DemoServer server(dist, environment, root / "logs" / "demo-server.log");
  const std::string env = "BASE_URL=" + server.baseUrl() + "\nNAME_PORT=socket://127.0.0.1:" +
                          std::to_string(closedPort()) + "\nIDLE_VIDEO_SECONDS=0\n";
  const KioskLayout layout(dist, root / "kiosk", env);

  const Program programs[] = {{kProgramNames[0], layout.program(), "kiosk"},
                              {kProgramNames[1], BARE_QUICK_WINDOW, "bare"}};
  std::printf("display %s; kiosk from %s; sales server %s\n", display.name().toStdString().c_str(),
              dist.string().c_str(), server.baseUrl().c_str());
  Runner runner(watch, environment, root / "logs", options.shots);
  std::array<std::vector<RunFigures>, 2> figures;
  for (int number = 1; number <= options.runs; ++number) {
    for (int p = 0; p < 2; ++p) {
      const RunFigures run = runner.run(programs[p], number);
      figures[p].push_back(run);
      std::printf("%-11s run %d: window shown %5.0f ms, first frame %5.0f ms, settled %5.0f ms, resident %6.1f MB\n",
                  programs[p].name.c_str(), number, run.windowShownMs, run.firstFrameMs, run.settledMs,
                  run.residentMb);
      std::fflush(stdout);
    }
  }
  return figures;
}

// Each program's medians and ranges, each line naming its program so that a
// script can keep them by it; then the kiosk's medians as ratios to the bare
// window's.
void printSummary(const std::array<std::vector<RunFigures>, 2>& figures, int runs) {
  for (int p = 0; p < 2; ++p) {
    std::printf("\n");
    for (const Measure& measure : kMeasures) {
      const Summary s = summaryOf(figures[p], measure);
      std::printf("%-11s %s median %6.*f %s  (%.*f..%.*f over %d runs)\n", kProgramNames[p], measure.label,
                  measure.decimals, s.median, measure.unit, measure.decimals, s.min, measure.decimals, s.max, runs);
    }
  }
  std::printf("\n");
  for (const Measure& measure : kMeasures) {
    const double kiosk = summaryOf(figures[0], measure).median;
    const double bare = summaryOf(figures[1], measure).median;
    std::printf("ratio %s = %.2f (kiosk %.*f %s, bare window %.*f %s)\n", measure.key, kiosk / bare,
                measure.decimals, kiosk, measure.unit, measure.decimals, bare, measure.unit);
  }
}

int run(int argc, char** argv) {
  const std::optional<Options> options = optionsOf(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: startup_bench [--runs N] [--shots DIR] [--opengl]\n");
    return 2;
  }
  const fs::path dist = qEnvironmentVariableIsEmpty("TOVAK_DIST_DIR") ? fs::path(TOVAK_DIST_DIR_DEFAULT)
                                                                      : fs::path(qEnvironmentVariable("TOVAK_DIST_DIR").toStdString());
  std::printf("load average at start: %s\n", loadAverage().c_str());
  printSummary(measureRuns(dist, *options), options->runs);
  std::printf("\nload average at end: %s\n", loadAverage().c_str());
  return 0;
}

}  // namespace
}  // namespace tovak::bench

int main(int argc, char** argv) {
  // The virtual display is a QProcess, which wants an application object.
  QCoreApplication application(argc, argv);
  try {
    return tovak::bench::run(argc, argv);
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
}
