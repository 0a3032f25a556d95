#include "app/autopilot/policy.hpp"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace gy {
namespace {

TEST(SpendingPolicy, ChoosesWhatEachPolicyBuys) {
  const Candidate worker{"HIRE WORKER", 1000}, tires{"TIRES", 600},
      salesman{"HIRE SALESMAN", 10000}, hall{"new hall", 50000, 0}, truck{"tow truck 2", 8000},
      look{{}, 1000, 2, true};
  struct Case {
    const char* what;
    Policy policy;
    std::vector<Candidate> offers;
    int money;
    std::optional<std::size_t> chosen;
  };
  const Case cases[] = {
      {"cheapest: the cheapest it pays", Policy::Cheapest, {worker, tires, salesman}, 5000, 1},
      {"cheapest: a zone that makes room first", Policy::Cheapest, {tires, hall}, 60000, 1},
      {"cheapest: nothing it pays", Policy::Cheapest, {worker, salesman}, 900, std::nullopt},
      {"income: the most for its price", Policy::Income, {tires, worker, salesman}, 20000, 1},
      {"income: saves for a salesman rather than buy a level",
       Policy::Income,
       {tires, salesman},
       5000,
       std::nullopt},
      {"income: buys a worker meanwhile, nearly as good",
       Policy::Income,
       {salesman, {"HIRE WORKER", 3500}},
       5000,
       1},
      {"income: a decoration after the work it adds", Policy::Income, {truck, worker}, 9000, 1},
      {"income: a panel not seen yet is looked at first", Policy::Income, {worker, look}, 1000, 1},
      {"income: not while the balance is short of the look",
       Policy::Income,
       {look},
       900,
       std::nullopt},
      {"income: nothing on offer", Policy::Income, {}, 9000, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose(c.policy, c.offers, c.money), c.chosen) << c.what;
}

TEST(SpendingPolicy, IsNamedOnTheCommandLineByItsName) {
  EXPECT_EQ(policyNamed("cheapest"), Policy::Cheapest);
  EXPECT_EQ(policyNamed("income"), Policy::Income);
  EXPECT_EQ(policyNamed("Income"), std::nullopt);
  EXPECT_EQ(policyNamed(""), std::nullopt);
  for (Policy p : {Policy::Cheapest, Policy::Income})
    EXPECT_EQ(policyNamed(policyName(p)), p);
}

}  // namespace
}  // namespace gy
