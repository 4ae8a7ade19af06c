// Trigger overlaps and collisions found after a step, and their delivery to both objects.
#include <algorithm>
#include <deque>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsPairs.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sky {

namespace {
Collider* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == kNativeCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
Rigidbody* AsBody(const btCollisionObject* o) {
    return o->getUserIndex() == kNativeBody ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}
}  // namespace

// A body's object stands for all its solid colliders, so the child index picks the one that was
// touched. For a collider's own object the index is ignored, since on a mesh it counts triangles.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    if (Collider* c = AsCollider(o)) return c;
    Rigidbody* b = AsBody(o);
    return b ? b->ColliderAt(childIndex) : nullptr;
}

// Turns the manifolds left by the step into newOverlaps_ and newContacts_, sorted and with one
// entry per pair. DeliverTriggers and DeliverCollisions walk these lists alongside the previous
// ones, which works only while both are sorted by the same keys.
void PhysicsWorld::FindContacts() {
    newOverlaps_.clear();
    newContacts_.clear();
    btDispatcher* d = n_->world->getDispatcher();
    const int count = d->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        const Collider* ta = AsCollider(oa);
        const Collider* tb = AsCollider(ob);
        const bool triggerPair = (ta && ta->builtTrigger_) || (tb && tb->builtTrigger_);
        int nearest = 0;
        for (int p = 1; p < points; ++p)
            if (m->getContactPoint(p).getDistance() < m->getContactPoint(nearest).getDistance()) nearest = p;
        const btManifoldPoint& np = m->getContactPoint(nearest);
        if (triggerPair) {
            // An overlap needs real touch: the closest point must have a distance of zero or less.
            // Solid pairs below get 0.01 of slack, so a gap of 0.008 is a contact there but no
            // overlap here.
            if (np.getDistance() > 0) continue;
            const bool aIsTrigger = ta && ta->builtTrigger_;
            Collider* trigger = aIsTrigger ? AsCollider(oa) : AsCollider(ob);
            Collider* other = aIsTrigger ? ColliderOf(ob, np.m_index1) : ColliderOf(oa, np.m_index0);
            if (!trigger || !other) continue;
            newOverlaps_.push_back({trigger->creationSequence(), other->creationSequence(), trigger, other});
            continue;
        }
        if (np.getDistance() > 0.01f) continue;
        // The nearest point names the collider pair for the whole manifold.
        Collider* ca = ColliderOf(oa, np.m_index0);
        Collider* cb = ColliderOf(ob, np.m_index1);
        if (!ca || !cb) continue;
        ContactPair pair;
        // The older collider becomes a, whichever way round Bullet holds them, so a lasting pair
        // keeps the same keys from step to step. Creation sequences 9 and 4 give keyA 4, keyB 9
        // and a sign of -1, which turns normals and impulses toward a.
        const bool swap = ca->creationSequence() > cb->creationSequence();
        pair.a = swap ? cb : ca;
        pair.b = swap ? ca : cb;
        pair.keyA = pair.a->creationSequence();
        pair.keyB = pair.b->creationSequence();
        const float sign = swap ? -1.0f : 1.0f;  // Bullet's normal points from body1 toward body0
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& mp = m->getContactPoint(p);
            if (mp.getDistance() > 0.01f) continue;
            ContactPoint cp;
            cp.point = FromBt((mp.getPositionWorldOnA() + mp.getPositionWorldOnB()) * 0.5f);
            cp.normal = FromBt(mp.m_normalWorldOnB) * sign;
            cp.separation = mp.getDistance();
            pair.points.push_back(cp);
            pair.impulse += FromBt(mp.m_normalWorldOnB) * (sign * mp.getAppliedImpulse());
        }
        newContacts_.push_back(std::move(pair));
    }
    // One entry per collider pair, in a fixed order (creation sequences, never addresses).
    std::sort(newOverlaps_.begin(), newOverlaps_.end());
    newOverlaps_.erase(std::unique(newOverlaps_.begin(), newOverlaps_.end(),
                                   [](const OverlapPair& x, const OverlapPair& y) { return x.SameAs(y); }),
                       newOverlaps_.end());
    // Stable, so manifolds of the same pair keep their order and their points are joined in that
    // order below.
    std::stable_sort(newContacts_.begin(), newContacts_.end());
    std::vector<ContactPair> merged;
    for (auto& c : newContacts_) {
        if (!merged.empty() && merged.back().SameAs(c)) {
            auto& m = merged.back();
            m.points.insert(m.points.end(), c.points.begin(), c.points.end());
            m.impulse += c.impulse;
        } else {
            merged.push_back(std::move(c));
        }
    }
    newContacts_ = std::move(merged);
}

namespace {

// The copies of an object's components that deliveries walk, one per depth of deliveries inside deliveries,
// kept for reuse: every overlapping pair hears a stay event every step, and a fresh copy each time cost an
// allocation per object per event. Emptied after each use, so they hold no references between deliveries.
class ListenerCopies {
public:
    ListenerCopies() {
        if (copies_.size() <= depth_) copies_.emplace_back();
        list_ = &copies_[depth_++];
    }
    ~ListenerCopies() {
        list_->clear();
        --depth_;
    }
    ListenerCopies(const ListenerCopies&) = delete;
    ListenerCopies& operator=(const ListenerCopies&) = delete;
    std::vector<Ref<Component>>& list() { return *list_; }

private:
    static inline std::deque<std::vector<Ref<Component>>> copies_;  // a deque: growing keeps the others in place
    static inline size_t depth_ = 0;
    std::vector<Ref<Component>>* list_;
};

// Components that hear about a contact of `c`: those on its object and, when different, on its body's object.
// `stayOnly` leaves out the components known to ignore stay events.
template <class Fn>
void ForEachListener(Collider* c, Fn&& fn, bool stayOnly = false) {
    GameObject* own = c->gameObject();
    GameObject* bodyObject = nullptr;
    if (Rigidbody* b = c->movesWith()) bodyObject = b->gameObject();
    for (GameObject* o : {own, bodyObject == own ? nullptr : bodyObject}) {
        if (!o || !o->activeInHierarchy()) continue;
        const auto& components = o->components();
        // Every overlap hears a stay event every step, and most objects have no awoken component that takes it
        // (the Transform, never woken, is never seen to ignore it): those are passed over without a copy. With
        // none awoken nothing of the object's would run below, so none could wake another on the way.
        if (stayOnly && std::none_of(components.begin(), components.end(),
                                     [](const auto& comp) { return comp->awoken() && comp->hearsTriggerStay(); }))
            continue;
        // Copy: a listener may add components.
        ListenerCopies copy;
        std::vector<Ref<Component>>& list = copy.list();
        for (auto& comp : components)
            if (!stayOnly || comp->hearsTriggerStay()) list.emplace_back(comp.get());
        for (auto& r : list) {
            Component* comp = r.get();
            if (!comp || !comp->awoken() || !o->activeInHierarchy()) continue;
            fn(*comp);
        }
    }
}

enum class TriggerEvent { Enter, Stay, Exit };

// Every overlap hears a stay event every step; most components leave it empty and, once seen to, hear none.
void SendTrigger(TriggerEvent e, Collider* self, Collider* other) {
    ForEachListener(
        self,
        [&](Component& comp) {
            switch (e) {
            case TriggerEvent::Enter: comp.OnTriggerEnter(*other); break;
            case TriggerEvent::Stay: comp.OnTriggerStay(*other); break;
            case TriggerEvent::Exit: comp.OnTriggerExit(*other); break;
            }
        },
        e == TriggerEvent::Stay);
}

}  // namespace

void PhysicsWorld::DeliverTriggers() {
    struct Event {
        TriggerEvent kind;
        Ref<Collider> trigger, other;
    };
    // Exits first, then enters, then stays, each in the pairs' order: one walk of both sorted lists per kind,
    // into one list (a list per kind cost three allocations a step).
    const auto& old = overlaps_;
    const auto& now = newOverlaps_;
    std::vector<Event> events;
    events.reserve(old.size() + now.size());
    for (const TriggerEvent kind : {TriggerEvent::Exit, TriggerEvent::Enter, TriggerEvent::Stay}) {
        size_t i = 0, j = 0;
        while (i < old.size() || j < now.size()) {
            if (j == now.size() || (i < old.size() && old[i] < now[j])) {
                if (kind == TriggerEvent::Exit) events.push_back({kind, old[i].trigger, old[i].other});
                ++i;
            } else if (i == old.size() || now[j] < old[i]) {
                if (kind == TriggerEvent::Enter) events.push_back({kind, now[j].trigger, now[j].other});
                ++j;
            } else {
                if (kind == TriggerEvent::Stay) events.push_back({kind, now[j].trigger, now[j].other});
                ++i;
                ++j;
            }
        }
    }
    overlaps_ = newOverlaps_;
    for (auto& e : events) {
        Collider* t = e.trigger.get();
        Collider* o = e.other.get();
        if (!t || !o) continue;
        SendTrigger(e.kind, t, o);
        if (e.trigger.get() && e.other.get()) SendTrigger(e.kind, o, t);
    }
}

void PhysicsWorld::DeliverCollisions() {
    std::vector<ContactPair> enters;
    size_t i = 0;
    for (auto& c : newContacts_) {
        while (i < contacts_.size() && contacts_[i] < c)
            ++i;
        if (i < contacts_.size() && contacts_[i].SameAs(c)) continue;
        enters.push_back(c);
    }
    contacts_ = std::move(newContacts_);
    newContacts_.clear();
    for (auto& pair : enters) {
        Collider* a = pair.a.get();
        Collider* b = pair.b.get();
        if (!a || !b) continue;
        Rigidbody* ra = a->movesWith();
        Rigidbody* rb = b->movesWith();
        const Vec3 va = ra ? ra->preStepVelocity_ : Vec3(0);
        const Vec3 vb = rb ? rb->preStepVelocity_ : Vec3(0);
        auto describe = [&](Collider* self, Collider* other, Rigidbody* otherBody, Vec3 rel, float sign) {
            Collision c;
            c.collider = other;
            c.rigidbody = otherBody;
            c.gameObject = other->gameObject();
            c.transform = other->transform();
            c.relativeVelocity = rel;
            c.impulse = pair.impulse * sign;
            for (auto p : pair.points) {
                p.normal *= sign;
                p.thisCollider = self;
                p.otherCollider = other;
                c.contacts.push_back(p);
            }
            return c;
        };
        const Collision forA = describe(a, b, rb, vb - va, 1.0f);
        ForEachListener(a, [&](Component& comp) { comp.OnCollisionEnter(forA); });
        if (!pair.a.get() || !pair.b.get()) continue;
        const Collision forB = describe(b, a, ra, va - vb, -1.0f);
        ForEachListener(b, [&](Component& comp) { comp.OnCollisionEnter(forB); });
    }
}

}  // namespace sky
