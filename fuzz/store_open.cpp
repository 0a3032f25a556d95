// The store's open on arbitrary bytes as a save. Whatever the bytes, opening must not crash; a
// file it sets aside must keep exactly those bytes; and bytes alone are never a fault of the
// machine (that would stop the game instead of starting it afresh), so a StoreFaultError is a
// finding too. An opened store is read, written and committed like a frame of the game.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/prefs/sqlite_store.hpp"

namespace {

namespace fs = std::filesystem;
using gy::prefs::KeyInfo;
using gy::prefs::ValueType;

constexpr KeyInfo kKeys[] = {
    {"money", ValueType::Int},        {"level", ValueType::Int},   {"tiregspeed", ValueType::Float},
    {"chassisadded", ValueType::Int}, {"ratio", ValueType::Float},
};

const gy::prefs::KeyTable& keys() {
  static const gy::prefs::KeyTable table(kKeys);
  return table;
}

const fs::path& workDir() {
  static const fs::path dir =
      fs::temp_directory_path() / ("gearyard-fuzz-store-" + std::to_string(::getpid()));
  return dir;
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void finding(const std::string& what) {
  std::cerr << "fuzz_store_open: " << what << "\n";
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // The store explains every file it sets aside on stderr; thousands of those hide the findings.
  std::cerr.setstate(std::ios::badbit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = workDir();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path save = dir / "save.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(save, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  try {
    gy::prefs::SqliteStore store(keys(), save);
    const gy::prefs::OpenReport& report = store.openReport();
    if (report.outcome == gy::prefs::OpenReport::Outcome::SetAside &&
        readAll(report.setAsidePath) != bytes) {
      std::cerr.clear();
      finding("the set-aside file lost bytes");
    }
    int money = store.getInt(0);
    store.setInt(0, money + 1);
    store.setFloat(2, store.getFloat(2) * 0.5f);
    store.commit();
  } catch (const gy::prefs::StoreFaultError& e) {
    std::cerr.clear();
    finding(std::string("bytes taken for a fault of the machine: ") + e.what());
  } catch (const std::exception& e) {
    std::cerr.clear();
    finding(std::string("unexpected exception: ") + e.what());
  }
  return 0;
}
