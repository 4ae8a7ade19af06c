#pragma once
// The game's rule for the touch controls (installed on the input manager by the player's car): inside a brake
// zone at speed, steering costs throttle and brakes in proportion to it. A hard turn (|steer| = 1) leaves
// throttle 0.2 and brake 0.5; steering of 0.2 or less leaves the controls' values. The handbrake is not
// touched in this mode.
#include "platform/vehicle/Vexa_InputManager.h"

void TouchBrakeRule(sky::Vexa_Inputs& out, const sky::Vexa_InputManager::TouchControls& touch,
                    bool isSpecialBreakControlActive);
