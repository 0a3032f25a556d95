#pragma once
// One checkpoint of the save's write-ahead log on a connection of its own, as the checkpointer
// runs it: on its thread on the desktop, between frames in a browser tab (see
// wal_checkpointer.hpp).

#include <filesystem>

#include "platform/prefs/sqlite_db.hpp"

namespace gy::prefs::wal {

// A connection for checkpoints (throws sqlite::Failure). It finds the save in WAL mode only once
// it has read it, so it reads it at once; its one write is as durable as the game's commits.
sqlite::Connection openForCheckpoints(const std::filesystem::path& save);

// A passive checkpoint (it never takes the write lock); once the log is fully copied, the log is
// started again from the top. A checkpoint that fails is simply tried again next time: the log
// keeps every committed frame in the meantime.
void checkpoint(const sqlite::Connection& db);

}  // namespace gy::prefs::wal
