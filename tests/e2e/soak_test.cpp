// Half an hour of the line at 60 frames a second, fed by the test as carriers would feed it and
// its cars sold as a player would sell them: the node count stays flat (retired chassis and cars
// that drove off are recycled), and the line keeps making cars.

#include <vector>

#include <gtest/gtest.h>

#include "fed_line.hpp"

namespace gy::test {
namespace {

TEST(Soak, HalfAnHourOfTheLineKeepsTheNodeCountFlat) {
  FedLine line;
  for (int m = 0; m < 5; ++m)
    line.minute();
  const std::size_t settled = line.scene->nodeCount();
  const std::size_t slots = line.scene->slotCount();
  const int soldBefore = line.sold;
  std::vector<std::size_t> counts;
  for (int m = 5; m < 30; ++m) {
    line.minute();
    counts.push_back(line.scene->nodeCount());
  }
  for (std::size_t c : counts)
    EXPECT_LE(c, settled + 60) << "nodes pile up";
  EXPECT_LE(line.scene->slotCount(), slots + 60) << "slots are recycled";
  EXPECT_GT(line.sold - soldBefore, 100) << "the line kept making cars";
}

}  // namespace
}  // namespace gy::test
