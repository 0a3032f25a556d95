/*
 * Exercises a KeyTable, which turns key names into ids that are positions in the list it was built
 * from, and a MemoryStore built over such a table, which holds int and float values under those
 * ids. The store tests share a fixture that gives each of them a new, empty store over the same
 * three keys. They move from reading absent keys through typed writes and wrong-type calls to the
 * count of changes waiting for a commit.
 */
#include "platform/prefs/store.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gy::prefs {
namespace {

constexpr KeyInfo kKeys[] = {
    {"coins", ValueType::Int},
    {"speed", ValueType::Float},
    {"level", ValueType::Int},
};
// An id is an index into kKeys, so reordering that array means changing these values with it.
constexpr KeyId kCoins = 0, kSpeed = 1, kLevel = 2;

TEST(KeyTable, FindsKeysByNameAndOwnsItsNames) {
  std::vector<std::string> names = {"zeta", "alpha", "mid"};
  std::vector<KeyInfo> infos;
  for (const std::string& name : names)
    infos.push_back({name, ValueType::Int});
  // Only entry 1 gets another type, so reading Float back at id 1 shows that a type stays with its
  // name.
  infos[1].type = ValueType::Float;
  KeyTable table(infos);
  names.assign(3, std::string(64, 'x'));  // the table must not point into these
  infos.clear();

  const KeyTable copy = table;
  for (const KeyTable* t : {&std::as_const(table), &copy}) {
    ASSERT_EQ(t->size(), 3u);
    EXPECT_EQ(t->find("zeta"), KeyId{0});
    EXPECT_EQ(t->find("alpha"), KeyId{1});
    EXPECT_EQ(t->find("mid"), KeyId{2});
    // A name one letter short, one a letter too long and the empty name: a lookup has to match the
    // whole name.
    EXPECT_EQ(t->find("alph"), std::nullopt);
    EXPECT_EQ(t->find("alphaa"), std::nullopt);
    EXPECT_EQ(t->find(""), std::nullopt);
    EXPECT_EQ(t->info(1).name, "alpha");
    EXPECT_EQ(t->info(1).type, ValueType::Float);
  }
  // Three keys take ids 0 to 2, which makes 3 the first id past the end.
  EXPECT_THROW(table.info(3), std::out_of_range);
}

TEST(KeyTable, RejectsDuplicateAndEmptyNames) {
  // The two "a" entries differ in type and still count as duplicates.
  const std::vector<std::vector<KeyInfo>> bad = {
      {{"a", ValueType::Int}, {"b", ValueType::Int}, {"a", ValueType::Float}},
      {{"a", ValueType::Int}, {"", ValueType::Int}},
  };
  for (const auto& keys : bad)
    EXPECT_THROW(KeyTable{keys}, std::invalid_argument);
}

class StoreTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, and store_ takes table_, so table_ has to stay first.
  KeyTable table_{kKeys};
  MemoryStore store_{table_};
};

TEST_F(StoreTest, AbsentKeysReadAsZeroAndNothing) {
  for (KeyId id : {kCoins, kSpeed, kLevel})
    EXPECT_FALSE(store_.hasKey(id));
  // The get calls turn an absent key into zero, while the read calls return nullopt, so only the
  // latter tell a missing key from a stored zero.
  EXPECT_EQ(store_.getInt(kCoins), 0);
  EXPECT_EQ(store_.getFloat(kSpeed), 0.0f);
  EXPECT_EQ(store_.readInt(kLevel), std::nullopt);
  EXPECT_EQ(store_.readFloat(kSpeed), std::nullopt);
}

TEST_F(StoreTest, WritesAreReadBackAtOnceWithTheirType) {
  store_.setInt(kCoins, std::numeric_limits<int>::min());
  store_.setFloat(kSpeed, 0.3f);
  store_.setInt(kLevel, 0);  // writing a zero still creates the key

  EXPECT_EQ(store_.getInt(kCoins), std::numeric_limits<int>::min());
  EXPECT_EQ(store_.readFloat(kSpeed), 0.3f);
  EXPECT_TRUE(store_.hasKey(kLevel));
  EXPECT_EQ(store_.readInt(kLevel), 0);

  // INT_MAX would not survive storage as a float: 2147483647 rounds to 2147483648.
  store_.setInt(kCoins, std::numeric_limits<int>::max());
  EXPECT_EQ(store_.getInt(kCoins), std::numeric_limits<int>::max());
}

TEST_F(StoreTest, UsingAKeyWithTheOtherTypeThrowsNamingTheKey) {
  struct Case {
    const char* what;
    std::function<void(Store&)> call;
    const char* key;
  };
  const Case cases[] = {
      {"getInt on a float key", [](Store& s) { s.getInt(kSpeed); }, "speed"},
      {"readInt on a float key", [](Store& s) { s.readInt(kSpeed); }, "speed"},
      {"setInt on a float key", [](Store& s) { s.setInt(kSpeed, 1); }, "speed"},
      {"getFloat on an int key", [](Store& s) { s.getFloat(kCoins); }, "coins"},
      {"readFloat on an int key", [](Store& s) { s.readFloat(kLevel); }, "level"},
      {"setFloat on an int key", [](Store& s) { s.setFloat(kCoins, 1.0f); }, "coins"},
      {"hasKey with an unknown id", [](Store& s) { s.hasKey(3); }, "id 3"},
      {"setInt with an unknown id", [](Store& s) { s.setInt(999, 1); }, "id 999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call(store_);
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
      // The handler takes std::logic_error and types derived from it; anything else thrown escapes
      // the loop and fails the test.
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
    }
  }
  // A rejected write changes nothing.
  EXPECT_FALSE(store_.hasKey(kSpeed));
  EXPECT_EQ(store_.pendingWrites(), 0u);
}

TEST_F(StoreTest, PendingWritesCountEachChangedKeyOnceUntilCommit) {
  store_.setInt(kCoins, 1);
  store_.setInt(kCoins, 2);
  store_.setFloat(kSpeed, 0.5f);
  // Three writes but two keys: both writes to coins count as one change.
  EXPECT_EQ(store_.pendingWrites(), 2u);

  store_.commit();
  EXPECT_EQ(store_.pendingWrites(), 0u);
  EXPECT_EQ(store_.getInt(kCoins), 2);

  // These compare against committed values, so a commit must keep the values and clear only the
  // count.
  store_.setInt(kCoins, 2);  // the value it already holds
  store_.setFloat(kSpeed, 0.5f);
  EXPECT_EQ(store_.pendingWrites(), 0u);
  store_.setInt(kLevel, 0);  // absent before: a change even though it reads 0
  store_.setInt(kCoins, 3);
  EXPECT_EQ(store_.pendingWrites(), 2u);
}

}  // namespace
}  // namespace gy::prefs
