// What a moving root costs its hierarchy: set the root of a tree N times, then read one leaf (the
// pattern of an animated rig whose bones are read once per frame), and reading every node of a
// still tree (the renderer's pass over a frame where nothing moved).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct Tree {
  World world;
  Transform* root = nullptr;
  Transform* leaf = nullptr;
  std::vector<Transform*> all;
};

// A spine of `depth` objects, each but the last with `branches - 1` extra leaf children, so that
// depth 100 and 10 branches make 1,000 nodes.
void Build(Tree& tree, int depth, int branches) {
  Scene& scene = SceneManager::CreateScene("Bench");
  SceneObject* parent = nullptr;
  for (int d = 0; d < depth; ++d) {
    SceneObject* spine =
        parent ? SceneObject::Create("Spine", &parent->GetTransform()) : SceneObject::Create("Spine", scene);
    spine->GetTransform().SetLocalPosition({0, 1, 0});
    spine->GetTransform().SetLocalEulerAngles({0, 3, 0});
    tree.all.push_back(&spine->GetTransform());
    if (parent)
      for (int b = 1; b < branches; ++b) {
        SceneObject* side = SceneObject::Create("Side", &parent->GetTransform());
        side->GetTransform().SetLocalPosition({1, 0, 0});
        tree.all.push_back(&side->GetTransform());
      }
    parent = spine;
  }
  tree.root = tree.all.front();
  tree.leaf = &parent->GetTransform();
}

void BM_SetRootThenReadLeaf(benchmark::State& state) {
  Tree tree;
  Build(tree, 100, 10);
  const auto sets = static_cast<int>(state.range(0));
  float x = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < sets; ++i) tree.root->SetLocalPosition({x += 0.001f, 0, 0});
    benchmark::DoNotOptimize(tree.leaf->GetPosition());
  }
  state.counters["nodes"] = static_cast<double>(tree.all.size());
  state.SetItemsProcessed(state.iterations() * sets);
}
BENCHMARK(BM_SetRootThenReadLeaf)->Arg(1)->Arg(100);

void BM_ReadEveryNodeOfAStillTree(benchmark::State& state) {
  Tree tree;
  Build(tree, 100, 10);
  for (auto _ : state)
    for (Transform* t : tree.all) benchmark::DoNotOptimize(t->GetPosition());
  state.SetItemsProcessed(state.iterations() * static_cast<long>(tree.all.size()));
}
BENCHMARK(BM_ReadEveryNodeOfAStillTree);

void BM_SetRootThenReadEveryNode(benchmark::State& state) {
  Tree tree;
  Build(tree, 100, 10);
  float x = 0.0f;
  for (auto _ : state) {
    tree.root->SetLocalPosition({x += 0.001f, 0, 0});
    for (Transform* t : tree.all) benchmark::DoNotOptimize(t->GetPosition());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(tree.all.size()));
}
BENCHMARK(BM_SetRootThenReadEveryNode);

}  // namespace
