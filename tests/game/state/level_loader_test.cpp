#include "game/state/level_loader.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/state/settings_keys.hpp"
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
  ASSERT_EQ(kKeyCount, 31u);
  // The player's settings follow the game's keys, ints of their own.
  ASSERT_EQ(table.size(), kKeyCount + kSettingCount);
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    const auto id = static_cast<prefs::KeyId>(kKeyCount + i);
    EXPECT_EQ(table.info(id).name, kSettingNames[i]);
    EXPECT_EQ(table.info(id).type, prefs::ValueType::Int);
  }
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
      EXPECT_EQ(saved.floatDefault, static_cast<float>(e.value));
    }
  }
  EXPECT_EQ(ints, 28);
  EXPECT_EQ(floats, 3);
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

// [SECTION] Stored values the game cannot run on

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What a record reads from a store holding one value under one key, and the line the store is
// given for it (nullptr: none, the value is played on as it is).
struct StoredCase {
  Key key;
  double stored;
  double reads;
  const char* said;
};

const StoredCase kStoredCases[] = {
    // The line's speed: above 0, at most 16.
    {Key::conveyspeed, kNaN, 2.0, "\"conveyspeed\" is nan"},
    {Key::conveyspeed, kInf, 2.0, "\"conveyspeed\" is inf"},
    {Key::conveyspeed, -kInf, 2.0, "\"conveyspeed\" is -inf"},
    {Key::conveyspeed, 0.0, 2.0, "\"conveyspeed\" is 0,"},
    {Key::conveyspeed, -1.0, 2.0, "\"conveyspeed\" is -1,"},
    {Key::conveyspeed, 1e-40, 2.0, "\"conveyspeed\" is 1e-40,"},
    {Key::conveyspeed, 1e30, 2.0, "\"conveyspeed\" is 1e+30,"},
    {Key::conveyspeed, 16.5, 2.0, "\"conveyspeed\" is 16.5,"},
    {Key::conveyspeed, 0.1, 0.1, nullptr},
    {Key::conveyspeed, 5.0, 5.0, nullptr},
    {Key::conveyspeed, 16.0, 16.0, nullptr},
    // The stations' speeds: 0.01 or more, however fast.
    {Key::tiregspeed, -0.1, 0.6, "\"tiregspeed\" is -0.1,"},
    {Key::tiregspeed, kInf, 0.6, "\"tiregspeed\" is inf"},
    {Key::chassisgspeed, kNaN, 0.3, "\"chassisgspeed\" is nan"},
    {Key::chassisgspeed, 0.0, 0.3, "\"chassisgspeed\" is 0,"},
    {Key::chassisgspeed, 0.005, 0.3, "\"chassisgspeed\" is 0.005,"},
    {Key::chassisgspeed, 0.01, 0.01, nullptr},
    {Key::tiregspeed, 1e30, 1e30, nullptr},
    // The stations' capacities: 1 or more.
    {Key::chassiscapacity, 0, 1, "\"chassiscapacity\" is 0,"},
    {Key::chassiscapacity, -5, 1, "\"chassiscapacity\" is -5,"},
    {Key::tirescapacity, INT_MIN, 4, "\"tirescapacity\" is -2147483648,"},
    {Key::chassiscapacity, 1, 1, nullptr},
    {Key::tirescapacity, INT_MAX, INT_MAX, nullptr},
    // Every other key is played on whatever it holds.
    {Key::money, INT_MIN, INT_MIN, nullptr},
    {Key::activetool, -3, -3, nullptr},
};

double fieldOf(const LevelLoader& r, Key key) {
  for (const auto& [name, value] : fieldsOf(r))
    if (name == savedKey(key).name) return value;
  ADD_FAILURE() << "no field " << savedKey(key).name;
  return 0.0;
}

TEST(LevelLoader, AStoredValueTheGameCannotRunOnReadsAsTheDefaultAndIsNamedOnce) {
  for (const StoredCase& c : kStoredCases) {
    SCOPED_TRACE(std::string(savedKey(c.key).name) + " = " + std::to_string(c.stored));
    prefs::MemoryStore store(keyTable());
    const prefs::KeyId id = keyId(c.key);
    if (savedKey(c.key).type == ValueType::Int) {
      store.setInt(id, static_cast<int>(c.stored));
    } else {
      store.setFloat(id, static_cast<float>(c.stored));
    }
    store.commit();

    LevelLoader first, second;
    first.load(c.key, store);
    first.load(c.key, store);
    second.load(c.key, store);  // another component's record, another frame: nothing more said
    const bool isInt = savedKey(c.key).type == ValueType::Int;
    EXPECT_EQ(fieldOf(first, c.key), isInt ? c.reads : static_cast<float>(c.reads));
    EXPECT_EQ(fieldOf(second, c.key), fieldOf(first, c.key));

    const std::vector<std::string> notes = store.takeNotes();
    if (c.said) {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes[0].rfind("LevelLoader: the stored ", 0), 0u) << notes[0];
      EXPECT_NE(notes[0].find(c.said), std::string::npos) << notes[0];
      EXPECT_NE(notes[0].find("playing on the default"), std::string::npos) << notes[0];
    } else {
      EXPECT_TRUE(notes.empty()) << notes[0];
    }
    // The store keeps what it holds, whatever the record made of it.
    EXPECT_EQ(store.pendingWrites(), 0u);
    if (isInt) {
      EXPECT_EQ(store.getInt(id), static_cast<int>(c.stored));
    } else {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat(id)),
                std::bit_cast<std::uint32_t>(static_cast<float>(c.stored)));
    }
  }
}

TEST(LevelLoader, EachKeyTheGameCannotRunOnIsNamedOnItsOwnLine) {
  prefs::MemoryStore store(keyTable());
  store.setFloat(keyId(Key::conveyspeed), 0.0f);
  store.setInt(keyId(Key::chassiscapacity), -1);
  LevelLoader r;
  for (int frame = 0; frame < 3; ++frame) {
    r.load(Key::conveyspeed, store);
    r.load(Key::chassiscapacity, store);
  }
  const std::vector<std::string> notes = store.takeNotes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0],
            "LevelLoader: the stored \"conveyspeed\" is 0, which the game cannot run on (it takes "
            "0.1 to 16); playing on the default 2");
  EXPECT_EQ(notes[1],
            "LevelLoader: the stored \"chassiscapacity\" is -1, which the game cannot run on (it "
            "takes 1 or more); playing on the default 1");
  EXPECT_TRUE(store.takeNotes().empty()) << "handed over once";

  // A value the game can run on, stored later (a purchase), is played on again.
  store.setInt(keyId(Key::chassiscapacity), 3);
  r.load(Key::chassiscapacity, store);
  EXPECT_EQ(r.chassiscapacity, 3);
}

}  // namespace
}  // namespace gy
