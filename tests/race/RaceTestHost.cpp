#include "tests/race/RaceTestHost.h"

#include "platform/core/Register.h"

SKY_REGISTER(RaceTestHost) { t.Base<RaceHost>(); }
