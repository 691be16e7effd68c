/*
 * Gives the animation tests one shared JSON document and a function that loads it. The tests write
 * its lengths, fades and exit times into their expectations as plain numbers, so an edit here has
 * to be carried over to them.
 */
#pragma once
// A small player-like controller: a looping dribble idle, a one-shot shot, a tired loop and
// two gestures picked by an integer. Arm rotations about X make poses easy to check.
#include "engine/anim/AnimationLibrary.h"

#include <string_view>

namespace test_anim {

// Keys are [time, x, y, z], with rotations in degrees; exit times are fractions of the clip,
// durations are seconds. Order matters in places: GestureIndex is expected at index 3, and a
// warning lists the joints as they first appear. Clips with a single key hold one pose, so they
// need no interpolation. Only Exhaust keys the spine, which lets a test see a bound joint at rest.
inline constexpr std::string_view PLAYER_JSON = R"({
  "clips": [
    { "name": "Basket", "length": 0.8, "loop": true, "interpolation": "linear",
      "tracks": { "UpperArm.R": { "rot": [[0, 0, 0, 0], [0.4, 20, 0, 0]] } },
      "events": [ { "time": 0.3, "name": "PlayBounce" } ] },
    { "name": "Shoot", "length": 1.0, "interpolation": "linear",
      "tracks": { "UpperArm.R": { "rot": [[0, 90, 0, 0]] },
                  "Hand.R": { "pos": [[0, 0, 0, 0], [1.0, 0, 1, 0]] } },
      "events": [ { "time": 0.5, "name": "Release", "integer": 7 } ] },
    { "name": "Exhaust", "length": 2.0, "loop": true,
      "tracks": { "Spine": { "rot": [[0, 30, 0, 0]] } } },
    { "name": "Wave", "length": 1.0, "tracks": { "UpperArm.R": { "rot": [[0, -90, 0, 0]] } } },
    { "name": "Flex", "length": 1.0, "tracks": { "UpperArm.R": { "rot": [[0, 0, 0, 90]] } } }
  ],
  "controllers": [
    { "name": "Player", "default": "Idle",
      "parameters": [
        { "name": "Shoot", "type": "trigger" }, { "name": "Idle", "type": "trigger" },
        { "name": "Exhaust", "type": "trigger" }, { "name": "GestureIndex", "type": "int", "default": -1 }
      ],
      "states": [
        { "name": "Idle", "clip": "Basket" }, { "name": "Shooting", "clip": "Shoot" },
        { "name": "Tired", "clip": "Exhaust" }, { "name": "Gesture0", "clip": "Wave" },
        { "name": "Gesture1", "clip": "Flex" }
      ],
      "transitions": [
        { "from": "Any", "to": "Shooting", "conditions": [ { "param": "Shoot" } ], "duration": 0.1 },
        { "from": "Shooting", "to": "Idle", "exitTime": 0.9, "duration": 0.2, "conditions": [ { "param": "Idle" } ] },
        { "from": "Shooting", "to": "Tired", "exitTime": 0.9, "duration": 0.2, "conditions": [ { "param": "Exhaust" } ] },
        { "from": "Tired", "to": "Idle", "exitTime": 0.5, "duration": 0.2, "conditions": [ { "param": "Idle" } ] },
        { "from": "Idle", "to": "Gesture0", "duration": 0.25, "conditions": [ { "param": "GestureIndex", "op": "==", "value": 0 } ] },
        { "from": "Idle", "to": "Gesture1", "duration": 0.25, "conditions": [ { "param": "GestureIndex", "op": "==", "value": 1 } ] },
        { "from": "Gesture0", "to": "Idle", "exitTime": 1.0, "duration": 0.25 },
        { "from": "Gesture1", "to": "Idle", "exitTime": 1.0, "duration": 0.25 }
      ] }
  ]
})";

// Returns a new library on each call, so no test can change another's data. The result of the load
// isn't checked here; a failure shows in the log and in the missing Player controller. It is
// inline because several test sources include this header.
inline engine::AnimationLibrary LoadPlayer() {
    engine::AnimationLibrary library;
    library.LoadFromJson(PLAYER_JSON, "player test data");
    return library;
}

} // namespace test_anim
