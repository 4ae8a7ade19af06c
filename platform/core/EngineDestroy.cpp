// The engine's end-of-frame destruction: destroy steps, unhooking from the hierarchy and freeing.
#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineGuard.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace sky {

// ---- destruction -------------------------------------------------------------------------------------------

void Engine::RunDestroyCallbacks(GameObject* o, std::vector<GameObject*>& doomed) {
    // Pre-order over the tree: each component gets its disable step (if it was enabled) then its destroy step.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        auto& kids = g->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    for (GameObject* g : tree) {
        if (g->doomed_) continue;  // already in this batch (its parent was destroyed too)
        g->doomed_ = true;
        g->destroying_ = true;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroying_ = true;
            if (!c->awoken_) continue;
            if (c->enabled_ && g->activeInHierarchy_) Guarded(c, [&] { c->OnDisable(); });
            Guarded(c, [&] { c->OnDestroy(); });
        }
        doomed.push_back(g);
    }
}

void Engine::RunDestroyCallbacks(Component* c) {
    c->destroying_ = true;
    if (!c->awoken_) return;
    if (c->enabled_ && c->owner_->activeInHierarchy_) Guarded(c, [&] { c->OnDisable(); });
    Guarded(c, [&] { c->OnDestroy(); });
}

void Engine::Unlink() {
    // Components of the doomed objects were marked by their destroy steps.
    auto dead = [](Component* c) { return c->IsDestroying(); };
    std::erase_if(dispatch_, dead);
    stepListsStale_ = true;
    std::erase_if(pendingDispatch_, dead);
}

void Engine::DeleteObjects(const std::vector<GameObject*>& doomed) {
    // Unhook the trees from their parents and scenes first, then free the objects.
    for (GameObject* g : doomed) {
        Transform* t = g->transform_;
        // Only the top of a doomed tree is unhooked. A child whose parent is doomed too stays
        // attached, as both are freed below.
        if (t->parent_ && !t->parent_->gameObject()->doomed_) t->DetachFromParent();
        else if (!t->parent_) RemoveRoot(g);
    }
    for (GameObject* g : doomed) {
        // Read afresh for each object, because an earlier removal may have moved this one to
        // another slot.
        const size_t i = g->storageIndex_;
        std::unique_ptr<GameObject> owned = std::move(objects_[i]);
        // Fills the gap with the last object: removing index 1 of 5 moves index 4 to 1 and updates
        // its storageIndex_. When the object is itself last, its slot is already empty, and
        // following it would dereference null.
        if (i + 1 != objects_.size()) {
            objects_[i] = std::move(objects_.back());
            objects_[i]->storageIndex_ = i;
        }
        objects_.pop_back();
        // Freed only after objects_ and the stored indices agree again.
        owned.reset();
    }
}

void Engine::ProcessDestroys() {
    // Destroy steps may queue further destroys, so the queue is taken again for up to 16 rounds;
    // what remains waits for the next call.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        std::vector<Object*> due;
        std::vector<PendingDestroy> later;
        for (auto& p : destroyQueue_) {
            Object* o = p.target.get();
            if (!o) continue;
            if (p.due <= time_.time + 1e-7) due.push_back(o);
            else later.push_back(p);
        }
        // The queue is replaced before any step runs, so that requests made by the steps join the
        // new queue and are not overwritten.
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        std::vector<GameObject*> doomed;
        std::vector<Component*> doomedComponents;
        for (Object* o : due) {
            if (Object::Lookup(o->Handle()) != o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                if (!g->doomed_) RunDestroyCallbacks(g, doomed);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (dynamic_cast<Transform*>(c)) {
                    Log::Error("a Transform cannot be destroyed; destroy its object instead");
                    c->destroying_ = false;
                    continue;
                }
                // If the owner is already doomed, its tree walk has run this component's steps,
                // and the component is freed with it.
                if (!c->owner_->doomed_) {
                    RunDestroyCallbacks(c);
                    doomedComponents.push_back(c);
                }
            }
        }
        Unlink();
        // Single components go before the objects, because DeleteObjects may free an owner whose
        // list is needed here.
        for (Component* c : doomedComponents) {
            auto& list = c->owner_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        DeleteObjects(doomed);
    }
}

}  // namespace sky
