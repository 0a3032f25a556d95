// A game killed at any moment keeps exactly the values of its last committed frame.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/temp_dir.hpp"

namespace gy::prefs {
namespace {

namespace fs = std::filesystem;

// Thirty keys, ints and floats mixed, like a busy frame of the game.
const KeyTable& frameKeys() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 0; i < 30; ++i)
      n.push_back("key" + std::to_string(i));
    return n;
  }();
  static const KeyTable table = [] {
    std::vector<KeyInfo> infos;
    for (std::size_t i = 0; i < names.size(); ++i) {
      infos.push_back({names[i], i % 3 == 2 ? ValueType::Float : ValueType::Int});
    }
    return KeyTable(infos);
  }();
  return table;
}

// The game in the child: every frame sets every key to the frame number, commits, then reports
// the number. Runs until killed.
[[noreturn]] void playFrames(const fs::path& path, int report) {
  try {
    SqliteStore store(frameKeys(), path);
    int frame = store.readInt(0).value_or(0);
    for (;;) {
      ++frame;
      for (KeyId id = 0; id < frameKeys().size(); ++id) {
        if (frameKeys().info(id).type == ValueType::Int) {
          store.setInt(id, frame);
        } else {
          store.setFloat(id, static_cast<float>(frame));
        }
      }
      store.commit();
      if (::write(report, &frame, sizeof frame) != sizeof frame) ::_exit(4);
    }
  } catch (...) {
    ::_exit(3);
  }
}

// The last frame number the child reported, or `fallback` if it reported none.
int lastReported(int fd, int fallback) {
  std::vector<char> bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  if (bytes.size() < sizeof(int)) return fallback;
  int frame = 0;
  std::memcpy(&frame, bytes.data() + (bytes.size() / sizeof(int) - 1) * sizeof(int), sizeof frame);
  return frame;
}

TEST(SqliteStoreDurability, AKilledGameKeepsExactlyItsLastCommittedFrame) {
  gy::testing::TempDir dir;
  const fs::path path = dir.path() / "save.db";
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> delayMicros(1000, 30000);

  int stored = 0;  // frame held by the save after the previous round (0: no key yet)
  int roundsWithProgress = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      playFrames(path, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Odd rounds kill at any moment, opening the save included; even rounds wait until the child
    // has committed a frame first, so that every other round kills a game in full swing however
    // slow the machine is at opening the save.
    int firstReport = stored;
    if (round % 2 == 0) {
      ASSERT_EQ(::read(pipeFds[0], &firstReport, sizeof firstReport),
                static_cast<ssize_t>(sizeof firstReport));
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random) / 6));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself, status " << status;
    const int reported = lastReported(pipeFds[0], firstReport);
    ::close(pipeFds[0]);

    SqliteStore store(frameKeys(), path);
    ASSERT_NE(store.openReport().outcome, OpenReport::Outcome::SetAside)
        << store.openReport().reason;
    const int frame = store.readInt(0).value_or(0);
    for (KeyId id = 0; id < frameKeys().size(); ++id) {
      ASSERT_EQ(store.hasKey(id), frame > 0) << frameKeys().info(id).name;
      if (frame == 0) continue;
      if (frameKeys().info(id).type == ValueType::Int) {
        ASSERT_EQ(store.getInt(id), frame) << frameKeys().info(id).name;
      } else {
        ASSERT_EQ(store.getFloat(id), static_cast<float>(frame)) << frameKeys().info(id).name;
      }
    }
    // Everything reported was committed; at most the frame being reported when killed is extra.
    EXPECT_GE(frame, reported);
    EXPECT_LE(frame, reported + 1);
    if (frame > stored) ++roundsWithProgress;
    stored = frame;
  }
  EXPECT_GE(roundsWithProgress, 20) << "the child rarely got to commit; the test proves little";
}

}  // namespace
}  // namespace gy::prefs
