#pragma once
// The tutorial's steps, the saved "tut": each names what the player is asked to do next, and the
// component whose event completes it raises the key to the next step.

namespace gy::tutorial {

inline constexpr int kBoardTruck = 0;     // walk into the tow truck (the truck, on boarding)
inline constexpr int kDriveToRoller = 1;  // drive to a roller (the truck, at a roller's zone)
inline constexpr int kFirstParked = 2;    // the first car parks (the car, parking)
inline constexpr int kSellCar = 3;        // sell a car and collect (the hub, at a money zone)
inline constexpr int kManagers = 4;       // 2000 at a collection (the hub): the managers showcase
inline constexpr int kPaint = 5;          // 3000 at a collection (the hub): the paint showcase
inline constexpr int kDone = 6;           // the last step: nothing more to show

// The balance before a collection that moves the managers and the paint steps on.
inline constexpr int kManagersFrom = 2000;
inline constexpr int kPaintFrom = 3000;

// The guide arrow's stops (the truck's "arrownum"): a station and its roller for each part, 0 to
// 7, then the stacker, the parked car and the sell point.
inline constexpr int kGuideStacker = 8;   // the last stop in the truck
inline constexpr int kGuideBoardCar = 9;  // on foot: into the parked car

}  // namespace gy::tutorial
