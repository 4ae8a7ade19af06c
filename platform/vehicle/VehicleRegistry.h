#pragma once
// The scene's record of the player's vehicle and camera, found lazily (and made when a scene has none).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace sky {

class Vexa_CarController;
class Vexa_ChaseCamera;

class VehicleRegistry final : public Component {
    SKY_TYPE(VehicleRegistry)
public:
    static VehicleRegistry* Instance();

    Ref<Vexa_CarController> activePlayerVehicle;  // the player's car controller
    Ref<Vexa_ChaseCamera> activePlayerCamera;     // the chase camera; the rendering camera is among its children

private:
    static Ref<VehicleRegistry> instance_;
};

}  // namespace sky
