/*
 * Passes one registry through the registration function of each game area in turn, so a single
 * call to registerGameTypes adds them all; the production components arrive through
 * registerProductionTypes.
 */
#include "game/register.hpp"

#include "game/carriers/register.hpp"
#include "game/paint/register.hpp"
#include "game/player/register.hpp"
#include "game/production/register.hpp"
#include "game/repair/register.hpp"
#include "game/sales/register.hpp"
#include "game/tutorial/register.hpp"
#include "game/upgrades/register.hpp"

namespace gy {

void registerGameTypes(TypeRegistry& types) {
  registerPlayerTypes(types);
  registerSalesTypes(types);
  registerRepairTypes(types);
  registerCarriersTypes(types);
  registerProductionTypes(types);
  registerTutorialTypes(types);
  registerUpgradeTypes(types);
  registerPaintLineTypes(types);
}

}  // namespace gy
