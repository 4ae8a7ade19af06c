#include "ui/MenuHost.h"

#include "platform/core/Register.h"
#include "platform/core/SceneSingleton.h"

namespace Olvex {

SKY_REGISTER(MenuHost) { t.Base<RaceHost>(); }

MenuHost* MenuHost::Current() { return sky::SceneSingleton<MenuHost>::Instance(); }

}  // namespace Olvex
