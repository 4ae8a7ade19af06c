/*
 * Registers the gauge component by type alone, without fields.
 */
#include "race/TurboGaugeTapper.h"

#include "platform/core/Register.h"

SKY_REGISTER(TurboGaugeTapper) {}
