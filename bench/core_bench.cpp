// Engine core costs: frame dispatch, pending timed sequences, template copies, scene loads.
#include <benchmark/benchmark.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Register.h"
#include "platform/core/Template.h"

namespace sky::bench {

// A component with a little per-frame work, as game components have.
class Spinner : public Component {
    SKY_TYPE(Spinner)
public:
    float speed = 90;  // degrees per second
    float angle = 0;   // degrees
    Ref<GameObject> target;
    // The step is a fixed 0.016 s, not the engine's clock, so each call does the same work: at the
    // default speed of 90 it adds 1.44 degrees.
    void Update() override { angle += speed * 0.016f; }
};

// The JSON built by Tree and BM_LoadScene2000 sets these fields by name, so the strings here and
// there must stay equal.
SKY_REGISTER(Spinner) {
    t.Field("speed", &Spinner::speed);
    t.Field("angle", &Spinner::angle);
    t.Field("target", &Spinner::target);
}

Coroutine Sleeper(float seconds) {
    for (;;)
        co_await WaitForSeconds(seconds);
}

void BM_FrameDispatch10k(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = engine.CreateObject("O" + std::to_string(i));
        for (int k = 0; k < 10; ++k)
            o->AddComponent<Spinner>();
    }
    engine.Frame(1.0 / 60);
    for (auto _ : state)
        engine.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameDispatch10k)->Unit(benchmark::kMicrosecond);

void BM_PendingSequences1k(benchmark::State& state) {
    Engine engine;
    auto* owner = engine.CreateObject("Owner")->AddComponent<Spinner>();
    for (int i = 0; i < 1000; ++i)
        owner->StartCoroutine(Sleeper(0.05f + 0.001f * float(i % 100)));
    engine.Frame(1.0 / 60);
    for (auto _ : state)
        engine.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PendingSequences1k)->Unit(benchmark::kMicrosecond);

Json Tree(int& remaining, int depth) {
    Json o = {{"name", "Part" + std::to_string(remaining)},
              {"components", Json::array({{{"type", "Spinner"}, {"speed", 10}, {"target", "."}}})}};
    --remaining;
    Json kids = Json::array();
    for (int i = 0; i < 4 && remaining > 0 && depth < 3; ++i)
        kids.push_back(Tree(remaining, depth + 1));
    if (!kids.empty()) o["children"] = kids;
    return o;
}

void BM_InstantiateDestroy50(benchmark::State& state) {
    Engine engine;
    int n = 50;
    Json root = Tree(n, 0);
    while (n > 0)
        root["children"].push_back(Tree(n, 3));
    TemplateRef t = Template::FromJson(root, "templates/Bench.json");
    engine.Frame(1.0 / 60);
    for (auto _ : state) {
        GameObject* copy = Instantiate(t);
        engine.Destroy(copy);
        engine.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_InstantiateDestroy50)->Unit(benchmark::kMicrosecond);

void BM_LoadScene2000(benchmark::State& state) {
    Engine engine;
    Json objects = Json::array();
    for (int g = 0; g < 200; ++g) {
        Json group = {{"name", "Group" + std::to_string(g)}, {"position", {g, 0, 0}}};
        Json kids = Json::array();
        for (int k = 0; k < 9; ++k)
            kids.push_back({{"name", "Item" + std::to_string(k)},
                            {"position", {0, k, 0}},
                            {"components", Json::array({{{"type", "Spinner"}, {"target", "Group0"}}})}});
        group["children"] = kids;
        objects.push_back(group);
    }
    const Json scene = {{"name", "Big"}, {"objects", objects}};
    for (auto _ : state)
        engine.LoadSceneFromJson(scene, "scenes/Big.json");
    state.counters["objects"] = double(engine.objectCount());
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

}  // namespace sky::bench

BENCHMARK_MAIN();
