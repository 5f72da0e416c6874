// The Debian package, made once by cpack from this build and taken apart
// with dpkg-deb: what an installer's apt-get would get.

#include "env/env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tovak {
namespace {

// The default exit code of -1 stands for a program that gave no status of its own, so a check for
// 0 fails on it.
struct ProcessResult {
  int exitCode = -1;
  QString output;
};

// Runs a program to its end and returns its status with both output channels merged, so a failed
// assertion can print the error text too. On a timeout, or when the program can't be started, the
// result is -1 with no output.
ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(timeoutMs)) return {};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAll())};
}

// A file that can't be opened reads as empty text, so the failure shows up in the checks on its
// contents.
QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Building the package is slow, so it happens once for the suite: cpack makes it, dpkg-deb unpacks
// it, and the tests then read the same unpacked tree through work_ and deb_. They must leave that
// tree unchanged, since the order of the tests is not fixed.
class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new QTemporaryDir();
    // The build gets nine minutes instead of the usual one. Its output goes below the temporary
    // folder, so nothing is left in the build tree.
    const ProcessResult made =
        run(TOVAK_CPACK, {"-G", "DEB", "--config", TOVAK_CPACK_CONFIG, "-B", work_->filePath("out")}, 540000);
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const QStringList debs = QDir(work_->filePath("out")).entryList({"tovak_*.deb"}, QDir::Files);
    // Exactly one package must match; with a second one it would be unclear which the tests look
    // at.
    ASSERT_EQ(debs.size(), 1) << made.output.toStdString();
    // Set only after the checks above. A failed ASSERT leaves this function but doesn't stop the
    // suite, so a null deb_ is what tells SetUp that there is no package.
    deb_ = new QString(work_->filePath("out/" + debs.first()));
    // The installed files go to "root" and the control files, such as conffiles, to "control", so
    // the two can't mix.
    ASSERT_EQ(run("dpkg-deb", {"-x", *deb_, root()}).exitCode, 0);
    ASSERT_EQ(run("dpkg-deb", {"-e", *deb_, work_->filePath("control")}).exitCode, 0);
  }
  static void TearDownTestSuite() {
    delete deb_;
    deb_ = nullptr;
    delete work_;
    work_ = nullptr;
  }
  // Fails each test with a clear message when the suite's setup ended early, before a test body
  // can dereference the null pointer.
  void SetUp() override { ASSERT_TRUE(deb_) << "no package was made"; }

  static QString root() { return work_->filePath("root"); }
  static QString field(const char* name) {
    // dpkg-deb prints the field's bare value and a line feed, which trimmed() takes off.
    return run("dpkg-deb", {"-f", *deb_, QString::fromLatin1(name)}).output.trimmed();
  }
  // Each line of `text` that is KEY=VALUE, as KEY -> VALUE.
  static QMap<QString, QString> settings(const QString& text) {
    QMap<QString, QString> result;
    for (const QString& line : text.split('\n')) {
      const qsizetype equals = line.indexOf('=');
      // Splits at the first equals sign, so "A=b --c=d" gives A and "b --c=d". Headings such as
      // [Service] have no sign and drop out, as does a line that begins with one. Sections are not
      // kept apart: when a key repeats, its last value stays.
      if (equals > 0 && !line.startsWith('#')) result.insert(line.left(equals), line.mid(equals + 1));
    }
    return result;
  }

  static QTemporaryDir* work_;
  static QString* deb_;
};

QTemporaryDir* PackageTest::work_ = nullptr;
QString* PackageTest::deb_ = nullptr;

TEST_F(PackageTest, DependsOnDebiansRuntimePackagesOnly) {
  EXPECT_EQ(field("Package"), "tovak");
  EXPECT_EQ(field("Architecture"), "amd64");
  const QStringList depends = field("Depends").split(QRegularExpression(",\\s*"), Qt::SkipEmptyParts);
  auto names = [&] {
    QStringList result;
    // An entry may carry a version condition or an alternative: "libmpv2 (>= N)" and "libmpv2 |
    // other" both become "libmpv2".
    for (const QString& entry : depends) result << entry.section(' ', 0, 0);
    return result;
  }();
  // Found in the binaries by dpkg-shlibdeps, and what only the QML engine loads.
  for (const char* wanted : {"libqt6quick6", "librsvg2-2", "libfontconfig1", "libmpv2", "libserialport0", "libsqlite3-0",
                             "libqrencode4", "libx11-6", "libxfixes3",
                             "qml6-module-qtquick", "qml6-module-qtquick-controls", "qml6-module-qtquick-templates",
                             "qml6-module-qtqml-workerscript", "qt6-qpa-plugins"})
    EXPECT_TRUE(names.contains(wanted)) << wanted << " missing from " << depends.join(", ").toStdString();
  // A -dev package holds what is needed to build, and an installed kiosk has no use for it.
  for (const QString& name : names) EXPECT_FALSE(name.endsWith("-dev")) << name.toStdString();
}

TEST_F(PackageTest, HoldsTheKioskUnderOnePrefixAndItsConfigurationInEtc) {
  for (const char* path : {"opt/tovak/tovak", "opt/tovak/libtovak_engine.so", "opt/tovak/data/app.so",
                           "opt/tovak/data/tovak-plan-renderer",
                           "opt/tovak/tovakctl", "opt/tovak/tovak-model", "opt/tovak/tovak-demo-server",
                           "opt/tovak/data/bundle/assets", "usr/lib/systemd/user/tovak.service",
                           "etc/xdg/autostart/tovak-kiosk.desktop"})
    EXPECT_TRUE(QFileInfo::exists(root() + "/" + path)) << path;
  // With a .env in the bundle the kiosk would never read the one in /etc.
  EXPECT_FALSE(QFileInfo::exists(root() + "/opt/tovak/data/bundle/.env"));
  // The configuration lies where the installed kiosk and tovakctl look for it.
  EXPECT_TRUE(QFileInfo::exists(root() + QString::fromLatin1(kSystemEnvPath)));
  // The link is compared as stored. Its absolute target points to the place after installation,
  // not into the unpacked tree, so asking whether the target exists would look at the test
  // machine's own /opt.
  for (const char* tool : {"tovakctl", "tovak-model", "tovak-demo-server"})
    EXPECT_EQ(QFileInfo(root() + "/usr/bin/" + tool).symLinkTarget(), QString("/opt/tovak/") + tool) << tool;
}

// dpkg keeps an administrator's changes on an upgrade only for files listed as conffiles.
// Comparing the two full lists catches a file in /etc that is not listed and a listed file that is
// not there.
TEST_F(PackageTest, EveryFileInEtcIsAConffileSoUpgradesKeepItsEdits) {
  QStringList conffiles = readText(work_->filePath("control/conffiles")).split('\n', Qt::SkipEmptyParts);
  QStringList inEtc;
  // Hidden files are asked for because .env begins with a dot. Cutting off root() below leaves
  // paths such as /etc/tovak/.env, the form used in conffiles.
  QDirIterator files(root() + "/etc", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) inEtc << files.next().mid(root().size());
  // Neither list comes in a promised order, so both are sorted before they are compared.
  conffiles.sort();
  inEtc.sort();
  EXPECT_EQ(conffiles, inEtc);
  EXPECT_TRUE(conffiles.contains("/etc/tovak/.env"));
}

TEST_F(PackageTest, TheInstalledConfigurationIsAnExampleWithCommentsOnTheirOwnLines) {
  const QString text = readText(root() + "/etc/tovak/.env");
  const QMap<QString, QString> values = settings(text);
  // QMap returns its keys in sorted order, so the expected names stand alphabetically, whatever
  // their order in the file.
  EXPECT_EQ(values.keys(), (QStringList{"ANSWERS_AHEAD", "BASE_URL", "IDLE_VIDEO_SECONDS", "NAME_PORT", "PLANS_AHEAD"}));
  // A value runs to the end of its line: a comment after it would become part of it.
  for (auto value = values.begin(); value != values.end(); ++value)
    EXPECT_FALSE(value.value().contains('#')) << value.key().toStdString();
  // The kiosk's own parser must take the file too, not just the simple splitting done by
  // settings().
  EXPECT_NO_THROW(Env().loadFromText(text, "the package's .env"));
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
    EXPECT_TRUE(line.startsWith('#') || line.contains('=')) << line.toStdString();
}

TEST_F(PackageTest, EveryBinaryFindsItsLibrariesWhereItIsInstalled) {
  for (const char* file : {"tovak", "libtovak_engine.so", "data/app.so", "tovakctl", "tovak-model",
                           "tovak-demo-server"}) {
    const ProcessResult linked = run("ldd", {root() + "/opt/tovak/" + file});
    // ldd can report a missing library and still exit with 0, so its output is searched as well as
    // its status.
    EXPECT_EQ(linked.exitCode, 0) << file;
    EXPECT_FALSE(linked.output.contains("not found")) << file << ":\n" << linked.output.toStdString();
    // Our own libraries from the package's tree, not from the build's.
    EXPECT_FALSE(linked.output.contains(TOVAK_DIST_DIR_FOR_CHECK)) << file;
  }
}

TEST_F(PackageTest, TheUnitRestartsTheFullScreenKioskThatTheAutostartEntryStarts) {
  const QMap<QString, QString> unit = settings(readText(root() + "/usr/lib/systemd/user/tovak.service"));
  // The first word is the program and the rest its arguments. The program's path is absolute, so
  // putting root() before it finds the file in the unpacked tree.
  const QStringList command = unit.value("ExecStart").split(' ');
  ASSERT_FALSE(command.isEmpty());
  EXPECT_TRUE(QFileInfo(root() + command.first()).isExecutable()) << command.first().toStdString();
  EXPECT_TRUE(command.contains("--fullscreen"));
  EXPECT_EQ(unit.value("Restart"), "always");
  EXPECT_LE(unit.value("RestartSec").toInt(), 5);

  const QMap<QString, QString> entry = settings(readText(root() + "/etc/xdg/autostart/tovak-kiosk.desktop"));
  EXPECT_EQ(entry.value("Type"), "Application");
  // The desktop entry starts the unit and not the program itself; otherwise systemd would not be
  // there to restart the kiosk.
  EXPECT_TRUE(entry.value("Exec").contains("systemctl --user start tovak.service")) << entry.value("Exec").toStdString();
}

// The kiosk tells systemd it is ready and alive; a UI thread stuck past the
// watchdog's time gets it restarted.
TEST_F(PackageTest, TheUnitWatchesTheKioskAndPassesSystemdsOwnCheck) {
  const QString text = readText(root() + "/usr/lib/systemd/user/tovak.service");
  const QMap<QString, QString> unit = settings(text);
  EXPECT_EQ(unit.value("Type"), "notify");
  // toInt() gives 0 for a missing key and for a value with a unit such as "30s", so the unit has
  // to state plain seconds, 10 or more.
  EXPECT_GE(unit.value("WatchdogSec").toInt(), 10);
  EXPECT_EQ(unit.value("NoNewPrivileges"), "yes");

  // systemd's own reading of a copy whose ExecStart is this build's kiosk:
  // no unknown key, no wrong value, the program there.
  QTemporaryDir runtime;
  QFile copy(runtime.filePath("tovak.service"));
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  // The installed path need not exist on the test machine, and the check wants the program to be
  // there. The first word of ExecStart is therefore swapped for the built kiosk, and the rest of
  // the unit stays as packaged.
  copy.write(QString(text).replace(unit.value("ExecStart").section(' ', 0, 0), TOVAK_DIST_DIR_FOR_CHECK "/tovak").toUtf8());
  copy.close();
  QProcess verify;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A user manager needs a runtime directory, which a build machine without a login session may
  // lack. The rest of the environment is kept.
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  verify.setProcessEnvironment(environment);
  verify.setProcessChannelMode(QProcess::MergedChannels);
  verify.start("systemd-analyze", {"--user", "verify", copy.fileName()});
  ASSERT_TRUE(verify.waitForFinished(60000));
  const QString said = QString::fromUtf8(verify.readAll()).trimmed();
  EXPECT_EQ(verify.exitCode(), 0) << said.toStdString();
  // Silence is required besides status 0, because a warning alone need not change the status.
  EXPECT_TRUE(said.isEmpty()) << said.toStdString();
}

}  // namespace
}  // namespace tovak
