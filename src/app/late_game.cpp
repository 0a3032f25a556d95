#include "app/late_game.hpp"

#include <utility>

#include "game/state/keys.hpp"
#include "platform/prefs/store.hpp"

namespace gy {

void buyEverything(prefs::Store& store) {
  for (const auto& [key, value] : {
           std::pair{Key::tut, 6},      {Key::arrowtut, 1},
           {Key::money, 5000},          {Key::employees, 12},
           {Key::hemployees, 2},        {Key::salesmen, 6},
           {Key::speedup, 4},           {Key::capaup, 6},
           {Key::chassiscapacity, 7},   {Key::tirescapacity, 28},
           {Key::chassis, 6},           {Key::tires, 6},
           {Key::engines, 6},           {Key::carbody, 6},
           {Key::formula1, 5},          {Key::heavy, 5},
           {Key::extendmoney, 50000},   {Key::extendheavy, 50000},
           {Key::extendmanager, 15000}, {Key::extendpaint, 3500},
           {Key::extendrepair, 25000},  {Key::extendveh, 5000},
           {Key::towmoney, 20000},      {Key::towmoney1, 35000},
           {Key::towmoney2, 50000},     {Key::parkingspace, 5},
           {Key::repairspace, 4},       {Key::activetool, 4},
       })
    store.setInt(keyId(key), value);
  store.setFloat(keyId(Key::chassisgspeed), 0.7f);
  store.setFloat(keyId(Key::tiregspeed), 1.0f);
}

}  // namespace gy
