/*
 * Drives SqliteStore on real files and checks the result from both sides: through the store's own
 * getters and open report, and through SQL or raw bytes read without it. The fixture supplies
 * paths and ready-made saves, which the tests reopen, alter by SQL, lock or damage. Closing a
 * store, by scope or reset(), writes its pending keys and frees the save, so a test must close one
 * before it can open the next on the same path.
 */
#include "platform/prefs/sqlite_store.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/prefs/sql_helpers.hpp"
#include "platform/prefs/temp_dir.hpp"

namespace gy::prefs {
namespace {

namespace fs = std::filesystem;
using gy::testing::querySql;
using gy::testing::RawDb;
using gy::testing::readFile;
using gy::testing::runSql;
using gy::testing::TempDir;
using gy::testing::writeFile;
using Outcome = OpenReport::Outcome;

// A key's id is its position in this array, so the constants below must follow the same order.
constexpr KeyInfo kKeys[] = {
    {"coins", ValueType::Int},   {"speed", ValueType::Float}, {"level", ValueType::Int},
    {"ratio", ValueType::Float}, {"drift", ValueType::Float},
};
constexpr KeyId kCoins = 0, kSpeed = 1, kLevel = 2, kRatio = 3, kDrift = 4;

bool contains(const std::string& text, const std::string& needle) {
  return text.find(needle) != std::string::npos;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  // Quotes, spaces and a comment marker: a path must never end up inside SQL text.
  fs::path savePath(const std::string& folder = "saves") const {
    return dir_.path() / ("it's \"" + folder + "\"; --") / "save.db";
  }

  // A save of ours holding coins = 5, closed.
  void makeSave(const fs::path& path) const {
    SqliteStore store(table_, path);
    // No commit is needed: the store writes its pending keys when it closes at the end of this
    // function.
    store.setInt(kCoins, 5);
  }

  TempDir dir_;
  KeyTable table_{kKeys};
};

TEST_F(SqliteStoreTest, ValuesSurviveReopeningWithTheirOwnTypes) {
  const fs::path path = savePath();
  {
    SqliteStore store(table_, path);
    EXPECT_EQ(store.openReport().outcome, Outcome::OpenedFresh);
    EXPECT_TRUE(store.openReport().setAsidePath.empty());
    EXPECT_FALSE(store.hasKey(kCoins));

    // The lowest int checks that the range test on reading accepts the boundary itself.
    store.setInt(kCoins, std::numeric_limits<int>::min());
    store.setFloat(kSpeed, 2.0f);  // integral: must come back as a real, not an integer
    store.setFloat(kRatio, 0.3f);
    // SQLite has no NaN and stores NULL in its place, which is why the query below expects
    // drift:null.
    store.setFloat(kDrift, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store.getInt(kCoins), std::numeric_limits<int>::min());  // before any commit
    store.commit();
    store.setInt(kLevel, 7);  // still pending when the store closes
  }

  // The inner query sorts by key so that the joined text has a fixed order, whatever order the
  // keys were set in.
  EXPECT_EQ(querySql(path,
                     "SELECT group_concat(key || ':' || typeof(value), ' ') FROM "
                     "(SELECT * FROM prefs ORDER BY key)"),
            "coins:integer drift:null level:integer ratio:real speed:real");
  EXPECT_EQ(querySql(path, "PRAGMA application_id"), std::to_string(SqliteStore::kApplicationId));
  EXPECT_EQ(querySql(path, "PRAGMA user_version"), std::to_string(SqliteStore::kFormatVersion));
  EXPECT_EQ(querySql(path, "PRAGMA journal_mode"), "wal");

  SqliteStore store(table_, path);
  EXPECT_EQ(store.openReport().outcome, Outcome::OpenedExisting);
  EXPECT_EQ(store.readInt(kCoins), std::numeric_limits<int>::min());
  EXPECT_EQ(store.readFloat(kSpeed), 2.0f);
  EXPECT_EQ(store.readFloat(kRatio), 0.3f);
  // A NULL row must count as a present key that reads as NaN, not as a key that was never set.
  ASSERT_TRUE(store.hasKey(kDrift));
  EXPECT_TRUE(std::isnan(store.getFloat(kDrift)));
  EXPECT_EQ(store.readInt(kLevel), 7);
}

TEST_F(SqliteStoreTest, KeysItDoesNotKnowAreKeptUntouched) {
  const fs::path path = savePath();
  makeSave(path);
  // Covers an unknown key with text, one with a real, and a key that is a blob rather than text.
  // SQLite sorts blobs after text, so X'00FF' comes last in the expected string.
  runSql(path, "INSERT INTO prefs VALUES('fromanewergame', 'x'), ('another', 2.5), (x'00ff', 'k')");
  {
    SqliteStore store(table_, path);
    EXPECT_EQ(store.openReport().outcome, Outcome::OpenedExisting);
    store.setInt(kCoins, 3);
    store.commit();
  }
  EXPECT_EQ(querySql(path,
                     "SELECT group_concat(quote(key) || '=' || quote(value), ' ') FROM "
                     "(SELECT * FROM prefs ORDER BY key)"),
            "'another'=2.5 'coins'=3 'fromanewergame'='x' X'00FF'='k'");
}

TEST_F(SqliteStoreTest, ACommitThatCannotWriteKeepsItsKeysForTheNextFrame) {
  const fs::path path = savePath();
  SqliteStore store(table_, path);
  store.setInt(kCoins, 1);
  store.commit();
  {
    RawDb other(path);  // some other program holding the write lock for a moment
    // IMMEDIATE takes the write lock at once, without writing anything, so the commits below
    // cannot start a write until the ROLLBACK.
    other.exec("BEGIN IMMEDIATE");
    store.setInt(kCoins, 2);
    store.setFloat(kSpeed, 0.5f);
    ::testing::internal::CaptureStderr();
    store.commit();
    store.commit();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(contains(err, path.string())) << err;
    // The first newline must be the last character, which means exactly one line. An empty err
    // would pass too, as npos equals size() - 1 when the size is 0, but the path check above rules
    // that out.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one message for a run of failures: " << err;
    // Coins and speed, each counted once although two commits failed.
    EXPECT_EQ(store.pendingWrites(), 2u);
    EXPECT_EQ(store.getInt(kCoins), 2);
    other.exec("ROLLBACK");
  }
  // Nothing was set again since the failure; this commit has only the kept keys to write.
  store.commit();
  EXPECT_EQ(store.pendingWrites(), 0u);
  EXPECT_EQ(querySql(path, "SELECT value FROM prefs WHERE key = 'coins'"), "2");
  EXPECT_EQ(querySql(path, "SELECT value FROM prefs WHERE key = 'speed'"), "0.5");
}

TEST_F(SqliteStoreTest, UnusableFilesAreSetAsideAndTheGameStartsFromDefaults) {
  const std::string garbage(5000, '\x5a');
  // make puts the unusable file at the given path, and reason is a piece of text that the store's
  // report must contain.
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string reason;
  };
  // Builds a maker that writes a valid save, closes it and then spoils it with one piece of SQL,
  // so that the spoiled part is the only thing wrong. The SQL is captured by copy because the
  // maker runs long after this call has returned.
  const auto ours = [this](const std::string& sql) {
    return [this, sql](const fs::path& p) {
      makeSave(p);
      runSql(p, sql);
    };
  };
  // The newer format case holds only while kFormatVersion is below 2; raise the number here along
  // with it. The out of range value is 2^40, still a valid integer to SQLite, so the type check
  // alone would let it through to a 32-bit int.
  const Case cases[] = {
      {"garbage with a journal",
       [&](const fs::path& p) {
         writeFile(p, garbage);
         writeFile(fs::path(p.string() + "-wal"), "a journal of something else");
       },
       "not an SQLite database"},
      {"another program's database",
       [](const fs::path& p) {
         runSql(p,
                "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores "
                "VALUES('ann', 3)");
       },
       "not a save of this game"},
      {"another application id", ours("PRAGMA application_id = 1234"), "not a save of this game"},
      {"a newer format", ours("PRAGMA user_version = 2"), "format version 2"},
      {"no table", ours("DROP TABLE prefs"), "no prefs table"},
      {"a table without a key", ours("DROP TABLE prefs; CREATE TABLE prefs(key TEXT, value)"),
       "unexpected layout"},
      {"int key holding a real", ours("INSERT INTO prefs VALUES('level', 3.0)"), "\"level\""},
      {"int key holding text", ours("UPDATE prefs SET value = '12' WHERE key = 'coins'"),
       "\"coins\""},
      {"float key holding text", ours("INSERT INTO prefs VALUES('speed', 'fast')"), "\"speed\""},
      {"int key out of range", ours("UPDATE prefs SET value = 1099511627776 WHERE key = 'coins'"),
       "out of range"},
      {"truncated",
       [this](const fs::path& p) {
         makeSave(p);
         fs::resize_file(p, 4096);
       },
       ""},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = savePath(c.name);
    fs::create_directories(path.parent_path());
    c.make(path);
    const fs::path wal = path.string() + "-wal";
    // Both files are read before the store touches them, to prove later that they were moved byte
    // for byte. The journal is compared only where the case left one.
    const std::string before = readFile(path);
    const std::string walBefore = fs::exists(wal) ? readFile(wal) : "";

    ::testing::internal::CaptureStderr();
    // Held in an optional so that the loop can close it with reset() before reopening the same
    // path.
    std::optional<SqliteStore> store;
    store.emplace(table_, path);
    const std::string err = ::testing::internal::GetCapturedStderr();

    const OpenReport& report = store->openReport();
    ASSERT_EQ(report.outcome, Outcome::SetAside);
    EXPECT_TRUE(contains(report.reason, c.reason)) << report.reason;
    const fs::path aside = report.setAsidePath;
    EXPECT_EQ(aside.parent_path(), path.parent_path());
    EXPECT_TRUE(aside.filename().string().starts_with("save.db.damaged-")) << aside;
    for (const std::string& needle : {path.string(), aside.string(), report.reason}) {
      EXPECT_TRUE(contains(err, needle)) << "stderr lacks " << needle << ": " << err;
    }
    EXPECT_EQ(readFile(aside), before);
    if (!walBefore.empty()) {
      EXPECT_EQ(readFile(aside.string() + "-wal"), walBefore);
    }

    // A new empty save in its place, which works like any other.
    for (KeyId id = 0; id < table_.size(); ++id)
      EXPECT_FALSE(store->hasKey(id));
    store->setInt(kCoins, 9);
    // Writes the pending 9 and releases the save; with this store still open, the next one would
    // be refused with StoreInUseError.
    store.reset();
    SqliteStore reopened(table_, path);
    EXPECT_EQ(reopened.openReport().outcome, Outcome::OpenedExisting);
    EXPECT_EQ(reopened.readInt(kCoins), 9);
  }
}

TEST_F(SqliteStoreTest, SettingAsideNeverReusesAName) {
  const fs::path path = savePath();
  fs::create_directories(path.parent_path());
  std::vector<fs::path> asides;
  for (const char* bytes : {"first damaged file", "second damaged file", "third damaged file"}) {
    // Removes the new save that the previous round's store left at this path. In the first round
    // there is nothing to remove, which is no error.
    fs::remove(path);
    writeFile(path, bytes);
    ::testing::internal::CaptureStderr();
    SqliteStore store(table_, path);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(store.openReport().outcome, Outcome::SetAside);
    asides.push_back(store.openReport().setAsidePath);
    EXPECT_EQ(readFile(asides.back()), bytes);
  }
  EXPECT_NE(asides[0], asides[1]);
  EXPECT_NE(asides[1], asides[2]);
  // Read again after the later rounds: had the third file taken the first one's name, this would
  // show its bytes, although those two names are never compared directly.
  EXPECT_EQ(readFile(asides[0]), "first damaged file");
}

TEST_F(SqliteStoreTest, AJournalWithoutItsSaveIsSetAsideNotReplayed) {
  const fs::path path = savePath();
  fs::create_directories(path.parent_path());
  const fs::path wal = path.string() + "-wal";
  // Only the journal exists, with no save.db beside it. The store must not create a database there
  // and let SQLite apply these bytes to it.
  writeFile(wal, "frames of some other database");

  ::testing::internal::CaptureStderr();
  SqliteStore store(table_, path);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(store.openReport().outcome, Outcome::SetAside);
  EXPECT_EQ(readFile(store.openReport().setAsidePath.string() + "-wal"),
            "frames of some other database");
}

TEST_F(SqliteStoreTest, ASecondGameOnTheSameSaveIsRefusedAndChangesNothing) {
  const fs::path path = savePath();
  {
    SqliteStore first(table_, path);
    first.setInt(kCoins, 5);
    first.commit();

    // flock locks belong to the open file description, so a second store in this process
    // conflicts just as another process does.
    try {
      SqliteStore second(table_, path);
      ADD_FAILURE() << "second store opened";
    } catch (const StoreInUseError& e) {
      EXPECT_TRUE(contains(e.what(), path.string())) << e.what();
      EXPECT_TRUE(contains(e.what(), "another running game")) << e.what();
    }

    // The child inherits the first store's descriptors, but its own store opens the file anew and
    // so has to compete for the lock. It reports by exit code: 0 for refused as expected, 1 for
    // opened, 2 for some other error. Leaving through _exit skips destructors, so the inherited
    // copy of the first store is never closed from the child.
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        SqliteStore other(table_, path);
        ::_exit(1);
      } catch (const StoreInUseError&) {
        ::_exit(0);
      } catch (...) {
        ::_exit(2);
      }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    // The refused attempts must not have cost the first store its lock or its connection: it still
    // commits, and the 6 is found on reopening.
    first.setInt(kCoins, 6);
    first.commit();
  }
  // A save in use is not a damaged one, so neither refused store may have moved it aside.
  for (const auto& entry : fs::directory_iterator(path.parent_path())) {
    EXPECT_FALSE(contains(entry.path().filename().string(), "damaged")) << entry.path();
  }
  SqliteStore again(table_, path);
  EXPECT_EQ(again.openReport().outcome, Outcome::OpenedExisting);
  EXPECT_EQ(again.readInt(kCoins), 6);
}

}  // namespace
}  // namespace gy::prefs
