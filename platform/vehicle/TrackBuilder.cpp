#include "platform/vehicle/TrackBuilder.h"

#include <chrono>
#include <string>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/TrackVolumes.h"
#include "platform/vehicle/Vexa_TrackPoint.h"
#include "platform/vehicle/WaypointContainer.h"

namespace sky {

SKY_REGISTER(TrackBuilder) {
    t.Order(-90);  // before anything starts driving on it; after the container has numbered its waypoints
    t.Field("waypoints", &TrackBuilder::waypoints);
    t.Field("banking", &TrackBuilder::banking);
    t.Field("bankingRadius", &TrackBuilder::bankingRadius);
    t.Field("sideWalls", &TrackBuilder::sideWalls);
    t.Field("wallHeight", &TrackBuilder::wallHeight);
    t.Field("startApron", &TrackBuilder::startApron);
    t.Field("runOff", &TrackBuilder::runOff);
    t.Field("thickness", &TrackBuilder::thickness);
    t.Field("sampleSpacing", &TrackBuilder::sampleSpacing);
    t.Field("triggerHeight", &TrackBuilder::triggerHeight);
    t.Field("fallOffGap", &TrackBuilder::fallOffGap);
    t.Field("fallOffReach", &TrackBuilder::fallOffReach);
    t.Field("fallOffDepth", &TrackBuilder::fallOffDepth);
    t.Field("fallOffComponents", &TrackBuilder::fallOffComponents);
    t.Field("roadMaterial", &TrackBuilder::roadMaterial);
    t.Field("sideMaterial", &TrackBuilder::sideMaterial);
    t.Field("navCellSize", &TrackBuilder::navCellSize);
    t.Field("navAgentRadius", &TrackBuilder::navAgentRadius);
    t.Field("roadLayer", &TrackBuilder::roadLayer);
    t.Field("buildMilliseconds", &TrackBuilder::buildMilliseconds);
    t.Field("roadTriggerCount", &TrackBuilder::roadTriggerCount);
    t.Field("fallOffCount", &TrackBuilder::fallOffCount);
    t.Method("Build", &TrackBuilder::Build);
}

TrackBuilder::TrackBuilder() = default;
TrackBuilder::~TrackBuilder() = default;

void TrackBuilder::Awake() {
    for (const std::string& name : fallOffComponents) {
        const TypeInfo* type = TypeRegistry::Find(name);
        if (type && type->create) continue;
        const Scene* scene = gameObject()->scene();
        throw DataError(scene ? scene->path : "", gameObject()->Path(), "fallOffComponents",
                        "no component type named \"" + name + "\"");
    }
    Build();
}

WaypointContainer* TrackBuilder::Track() {
    if (!waypoints) waypoints = GetComponentInChildren<WaypointContainer>(true);
    return waypoints.get();
}

bool TrackBuilder::Build() {
    const auto start = std::chrono::steady_clock::now();
    if (GameObject* old = built_.get()) Engine::Current().Destroy(old);
    built_ = nullptr;
    road_.reset();
    roadTriggerCount = fallOffCount = 0;
    WaypointContainer* track = Track();
    std::vector<TrackRoadPoint> points;
    if (track) {
        for (const auto& w : track->waypoints) {
            if (const Vexa_TrackPoint* p = w.get())
                points.push_back({p->transform()->position(), p->width, p->bank, p->walls, p->shift});
        }
    }
    if (points.size() < 2) {
        Log::Info("track of " + gameObject()->Path() + " not built: it needs a waypoint container with two or more " +
                  "waypoints");
        return false;
    }
    TrackRoadShape shape;
    shape.width = track->roadWidth;
    shape.banking = banking;
    shape.bankingRadius = bankingRadius;
    shape.walls = sideWalls;
    shape.wallHeight = wallHeight;
    shape.startApron = startApron;
    shape.runOff = runOff;
    shape.thickness = thickness;
    shape.sampleSpacing = sampleSpacing;
    road_ = std::make_unique<TrackRoad>(points, shape);

    GameObject* root = MakeChild("Built Track");
    built_ = root;
    BuildSurface(root);
    BuildVolumes(root);
    buildMilliseconds = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
}

GameObject* TrackBuilder::MakeChild(const char* name, GameObject* parent) {
    GameObject* o = Engine::Current().CreateObject(name, (parent ? parent : gameObject())->transform());
    // World placement: the road's triangles and boxes are in world space.
    o->transform()->SetPositionAndRotation(Vec3(0), Quat(1, 0, 0, 0));
    return o;
}

void TrackBuilder::BuildSurface(GameObject* root) {
    GameObject* surface = MakeChild("Road", root);
    surface->layer = roadLayer;
    surface->AddComponent<MeshCollider>()->SetTriangles(road_->vertices(), road_->indices());
    auto* draw = surface->AddComponent<MeshRenderer>();
    draw->mesh = road_->MakeMesh(4);
    draw->sharedMaterial = roadMaterial;
    draw->shadowCastingMode = ShadowCastingMode::Off;  // flat: it would only shade the sky below
    auto* nav = surface->AddComponent<NavMeshSurface>();
    nav->cellSize = navCellSize;
    nav->agentRadius = navAgentRadius;
    nav->Build(road_->vertices(), road_->indices());

    GameObject* sides = MakeChild("Road Sides", root);
    auto* sideDraw = sides->AddComponent<MeshRenderer>();
    sideDraw->mesh = road_->MakeSideMesh();
    sideDraw->sharedMaterial = sideMaterial;
    sideDraw->shadowCastingMode = ShadowCastingMode::Off;
    if (!road_->wallIndices().empty()) {
        // Walls are obstacles, not road: AI drivers' obstacle rays see them.
        GameObject* walls = MakeChild("Walls", root);
        walls->AddComponent<MeshCollider>()->SetTriangles(road_->wallVertices(), road_->wallIndices());
    }
}

void TrackBuilder::BuildVolumes(GameObject* root) {
    auto addBox = [&](GameObject* parent, const std::string& name, const char* tag, const TrackBox& b) {
        GameObject* o = Engine::Current().CreateObject(name, parent->transform());
        o->tag = tag;
        o->layer = Physics::kIgnoreRaycastLayer;
        o->transform()->SetPositionAndRotation(b.centre, b.rotation);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = b.size;
        box->isTrigger = true;
        return o;
    };
    GameObject* triggers = MakeChild("Road Triggers", root);
    for (const TrackBox& b : TrackVolumes::RoadTriggers(*road_, 8, triggerHeight, 1))
        addBox(triggers, "Road " + std::to_string(++roadTriggerCount), "Road", b);

    TrackFallOffShape fall;
    fall.gap = fallOffGap;
    fall.reach = fallOffReach;
    fall.depth = fallOffDepth;
    GameObject* out = MakeChild("Fall Off", root);
    auto addFallOff = [&](const std::string& name, const TrackBox& b) {
        GameObject* o = addBox(out, name, "Out", b);
        for (const std::string& type : fallOffComponents)
            if (const TypeInfo* info = TypeRegistry::Find(type); info && info->create) o->AddComponent(*info);
        ++fallOffCount;
    };
    for (const TrackBox& b : TrackVolumes::FallOff(*road_, fall))
        addFallOff("Out " + std::to_string(fallOffCount + 1), b);
    addFallOff("Out Below", TrackVolumes::CatchBelow(*road_, fall));
}

}  // namespace sky
