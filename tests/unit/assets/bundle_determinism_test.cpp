// Drawing the bundle is deterministic: a second run writes the same files,
// byte for byte, as the build did.

#include "bundle_pictures.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace tovak::test {
namespace {

// The keys are paths below `folder`, so trees under different roots can be compared. Hidden files
// count too. A file that cannot be opened fails the test but does not stop the walk.
std::map<QString, QByteArray> filesUnder(const QString& folder) {
  std::map<QString, QByteArray> files;
  QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    QFile file(entries.next());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    files[file.fileName().mid(folder.size())] = file.readAll();
  }
  return files;
}

TEST(BundleDeterminismTest, DrawingTheBundleAgainGivesTheSameBytes) {
  QTemporaryDir again;
  QProcess generator;
  generator.setProcessChannelMode(QProcess::ForwardedChannels);
  generator.start(QStringLiteral(TOVAK_ASSETS_GENERATOR),
                  QStringList{"--bundle", again.path()} + QStringLiteral(TOVAK_ASSETS_ARGUMENTS).split('\n'));
  // Waits up to five minutes. The result is also false if the generator could not be started, so
  // the exit code is read only after a real run.
  ASSERT_TRUE(generator.waitForFinished(300000));
  ASSERT_EQ(generator.exitCode(), 0);

  const auto built = filesUnder(bundlePath("assets"));
  const auto redrawn = filesUnder(again.filePath("assets"));
  // With equal counts, finding each built name among the redrawn files proves that neither side
  // has an extra one.
  ASSERT_EQ(built.size(), redrawn.size());
  QStringList differing;
  for (const auto& [name, bytes] : built) {
    const auto other = redrawn.find(name);
    if (other == redrawn.end() || other->second != bytes) differing << name;
  }
  EXPECT_TRUE(differing.isEmpty()) << differing.join(", ").toStdString();
}

}  // namespace
}  // namespace tovak::test
