// The drawings kept on disk, each test with a store of its own in a
// temporary folder: a drawing comes back from its file pixel for pixel, a
// damaged file is taken for missing, the newest drawing of an address wins,
// a gone plan leaves nothing, and the bytes stay within the bound with the
// drawing used longest ago going first.

#include "svg/plan_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tovak {
namespace {

// A picture no two calls with different seeds share a pixel of.
DrawnPlan drawing(QSize size, int seed) {
  DrawnPlan plan;
  plan.picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      plan.picture.setPixel(x, y, qRgba((x * 7 + seed) % 256, (y * 13 + seed) % 256, (x + y + seed) % 256, 255));
  plan.intrinsicSize = QSizeF(size.width() * 1.5, size.height() * 1.5);
  plan.cacheable = true;
  return plan;
}

PlanKey keyOf(int document, QSize box) { return PlanKey{QByteArray(32, static_cast<char>('a' + document)), box}; }

class PlanStoreTest : public ::testing::Test {
 protected:
  QStringList entries() const { return QDir(folder.path()).entryList({QStringLiteral("*.plan")}, QDir::Files); }

  QTemporaryDir folder;
  PlanStore store{folder.path(), 64 << 20};
  const QString address = QStringLiteral("https://sales.example.ru/plans/50004.svg");
  const QSize card{858, 673};
};

TEST_F(PlanStoreTest, ADrawingComesBackFromItsFilePixelForPixel) {
  const DrawnPlan drawn = drawing(QSize(300, 200), 1);
  store.put(address, keyOf(1, card), drawn);

  PlanStore again(folder.path(), 64 << 20);  // another program, another day
  const std::optional<StoredPlan> stored = again.find(address, card);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->digest, keyOf(1, card).digest);
  EXPECT_EQ(stored->picture, drawn.picture);
  EXPECT_EQ(stored->intrinsicSize, drawn.intrinsicSize);
  EXPECT_FALSE(again.find(address, QSize(54, 73))) << "another box has its own drawing";
  EXPECT_FALSE(again.find(QStringLiteral("https://sales.example.ru/plans/50005.svg"), card));
}

TEST_F(PlanStoreTest, TheNewestDrawingOfAnAddressIsTheOneFound) {
  store.put(address, keyOf(1, card), drawing(QSize(100, 80), 1));
  store.put(address, keyOf(2, card), drawing(QSize(100, 80), 2));
  const std::optional<StoredPlan> stored = store.find(address, card);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->digest, keyOf(2, card).digest);
  EXPECT_EQ(stored->picture, drawing(QSize(100, 80), 2).picture);
  EXPECT_EQ(store.digestFor(address, card), keyOf(2, card).digest);
}

struct DamageCase {
  const char* name;
  std::function<void(QFile&)> damage;
};

class PlanStoreDamageTest : public PlanStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PlanStoreDamageTest, ADamagedEntryIsTakenForMissingAndReplaced) {
  store.put(address, keyOf(1, card), drawing(QSize(120, 90), 1));
  ASSERT_EQ(entries().size(), 1);
  QFile file(folder.filePath(entries().first()));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  GetParam().damage(file);
  file.close();

  EXPECT_FALSE(store.find(address, card));
  EXPECT_TRUE(entries().isEmpty()) << "the damaged file is gone";
  // Drawn again, it is kept again.
  store.put(address, keyOf(1, card), drawing(QSize(120, 90), 1));
  const std::optional<StoredPlan> stored = store.find(address, card);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->picture, drawing(QSize(120, 90), 1).picture);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, PlanStoreDamageTest,
    ::testing::Values(DamageCase{"CutShort", [](QFile& file) { file.resize(file.size() / 2); }},
                      DamageCase{"Empty", [](QFile& file) { file.resize(0); }},
                      DamageCase{"ForeignHeader", [](QFile& file) { file.write("PNG?"); }},
                      DamageCase{"CorruptPixels",
                                 [](QFile& file) {
                                   file.seek(40);
                                   file.write(QByteArray(64, '\xFF'));
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlanStoreTest, APlanTheServerHasNoMoreLeavesNothing) {
  store.put(address, keyOf(1, card), drawing(QSize(100, 80), 1));
  store.put(address, keyOf(1, QSize(54, 73)), drawing(QSize(50, 40), 1));
  const QString other = QStringLiteral("https://sales.example.ru/plans/50005.svg");
  store.put(other, keyOf(3, card), drawing(QSize(100, 80), 3));

  store.remove(address);
  EXPECT_FALSE(store.find(address, card));
  EXPECT_FALSE(store.find(address, QSize(54, 73)));
  EXPECT_EQ(entries().size(), 1);
  EXPECT_TRUE(store.find(other, card));
}

// Entries of 90 KB or so against a bound of 200 KB: the ones used longest
// ago go first, down to nine tenths of the bound.
TEST(PlanStoreBoundTest, TheBytesStayWithinTheBoundAndTheOldestGoFirst) {
  QTemporaryDir folder;
  constexpr qint64 kBound = 200 * 1024;
  PlanStore store(folder.path(), kBound);
  const QSize box(150, 150);
  const auto address = [](int plan) { return QStringLiteral("https://sales.example.ru/plans/%1.svg").arg(plan); };
  for (int plan = 0; plan < 8; ++plan) {
    // A noisy picture: it compresses little, so a few entries fill the bound.
    DrawnPlan noisy;
    noisy.picture = QImage(box, QImage::Format_ARGB32_Premultiplied);
    std::uint32_t state = 12345u + static_cast<std::uint32_t>(plan);
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x) {
        state = state * 1664525u + 1013904223u;
        noisy.picture.setPixel(x, y, 0xFF000000u | (state >> 8));
      }
    store.put(address(plan), keyOf(plan, box), noisy);
    // Each used a second after the one before, as the files' times tell.
    for (const QFileInfo& entry : QDir(folder.path()).entryInfoList({QStringLiteral("*.plan")}, QDir::Files)) {
      QFile file(entry.filePath());
      if (entry.fileName().startsWith(QString::fromLatin1(keyOf(plan, box).digest.toHex())) &&
          file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(plan - 100), QFileDevice::FileModificationTime);
    }
    EXPECT_LE(store.bytes(), kBound) << "after plan " << plan;
  }
  EXPECT_TRUE(store.find(address(7), box)) << "the newest stays";
  EXPECT_FALSE(store.find(address(0), box)) << "the oldest went first";
  qint64 onDisk = 0;
  for (const QFileInfo& entry : QDir(folder.path()).entryInfoList({QStringLiteral("*.plan")}, QDir::Files))
    onDisk += entry.size();
  EXPECT_LE(onDisk, kBound);
}

}  // namespace
}  // namespace tovak
