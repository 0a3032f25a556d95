#pragma once
// How the autopilot spends: what it buys next out of what it knows to be on offer.
//
//   cheapest  the cheapest thing the balance pays, the zones that make room for more hires first
//   income    what raises the income a minute most for its price, as a thoughtful player reckons
//             it; it saves for that rather than buy something far worse meanwhile
//
// Both are deterministic: the same offers and balance give the same choice.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gy {

enum class Policy { Cheapest, Income };

const char* policyName(Policy policy);
std::optional<Policy> policyNamed(std::string_view name);

// Something on offer: a panel's button ("HIRE WORKER", "TIRES"), a paid zone's rest by its title
// ("new hall", "parking"), or a panel not looked at yet (`look`: its price is what the balance
// should hold before the walk there is worth it).
struct Candidate {
  std::string name;
  int price = 0;
  int rank = 2;  // for the cheapest: lower ranks first (the zones that make room for more hires)
  bool look = false;
};

// What a purchase adds to the income a minute, as a share of it, by its title (either case): a
// salesman frees the player from the driving, a worker takes over a hauling round, a material
// level adds a little to each sale, a second tow truck nobody drives adds nothing much.
double incomeShare(std::string_view name);

// The candidate to buy now with `money`, or none: keep working and earn.
std::optional<std::size_t> choose(Policy policy, std::span<const Candidate> offers, int money);

}  // namespace gy
