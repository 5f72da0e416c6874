// The server's answers kept: in memory and on disk, bounded, each written
// whole; and the visitor's request with them (the answer kept and forgotten
// by what the server says, and which failures say the server is away).

#include "http/answer_store.h"
#include "http/kept_answers.h"

#include "support/event_loop.h"
#include "support/loopback_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// Checks the kept answers on two levels, with dates counted from one fixed UTC noon so that ages
// come out exact. The store tests close a store and open another over the same temporary folder,
// which separates what reached the disk from what was only in memory. The request tests put a real
// HTTP client, a loopback server and a store under KeptAnswers, and move its clock by hand. The
// last test needs no server: it builds errors and asks how they are classed.
const QDateTime kNoon = QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);

class AnswerStoreTest : public ::testing::Test {
 protected:
  // Loading ends some time after load() returns, so the wait is needed before find() or usage()
  // can show what the folder held. The default bound of 1 << 20 bytes (1,048,576) is far above
  // these small bodies, so nothing is dropped for space unless a test passes a smaller one.
  std::unique_ptr<AnswerStore> open(qint64 maxBytes = 1 << 20) {
    auto store = std::make_unique<AnswerStore>(dir.filePath("answers"), maxBytes);
    store->load();
    test::waitUntil([&] { return store->loaded().isFinished(); });
    return store;
  }

  QTemporaryDir dir;
};

TEST_F(AnswerStoreTest, AnAnswerKeptIsFoundAgainByANewStoreWithItsDate) {
  {
    // The block ends this store's life before the next one opens, so whatever the second store
    // finds has come from the files.
    auto store = open();
    store->put("http://s/api/floors?section=1086", R"([{"number":1}])", kNoon);
    store->put("http://s/api/flats/7", R"({"id":7})", kNoon.addSecs(60));
    EXPECT_EQ(store->find("http://s/api/flats/7")->body, R"({"id":7})");
  }
  auto again = open();
  const std::optional<KeptAnswer> floors = again->find("http://s/api/floors?section=1086");
  ASSERT_TRUE(floors);
  EXPECT_EQ(floors->body, R"([{"number":1}])");
  EXPECT_EQ(floors->confirmedAt, kNoon);
  EXPECT_EQ(again->usage().entries, 2);
  EXPECT_FALSE(again->find("http://s/api/flats/8"));
}

TEST_F(AnswerStoreTest, ARemovedAnswerIsGoneFromMemoryAndDisk) {
  {
    auto store = open();
    store->put("http://s/a", "1", kNoon);
    store->put("http://s/b", "2", kNoon);
    store->remove("http://s/a");
    EXPECT_FALSE(store->find("http://s/a"));
  }
  auto again = open();
  EXPECT_FALSE(again->find("http://s/a"));
  EXPECT_TRUE(again->find("http://s/b"));
}

TEST_F(AnswerStoreTest, PastItsBoundTheAnswerUsedLongestAgoGoesFirst) {
  const QByteArray body(400, 'x');
  // The addresses differ only in their last letter and share one body, so a single cost serves for
  // all four, and a bound of 3 * each has room for exactly three.
  const qint64 each = AnswerStore::cost("http://s/a", body);
  {
    auto store = open(3 * each);
    store->put("http://s/a", body, kNoon);
    store->put("http://s/b", body, kNoon);
    store->put("http://s/c", body, kNoon);
    ASSERT_TRUE(store->find("http://s/a"));  // used: now the newest
    // The order of use is now b, c, a. A fourth answer would bring the total to 4 * each, so b
    // goes; without the find above it would have been a.
    store->put("http://s/d", body, kNoon);
    EXPECT_FALSE(store->find("http://s/b"));
    for (const char* kept : {"http://s/a", "http://s/c", "http://s/d"}) EXPECT_TRUE(store->find(kept)) << kept;
    EXPECT_LE(store->usage().bytes, 3 * each);
  }
  auto again = open(3 * each);
  EXPECT_EQ(again->usage().entries, 3) << "the one that went is gone from the disk too";
  EXPECT_FALSE(again->find("http://s/b"));
}

TEST_F(AnswerStoreTest, DamagedAndHalfWrittenFilesAreTakenForMissingAndRemoved) {
  {
    auto store = open();
    store->put("http://s/whole", "[1]", kNoon);
    store->put("http://s/cut", "[1,2,3,4,5,6,7,8]", kNoon);
  }
  const QDir folder(dir.filePath("answers"));
  const QStringList files = folder.entryList(QDir::Files);
  ASSERT_EQ(files.size(), 2);
  // One answer cut short, as a disk fault would leave it; one temporary file
  // a power cut left behind.
  for (const QString& name : files) {
    QFile file(folder.filePath(name));
    // ReadWrite leaves the content in place, where WriteOnly alone would empty the file on
    // opening.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file is picked by its content, since the address is stored readably inside it. Losing
    // three bytes at the end leaves the beginning intact, so the damage shows only if the load
    // checks that the file is complete.
    if (file.readAll().contains("cut")) file.resize(file.size() - 3);
  }
  QFile leftover(folder.filePath("0123.answer.AbCdEf"));
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write("half");
  leftover.close();

  auto again = open();
  EXPECT_TRUE(again->find("http://s/whole"));
  EXPECT_FALSE(again->find("http://s/cut"));
  // Three files were there: the whole answer, the cut one and the leftover. The count is taken
  // right after open(), so the other two must be deleted, not just skipped, by the time loaded()
  // finishes.
  EXPECT_EQ(folder.entryList(QDir::Files).size(), 1);
}

TEST_F(AnswerStoreTest, WhatIsPutOrRemovedWhileTheFolderIsReadWinsOverWhatWasRead) {
  {
    auto store = open();
    store->put("http://s/changed", "old", kNoon);
    store->put("http://s/removed", "old", kNoon);
  }
  // Made directly because open() would wait for the load. The put and the remove below must come
  // before that wait: the "old" read from disk may neither replace "new" nor bring the removed
  // address back.
  AnswerStore store(dir.filePath("answers"), 1 << 20);
  store.load();
  store.put("http://s/changed", "new", kNoon.addSecs(1));
  store.remove("http://s/removed");
  ASSERT_TRUE(test::waitUntil([&] { return store.loaded().isFinished(); }));
  EXPECT_EQ(store.find("http://s/changed")->body, "new");
  EXPECT_FALSE(store.find("http://s/removed"));
}

TEST_F(AnswerStoreTest, TheAnswersConfirmedBeforeATimeComeOldestFirst) {
  auto store = open();
  store->put("http://s/new", "1", kNoon);
  store->put("http://s/oldest", "1", kNoon.addSecs(-7200));
  store->put("http://s/old", "1", kNoon.addSecs(-3600));
  // The limit is 11:59, so the answers of 10:00 and 11:00 qualify and the one of 12:00 does not.
  // Comparing vectors checks the order too.
  EXPECT_EQ(store->confirmedBefore(kNoon.addSecs(-60)), (std::vector<QString>{"http://s/oldest", "http://s/old"}));
}

// The visitor's request through the kept answers, against a server on loopback.
class KeptAnswersTest : public ::testing::Test {
 protected:
  KeptAnswersTest() {
    KeptAnswers::Options options;
    // The clock is read through the fixture at each call, so a test ages the answers by assigning
    // now.
    options.now = [this] { return now; };
    kept = std::make_unique<KeptAnswers>(client, store, options);
  }

  // The path lands under the base address despite its leading slash: "/flats/7" becomes
  // /api/flats/7, the path the server answers.
  QUrl address(const char* path) { return client.resolve(path); }

  // The order of the members matters: the client takes its base address from the server and the
  // store its folder from dir. kept comes last, so it is destroyed before the client and the store
  // it was made with.
  test::LoopbackServer server;
  QTemporaryDir dir;
  HttpClient client{HttpOptions{QUrl(QString::fromStdString(server.baseUrl() + "/api/"))}};
  std::shared_ptr<AnswerStore> store = std::make_shared<AnswerStore>(dir.filePath("answers"), 1 << 20);
  QDateTime now = kNoon;
  std::unique_ptr<KeptAnswers> kept;
};

TEST_F(KeptAnswersTest, AnAnswerIsKeptWithItsTimeAndShownUntilADayHasPassed) {
  server.answer("/api/flats/7", test::CannedResponse{200, R"({"id":7})"});
  EXPECT_FALSE(kept->kept(address("/flats/7")));
  test::await(kept->ask(address("/flats/7")));

  std::optional<KeptAnswers::Kept> answer = kept->kept(address("/flats/7"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->answer.body, R"({"id":7})");
  EXPECT_EQ(answer->answer.confirmedAt, kNoon);
  EXPECT_TRUE(answer->recent) << "given a moment ago: the server's answer now";
  EXPECT_EQ(test::await(kept->decode(answer->answer.body, address("/flats/7")))["id"], 7);

  now = kNoon.addSecs(11);
  ASSERT_TRUE(kept->kept(address("/flats/7")));
  EXPECT_FALSE(kept->kept(address("/flats/7"))->recent);
  // Only the clock moves, so the answer still dates from noon and is now 86,401 seconds old, one
  // past the day.
  now = kNoon.addSecs(24 * 3600 + 1);
  EXPECT_FALSE(kept->kept(address("/flats/7"))) << "older than a day: not shown";
}

TEST_F(KeptAnswersTest, A404Or410ForgetsTheAnswerAndOtherFailuresKeepIt) {
  server.answer("/api/flats/7", test::CannedResponse{200, R"({"id":7})"});
  server.answer("/api/flats/8", test::CannedResponse{200, R"({"id":8})"});
  test::await(kept->ask(address("/flats/7")));
  test::await(kept->ask(address("/flats/8")));
  server.answer("/api/flats/7", test::CannedResponse{500, "{}"});
  EXPECT_THROW(test::await(kept->ask(address("/flats/7"))), HttpError);
  EXPECT_TRUE(kept->kept(address("/flats/7")));
  for (const int gone : {404, 410}) {
    server.answer("/api/flats/8", test::CannedResponse{gone, "{}"});
    EXPECT_THROW(test::await(kept->ask(address("/flats/8"))), HttpError);
    EXPECT_FALSE(kept->kept(address("/flats/8"))) << gone;
  }
}

TEST(KeptAnswersFailureTest, OnlyAFailureToReachTheServerLeavesAKeptAnswerShown) {
  const HttpRequestDescription request{"GET", QUrl("http://s/"), {}};
  // The kind stays the same for each status, so the code alone decides the outcome.
  const auto status = [&](int code) { return HttpError(HttpError::Kind::BadResponse, request, "", code); };
  for (const HttpError::Kind kind :
       {HttpError::Kind::ConnectionTimeout, HttpError::Kind::ReceiveTimeout, HttpError::Kind::ConnectionError})
    EXPECT_TRUE(KeptAnswers::unreachable(HttpError(kind, request, ""))) << toString(kind).toStdString();
  // A gateway sends these when the server behind it fails to answer, so they count as not reaching
  // it, while a 500 below is an answer of the server.
  for (const int gateway : {502, 503, 504}) EXPECT_TRUE(KeptAnswers::unreachable(status(gateway))) << gateway;
  for (const int answered : {400, 404, 410, 500}) EXPECT_FALSE(KeptAnswers::unreachable(status(answered))) << answered;
  for (const HttpError::Kind kind :
       {HttpError::Kind::Cancel, HttpError::Kind::TooLarge, HttpError::Kind::Unknown, HttpError::Kind::BadCertificate})
    EXPECT_FALSE(KeptAnswers::unreachable(HttpError(kind, request, ""))) << toString(kind).toStdString();
}

}  // namespace
}  // namespace tovak
