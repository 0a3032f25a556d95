// The save under a failing machine and odd files: a fault of the machine leaves the save where it
// is and stops the game with an error; only damage in the file sets it aside.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/small_tmpfs.hpp"
#include "platform/prefs/sql_helpers.hpp"
#include "platform/prefs/sqlite_store.hpp"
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

constexpr KeyInfo kKeys[] = {
    {"coins", ValueType::Int},   {"speed", ValueType::Float}, {"level", ValueType::Int},
    {"ratio", ValueType::Float}, {"drift", ValueType::Float},
};
constexpr KeyId kCoins = 0, kSpeed = 1, kLevel = 2, kRatio = 3;

bool contains(const std::string& text, const std::string& needle) {
  return text.find(needle) != std::string::npos;
}

// Everything in a folder whose name says it was set aside.
std::vector<fs::path> setAsideIn(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (contains(entry.path().filename().string(), "damaged")) found.push_back(entry.path());
  }
  return found;
}

class StoreFaultTest : public ::testing::Test {
 protected:
  // A save of ours holding coins = 5 (and a few more keys), closed.
  void makeSave(const fs::path& path) const {
    SqliteStore store(table_, path);
    store.setInt(kCoins, 5);
    store.setFloat(kSpeed, 1.5f);
    store.setInt(kLevel, 3);
    store.setFloat(kRatio, 0.25f);
  }

  // Opening the save at `path` must throw StoreFaultError naming it (and `detail`, if given),
  // and leave the path exactly as it was, with nothing set aside beside it.
  void expectRefused(const fs::path& path, const std::string& detail = "") const {
    // (A file the test cannot read either is checked by its caller, once readable again.)
    const bool isFile =
        fs::is_regular_file(fs::symlink_status(path)) && ::access(path.c_str(), R_OK) == 0;
    const std::string before = isFile ? readFile(path) : "";
    ::testing::internal::CaptureStderr();
    try {
      SqliteStore store(table_, path);
      ADD_FAILURE() << "the store opened: " << static_cast<int>(store.openReport().outcome);
    } catch (const StoreFaultError& e) {
      EXPECT_TRUE(contains(e.what(), path.string())) << e.what();
      EXPECT_TRUE(contains(e.what(), detail)) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not a StoreFaultError: " << e.what();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(setAsideIn(path.parent_path()).empty()) << err;
    if (isFile) {
      EXPECT_EQ(readFile(path), before);
    }
  }

  TempDir dir_;
  KeyTable table_{kKeys};
};

TEST_F(StoreFaultTest, WhatIsNotASaveFileIsRefusedAndLeftAlone) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::function<void(const fs::path&)> stillThere;
    std::string detail;
  };
  const Case cases[] = {
      {"a folder",
       [](const fs::path& p) {
         fs::create_directories(p / "inner");
         writeFile(p / "inner" / "note", "keep me");
       },
       [](const fs::path& p) { EXPECT_EQ(readFile(p / "inner" / "note"), "keep me"); },
       "is a folder"},
      // Opening a FIFO for reading waits for a writer: the store must not even try.
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       [](const fs::path& p) { EXPECT_TRUE(fs::is_fifo(p)); }, "is a named pipe"},
      {"a symlink to nothing",
       [](const fs::path& p) { fs::create_symlink(p.parent_path() / "unmounted" / "save.db", p); },
       [](const fs::path& p) { EXPECT_TRUE(fs::is_symlink(p)); }, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_.path() / c.name / "save.db";
    fs::create_directories(path.parent_path());
    c.make(path);
    expectRefused(path, c.detail);
    c.stillThere(path);
    // Nothing left beside it either: the refused store removes the lock file it made.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path.string() + ".lock")));
  }
}

// A full disk at start: the read-only check cannot build its shared-memory index.
TEST_F(StoreFaultTest, AFullDiskAtStartLeavesTheSaveWhereItIs) {
  const auto run = gy::testing::onSmallTmpfs(dir_.path(), 256, [this](const fs::path& disk) {
    const fs::path path = disk / "save.db";
    makeSave(path);
    {
      std::FILE* filler = std::fopen((disk / "filler").c_str(), "wb");
      ASSERT_NE(filler, nullptr);
      const std::string block(4096, 'f');
      while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
             std::fflush(filler) == 0) {
      }
      std::fclose(filler);
    }
    expectRefused(path);

    // Room again: the game plays on where it was.
    fs::remove(disk / "filler");
    SqliteStore store(table_, path);
    EXPECT_EQ(store.openReport().outcome, Outcome::OpenedExisting);
    EXPECT_EQ(store.readInt(kCoins), 5);
  });
  if (run == gy::testing::TmpfsRun::CannotMount) GTEST_SKIP() << "cannot mount a tmpfs here";
  EXPECT_EQ(run, gy::testing::TmpfsRun::Passed);
}

TEST_F(StoreFaultTest, AReadOnlyFilesystemIsRefusedNotPlayedOnInSilence) {
  const auto run = gy::testing::onSmallTmpfs(dir_.path(), 1024, [this](const fs::path& disk) {
    const fs::path path = disk / "save.db";
    makeSave(path);
    ASSERT_TRUE(gy::testing::remountReadOnly(disk));
    expectRefused(path);
  });
  if (run == gy::testing::TmpfsRun::CannotMount) GTEST_SKIP() << "cannot mount a tmpfs here";
  EXPECT_EQ(run, gy::testing::TmpfsRun::Passed);
}

TEST_F(StoreFaultTest, ASaveThatCannotBeWrittenIsRefusedAtStart) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string detail;
    bool needsPermissions;  // root reads and writes whatever the permissions say
  };
  const Case cases[] = {
      {"writes refused by a trigger",
       [](const fs::path& p) {
         runSql(p,
                "CREATE TRIGGER frozen BEFORE INSERT ON prefs "
                "BEGIN SELECT RAISE(ABORT, 'this save is frozen'); END");
       },
       "this save is frozen", false},
      {"a read-only file", [](const fs::path& p) { fs::permissions(p, fs::perms::owner_read); },
       "read-only", true},
      {"a file the player cannot read",
       [](const fs::path& p) { fs::permissions(p, fs::perms::none); }, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsPermissions && ::geteuid() == 0) continue;  // covered by the read-only tmpfs
    const fs::path path = dir_.path() / c.name / "save.db";
    makeSave(path);
    c.make(path);
    expectRefused(path, c.detail);
    // The lock file the game that made the save left stays: only a lock file made by the
    // refused store itself goes.
    EXPECT_TRUE(fs::exists(path.string() + ".lock"));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(querySql(path, "SELECT value FROM prefs WHERE key = 'coins'"), "5");
  }
}

// The quick check does not look at key order; such a save would be played on with a key that
// lookups cannot find, silently back at its default on the next write.
TEST_F(StoreFaultTest, KeysOutOfOrderAreDamageAndSetAside) {
  const fs::path path = dir_.path() / "save.db";
  makeSave(path);
  const auto pageSize = std::stoul(querySql(path, "PRAGMA page_size"));
  const auto root =
      std::stoul(querySql(path, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'"));
  std::string bytes = readFile(path);
  const std::size_t page = (root - 1) * pageSize;
  ASSERT_EQ(bytes[page], '\x0a') << "the keys should sit in one leaf page";
  // Swap the first two entries of the page's cell pointer array.
  std::swap(bytes[page + 8], bytes[page + 10]);
  std::swap(bytes[page + 9], bytes[page + 11]);
  writeFile(path, bytes);
  ASSERT_EQ(querySql(path, "PRAGMA quick_check"), "ok");
  ASSERT_NE(querySql(path, "PRAGMA integrity_check"), "ok");
  bytes = readFile(path);

  ::testing::internal::CaptureStderr();
  SqliteStore store(table_, path);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(store.openReport().outcome, Outcome::SetAside);
  EXPECT_TRUE(contains(store.openReport().reason, "damaged database")) << store.openReport().reason;
  EXPECT_EQ(readFile(store.openReport().setAsidePath), bytes);
}

// A tool (or an older build) left the save mid-transaction in rollback-journal mode. That is no
// damage: rolled back, the save is its last committed state.
TEST_F(StoreFaultTest, AnUnfinishedRollbackJournalIsRolledBackAndPlayedOn) {
  const fs::path original = dir_.path() / "original" / "save.db";
  makeSave(original);
  runSql(original, "PRAGMA journal_mode=DELETE");
  const fs::path path = dir_.path() / "copy" / "save.db";
  fs::create_directories(path.parent_path());
  {
    RawDb tool(original);
    tool.exec("PRAGMA synchronous=OFF");
    tool.exec("BEGIN; UPDATE prefs SET value = 99 WHERE key = 'coins'");
    // The files as a crash in the middle of that transaction leaves them.
    fs::copy_file(original, path);
    fs::copy_file(original.string() + "-journal", path.string() + "-journal");
    tool.exec("ROLLBACK");
  }

  SqliteStore store(table_, path);
  EXPECT_EQ(store.openReport().outcome, Outcome::OpenedExisting) << store.openReport().reason;
  EXPECT_EQ(store.readInt(kCoins), 5);
  EXPECT_FALSE(fs::exists(path.string() + "-journal"));
  EXPECT_TRUE(setAsideIn(path.parent_path()).empty());
}

TEST_F(StoreFaultTest, CommitsThatStartFailingAreSaidOnceAndRemembered) {
  const fs::path path = dir_.path() / "save.db";
  makeSave(path);
  // Every value so far passes; the game's next big number will not.
  runSql(path,
         "CREATE TRIGGER capped BEFORE UPDATE ON prefs WHEN NEW.value >= 100 "
         "BEGIN SELECT RAISE(ABORT, 'value too big'); END");
  SqliteStore store(table_, path);
  EXPECT_FALSE(store.commitsFailed());

  store.setInt(kCoins, 500);
  ::testing::internal::CaptureStderr();
  for (int frame = 0; frame < 3; ++frame)
    store.commit();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(contains(err, path.string()) && contains(err, "value too big")) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "said once: " << err;
  EXPECT_TRUE(store.commitsFailed());
  EXPECT_EQ(store.pendingWrites(), 1u);

  store.setInt(kCoins, 50);  // retried every frame: goes through once it can
  store.commit();
  EXPECT_EQ(store.pendingWrites(), 0u);
  EXPECT_TRUE(store.commitsFailed()) << "the run still ends in an error";
  EXPECT_EQ(querySql(path, "SELECT value FROM prefs WHERE key = 'coins'"), "50");
}

TEST_F(StoreFaultTest, OneGamePerSaveWhateverTheName) {
  struct Case {
    std::string name;
    std::function<fs::path(const fs::path&)> secondName;
  };
  const Case cases[] = {
      {"a symlink",
       [](const fs::path& p) {
         const fs::path link = p.parent_path() / "link.db";
         fs::create_symlink(p, link);
         return link;
       }},
      {"a hard link",
       [](const fs::path& p) {
         const fs::path link = p.parent_path() / "hard.db";
         fs::create_hard_link(p, link);
         return link;
       }},
      {"the lock file deleted",
       [](const fs::path& p) {
         fs::remove(p.string() + ".lock");
         return p;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_.path() / c.name / "save.db";
    SqliteStore first(table_, path);
    first.setInt(kCoins, 5);
    first.commit();
    const fs::path second = c.secondName(path);

    EXPECT_THROW(SqliteStore(table_, second), StoreInUseError);
    // Another process: the lock must hold there too, not only in this process's own records.
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        SqliteStore other(table_, second);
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

    first.setInt(kCoins, 6);
    first.commit();
    EXPECT_EQ(first.pendingWrites(), 0u);
    EXPECT_TRUE(setAsideIn(path.parent_path()).empty());
  }
}

TEST_F(StoreFaultTest, ACommitWaitsOutABriefLockOfAnotherProgram) {
  const fs::path path = dir_.path() / "save.db";
  SqliteStore store(table_, path);
  store.setInt(kCoins, 1);
  store.commit();

  RawDb other(path);
  other.exec("BEGIN IMMEDIATE");
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    other.exec("ROLLBACK");
  });
  store.setInt(kCoins, 2);
  ::testing::internal::CaptureStderr();
  store.commit();
  const std::string err = ::testing::internal::GetCapturedStderr();
  release.join();
  EXPECT_EQ(err, "");
  EXPECT_EQ(store.pendingWrites(), 0u);
  EXPECT_FALSE(store.commitsFailed());
}

// Checkpoints happen off the frame, but they do happen: a long session keeps a small log.
TEST_F(StoreFaultTest, TheLogStaysBoundedOverALongSession) {
  const fs::path path = dir_.path() / "save.db";
  SqliteStore store(table_, path);
  const auto pageSize = std::stoull(querySql(path, "PRAGMA page_size"));
  const fs::path wal = path.string() + "-wal";
  std::uintmax_t largest = 0;
  for (int frame = 0; frame < 3 * SqliteStore::kWalPageLimit; ++frame) {
    store.setInt(kCoins, frame);
    store.commit();
    if (frame % 500 == 0) largest = std::max(largest, fs::file_size(wal));
  }
  largest = std::max(largest, fs::file_size(wal));
  // Commits back to back leave the thread no gap to finish in, so here the commits themselves
  // copy the log back at the limit; a few more frames slip in while a checkpoint of the thread
  // is still under way. Without either, 12,000 frames would make a log of 12,000 pages.
  EXPECT_LE(largest, 2 * SqliteStore::kWalPageLimit * (pageSize + 24));
  EXPECT_EQ(querySql(path, "SELECT value FROM prefs WHERE key = 'coins'"),
            std::to_string(3 * SqliteStore::kWalPageLimit - 1));
}

}  // namespace
}  // namespace gy::prefs
