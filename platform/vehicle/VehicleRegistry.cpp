/*
 * Gives callers one shared registry component, resolved on demand and cached in a static
 * reference, and exposes its two references as named fields.
 */
#include "platform/vehicle/VehicleRegistry.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_ChaseCamera.h"

namespace sky {

SKY_REGISTER(VehicleRegistry) {
    t.Field("activePlayerVehicle", &VehicleRegistry::activePlayerVehicle);
    t.Field("activePlayerCamera", &VehicleRegistry::activePlayerCamera);
}

Ref<VehicleRegistry> VehicleRegistry::instance_;

VehicleRegistry* VehicleRegistry::Instance() {
    // A cached registry that is being destroyed is passed over, which leads to a new search.
    if (VehicleRegistry* r = instance_.get(); r && !r->IsDestroying()) return r;
    VehicleRegistry* r = FindObjectOfType<VehicleRegistry>(true);
    if (!r) r = Engine::Current().CreateObject("VehicleRegistry")->AddComponent<VehicleRegistry>();
    instance_ = r;
    return r;
}

}  // namespace sky
