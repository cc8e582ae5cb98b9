#pragma once
#include <chrono>

namespace ivukit {

// The chat's steady pulses as functions of time: the typing caret, the three
// typing dots and the thinking line's breath. `t` is seconds on the wall
// clock, so every row shown at one instant pulses in step.
namespace IvuChatWave {

// Seconds since 1 January 2001 UTC, the pulses' reference instant.
double seconds(std::chrono::system_clock::time_point at);
// 0.25 to 1 and back each second.
double caretOpacity(double t);
// How far dot `index` (0 to 2) is raised, 0 to 1: a wave over 1.1 seconds,
// each dot 0.16 seconds behind the one before; 0.5 for all under reduce motion.
double dotLift(int index, double t, bool reduceMotion);
// 0.55 to 1 and back over 3.2 seconds.
double breathOpacity(double t);

}  // namespace IvuChatWave

}  // namespace ivukit
