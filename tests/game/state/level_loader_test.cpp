/*
 * Checks a game record whose fields mirror the saved keys, the key table behind it and the stores
 * it loads from and saves to. One hand-written list of names, types and defaults is the reference:
 * the table, a new record and a full load and save are compared with it by position, so list,
 * table and key numbering must share one order. Later tests cover what that round trip cannot
 * show: absent keys, the named load and save methods, a reopened database file, and several
 * records that share one store but each hold their own values.
 */
#include "game/state/level_loader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/sqlite_store.hpp"
#include "platform/prefs/temp_dir.hpp"

namespace gy {
namespace {

using prefs::ValueType;

struct Expected {
  std::string_view name;
  ValueType type;
  // Holds int and float defaults alike. The float ones must be written with an f suffix: 0.6f
  // widened to double equals a float field widened the same way, while a plain 0.6 would not, and
  // the exact comparisons would fail.
  double value;
};

// The saved keys of the game, as the design lists them.
const std::vector<Expected> kExpected = {
    {"tut", ValueType::Int, 0},
    {"arrowtut", ValueType::Int, 0},
    {"money", ValueType::Int, 250},
    {"chassis", ValueType::Int, 0},
    {"chassiscapacity", ValueType::Int, 1},
    {"conveyspeed", ValueType::Float, 2.0f},
    {"tires", ValueType::Int, 0},
    {"tirescapacity", ValueType::Int, 4},
    {"tiregspeed", ValueType::Float, 0.6f},
    {"chassisgspeed", ValueType::Float, 0.3f},
    {"engines", ValueType::Int, 0},
    {"carbody", ValueType::Int, 0},
    {"formula1", ValueType::Int, 0},
    {"heavy", ValueType::Int, 0},
    {"employees", ValueType::Int, 0},
    {"hemployees", ValueType::Int, 0},
    {"salesmen", ValueType::Int, 0},
    {"speedup", ValueType::Int, 0},
    {"capaup", ValueType::Int, 0},
    {"extendmoney", ValueType::Int, 0},
    {"towmoney", ValueType::Int, 0},
    {"towmoney1", ValueType::Int, 0},
    {"towmoney2", ValueType::Int, 0},
    {"extendveh", ValueType::Int, 0},
    {"extendmanager", ValueType::Int, 0},
    {"extendpaint", ValueType::Int, 0},
    {"extendrepair", ValueType::Int, 0},
    {"extendheavy", ValueType::Int, 0},
    {"activetool", ValueType::Int, 1},
    {"repairspace", ValueType::Int, 0},
    {"parkingspace", ValueType::Int, 1},
};

// Every field of a record by name, read straight from the struct.
std::vector<std::pair<std::string_view, double>> fieldsOf(const LevelLoader& r) {
  // The order must match kExpected, because callers index both lists with the same i. The values
  // are copies, so a list taken before a load does not show what the load changed.
  return {
      {"tut", r.tut},
      {"arrowtut", r.arrowtut},
      {"money", r.money},
      {"chassis", r.chassis},
      {"chassiscapacity", r.chassiscapacity},
      {"conveyspeed", r.conveyspeed},
      {"tires", r.tires},
      {"tirescapacity", r.tirescapacity},
      {"tiregspeed", r.tiregspeed},
      {"chassisgspeed", r.chassisgspeed},
      {"engines", r.engines},
      {"carbody", r.carbody},
      {"formula1", r.formula1},
      {"heavy", r.heavy},
      {"employees", r.employees},
      {"hemployees", r.hemployees},
      {"salesmen", r.salesmen},
      {"speedup", r.speedup},
      {"capaup", r.capaup},
      {"extendmoney", r.extendmoney},
      {"towmoney", r.towmoney},
      {"towmoney1", r.towmoney1},
      {"towmoney2", r.towmoney2},
      {"extendveh", r.extendveh},
      {"extendmanager", r.extendmanager},
      {"extendpaint", r.extendpaint},
      {"extendrepair", r.extendrepair},
      {"extendheavy", r.extendheavy},
      {"activetool", r.activetool},
      {"repairspace", r.repairspace},
      {"parkingspace", r.parkingspace},
  };
}

// Relies on the enumerators of Key being numbered from 0 in table order.
Key keyAt(std::size_t index) {
  return static_cast<Key>(index);
}

TEST(SavedKeys, TableListsEveryKeyInOrderWithTypeAndDefault) {
  const prefs::KeyTable& table = keyTable();
  // Stops the test on a wrong size, before the loop below uses positions up to 30 as key ids.
  ASSERT_EQ(table.size(), 31u);
  ASSERT_EQ(kKeyCount, 31u);
  int ints = 0, floats = 0;
  for (std::size_t i = 0; i < kExpected.size(); ++i) {
    const Expected& e = kExpected[i];
    SCOPED_TRACE(std::string(e.name));
    const auto id = static_cast<prefs::KeyId>(i);
    EXPECT_EQ(table.info(id).name, e.name);
    EXPECT_EQ(table.info(id).type, e.type);
    EXPECT_EQ(table.find(e.name), id);
    const SavedKey& saved = savedKey(keyAt(i));
    EXPECT_EQ(saved.name, e.name);
    if (e.type == ValueType::Int) {
      ++ints;
      EXPECT_EQ(saved.intDefault, e.value);
    } else {
      ++floats;
      // The double came from a float, so narrowing it gives back exactly the same float and
      // equality is safe here.
      EXPECT_EQ(saved.floatDefault, static_cast<float>(e.value));
    }
  }
  // The loop takes its bound from kExpected itself, so these two totals are what pin that list to
  // 31 entries.
  EXPECT_EQ(ints, 28);
  EXPECT_EQ(floats, 3);
  // The loop makes its keys from plain numbers and would miss enumerators listed in another order
  // than the table. These two tie the names to positions, one near the start and one at the end.
  EXPECT_EQ(keyId(Key::money), 2);
  EXPECT_EQ(keyId(Key::parkingspace), 30);
}

// A mismatch throws on writing and on reading alike, and the read throws even though nothing has
// been stored under the key.
TEST(SavedKeys, TheStoreHoldsEachKeyToItsType) {
  prefs::MemoryStore store(keyTable());
  EXPECT_THROW(store.setInt(keyId(Key::conveyspeed), 2), std::logic_error);
  EXPECT_THROW(store.getFloat(keyId(Key::money)), std::logic_error);
}

TEST(LevelLoader, FieldsStartAtTheDefaultsAndLoadFromTheirOwnKeys) {
  const LevelLoader fresh;
  const auto defaults = fieldsOf(fresh);
  ASSERT_EQ(defaults.size(), kExpected.size());
  for (std::size_t i = 0; i < kExpected.size(); ++i) {
    EXPECT_EQ(defaults[i].first, kExpected[i].name);
    EXPECT_EQ(defaults[i].second, kExpected[i].value) << kExpected[i].name;
  }

  // A distinct value under every key, so that a field wired to the wrong key shows.
  prefs::MemoryStore store(keyTable());
  // For example, money at position 2 gets 102 and conveyspeed at position 5 gets 5.25. None of
  // these values equals its key's default, so a load that did nothing would show too. A quarter is
  // exact in binary, which allows exact comparison below.
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const auto id = static_cast<prefs::KeyId>(i);
    if (kExpected[i].type == ValueType::Int) {
      store.setInt(id, 100 + static_cast<int>(i));
    } else {
      store.setFloat(id, static_cast<float>(i) + 0.25f);
    }
  }
  LevelLoader loaded;
  for (std::size_t i = 0; i < kKeyCount; ++i)
    loaded.load(keyAt(i), store);
  const auto fields = fieldsOf(loaded);
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const double want = kExpected[i].type == ValueType::Int ? 100.0 + static_cast<double>(i)
                                                            : static_cast<double>(i) + 0.25;
    EXPECT_EQ(fields[i].second, want) << fields[i].first;
  }

  // And back: saving each field writes its own key.
  prefs::MemoryStore copy(keyTable());
  for (std::size_t i = 0; i < kKeyCount; ++i)
    loaded.save(keyAt(i), copy);
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const auto id = static_cast<prefs::KeyId>(i);
    if (kExpected[i].type == ValueType::Int) {
      EXPECT_EQ(copy.getInt(id), store.getInt(id)) << kExpected[i].name;
    } else {
      EXPECT_EQ(copy.getFloat(id), store.getFloat(id)) << kExpected[i].name;
    }
  }
}

TEST(LevelLoader, LoadingAnAbsentKeyLeavesTheFieldAsItIs) {
  const prefs::MemoryStore empty(keyTable());
  LevelLoader r;
  // Both values differ from the defaults, 250 and 2, so a load that reset the field to its default
  // would fail here. One field goes through a named method, the other through the general load.
  r.money = 77;
  r.conveyspeed = 5.0f;
  r.Loadmoney(empty);
  r.load(Key::conveyspeed, empty);
  EXPECT_EQ(r.money, 77);
  EXPECT_EQ(r.conveyspeed, 5.0f);
}

TEST(LevelLoader, NamedPairsActOnTheirKeyOnly) {
  struct Pair {
    void (LevelLoader::*load)(const prefs::Store&);
    void (LevelLoader::*save)(prefs::Store&) const;
    std::string_view key;
  };
  const Pair pairs[] = {
      {&LevelLoader::Loadtool, &LevelLoader::Savetool, "activetool"},
      {&LevelLoader::Loadrepairspace, &LevelLoader::Saverepairspace, "repairspace"},
      {&LevelLoader::Loadformula, &LevelLoader::Saveformula, "formula1"},
      {&LevelLoader::Loadheavy, &LevelLoader::Saveheavy, "heavy"},
      {&LevelLoader::Loadrepair, &LevelLoader::Saverepair, "extendrepair"},
      {&LevelLoader::Loadhextent, &LevelLoader::Savehextent, "extendheavy"},
      {&LevelLoader::Loadhemployees, &LevelLoader::Savehemployees, "hemployees"},
      {&LevelLoader::Loadmoney, &LevelLoader::Savemoney, "money"},
      {&LevelLoader::Loadparking, &LevelLoader::Saveparking, "parkingspace"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.key));
    // The result is dereferenced unchecked, so each name in the list above must be in the table.
    // Each must also be an Int key, or setInt below would throw.
    const prefs::KeyId id = *keyTable().find(p.key);
    prefs::MemoryStore source(keyTable());
    source.setInt(id, 4321);
    LevelLoader r;
    (r.*p.load)(source);

    // A new store for each pair, so the count of pending writes covers this one save. Since the
    // source holds 4321 under the expected key alone, a load and save that shared the same wrong
    // key would fail as well.
    prefs::MemoryStore target(keyTable());
    (r.*p.save)(target);
    EXPECT_EQ(target.pendingWrites(), 1u);
    EXPECT_EQ(target.readInt(id), 4321);
  }
}

TEST(LevelLoader, ValuesSurviveASaveReopenedFromDisk) {
  // Declared before the stores, so it is destroyed after them.
  gy::testing::TempDir dir;
  const auto path = dir.path() / "save.db";
  {
    // Lives only inside this block, so the store opened below on the same path has to take its
    // values from the file.
    prefs::SqliteStore store(keyTable(), path);
    LevelLoader r;
    r.money = 1999;
    r.tiregspeed = 0.7f;
    r.activetool = 3;
    r.Savemoney(store);
    r.save(Key::tiregspeed, store);
    r.Savetool(store);
    store.commit();
  }
  prefs::SqliteStore store(keyTable(), path);
  LevelLoader r;
  for (std::size_t i = 0; i < kKeyCount; ++i)
    r.load(keyAt(i), store);
  EXPECT_EQ(r.money, 1999);
  EXPECT_EQ(r.tiregspeed, 0.7f);
  EXPECT_EQ(r.activetool, 3);
  EXPECT_EQ(r.chassisgspeed, 0.3f);  // never written: still the default
  EXPECT_EQ(r.parkingspace, 1);
}

TEST(LevelLoader, RecordsSeeEachOthersChangesOnlyThroughTheStore) {
  prefs::MemoryStore store(keyTable());
  LevelLoader hub, panel;
  panel.Loadmoney(store);
  panel.money -= 100;
  panel.Savemoney(store);
  // The panel took 100 from the default 250 and saved 150.
  EXPECT_EQ(hub.money, 250);  // its own copy, until it loads
  hub.Loadmoney(store);
  EXPECT_EQ(hub.money, 150);
}

// Three steps bring 250 to 220, the bill makes it 260, and two more steps leave 240. Had the zone
// loaded just once, its fourth save would write 210 and the 40 would be lost.
TEST(LevelLoader, APaymentThatReloadsEachStepKeepsABillPaidInBetween) {
  prefs::MemoryStore store(keyTable());
  LevelLoader zone, bill;
  for (int step = 0; step < 5; ++step) {
    zone.Loadmoney(store);
    zone.money -= 10;
    zone.Savemoney(store);
    if (step == 2) {  // a flying bill lands between two payment steps
      bill.Loadmoney(store);
      bill.money += 40;
      bill.Savemoney(store);
    }
  }
  EXPECT_EQ(store.getInt(keyId(Key::money)), 250 - 50 + 40);
}

TEST(LevelLoader, ConveyorSpeedIsNeverStoredByPlay) {
  prefs::MemoryStore store(keyTable());
  LevelLoader conveyor, other;
  // Everything the game does with its records short of writing the key itself.
  for (std::size_t i = 0; i < kKeyCount; ++i)
    conveyor.load(keyAt(i), store);
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (keyAt(i) != Key::conveyspeed) other.save(keyAt(i), store);
  }
  // These two keys were already saved by the loop, so saving them again must not raise the number
  // of pending writes.
  other.Savetool(store);
  other.Savemoney(store);
  conveyor.load(Key::conveyspeed, store);
  EXPECT_FALSE(store.hasKey(keyId(Key::conveyspeed)));
  EXPECT_EQ(conveyor.conveyspeed, 2.0f);
  // One pending write for each key but conveyspeed, 30 in all, although 32 saves were made. The
  // loads add none.
  EXPECT_EQ(store.pendingWrites(), kKeyCount - 1);
}

}  // namespace
}  // namespace gy
