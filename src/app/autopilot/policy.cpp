#include "app/autopilot/policy.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace gy {

namespace {

// While the best buy is out of reach, something the balance pays is bought meanwhile only if it
// is worth at least this share of the best one for its price.
constexpr double kWorthMeanwhile = 0.5;

struct Share {
  std::string_view prefix;  // lower case
  double share;
};

// Longer titles before the shorter ones they start with.
constexpr std::array kShares{
    Share{"hire salesman", 0.8},   Share{"hire worker", 0.3},
    Share{"new hall", 0.6},         // four more workers and two more salesmen
    Share{"heavy + formula", 0.6},  // two more lines, and the same again
    Share{"repair shop", 0.15},     // wrecked cars pay on top of the line
    Share{"repair space", 0.05},   Share{"repair tool", 0.04},
    Share{"paint room", 0.25},    // a painted car pays 1500, more than a sale
    Share{"tow for hire", 0.05},  // it brings the wrecks in
    Share{"speed", 0.08},          Share{"capacity", 0.06},
    Share{"parking", 0.05},  // a full lot halts the line
    Share{"chassis", 0.02},        Share{"tires", 0.02},
    Share{"engines", 0.02},        Share{"car body", 0.02},
    Share{"formula body", 0.02},   Share{"heavy body", 0.02},
};
constexpr double kSomethingElse = 0.01;  // a tow truck nobody drives, the office, the vehicle

double score(const Candidate& c) {
  return c.price > 0 ? incomeShare(c.name) / c.price : incomeShare(c.name);
}

}  // namespace

const char* policyName(Policy policy) {
  return policy == Policy::Income ? "income" : "cheapest";
}

std::optional<Policy> policyNamed(std::string_view name) {
  for (Policy p : {Policy::Cheapest, Policy::Income})
    if (name == policyName(p)) return p;
  return std::nullopt;
}

double incomeShare(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Share& s : kShares)
    if (lower.starts_with(s.prefix)) return s.share;
  return kSomethingElse;
}

std::optional<std::size_t> choose(Policy policy, std::span<const Candidate> offers, int money) {
  std::optional<std::size_t> best;
  if (policy == Policy::Cheapest) {
    for (std::size_t i = 0; i < offers.size(); ++i) {
      const Candidate& c = offers[i];
      if (c.price > money) continue;
      if (!best || c.rank < offers[*best].rank ||
          (c.rank == offers[*best].rank && c.price < offers[*best].price))
        best = i;
    }
    return best;
  }
  // A look at a panel costs nothing: it comes first.
  for (std::size_t i = 0; i < offers.size(); ++i)
    if (offers[i].look && offers[i].price <= money) return i;
  std::optional<std::size_t> paid;  // the best of what the balance pays
  for (std::size_t i = 0; i < offers.size(); ++i) {
    if (offers[i].look) continue;
    const double s = score(offers[i]);
    if (!best || s > score(offers[*best])) best = i;
    if (offers[i].price <= money && (!paid || s > score(offers[*paid]))) paid = i;
  }
  if (!best || offers[*best].price <= money) return best;
  if (paid && score(offers[*paid]) >= kWorthMeanwhile * score(offers[*best])) return paid;
  return std::nullopt;
}

}  // namespace gy
