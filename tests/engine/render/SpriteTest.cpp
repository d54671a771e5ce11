// Sprites, sorting layers and groups, and the camera's transparency sort.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SortingLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TransparencySort.h"

using namespace engine;
using testing_render::GpuTest;
using testing_render::Near;

namespace {

// Checks how sprites are ordered, drawn and loaded, mostly against a small atlas built in code and
// stored in the asset cache under this key. The sorting tests build a fresh SortWorld, make
// sprites and groups in it and compare the list of names that DrawOrder returns, without reading a
// pixel. The drawing tests step the player loop and read screen pixels through an orthographic
// camera. Both need the atlas and the three layers in place before sprites are made, since sprites
// refer to them by string. The last test loads the demo scene from disk and uses neither helper.
constexpr const char* ATLAS = "ui/sprite-test.json";

// An atlas made in code: "white" (4 x 4 pixels, one unit at 4 pixels per unit), "halves" (red on
// the left, green on the right) and "framed" (8 x 8, a 2-pixel blue frame round white, borders 2).
void ProvideAtlas() {
  auto texture = Texture2D::Create(16, 8);
  // White is the starting colour, so "white" and the centre of "framed" need no painting. Pixels
  // lie row by row, 16 to a row: x 5, y 2 is at 2 * 16 + 5 = 37.
  std::vector<Color> pixels(16 * 8, Color::White());
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) pixels[static_cast<std::size_t>(y * 16 + x)] = x < 6 ? Color::Red() : Color::Green();
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x)
      if (x < 10 || x > 13 || y < 2 || y > 5) pixels[static_cast<std::size_t>(y * 16 + x)] = Color::Blue();
  texture->SetPixels(pixels);
  // Point filtering keeps neighbouring texels from blending, so a test pixel near the line between
  // red and green still reads as one pure colour.
  texture->SetFilterMode(EFilterMode::Point);
  texture->Apply(false);
  std::vector<Sprite> sprites(3);
  // The rect is x, y, width and height in pixels; the borders and the pixels per unit come after
  // it. "framed" is 8 pixels at 8 per unit, so it is also one unit wide and its 2-pixel border is
  // 0.25 units.
  sprites[0] = {"white", nullptr, {0, 0, 4, 4}, {}, 4.0f};
  sprites[1] = {"halves", nullptr, {4, 0, 4, 4}, {}, 4.0f};
  sprites[2] = {"framed", nullptr, {8, 0, 8, 8}, {2, 2, 2, 2}, 8.0f};
  AssetCache::Provide<SpriteAtlas>(ATLAS, SpriteAtlas::Create(std::move(texture), std::move(sprites)));
}

// Background (-1), Default (0), Foreground (1) for the current world.
void ThreeLayers() {
  std::string error;
  // An entry is name, id and sorting value, and the id says nothing about the rank: Foreground has
  // id 2 and value 1, Background id 1 and value -1. A failed ASSERT leaves only this helper, so
  // the calling test would run on.
  ASSERT_TRUE(SortingLayer::SetLayers({{"Foreground", 2, 1}, {"Background", 1, -1}}, error)) << error;
}

// The position is set after the parent and in world space, so a sprite under a group at z 8 can
// still stand at z -9. The sprite is looked up by a path such as "ui/sprite-test.json#white",
// which is why ProvideAtlas has to come first.
SpriteRenderer* MakeSprite(const char* name, Color color, Vector3 position, const char* layer = "Default",
                           int order = 0, SceneObject* parent = nullptr, const char* sprite = "white") {
  auto* o = SceneObject::Create(name);
  if (parent) o->GetTransform().SetParent(&parent->GetTransform(), false);
  o->GetTransform().SetPosition(position);
  auto* r = o->AddComponent<SpriteRenderer>();
  r->SetSprite(std::string(ATLAS) + "#" + sprite);
  r->SetColor(color);
  r->SetSortingLayerName(layer);
  r->SetSortingOrder(order);
  return r;
}

// The group's object gets no renderer. Sprites join the group by being made with that object, or
// one below it, as their parent.
SortingGroup* MakeGroup(const char* name, Vector3 position, const char* layer, int order,
                        SceneObject* parent = nullptr) {
  auto* o = SceneObject::Create(name);
  if (parent) o->GetTransform().SetParent(&parent->GetTransform(), false);
  o->GetTransform().SetPosition(position);
  auto* g = o->AddComponent<SortingGroup>();
  g->SetSortingLayerName(layer);
  g->SetSortingOrder(order);
  return g;
}

// The names of the transparent draws in the order `camera` draws them.
std::vector<std::string> DrawOrder(const Camera& camera) {
  RenderView view;
  view.position = camera.GetTransform().GetPosition();
  view.forward = camera.GetTransform().Forward();
  view.orthographic = camera.IsOrthographic();
  std::vector<RenderItem> items;
  // This takes draws from all renderers there are, so the world must hold only the sprites a test
  // means to compare.
  for (Renderer* r : Renderer::All()) r->CollectDraws(view, items);
  int sequence = 0;
  for (RenderItem& item : items) {
    // The place in the collected list is the last tie-break: sprites equal in layer, order and
    // distance are drawn in this order. It has to be written before the sort.
    item.sequence = sequence++;
    item.queue = item.material->GetRenderQueue();
  }
  TransparencySort::Sort(camera, items);
  std::vector<std::string> names;
  for (const RenderItem& item : items) names.push_back(item.renderer->GetName());
  return names;
}

// A world of its own with the test atlas, three sorting layers and a perspective camera at z -10.
struct SortWorld {
  World world;
  Camera* camera = nullptr;
  // The world member is built before this body runs, so the scene, atlas, layers and camera all go
  // into it. With one SortWorld per case, no sprite of an earlier case is collected in a later
  // one.
  SortWorld() {
    RegisterRenderTypes();
    SceneManager::CreateScene("Sorting");
    ProvideAtlas();
    ThreeLayers();
    auto* o = SceneObject::Create("Camera");
    o->GetTransform().SetPosition({0, 0, -10});
    camera = o->AddComponent<Camera>();
  }
};

TEST(SortTest, LayersThenOrdersThenDistanceDecideWhatIsDrawnOnTop) {
  // Each case: sprites made in this order; the expected order of drawing (the last on top).
  struct Case {
    const char* what;
    // A function rather than ready-made sprites, because the sprites must be made inside the
    // case's own world, which the loop builds just before calling it.
    void (*make)();
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"the higher layer on top, however near the other",
       [] {
         // From the camera at z -10 the distances are 15, 5 and 2, so distance alone would draw
         // Front, Middle, Back: the exact reverse of what the layers demand.
         MakeSprite("Front", Color::Red(), {0, 0, 5}, "Foreground");
         MakeSprite("Middle", Color::Red(), {0, 0, -5}, "Default");
         MakeSprite("Back", Color::Red(), {0, 0, -8}, "Background");
       },
       {"Back", "Middle", "Front"}},
      {"in one layer, the higher order on top",
       [] {
         // High is 15 away and Low 5, so distance alone would draw High first and leave Low on
         // top.
         MakeSprite("High", Color::Red(), {0, 0, 5}, "Default", 3);
         MakeSprite("Low", Color::Red(), {0, 0, -5}, "Default", -2);
       },
       {"Low", "High"}},
      {"same layer and order: back to front, then the order they were collected in",
       [] {
         // Far and FarToo are both 15 away, so only the order of collecting separates them; Near,
         // at 5, is drawn last although it was made first.
         MakeSprite("Near", Color::Red(), {0, 0, -5});
         MakeSprite("Far", Color::Red(), {0, 0, 5});
         MakeSprite("FarToo", Color::Red(), {0, 0, 5});
       },
       {"Far", "FarToo", "Near"}},
      {"a group sorts as one unit by its own layer and order; inside, by the renderers' own",
       [] {
         // Sorted by their own values, InsideHigh would go above Over and InsideLow below Under.
         // As one unit of order 1, both stay between order 0 and order 5, and their own layers
         // only decide which of the two comes first.
         auto* group = &MakeGroup("Group", {0, 0, 0}, "Default", 1)->GetSceneObject();
         MakeSprite("InsideHigh", Color::Red(), {0, 0, 0}, "Foreground", 100, group);
         MakeSprite("InsideLow", Color::Red(), {0, 0, 0}, "Background", -100, group);
         MakeSprite("Over", Color::Red(), {0, 0, 0}, "Default", 5);
         MakeSprite("Under", Color::Red(), {0, 0, 0}, "Default", 0);
       },
       {"Under", "InsideLow", "InsideHigh", "Over"}},
      {"a nested group is one unit inside its group; a disabled group does not count",
       [] {
         // Inside Outer, Inner counts as order 10 and so goes above OuterChild at 5, though its
         // sprites have orders -50 and -60. Those only place InnerB before InnerA. UnderOff stays
         // in Default because its Foreground group is disabled, so it is drawn first.
         auto* outer = &MakeGroup("Outer", {0, 0, 0}, "Foreground", 0)->GetSceneObject();
         auto* inner = &MakeGroup("Inner", {0, 0, 0}, "Default", 10, outer)->GetSceneObject();
         MakeSprite("InnerA", Color::Red(), {0, 0, 0}, "Default", -50, inner);
         MakeSprite("InnerB", Color::Red(), {0, 0, 0}, "Default", -60, inner);
         MakeSprite("OuterChild", Color::Red(), {0, 0, 0}, "Default", 5, outer);
         auto* off = MakeGroup("Off", {0, 0, 0}, "Foreground", 99);
         off->SetEnabled(false);
         MakeSprite("UnderOff", Color::Red(), {0, 0, 0}, "Default", 1, &off->GetSceneObject());
       },
       {"UnderOff", "OuterChild", "InnerB", "InnerA"}},
      {"a group's distance is its own position's",
       [] {
         // The group is 18 from the camera and its sprite only 1, with Between at 10. Going by the
         // group's position, the sprite is drawn first; going by its own, it would be last.
         auto* far = &MakeGroup("FarGroup", {0, 0, 8}, "Default", 0)->GetSceneObject();
         MakeSprite("NearInFarGroup", Color::Red(), {0, 0, -9}, "Default", 0, far);
         MakeSprite("Between", Color::Red(), {0, 0, 0});
       },
       {"NearInFarGroup", "Between"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SortWorld w;
    c.make();
    EXPECT_EQ(DrawOrder(*w.camera), c.order);
  }
}

TEST(SortTest, TheSortModeMeasuresByDistanceByViewDepthOrAlongTheCustomAxis) {
  SortWorld w;
  Camera* camera = w.camera;
  camera->GetTransform().SetPosition({0, 0, 0});
  // A: straight ahead at 10; B: 10.6 away but only 7 deep; C: 8 deep, highest.
  MakeSprite("A", Color::Red(), {0, 0, 10});
  MakeSprite("B", Color::Red(), {8, 0, 7});
  MakeSprite("C", Color::Red(), {0, 3, 8});
  struct Case {
    bool orthographic;
    ETransparencySortMode mode;
    Vector3 axis;
    std::vector<std::string> order;
  };
  // The farthest is drawn first. By distance from the origin: B sqrt(113) = 10.6, A 10, C sqrt(73)
  // = 8.5. By depth: A 10, C 8, B 7. Along (0, 1, 0) C measures 3 and the others 0, so A and B
  // keep the order they were made in. Along (-0.001, 0, 1) it is A 10, C 8 and B 7 - 0.008 =
  // 6.992.
  const Case cases[] = {
      {false, ETransparencySortMode::Default, {}, {"B", "A", "C"}},  // perspective: distance
      {true, ETransparencySortMode::Default, {}, {"A", "C", "B"}},   // orthographic: depth
      {false, ETransparencySortMode::Orthographic, {}, {"A", "C", "B"}},
      {true, ETransparencySortMode::Perspective, {}, {"B", "A", "C"}},
      {false, ETransparencySortMode::CustomAxis, {0, 1, 0}, {"C", "A", "B"}},  // the higher behind
      {false, ETransparencySortMode::CustomAxis, {1, 0, 0}, {"B", "A", "C"}},
      {true, ETransparencySortMode::CustomAxis, {-0.001f, 0, 1}, {"A", "C", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode)
                                      << (c.orthographic ? " orthographic" : " perspective"));
    // The same camera and sprites serve all cases, so projection, mode and axis are each set again
    // and nothing carries over from the case before.
    camera->SetOrthographic(c.orthographic);
    camera->SetTransparencySortMode(c.mode);
    camera->SetTransparencySortAxis(c.axis);
    EXPECT_EQ(DrawOrder(*camera), c.order);
  }
}

TEST(SortTest, SortingLayersAreSceneFieldsByNameOrIdAndUnknownOnesAreRefused) {
  SortWorld w;
  auto* o = SceneObject::Create("Sprite");
  auto* r = o->AddComponent<SpriteRenderer>();
  auto* g = o->AddComponent<SortingGroup>();
  SceneFile::LoadFields(*r, {{"_sortingLayer", "Foreground"}, {"_sortingOrder", 7}});
  // Id 1 is Background, whose value is -1. Reading the id as a value would give 1, which is
  // Foreground's.
  SceneFile::LoadFields(*g, {{"_sortingLayerID", 1}, {"_sortingOrder", -3}});
  EXPECT_EQ(r->GetSortingLayerID(), 2);
  EXPECT_EQ(r->GetSortingLayerValue(), 1);
  EXPECT_EQ(r->GetSortingOrder(), 7);
  EXPECT_EQ(g->GetSortingLayerName(), "Background");
  EXPECT_EQ(g->GetSortingLayerValue(), -1);
  EXPECT_EQ(r->GetSortingGroup(), g);
  EXPECT_EQ(SceneFile::SaveFields(*r)["_sortingLayer"], "Foreground") << "written by name";

  for (const nlohmann::json& bad : {nlohmann::json{{"_sortingLayer", "Sky"}}, nlohmann::json{{"_sortingLayerID", 9}}}) {
    SCOPED_TRACE(bad.dump());
    // A new capture for each bad value, so the count of one belongs to this load alone.
    LogCapture log;
    SceneFile::LoadFields(*r, bad);
    ASSERT_EQ(log.Count(ELogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "SpriteRenderer on \"Sprite\"")) << log.Lines(ELogLevel::Error)[0];
    EXPECT_EQ(r->GetSortingLayerName(), "Foreground") << "the layer stays";
  }
  LogCapture log;
  // The setters refuse unknown layers just as loading does: one error for the name, one for the
  // id, and the layer stays what it was.
  r->SetSortingLayerName("Sky");
  r->SetSortingLayerID(-4);
  EXPECT_EQ(log.Count(ELogLevel::Error), 2);
  EXPECT_EQ(r->GetSortingLayerName(), "Foreground");
}

// Pixels: an orthographic camera 10 units behind the sprites, 4 units high (the 120 x 160 screen
// is 3 units wide): a unit is 40 pixels, a one-unit sprite at the origin covers x 40..80, y 60..100.
class SpriteDrawTest : public GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the lines
    // below would still run on a machine where the test is skipped.
    if (IsSkipped()) return;
    ProvideAtlas();
    ThreeLayers();
    camera = MakeCamera({0, 0, -10});
    camera->SetOrthographic(true);
    // The size is half the view's height: 2 gives 4 units over 160 pixels, hence 40 pixels a unit,
    // with the origin at pixel (60, 80).
    camera->SetOrthographicSize(2.0f);
  }
  Camera* camera = nullptr;
};

TEST_F(SpriteDrawTest, TheSpriteOnTopIsTheOneOfTheHigherLayerOrderOrGroup) {
  struct Case {
    const char* what;
    void (*make)();
    Color32 center;
  };
  const Case cases[] = {
      {"layer: the far Foreground sprite covers the near Default one",
       [] {
         MakeSprite("Red", Color::Red(), {0, 0, -5}, "Default");
         MakeSprite("Green", Color::Green(), {0, 0, 5}, "Foreground");
       },
       {0, 255, 0}},
      {"order: the far sprite of order 1 covers the near one of order 0",
       [] {
         MakeSprite("Red", Color::Red(), {0, 0, -5}, "Default", 0);
         MakeSprite("Green", Color::Green(), {0, 0, 5}, "Default", 1);
       },
       {0, 255, 0}},
      {"distance: the nearer covers the farther",
       [] {
         // Green is made first, so drawing in the order of making would leave red on top; only the
         // distance puts green there.
         MakeSprite("Green", Color::Green(), {0, 0, -5});
         MakeSprite("Red", Color::Red(), {0, 0, 5});
       },
       {0, 255, 0}},
      {"group: a Foreground sprite inside a Background group goes under a Default one",
       [] {
         // Red is nearer and has the higher layer and order of its own, yet its group's Background
         // layer places it below Green.
         auto* group = &MakeGroup("Group", {0, 0, 0}, "Background", 0)->GetSceneObject();
         MakeSprite("Red", Color::Red(), {0, 0, -5}, "Foreground", 10, group);
         MakeSprite("Green", Color::Green(), {0, 0, 5}, "Default");
       },
       {0, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a scene of its own, made active so that its sprites land there and go when it
    // is unloaded. The camera was made earlier, in SetUp, and outlives the cases.
    SceneManager::SetActiveScene(SceneManager::CreateScene(c.what));
    c.make();
    PlayerLoop::Step(0.016f);
    EXPECT_TRUE(Near(Center(), c.center));
    EXPECT_TRUE(Near(ScreenPixel(60, 55), {0, 0, 0})) << "a unit is 40 pixels high";
    SceneManager::UnloadScene(c.what);
    PlayerLoop::Step(0.016f);
  }
}

TEST_F(SpriteDrawTest, FlippedSlicedAndTiledSpritesPutTheirPixelsWhereExpected) {
  // "halves": red left, green right.
  SpriteRenderer* halves = MakeSprite("Halves", Color::White(), {0, 0, 0}, "Default", 0, nullptr, "halves");
  PlayerLoop::Step(0.016f);
  // The sprite covers x 40..80 with its colours meeting at 60, so pixels 50 and 70 lie in the
  // middle of the two halves.
  EXPECT_TRUE(Near(ScreenPixel(50, 80), {255, 0, 0}));
  EXPECT_TRUE(Near(ScreenPixel(70, 80), {0, 255, 0}));
  halves->SetFlipX(true);
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(ScreenPixel(50, 80), {0, 255, 0}));
  EXPECT_TRUE(Near(ScreenPixel(70, 80), {255, 0, 0}));
  // The rows of "halves" are all alike, so this flip must leave the picture as it is. Half of 255
  // green over the black background then gives 128.
  halves->SetFlipY(true);
  halves->SetColor(Color(1, 1, 1, 0.5f));
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(ScreenPixel(50, 80), {0, 128, 0})) << "flipped both ways, tinted half transparent";
  // Both sprites stand at the origin with the same layer and order, so this one has to go before
  // the next is examined.
  halves->GetSceneObject().SetActive(false);

  // "framed" sliced to 2 x 2 units (x 20..100): the 0.25-unit frame keeps its width (10 pixels),
  // the white centre stretches. Tiled, the centre is the sprite's own 0.5 units between frames.
  SpriteRenderer* framed = MakeSprite("Framed", Color::White(), {0, 0, 0}, "Default", 0, nullptr, "framed");
  framed->SetSize({2, 2});
  framed->SetDrawMode(ESpriteDrawMode::Sliced);
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(ScreenPixel(25, 80), {0, 0, 255})) << "the left frame";
  // The frame ends at 20 + 10 = 30. Had the whole sprite been stretched to twice its size, the
  // frame would be 20 pixels wide and this pixel blue.
  EXPECT_TRUE(Near(ScreenPixel(35, 80), {255, 255, 255})) << "the centre starts right after it";
  EXPECT_TRUE(Near(ScreenPixel(95, 80), {0, 0, 255})) << "the right frame";
  EXPECT_TRUE(Near(ScreenPixel(15, 80), {0, 0, 0})) << "outside";
  // Between the frames lie 1.5 units, room for three tiles of 0.5 units.
  framed->SetDrawMode(ESpriteDrawMode::Tiled);
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(ScreenPixel(25, 80), {0, 0, 255}));
  EXPECT_TRUE(Near(ScreenPixel(60, 80), {255, 255, 255})) << "a tile of the white centre";
  EXPECT_EQ(framed->LocalRect().width, 2.0f);
}

TEST_F(SpriteDrawTest, ASpriteWithAMaterialOfItsOwnDrawsItWithTheSpritesTextureAndFollowsItsChanges) {
  SpriteRenderer* sprite = MakeSprite("Halves", Color::White(), {0, 0, 0}, "Default", 0, nullptr, "halves");
  auto material = Unlit(Color(0.5f, 0.5f, 0.5f, 1), "Sprites/Default");
  sprite->SetSharedMaterial(material);
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(ScreenPixel(50, 80), {128, 0, 0})) << "the texture times the material's colour";
  // The material is changed without being set on the sprite again, so the next frame must pick the
  // change up by itself. Red texture times blue gives black.
  material->SetColor(Color(0, 0, 1, 1));
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(ScreenPixel(50, 80), {0, 0, 0}));
  EXPECT_EQ(material->GetMainTexture(), nullptr) << "the shared material is left as it was";
  // The default material is shared, so its colour is set to white here and the last check does not
  // depend on what it was before.
  SpriteRenderer::DefaultMaterial()->SetColor(Color(1, 1, 1, 1));
  // Without a material of its own the sprite goes back to the default one. Under the blue material
  // the green half would be black, so green at pixel 70 shows the switch.
  sprite->SetSharedMaterial(nullptr);
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(ScreenPixel(70, 80), {0, 255, 0}));
}

TEST_F(SpriteDrawTest, AnOrthographicCameraShowsTheSameSizeAtAnyDepthAndCullsWhatIsBeside) {
  SpriteRenderer* sprite = MakeSprite("Sprite", Color::Red(), {0, 1.5f, 0});
  // The depths are 1, 10 and 910 units in front of the camera. At y 1.5 the sprite spans y 1 to 2,
  // which is pixels 120..160, with screen y counted upwards.
  for (float z : {-9.0f, 0.0f, 900.0f}) {
    SCOPED_TRACE(z);
    sprite->GetTransform().SetPosition({0, 1.5f, z});
    PlayerLoop::Step(0.016f);
    EXPECT_TRUE(Near(ScreenPixel(60, 155), {255, 0, 0})) << "the top edge of the view";
    EXPECT_TRUE(Near(ScreenPixel(60, 115), {0, 0, 0})) << "40 pixels high";
    EXPECT_TRUE(Near(ScreenPixel(35, 140), {0, 0, 0})) << "40 pixels wide";
    EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 1);
  }
  // Each position is just outside one side of the view. Half the width is 1.5 and the sprite at x
  // 2.1 starts at 1.6; half the height is 2 and the one at y 2.6 starts at 2.1. The third is
  // behind the camera, the fourth 1001 units ahead, past the far plane.
  for (Vector3 p : {Vector3{2.1f, 0, 0}, Vector3{0, 2.6f, 0}, Vector3{0, 0, -10.5f}, Vector3{0, 0, 991}}) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y << "," << p.z);
    sprite->GetTransform().SetPosition(p);
    PlayerLoop::Step(0.016f);
    EXPECT_EQ(Graphics::LastFrameStats().culledRenderers, 1);
  }
}

TEST_F(SpriteDrawTest, ASpriteThatItsAtlasDoesNotHaveIsOneErrorAndDrawsNothing) {
  auto* o = SceneObject::Create("Ghost");
  auto* r = o->AddComponent<SpriteRenderer>();
  LogCapture log;
  // The colour is red so that anything drawn by mistake would show against the black centre
  // checked below.
  SceneFile::LoadFields(*r, {{"_sprite", "ui/ui.json#nothing"}, {"_color", "#FF0000"}});
  ASSERT_EQ(log.Count(ELogLevel::Error), 1);
  const std::string line = log.Lines(ELogLevel::Error)[0];
  EXPECT_NE(line.find("ui.json"), std::string::npos) << line;
  EXPECT_NE(line.find("\"nothing\""), std::string::npos) << line;
  EXPECT_NE(line.find("SpriteRenderer on \"Ghost\""), std::string::npos) << line;
  EXPECT_EQ(r->GetSprite().Get(), nullptr);
  EXPECT_FALSE(r->HasGeometry());
  PlayerLoop::Step(0.016f);
  EXPECT_TRUE(Near(Center(), {0, 0, 0}));
  EXPECT_EQ(log.Count(ELogLevel::Error), 1) << "reported once, not every frame";
  // Saving a scene after a failed load therefore keeps the reference instead of wiping it.
  EXPECT_EQ(SceneFile::SaveFields(*r)["_sprite"], "ui/ui.json#nothing") << "the path is kept for saving";
}

TEST(SpriteDemoTest, TheDemoSceneLoadsWithoutAnErrorOnThreeLayersWithAGroup) {
  World world;
  RegisterRenderTypes();
  ASSERT_TRUE(ProjectSettings::Load());
  // Capturing starts after the settings are loaded, so the count below covers the making and
  // loading of the scene only.
  LogCapture log;
  Scene& scene = SceneManager::CreateScene("SpriteDemo");
  ASSERT_TRUE(SceneFile::LoadFile(scene, Assets::Root() / "scenes" / "SpriteDemo.json"));
  EXPECT_EQ(log.Count(ELogLevel::Error), 0) << (log.Empty() ? "" : log.Lines()[0].text);
  std::set<std::string> layers;
  int drawn = 0;
  for (SpriteRenderer* r : SceneManager::FindObjectsOfType<SpriteRenderer>()) {
    layers.insert(r->GetSortingLayerName());
    drawn += r->HasGeometry() ? 1 : 0;
  }
  EXPECT_EQ(layers, (std::set<std::string>{"Background", "Default", "Foreground"}));
  // Each sprite must have something to draw. The three layers found above mean at least three
  // sprites, so this cannot pass as 0 equal to 0.
  EXPECT_EQ(drawn, static_cast<int>(SceneManager::FindObjectsOfType<SpriteRenderer>().size()));
  EXPECT_EQ(SceneManager::FindObjectsOfType<SortingGroup>().size(), 1u);
  EXPECT_TRUE(Camera::Main()->IsOrthographic());
}

}  // namespace
