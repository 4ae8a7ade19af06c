#pragma once
// What a field reader needs besides the JSON value: where it is (for error messages), how to find the objects
// a reference names, and a list of reference fix-ups that run once every object of the batch exists.
#include <functional>
#include <string>
#include <vector>

namespace sky {

class GameObject;

class ReadContext {
public:
    std::string file;        // the data file being read
    std::string objectPath;  // path of the object whose field is read
    std::string field;       // the field being read

    // Finds an object by a reference path ("Managers/Game", or "@0/2" by child index); null if none.
    std::function<GameObject*(const std::string&)> resolve;
    // Work that must wait until all objects exist (references); run by RunDeferred().
    std::vector<std::function<void()>> deferred;
    // Saved records (the player's files) are read leniently: keys this build does not know are skipped and
    // a null record keeps its current value, so older and newer files both load. Authored data is strict.
    bool lenient = false;

    [[noreturn]] void Fail(const std::string& message) const;
    void Defer(std::function<void()> fn) { deferred.push_back(std::move(fn)); }
    void RunDeferred();
};

// How references are written when objects are copied or saved.
class WriteContext {
public:
    // References to objects under root are written as child-index paths relative to it; others by handle.
    const GameObject* root = nullptr;
    // Write references to other objects as "/Root/Child" paths (readable answers of the automation driver)
    // instead of handles.
    bool scenePaths = false;
};

}  // namespace sky
