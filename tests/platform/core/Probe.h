#pragma once
// Test components that write every engine step they receive into a shared journal.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"

namespace sky::test {

std::vector<std::string>& Journal();

class Probe : public Component {
    SKY_TYPE(Probe)
public:
    std::string label = "p";
    int counter = 0;  // a plain field for data tests
    float speed = 1.5f;
    Ref<GameObject> target;  // a reference for data tests
    Ref<Probe> buddy;
    std::vector<int> numbers;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override;
    Ref<GameObject> destroyWithMe;  // destroyed from this one's destroy step
    void Bump() {
        ++counter;
        Note("Bump");
    }
    int Add(int a, int b) { return a + b; }
    int doubled() const { return doubled_; }
    void SetDoubled(int v) { doubled_ = 2 * v; }

    int updates = 0;

private:
    int doubled_ = 0;  // a property: its setter stores twice the value
    void Note(const char* step) { Journal().push_back(label + "." + step); }
};

// Starts after every Probe: it has a higher execution order.
class LateProbe : public Probe {
    SKY_TYPE(LateProbe)
};

// Counts the per-frame steps it has: late and fixed, not the frame's update.
class StepProbe : public Component {
    SKY_TYPE(StepProbe)
public:
    void LateUpdate() override { ++lates; }
    void FixedUpdate() override { ++fixeds; }
    int lates = 0, fixeds = 0;
};

// Adds the frame's update to the steps it inherits.
class UpdatingStepProbe : public StepProbe {
    SKY_TYPE(UpdatingStepProbe)
public:
    void Update() override { ++updates; }
    int updates = 0;
};

}  // namespace sky::test
