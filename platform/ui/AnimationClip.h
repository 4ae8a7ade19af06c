#pragma once
// A small authored animation: curves of keyframes that drive properties of an object and its children over
// a length of time (a blink, a scale pop, a slide). A file under assets/animations/:
//   {"length": 0.4, "loop": false,
//    "curves": [{"path": "", "property": "localScale", "keys": [[0, 1, 1, 1], [0.2, 1.3, 1.3, 1], [0.4, 1, 1, 1]]},
//               {"path": "Label", "property": "alpha", "keys": [[0, 1], [0.2, 0], [0.4, 1]]}]}
// Each key is [time in seconds, values...]; values between keys are interpolated linearly.
// Properties: localPosition (x y z), anchoredPosition (x y), localScale (x y z), localEulerAngles (x y z),
// sizeDelta (x y), color (r g b a, of the object's image or text), alpha (its a), active (1 shown, 0 hidden).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace sky {

class GameObject;

class AnimationClip final : public Asset {
public:
    enum class Property : int32_t {
        LocalPosition,
        AnchoredPosition,
        LocalScale,
        LocalEulerAngles,
        SizeDelta,
        Color,
        Alpha,
        Active
    };
    struct Key {
        float time;
        float values[4];
    };
    struct Curve {
        std::string path;  // child below the animated object, "" for the object itself
        Property property;
        int width;              // values per key
        std::vector<Key> keys;  // in time order
    };

    float length = 1;  // seconds
    bool loop = false;
    std::vector<Curve> curves;

    // Throws std::runtime_error naming the file and the problem.
    static std::shared_ptr<AnimationClip> LoadAsset(const std::string& relativePath);
    static std::shared_ptr<AnimationClip> FromJson(const std::string& text, const std::string& nameForErrors);

    // Applies the clip's values at `time` seconds to `root` and its children.
    void Sample(GameObject& root, float time) const;
};

}  // namespace sky
