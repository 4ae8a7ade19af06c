#pragma once
// A test component that counts the contacts its object receives.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace sky::test {

class ContactRecorder final : public Component {
    SKY_TYPE(ContactRecorder)
public:
    void OnTriggerEnter(Collider& c) override { Note("enter", c); }
    void OnTriggerStay(Collider& c) override { Note("stay", c); }
    void OnTriggerExit(Collider& c) override { Note("exit", c); }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        lastImpactSpeed = c.relativeSpeed();
        lastContactCount = int(c.contacts.size());
        lastOther = c.gameObject ? c.gameObject->name : "";
    }

    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : events)
            if (e.rfind(kind + ":", 0) == 0) ++n;
        return n;
    }

    std::vector<std::string> events;  // "enter:Other", "stay:Other", "exit:Other"
    int collisions = 0;
    float lastImpactSpeed = 0;
    int lastContactCount = 0;
    std::string lastOther;

private:
    void Note(const char* kind, Collider& c) { events.push_back(std::string(kind) + ":" + c.gameObject()->name); }
};

}  // namespace sky::test
