/*
 * Builds the game's ten arenas as scene documents, together with the model that holds each arena's
 * props. One function per arena fills a Look with its colours and light, hands it to Common for
 * the lighting, sun, floor, porch and land, and then adds its own props through small helpers such
 * as Barrel, Rock and Fence. All of them write into a SceneWriter, which turns a bottom point and
 * a world size into a transform, a mesh, a material and, for solid shapes, a collider.
 * BuildWithModel picks the arena function by index and passes the objects that have a mesh to a
 * ModelWriter; Build returns the document alone. Arena functions call Common first and Take last,
 * and RiverCrossing afterwards replaces the floor that Common made.
 */
#include "app/assetgen/EnvironmentGenerator.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "app/assetgen/ModelWriter.h"
#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"

namespace assetgen {

using engine::Color;
using engine::Vector3;
using json = nlohmann::ordered_json;

namespace {

// Shapes without a collider go here, the solid ones on the layer below.
constexpr int LAYER_DEFAULT = 0;
constexpr int LAYER_ENVIRONMENT = 8;  // "Environment" in assets/settings/Project.json

// The arena box the people are sampled in spans x -13..-1 and z 34..53 around this x; the
// gunslinger stands at (-7, 0, 29).
constexpr float CENTER_X = -7.0f;

// Sizes are worked out as if the cube, sphere and cone were 1 tall and the cylinder and capsule 2;
// Shape makes up for the difference, so a new shape needs its own unit height handled there.
enum class EShape { Cube, Sphere, Cylinder, Cone, Capsule };

// Gives the text that goes into a MeshFilter's "_primitive" field.
const char* PrimitiveName(EShape s) {
  switch (s) {
    case EShape::Cube:
      return "Cube";
    case EShape::Sphere:
      return "Sphere";
    case EShape::Cylinder:
      return "Cylinder";
    case EShape::Cone:
      return "Cone";
    case EShape::Capsule:
      return "Capsule";
  }
  // Reached only by a value outside the enumerators; it gives every path a result.
  return "Cube";
}

// Calls json::array outright so that the three numbers are written as a list in x, y, z order.
json Vec(Vector3 v) { return json::array({v.x, v.y, v.z}); }
// Writes alpha too, so the results of colour arithmetic reach the material with whatever alpha
// they ended up with.
json Col(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// Builds one scene document object by object.
class SceneWriter {
 public:
  // Creates the object list at once, so that a scene has an array under "objects" even before its
  // first shape.
  explicit SceneWriter(std::string name) {
    _doc["name"] = std::move(name);
    _doc["objects"] = json::array();
  }

  // A shape standing on `bottom` (its lowest point) with world extents `size`, turned by `yaw`
  // degrees. Solid shapes carry a box collider on "Environment" and shape the navigation mesh.
  // Every shape is static: nothing in an arena moves, so the renderer merges them as it loads.
  json& Shape(const std::string& name, EShape shape, Vector3 bottom, Vector3 size, Color color, bool solid,
              float yaw = 0.0f, Vector3 tilt = {}) {
    // The unit shapes are 1 wide, so the world size serves directly as the scale; only the height
    // of the 2-tall shapes is corrected below.
    Vector3 scale = size;
    Vector3 colliderSize{1, 1, 1};
    if (shape == EShape::Cylinder || shape == EShape::Capsule) {
      scale.y = size.y / 2.0f;  // the unit cylinder and capsule are 2 tall
      // The collider is measured before scaling, so it has to be 2 tall where the scale was
      // halved. A barrel 1.1 high gets a scale of 0.55 and a collider of 2, which again makes 1.1.
      colliderSize.y = 2.0f;
    }
    json o;
    o["name"] = name;
    // The one flag decides the layer here and the collider and obstacle below, so the three can't
    // disagree.
    o["layer"] = solid ? LAYER_ENVIRONMENT : LAYER_DEFAULT;
    o["static"] = true;
    // The position is the shape's centre, hence half the height on top of `bottom`: the floor
    // starts at -0.5, is 0.5 high, gets its centre at -0.25 and its top at 0. Turning happens
    // about that centre, so with a tilt `bottom` and `size` describe the shape before it is
    // turned. The y of `tilt` is ignored because `yaw` takes its place.
    o["transform"] = {{"localPosition", Vec({bottom.x, bottom.y + size.y / 2.0f, bottom.z})},
                      {"localEulerAngles", Vec({tilt.x, yaw, tilt.z})},
                      {"localScale", Vec(scale)}};
    json components = json::array();
    components.push_back({{"type", "MeshFilter"}, {"fields", {{"_primitive", PrimitiveName(shape)}}}});
    json material = {{"_shader", "Standard"}, {"_color", Col(color)}};
    // Emission is a slightly dimmed copy of the surface colour and is written only while Glow is
    // running; other materials have no such field.
    if (_glowing) material["_emission"] = Col(color * 0.9f);
    components.push_back({{"type", "MeshRenderer"}, {"fields", {{"_materials", json::array({material})}}}});
    // The collider is a box whatever the shape, so a round prop blocks its corners as well.
    if (solid) components.push_back({{"type", "BoxCollider"}, {"fields", {{"_size", Vec(colliderSize)}}}});
    // Everything solid but the ground carves the walkable surface, so no top of a prop becomes a
    // place to stand.
    bool ground = name.rfind("Floor", 0) == 0 || name.rfind("Porch", 0) == 0 || name.rfind("Bridge", 0) == 0;
    // Ground is recognised by the start of its name alone, so a new walkable solid must be called
    // Floor, Porch or Bridge something, or it cuts a hole in the navigation mesh. The obstacle has
    // the same size as the collider, so what blocks and what is carved match.
    if (solid && !ground)
      components.push_back(
          {{"type", "NavMeshObstacle"}, {"fields", {{"_shape", 1}, {"_size", Vec(colliderSize)}, {"_carving", true}}}});
    o["components"] = std::move(components);
    _doc["objects"].push_back(std::move(o));
    // The reference points into the growing array, and adding another object may move its
    // elements. Use it before the next Shape, Glow or Raw call.
    return _doc["objects"].back();
  }

  // A shape that gives off its own light (lanterns, lit windows, the moon).
  json& Glow(const std::string& name, EShape shape, Vector3 bottom, Vector3 size, Color color) {
    // The flag passes the glow to Shape without another parameter and is cleared straight after,
    // or every later shape would shine too. Glowing shapes are never solid, so a lantern or a
    // window blocks nobody.
    _glowing = true;
    json& o = Shape(name, shape, bottom, size, color, false);
    _glowing = false;
    return o;
  }

  // Takes an object as it stands, with no layer, static flag or mesh added; Common uses it for the
  // lighting settings and the sun.
  void Raw(json object) { _doc["objects"].push_back(std::move(object)); }
  // Moves the document out and leaves the writer without one, so it has to be the last call.
  json Take() { return std::move(_doc); }

 private:
  json _doc;
  // True only during a call to Glow.
  bool _glowing = false;
};

// What makes one arena itself.
struct Look {
  // The arenas fill this struct by position, so the field order matters: swapping two colours here
  // still compiles but recolours every arena.
  Color sky;  // clear colour
  Color ambient;
  Color fog;
  // The arenas use values from 0.006, in the clear desert, to 0.035, in the ghost town.
  float fogDensity;
  Color sun;
  float sunIntensity;
  // Euler angles in degrees, written unchanged as the sun's rotation.
  Vector3 sunEuler;  // direction of the light
  Color floor;
  Color ground;  // the land around the arena
  Color porch;   // the gunslinger's boards
};

// Adds what every arena shares. The names count: "Floor" and "Porch" keep those two from carving
// the navigation mesh, and RiverCrossing searches the finished document for "Floor".
void Common(SceneWriter& w, const Look& look) {
  json settings;
  settings["name"] = "Lighting";
  settings["components"] = json::array({{{"type", "RenderSettings"},
                                         {"fields",
                                          {{"_ambientColor", Col(look.ambient)},
                                           {"_fog", true},
                                           {"_fogColor", Col(look.fog)},
                                           {"_fogDensity", look.fogDensity},
                                           {"_skyColor", Col(look.sky)}}}}});
  // Neither this object nor the sun has a MeshFilter, so BuildWithModel leaves both out of the
  // arena's model.
  w.Raw(settings);
  json sun;
  sun["name"] = "Sun";
  sun["transform"] = {{"localPosition", Vec({CENTER_X, 20, 40})}, {"localEulerAngles", Vec(look.sunEuler)}};
  sun["components"] = json::array({{{"type", "Light"},
                                    {"fields",
                                     {{"_type", "Directional"},
                                      {"_color", Col(look.sun)},
                                      {"_intensity", look.sunIntensity},
                                      {"_shadows", "Soft"}}}}});
  w.Raw(sun);
  // The walkable arena floor, a little larger than the sampled box.
  w.Shape("Floor", EShape::Cube, {CENTER_X, -0.5f, 43.5f}, {14.0f, 0.5f, 21.0f}, look.floor, true);
  // The gunslinger's boards in front of the arena, apart from the floor so the people stay off.
  w.Shape("Porch", EShape::Cube, {CENTER_X, -0.5f, 28.75f}, {7.0f, 0.5f, 5.5f}, look.porch, true);
  // Fills the gap between the porch, which ends at z 31.5, and the floor, which begins at z 33.
  // Its top lies at -0.5, half a unit below both, and it isn't solid, so it doesn't join them into
  // one walkable surface. The added alpha of 0.4 complements the factor 0.6 to 1; change the two
  // together.
  w.Shape("PorchEdge", EShape::Cube, {CENTER_X, -0.9f, 32.25f}, {14.0f, 0.4f, 1.5f},
          look.ground * 0.6f + Color(0, 0, 0, 0.4f), false);
  // The land all around, seen but never walked.
  w.Shape("Land", EShape::Cube, {CENTER_X, -1.2f, 50.0f}, {160.0f, 0.6f, 140.0f}, look.ground, false);
}

// Takes channels from 0 to 255, maps them to 0 to 1 and makes the colour opaque: 51 becomes 0.2.
Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// A barrel: a short cylinder with two darker hoops.
void Barrel(SceneWriter& w, const std::string& name, float x, float z, Color wood) {
  // Only the body is solid; the band around it would add nothing but a second obstacle in the same
  // place.
  w.Shape(name, EShape::Cylinder, {x, 0, z}, {0.8f, 1.1f, 0.8f}, wood, true);
  // The band is 0.04 wider than the body, so it stands out 0.02 all round instead of lying in the
  // same surface.
  w.Shape(name + "Hoop", EShape::Cylinder, {x, 0.7f, z}, {0.84f, 0.1f, 0.84f}, wood * 0.5f + Color(0, 0, 0, 0.5f),
          false);
}

// `size` is the edge length of a cube that stands on the floor. The collider belongs to the same
// object and so turns with `yaw`.
void Crate(SceneWriter& w, const std::string& name, float x, float z, float size, Color wood, float yaw = 0) {
  w.Shape(name, EShape::Cube, {x, 0, z}, {size, size, size}, wood, true, yaw);
}

// A building beside or behind the arena: walls, a roof slab and a dark door.
void Building(SceneWriter& w, const std::string& name, float x, float z, float width, float height, float depth,
              Color wall, Color roof, float yaw = 0) {
  // Starts at -0.9 because the top of the land lies at -0.6: the walls reach 0.3 into the ground
  // and show no gap. Buildings aren't solid, so they belong outside the floor.
  w.Shape(name, EShape::Cube, {x, -0.9f, z}, {width, height, depth}, wall, false, yaw);
  // Begins exactly where the walls end, at -0.9 plus the height, and juts out 0.3 on each side.
  w.Shape(name + "Roof", EShape::Cube, {x, height - 0.9f, z}, {width + 0.6f, 0.3f, depth + 0.6f}, roof, false, yaw);
  // The board runs through the whole building and is 0.15 deeper than the walls, so it shows by
  // 0.075 at the front and at the back.
  w.Shape(name + "Sign", EShape::Cube, {x, height * 0.62f, z}, {width * 0.7f, 0.7f, depth + 0.15f}, roof * 1.4f, false,
          yaw);
}

// `solid` applies to the trunk alone; the arms have no collider. The arms start and grow in
// proportion to the height: on a cactus 2.4 high the left one reaches from 0.96 to 1.8.
void Cactus(SceneWriter& w, const std::string& name, float x, float z, float height, Color green, bool solid) {
  w.Shape(name, EShape::Capsule, {x, 0, z}, {0.5f, height, 0.5f}, green, solid);
  w.Shape(name + "ArmL", EShape::Capsule, {x - 0.45f, height * 0.4f, z}, {0.3f, height * 0.35f, 0.3f}, green, false);
  w.Shape(name + "ArmR", EShape::Capsule, {x + 0.45f, height * 0.3f, z}, {0.3f, height * 0.3f, 0.3f}, green, false);
}

void Pine(SceneWriter& w, const std::string& name, float x, float z, float height, Color needles, Color trunk,
          bool solid) {
  // `height` is the height of the whole tree. The parts overlap so that no joint shows: at 4.5 the
  // trunk ends at 1.35, the lower cone spans 0.9 to 3.15 and the upper one 2.25 to 4.5. Only the
  // thin trunk can be solid, so people can walk under the needles.
  w.Shape(name, EShape::Cylinder, {x, 0, z}, {0.35f, height * 0.3f, 0.35f}, trunk, solid);
  w.Shape(name + "Low", EShape::Cone, {x, height * 0.2f, z}, {height * 0.55f, height * 0.5f, height * 0.55f}, needles,
          false);
  w.Shape(name + "High", EShape::Cone, {x, height * 0.5f, z}, {height * 0.4f, height * 0.5f, height * 0.4f},
          needles * 1.1f, false);
}

void Rock(SceneWriter& w, const std::string& name, float x, float z, Vector3 size, Color stone, bool solid,
          float yaw = 0) {
  // Sunk by 0.2 so that the sphere doesn't balance on a single point; a boulder of height 2 rises
  // 1.8 above the floor.
  w.Shape(name, EShape::Sphere, {x, -0.2f, z}, size, stone, solid, yaw);
}

// Stretches one box between two points. The ends should share the same y, because the height is
// fixed at 0 while the length is measured in all three axes.
void Fence(SceneWriter& w, const std::string& name, Vector3 from, Vector3 to, Color wood) {
  Vector3 d = to - from;
  float length = d.Magnitude();
  // The box is long in z, so the angle is measured from the z axis, and 57.29578 turns radians
  // into degrees. A fence along x, such as CorralBack with d = (5.5, 0, 0), gets a yaw of 90 and a
  // length of 5.5.
  float yaw = std::atan2(d.x, d.z) * 57.29578f;
  Vector3 mid = (from + to) * 0.5f;
  w.Shape(name, EShape::Cube, {mid.x, 0.0f, mid.z}, {0.15f, 1.0f, length}, wood, true, yaw);
  w.Shape(name + "Rail", EShape::Cube, {mid.x, 0.55f, mid.z}, {0.1f, 0.12f, length}, wood * 0.8f, false, yaw);
}

// A row of scenery buildings along one side of the arena.
void Street(SceneWriter& w, const std::string& prefix, float x, float zFrom, float zTo, Color wallA, Color wallB,
            Color roof, float yaw) {
  int i = 0;
  // Houses are 5.5 deep and placed 6.5 apart, which leaves a gap of 1 between their walls. From 30
  // to 62 this gives five, at z 30, 36.5, 43, 49.5 and 56; the next would be at 62.5.
  for (float z = zFrom; z < zTo; z += 6.5f, ++i) {
    // Varies the height without random numbers, so each build gives the same street: 4, 7, 6, 5, 4
    // for the first five houses.
    float h = 4.0f + static_cast<float>((i * 7) % 4);
    Building(w, prefix + std::to_string(i), x, z, 6.0f, h, 5.5f, i % 2 ? wallA : wallB, roof, yaw);
  }
}

json MainStreet() {
  Look look{Rgb(140, 190, 235), Rgb(150, 130, 110), Rgb(225, 205, 170), 0.012f,          Rgb(255, 240, 210), 1.15f,
            {50, -30, 0},       Rgb(214, 180, 128), Rgb(190, 150, 100), Rgb(120, 80, 48)};
  SceneWriter w("Environment_00");
  Common(w, look);
  Color wood = Rgb(125, 84, 50);
  w.Shape("TroughWest", EShape::Cube, {-10.5f, 0, 39.5f}, {2.4f, 0.8f, 0.9f}, wood, true);
  // The water is smaller than the trough and ends at 0.82, just above the rim at 0.8; level with
  // it, the two surfaces would flicker.
  w.Shape("TroughWestWater", EShape::Cube, {-10.5f, 0.62f, 39.5f}, {2.1f, 0.2f, 0.6f}, Rgb(70, 130, 170), false);
  w.Shape("TroughEast", EShape::Cube, {-3.5f, 0, 47.5f}, {2.4f, 0.8f, 0.9f}, wood, true);
  Barrel(w, "Barrel1", -2.5f, 37.5f, Rgb(150, 95, 55));
  Barrel(w, "Barrel2", -3.3f, 38.2f, Rgb(150, 95, 55));
  Barrel(w, "Barrel3", -11.5f, 50.5f, Rgb(150, 95, 55));
  w.Shape("Wagon", EShape::Cube, {-7.5f, 0.4f, 44.0f}, {1.8f, 1.0f, 3.4f}, Rgb(160, 110, 60), true, 12);
  // The tilt of 90 about z sets the flat disc on its edge. Its centre is at 0.42 + 0.075 = 0.495,
  // and with a radius of 0.5 the wheel just touches the floor.
  w.Shape("WagonWheelA", EShape::Cylinder, {-8.5f, 0.42f, 43.0f}, {1.0f, 0.15f, 1.0f}, Rgb(70, 45, 30), false, 12,
          {0, 0, 90});
  w.Shape("WagonWheelB", EShape::Cylinder, {-6.5f, 0.42f, 45.0f}, {1.0f, 0.15f, 1.0f}, Rgb(70, 45, 30), false, 12,
          {0, 0, 90});
  w.Shape("HitchRail", EShape::Cube, {-12.3f, 0, 45.0f}, {0.2f, 1.0f, 3.0f}, wood, true);
  // The houses are 6 wide, so their walls face the arena at x -14.5 here and 0.5 in the eastern
  // row, half a unit outside the floor, which spans -14 to 0.
  Street(w, "StoreWest", -17.5f, 30.0f, 62.0f, Rgb(196, 140, 90), Rgb(170, 110, 70), Rgb(110, 60, 40), 0);
  Street(w, "StoreEast", 3.5f, 30.0f, 62.0f, Rgb(205, 160, 110), Rgb(160, 100, 65), Rgb(95, 55, 35), 0);
  Building(w, "Saloon", CENTER_X, 59.5f, 10.0f, 6.5f, 5.0f, Rgb(180, 110, 60), Rgb(120, 50, 35));
  w.Shape("WaterTowerTank", EShape::Cylinder, {5.0f, 7.0f, 66.0f}, {3.0f, 3.0f, 3.0f}, Rgb(140, 90, 55), false);
  // The leg ends at -0.9 + 7.9 = 7, where the tank begins; change the two together.
  w.Shape("WaterTowerLeg", EShape::Cube, {5.0f, -0.9f, 66.0f}, {0.4f, 7.9f, 0.4f}, Rgb(90, 60, 40), false);
  return w.Take();
}

json DesertMesa() {
  Look look{Rgb(120, 185, 240), Rgb(170, 120, 90), Rgb(240, 200, 160), 0.006f,          Rgb(255, 235, 200), 1.25f,
            {60, 20, 0},        Rgb(212, 130, 80), Rgb(196, 112, 66),  Rgb(110, 72, 44)};
  SceneWriter w("Environment_01");
  Common(w, look);
  Color cactus = Rgb(70, 135, 70);
  Color stone = Rgb(170, 85, 55);
  Rock(w, "BoulderWest", -9.5f, 42.0f, {3.0f, 2.0f, 2.6f}, stone, true, 20);
  Rock(w, "BoulderEast", -3.8f, 49.0f, {2.4f, 1.6f, 2.2f}, stone * 0.9f, true, 65);
  Rock(w, "Pebbles", -6.0f, 37.0f, {1.2f, 0.7f, 1.0f}, stone, true);
  Cactus(w, "CactusA", -11.5f, 36.5f, 2.4f, cactus, true);
  Cactus(w, "CactusB", -2.5f, 40.5f, 2.0f, cactus, true);
  Cactus(w, "CactusC", -6.5f, 51.0f, 2.8f, cactus, true);
  // Left without a collider, so it neither blocks people nor carves the floor.
  w.Shape("SkullRock", EShape::Sphere, {-5.0f, 0, 45.0f}, {0.6f, 0.45f, 0.5f}, Rgb(235, 225, 205), false);
  for (int i = 0; i < 5; ++i) {
    float x = -40.0f + 18.0f * static_cast<float>(i);
    // Gives the heights 9, 14, 12, 10 and 15, an uneven skyline that is the same in every build.
    float h = 9.0f + static_cast<float>((i * 5) % 7);
    w.Shape("Mesa" + std::to_string(i), EShape::Cylinder, {x, -1.0f, 85.0f + 6.0f * static_cast<float>(i % 2)},
            {16.0f, h, 11.0f}, Rgb(190, 95, 60) * (0.85f + 0.05f * static_cast<float>(i % 3)), false);
    // The mesa starts at -1, so its top is at h - 1, where this slab sits with a small overhang.
    w.Shape("MesaTop" + std::to_string(i), EShape::Cylinder, {x, h - 1.0f, 85.0f + 6.0f * static_cast<float>(i % 2)},
            {16.6f, 0.8f, 11.6f}, Rgb(160, 80, 50), false);
  }
  for (int i = 0; i < 6; ++i)
    Cactus(w, "FarCactus" + std::to_string(i), -22.0f + 6.5f * static_cast<float>(i),
           62.0f + static_cast<float>(i % 3) * 4.0f, 3.0f, cactus, false);
  return w.Take();
}

json Ranch() {
  Look look{Rgb(150, 200, 240), Rgb(130, 140, 110), Rgb(210, 225, 200), 0.01f,           Rgb(255, 245, 220), 1.1f,
            {45, -60, 0},       Rgb(150, 170, 85),  Rgb(125, 150, 70),  Rgb(130, 90, 55)};
  SceneWriter w("Environment_02");
  Common(w, look);
  Color wood = Rgb(150, 105, 70);
  // A corral open towards the gunslinger.
  Fence(w, "CorralWest", {-10.0f, 0, 41.0f}, {-10.0f, 0, 47.0f}, wood);
  Fence(w, "CorralBack", {-10.0f, 0, 47.0f}, {-4.5f, 0, 47.0f}, wood);
  // Ends at z 43 while the west side starts at z 41, and no fence closes the side of low z, where
  // the gunslinger stands.
  Fence(w, "CorralEast", {-4.5f, 0, 47.0f}, {-4.5f, 0, 43.0f}, wood);
  w.Shape("HayBale1", EShape::Cylinder, {-2.5f, 0, 38.0f}, {1.3f, 1.1f, 1.3f}, Rgb(220, 190, 90), true);
  w.Shape("HayBale2", EShape::Cube, {-12.0f, 0, 51.0f}, {1.6f, 0.9f, 1.0f}, Rgb(215, 185, 85), true, 30);
  w.Shape("Trough", EShape::Cube, {-7.0f, 0, 44.0f}, {2.0f, 0.7f, 0.8f}, Rgb(120, 120, 125), true);
  Building(w, "Barn", -7.0f, 62.0f, 11.0f, 7.0f, 7.0f, Rgb(170, 45, 40), Rgb(90, 60, 50));
  // The barn's front wall is at z 62 - 3.5 = 58.5. The door is 0.2 thick around 58.4, so its back
  // touches the wall and the rest stands in front of it.
  w.Shape("BarnDoor", EShape::Cube, {-7.0f, -0.9f, 58.4f}, {3.0f, 4.0f, 0.2f}, Rgb(235, 225, 210), false);
  w.Shape("WindmillTower", EShape::Cube, {6.0f, -0.9f, 58.0f}, {0.6f, 9.0f, 0.6f}, Rgb(120, 120, 125), false);
  // All four bars share a centre at 6.3 + 1.8 = 8.1, the top of the tower, and are turned by 0,
  // 45, 90 and 135 degrees. Each passes through the hub, so four bars look like eight blades.
  for (int i = 0; i < 4; ++i)
    w.Shape("WindmillBlade" + std::to_string(i), EShape::Cube, {6.0f, 6.3f, 57.6f}, {0.4f, 3.6f, 0.08f},
            Rgb(230, 230, 235), false, 0, {0, 0, 45.0f * static_cast<float>(i)});
  for (int i = 0; i < 5; ++i) {
    float z = 36.0f + 6.0f * static_cast<float>(i);
    w.Shape("TreeCrownW" + std::to_string(i), EShape::Sphere, {-19.0f, 2.0f, z}, {3.5f, 3.2f, 3.5f}, Rgb(80, 130, 60),
            false);
    // Reaches up to 2.1, a little into the crown, which begins at 2.
    w.Shape("TreeTrunkW" + std::to_string(i), EShape::Cylinder, {-19.0f, -0.9f, z}, {0.5f, 3.0f, 0.5f},
            Rgb(100, 70, 45), false);
  }
  // Stands at x 2, beyond the floor's edge at x 0, so its collider and obstacle take nothing from
  // the arena.
  Fence(w, "PastureFence", {2.0f, 0, 34.0f}, {2.0f, 0, 56.0f}, wood);
  return w.Take();
}

json TrainStation() {
  Look look{Rgb(170, 195, 215), Rgb(130, 125, 120), Rgb(200, 200, 195), 0.014f,          Rgb(250, 240, 225), 1.0f,
            {40, -120, 0},      Rgb(150, 140, 125), Rgb(125, 115, 100), Rgb(105, 75, 50)};
  SceneWriter w("Environment_03");
  Common(w, look);
  Color crate = Rgb(170, 130, 80);
  for (int i = 0; i < 2; ++i) {
    // The rails lie at z 55.5 and 57, behind the floor, which ends at 54. Sleepers and engine are
    // centred between them at 56.25, so moving the track means changing all of these.
    float z = 55.5f + 1.5f * static_cast<float>(i);
    w.Shape("Rail" + std::to_string(i), EShape::Cube, {CENTER_X, -0.05f, z}, {60.0f, 0.15f, 0.12f}, Rgb(90, 90, 95),
            false);
  }
  for (int i = 0; i < 20; ++i)
    w.Shape("Sleeper" + std::to_string(i), EShape::Cube, {-30.0f + 3.0f * static_cast<float>(i), -0.12f, 56.25f},
            {0.4f, 0.1f, 2.6f}, Rgb(80, 60, 45), false);
  Crate(w, "CrateA", -11.0f, 38.0f, 1.2f, crate, 15);
  Crate(w, "CrateB", -10.2f, 39.3f, 1.0f, crate * 0.9f, 40);
  Crate(w, "CrateC", -3.0f, 45.0f, 1.3f, crate, 5);
  w.Shape("LuggageCart", EShape::Cube, {-6.5f, 0.3f, 41.5f}, {2.6f, 0.6f, 1.3f}, Rgb(90, 80, 70), true, -10);
  // Rests on the cart, whose top is at 0.3 + 0.6 = 0.9, and has the same yaw so the two stay
  // aligned. The cart's collider already blocks this spot.
  w.Shape("Trunk", EShape::Cube, {-6.5f, 0.9f, 41.5f}, {1.0f, 0.6f, 0.7f}, Rgb(120, 40, 40), false, -10);
  for (int i = 0; i < 3; ++i)
    w.Shape("LampPost" + std::to_string(i), EShape::Cylinder, {-12.0f + 5.0f * static_cast<float>(i), 0, 50.5f},
            {0.25f, 3.2f, 0.25f}, Rgb(40, 40, 45), true);
  Building(w, "Station", -7.0f, 62.0f, 14.0f, 5.0f, 5.0f, Rgb(180, 150, 110), Rgb(70, 80, 95));
  // The cylinder's height of 6 becomes its length: tilted by 90 about z it lies along x, parallel
  // to the rails, from -25 to -19.
  w.Shape("Engine", EShape::Cylinder, {-22.0f, 0.4f, 56.25f}, {2.2f, 6.0f, 2.2f}, Rgb(40, 40, 48), false, 0,
          {0, 0, 90});
  w.Shape("EngineCab", EShape::Cube, {-17.5f, 0.0f, 56.25f}, {2.4f, 3.2f, 2.6f}, Rgb(120, 30, 30), false);
  w.Shape("Smokestack", EShape::Cylinder, {-24.0f, 2.2f, 56.25f}, {0.7f, 1.6f, 0.7f}, Rgb(30, 30, 35), false);
  w.Shape("WaterTower", EShape::Cylinder, {8.0f, 5.0f, 60.0f}, {3.5f, 3.5f, 3.5f}, Rgb(120, 85, 60), false);
  w.Shape("WaterTowerLeg", EShape::Cube, {8.0f, -0.9f, 60.0f}, {0.5f, 5.9f, 0.5f}, Rgb(80, 60, 45), false);
  return w.Take();
}

json GoldMine() {
  Look look{Rgb(70, 60, 55), Rgb(110, 85, 60), Rgb(80, 65, 50),  0.03f,           Rgb(255, 200, 140),
            0.85f,           {55, 30, 0},      Rgb(115, 85, 60), Rgb(90, 70, 55), Rgb(85, 60, 40)};
  SceneWriter w("Environment_04");
  Common(w, look);
  w.Shape("MountainWall", EShape::Cube, {CENTER_X, -1.0f, 60.0f}, {50.0f, 16.0f, 6.0f}, Rgb(95, 75, 60), false);
  // The mountain's face is at z 57. The dark slab reaches from 56.75 to 57.05, so it stands out
  // enough to be seen and leaves no gap behind it.
  w.Shape("MineEntrance", EShape::Cube, {CENTER_X, -0.9f, 56.9f}, {4.0f, 4.5f, 0.3f}, Rgb(15, 12, 10), false);
  w.Shape("BeamLeft", EShape::Cube, {CENTER_X - 2.2f, -0.9f, 56.6f}, {0.5f, 4.8f, 0.5f}, Rgb(110, 80, 50), false);
  w.Shape("BeamRight", EShape::Cube, {CENTER_X + 2.2f, -0.9f, 56.6f}, {0.5f, 4.8f, 0.5f}, Rgb(110, 80, 50), false);
  w.Shape("BeamTop", EShape::Cube, {CENTER_X, 3.9f, 56.6f}, {5.0f, 0.5f, 0.5f}, Rgb(110, 80, 50), false);
  // The rails aren't solid and rise only 0.07 above the floor, so people walk across them.
  for (int i = 0; i < 2; ++i)
    w.Shape("Rail" + std::to_string(i), EShape::Cube, {CENTER_X - 0.6f + 1.2f * static_cast<float>(i), -0.05f, 45.0f},
            {0.1f, 0.12f, 24.0f}, Rgb(110, 100, 95), false);
  w.Shape("CartA", EShape::Cube, {-7.0f, 0.2f, 41.0f}, {1.6f, 1.0f, 2.0f}, Rgb(80, 80, 85), true);
  // Starts at 0.9, inside the cart, whose top is at 1.2, so only the upper part of the heap shows.
  w.Shape("CartAOre", EShape::Sphere, {-7.0f, 0.9f, 41.0f}, {1.3f, 0.7f, 1.6f}, Rgb(200, 160, 60), false);
  w.Shape("CartB", EShape::Cube, {-7.0f, 0.2f, 49.0f}, {1.6f, 1.0f, 2.0f}, Rgb(75, 75, 80), true);
  Rock(w, "OrePileWest", -11.0f, 45.0f, {2.8f, 1.6f, 2.4f}, Rgb(130, 105, 70), true);
  Rock(w, "OrePileEast", -2.5f, 38.5f, {2.2f, 1.3f, 2.0f}, Rgb(125, 100, 65), true, 40);
  Crate(w, "Dynamite", -3.0f, 50.0f, 1.0f, Rgb(160, 40, 30), 25);
  for (int i = 0; i < 4; ++i) {
    // The remainder picks the side and the quotient the row, so the four posts stand at x -12.5 or
    // -1.5 and z 37 or 49. The lanterns begin at 2.4, right on top of them.
    float x = -12.5f + 11.0f * static_cast<float>(i % 2);
    float z = 37.0f + 12.0f * static_cast<float>(i / 2);
    w.Shape("Post" + std::to_string(i), EShape::Cube, {x, 0, z}, {0.3f, 2.4f, 0.3f}, Rgb(100, 75, 50), true);
    w.Glow("Lantern" + std::to_string(i), EShape::Sphere, {x, 2.4f, z}, {0.4f, 0.5f, 0.4f}, Rgb(255, 210, 120));
  }
  return w.Take();
}

json RiverCrossing() {
  Look look{Rgb(150, 205, 230), Rgb(110, 130, 135), Rgb(190, 215, 220), 0.012f,          Rgb(240, 245, 255), 1.05f,
            {50, 140, 0},       Rgb(135, 150, 90),  Rgb(110, 130, 75),  Rgb(110, 80, 55)};
  SceneWriter w("Environment_05");
  // The river cuts the arena in two; two bridges join the banks.
  Common(w, look);
  // The surface lies at -0.25, above the land at -0.6 and below the banks at 0.
  w.Shape("River", EShape::Cube, {CENTER_X, -0.75f, 44.0f}, {60.0f, 0.5f, 2.6f}, Rgb(60, 120, 170), false);
  // A second strip of water across the arena's width with its surface at -0.1. At 14.2 it is
  // slightly wider than the banks, so its ends stick out instead of meeting their edges exactly.
  w.Shape("RiverCut", EShape::Cube, {CENTER_X, -0.6f, 44.0f}, {14.2f, 0.5f, 2.6f}, Rgb(60, 120, 170), false);
  // Spans z 42.2 to 45.8 and so rests on both banks, whose edges are at 43.3 and 45.3. The name
  // must start with "Bridge", or the planks would carve away the only way across.
  w.Shape("BridgeWest", EShape::Cube, {-10.0f, 0.0f, 44.0f}, {2.2f, 0.25f, 3.6f}, Rgb(140, 100, 65), true);
  w.Shape("BridgeEast", EShape::Cube, {-4.0f, 0.0f, 44.0f}, {2.2f, 0.25f, 3.6f}, Rgb(140, 100, 65), true);
  Rock(w, "StoneA", -7.0f, 39.0f, {1.8f, 1.2f, 1.6f}, Rgb(120, 125, 130), true);
  Rock(w, "StoneB", -12.0f, 49.0f, {1.6f, 1.0f, 1.4f}, Rgb(110, 115, 120), true);
  Rock(w, "StoneC", -2.5f, 51.0f, {2.0f, 1.3f, 1.8f}, Rgb(115, 120, 125), true);
  for (int i = 0; i < 6; ++i)
    w.Shape("Reed" + std::to_string(i), EShape::Cylinder, {-13.0f + 2.3f * static_cast<float>(i), -0.3f, 42.6f},
            {0.12f, 1.2f, 0.12f}, Rgb(90, 120, 60), false);
  for (int i = 0; i < 8; ++i) {
    // The first four trees stand west of the arena and the rest east of it, with i % 4 repeating
    // the same four z positions on each side.
    float x = i < 4 ? -20.0f : 6.0f;
    float z = 36.0f + 7.0f * static_cast<float>(i % 4);
    w.Shape("Willow" + std::to_string(i), EShape::Sphere, {x, 1.5f, z}, {4.0f, 3.5f, 4.0f}, Rgb(85, 140, 80), false);
    w.Shape("WillowTrunk" + std::to_string(i), EShape::Cylinder, {x, -0.9f, z}, {0.6f, 2.8f, 0.6f}, Rgb(95, 70, 50),
            false);
  }
  w.Shape("HillFar", EShape::Sphere, {CENTER_X, -6.0f, 90.0f}, {90.0f, 22.0f, 30.0f}, Rgb(95, 125, 80), false);
  // The floor gives way to two banks.
  json out = w.Take();
  json objects = json::array();
  // Copies the objects into a new list in their old order and puts two banks in the floor's place.
  // A separate list is needed because adding to the array during the loop would invalidate the
  // iteration.
  for (auto& o : out["objects"]) {
    if (o["name"] != "Floor") {
      objects.push_back(o);
      continue;
    }
    // Both banks start as full copies, so they keep the floor's material, layer and collider, and
    // its lack of an obstacle; only name, position and scale change.
    json south = o, north = o;
    south["name"] = "FloorSouth";
    // These values are centres, unlike the bottom points given to Shape. South covers z 33 to 43.3
    // and north 45.3 to 54: the floor's old outer edges with an open strip of 2 between them. The
    // y of -0.25 keeps both tops at 0.
    south["transform"]["localPosition"] = Vec({CENTER_X, -0.25f, 38.15f});
    south["transform"]["localScale"] = Vec({14.0f, 0.5f, 10.3f});
    north["name"] = "FloorNorth";
    north["transform"]["localPosition"] = Vec({CENTER_X, -0.25f, 49.65f});
    north["transform"]["localScale"] = Vec({14.0f, 0.5f, 8.7f});
    objects.push_back(south);
    objects.push_back(north);
  }
  out["objects"] = objects;
  return out;
}

json Cemetery() {
  Look look{Rgb(170, 120, 150), Rgb(105, 85, 110), Rgb(150, 110, 135), 0.028f,         Rgb(255, 170, 120), 0.8f,
            {15, -70, 0},       Rgb(95, 100, 70),  Rgb(75, 80, 60),    Rgb(90, 65, 50)};
  SceneWriter w("Environment_06");
  Common(w, look);
  Color stone = Rgb(150, 150, 155);
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      // Leaves out one diagonal of the grid so that the graves look irregular: 4 of the 12 places
      // stay empty and 8 markers remain.
      if ((row + col) % 3 == 2) continue;
      // The middle row is shifted by 1.2 so that the graves don't line up from front to back.
      float x = -11.5f + 3.3f * static_cast<float>(col) + (row % 2 ? 1.2f : 0.0f);
      float z = 38.0f + 5.0f * static_cast<float>(row);
      // `n` counts only the markers placed, so tombs and crosses take turns and the numbers in
      // their names have no gaps. The tombs' yaw comes from `n` as well: -5, -2, 1 and 4 degrees
      // for n = 0, 2, 4 and 6.
      if (n % 2 == 0)
        w.Shape("Tomb" + std::to_string(n), EShape::Cube, {x, 0, z}, {0.9f, 1.1f, 0.3f},
                stone * (0.9f + 0.05f * static_cast<float>(col)), true, static_cast<float>((n * 7) % 11) - 5.0f);
      else {
        w.Shape("Cross" + std::to_string(n), EShape::Cube, {x, 0, z}, {0.2f, 1.4f, 0.2f}, Rgb(120, 95, 70), true);
        // Decoration only; the upright alone blocks, so people can pass close to a cross.
        w.Shape("CrossBar" + std::to_string(n), EShape::Cube, {x, 0.85f, z}, {0.8f, 0.18f, 0.18f}, Rgb(120, 95, 70),
                false);
      }
      ++n;
    }
  w.Shape("Crypt", EShape::Cube, {-7.0f, 0, 51.0f}, {3.2f, 2.4f, 2.4f}, Rgb(130, 130, 140), true);
  w.Shape("CryptRoof", EShape::Cone, {-7.0f, 2.4f, 51.0f}, {3.8f, 1.2f, 3.0f}, Rgb(90, 90, 100), false);
  for (int i = 0; i < 5; ++i) {
    float x = -18.0f + 8.0f * static_cast<float>(i);
    w.Shape("DeadTree" + std::to_string(i), EShape::Cylinder, {x, -0.9f, 60.0f + static_cast<float>(i % 2) * 4.0f},
            {0.5f, 6.0f, 0.5f}, Rgb(60, 45, 40), false);
    w.Shape("DeadBranch" + std::to_string(i), EShape::Cylinder,
            {x + 0.8f, 3.0f, 60.0f + static_cast<float>(i % 2) * 4.0f}, {0.25f, 2.5f, 0.25f}, Rgb(60, 45, 40), false, 0,
            {0, 0, -40});
  }
  // Runs along z 55, just behind the floor's end at 54, and is slightly wider than the floor.
  Fence(w, "IronFence", {-14.5f, 0, 55.0f}, {0.5f, 0, 55.0f}, Rgb(40, 40, 45));
  w.Shape("Church", EShape::Cube, {8.0f, -0.9f, 66.0f}, {6.0f, 7.0f, 8.0f}, Rgb(120, 110, 115), false);
  // Starts at 6.1, the top of the church walls (-0.9 + 7).
  w.Shape("Steeple", EShape::Cone, {8.0f, 6.1f, 66.0f}, {3.0f, 6.0f, 3.0f}, Rgb(70, 60, 70), false);
  return w.Take();
}

json GhostTown() {
  Look look{Rgb(18, 24, 48), Rgb(45, 55, 90), Rgb(30, 38, 70), 0.035f,         Rgb(150, 170, 255), 0.7f,
            {35, 150, 0},    Rgb(85, 80, 90), Rgb(60, 58, 70), Rgb(70, 55, 50)};
  SceneWriter w("Environment_07");
  Common(w, look);
  w.Shape("BrokenWagon", EShape::Cube, {-9.0f, 0, 46.0f}, {2.0f, 0.9f, 3.2f}, Rgb(90, 70, 55), true, 35, {0, 0, 8});
  w.Shape("BrokenWheel", EShape::Cylinder, {-10.6f, 0.45f, 44.5f}, {1.1f, 0.15f, 1.1f}, Rgb(60, 45, 35), false, 35,
          {90, 0, 0});
  w.Shape("FallenSign", EShape::Cube, {-3.0f, 0, 41.0f}, {2.6f, 0.25f, 1.0f}, Rgb(110, 90, 70), true, -25);
  // The last argument makes tumbleweeds 0 and 2 solid and leaves 1 and 3 as mere decoration.
  for (int i = 0; i < 4; ++i)
    w.Shape("Tumbleweed" + std::to_string(i), EShape::Sphere,
            {-12.0f + 3.2f * static_cast<float>(i), 0, 37.0f + 4.5f * static_cast<float>(i)}, {0.9f, 0.8f, 0.9f},
            Rgb(120, 100, 70), i % 2 == 0);
  Barrel(w, "OldBarrel", -5.0f, 51.0f, Rgb(90, 65, 45));
  w.Shape("Well", EShape::Cylinder, {-6.5f, 0, 42.0f}, {1.8f, 0.9f, 1.8f}, Rgb(100, 100, 110), true);
  w.Shape("WellPostA", EShape::Cube, {-7.3f, 0.9f, 42.0f}, {0.15f, 1.2f, 0.15f}, Rgb(70, 55, 50), false);
  w.Shape("WellPostB", EShape::Cube, {-5.7f, 0.9f, 42.0f}, {0.15f, 1.2f, 0.15f}, Rgb(70, 55, 50), false);
  // Starts at 2.0 while the posts end at 2.1, so their tips are hidden inside the cone.
  w.Shape("WellRoof", EShape::Cone, {-6.5f, 2.0f, 42.0f}, {2.4f, 0.9f, 2.4f}, Rgb(70, 55, 50), false);
  Street(w, "RuinWest", -17.5f, 30.0f, 62.0f, Rgb(70, 65, 75), Rgb(60, 55, 65), Rgb(40, 38, 45), 0);
  Street(w, "RuinEast", 3.5f, 30.0f, 62.0f, Rgb(75, 70, 80), Rgb(55, 52, 62), Rgb(38, 36, 44), 0);
  for (int i = 0; i < 6; ++i) {
    // Matches the walls of the two rows above, at x -14.5 and 0.5: each pane is 0.1 thick and lies
    // flat against the wall on the arena's side. Move the streets and these have to follow.
    float x = i < 3 ? -14.45f : 0.45f;
    float z = 33.0f + 13.0f * static_cast<float>(i % 3);
    w.Glow("LitWindow" + std::to_string(i), EShape::Cube, {x, 1.4f, z}, {0.1f, 1.0f, 1.2f}, Rgb(255, 200, 90));
  }
  w.Glow("Moon", EShape::Sphere, {-22.0f, 30.0f, 110.0f}, {9.0f, 9.0f, 9.0f}, Rgb(235, 235, 210));
  return w.Take();
}

json SnowyPass() {
  Look look{Rgb(200, 215, 230), Rgb(170, 180, 200), Rgb(225, 232, 240), 0.03f,           Rgb(240, 245, 255), 1.0f,
            {40, 30, 0},        Rgb(235, 240, 245), Rgb(220, 228, 238), Rgb(120, 95, 75)};
  SceneWriter w("Environment_08");
  Common(w, look);
  Color needles = Rgb(45, 90, 70);
  Color trunk = Rgb(90, 65, 50);
  Pine(w, "PineA", -11.0f, 40.0f, 4.5f, needles, trunk, true);
  Pine(w, "PineB", -3.0f, 44.0f, 5.0f, needles, trunk, true);
  Pine(w, "PineC", -8.0f, 50.5f, 4.0f, needles, trunk, true);
  Rock(w, "SnowRockA", -5.5f, 38.0f, {2.0f, 1.2f, 1.7f}, Rgb(200, 205, 215), true, 30);
  Rock(w, "SnowRockB", -12.0f, 47.0f, {1.6f, 1.0f, 1.5f}, Rgb(190, 195, 210), true);
  w.Shape("FrozenCart", EShape::Cube, {-7.5f, 0.2f, 45.0f}, {1.4f, 0.9f, 2.2f}, Rgb(110, 85, 65), true, -20);
  // Lies on the cart's top at 1.1 with the same yaw, and is 0.05 larger so that the snow hangs
  // over the edges.
  w.Shape("FrozenCartSnow", EShape::Cube, {-7.5f, 1.1f, 45.0f}, {1.45f, 0.2f, 2.25f}, Rgb(245, 248, 252), false, -20);
  for (int i = 0; i < 7; ++i)
    w.Shape("Peak" + std::to_string(i), EShape::Cone,
            {-45.0f + 15.0f * static_cast<float>(i), -1.0f, 80.0f + 8.0f * static_cast<float>(i % 2)},
            {20.0f, 16.0f + 5.0f * static_cast<float>(i % 3), 20.0f}, Rgb(215, 222, 235), false);
  for (int i = 0; i < 10; ++i) {
    // Five trees on each side, every other one 3 further out, so that the rows look less straight:
    // x is -18 or -21 in the west and 4 or 7 in the east.
    float x = i < 5 ? -18.0f - static_cast<float>(i % 2) * 3.0f : 4.0f + static_cast<float>(i % 2) * 3.0f;
    float z = 32.0f + 6.0f * static_cast<float>(i % 5);
    Pine(w, "FarPine" + std::to_string(i), x, z, 6.0f, needles * 0.9f, trunk, false);
  }
  w.Shape("Cabin", EShape::Cube, {-7.0f, -0.9f, 62.0f}, {7.0f, 3.5f, 5.0f}, Rgb(130, 90, 60), false);
  // Starts where the cabin's walls end, at -0.9 + 3.5 = 2.6.
  w.Shape("CabinRoof", EShape::Cube, {-7.0f, 2.6f, 62.0f}, {7.8f, 0.6f, 5.8f}, Rgb(240, 245, 250), false);
  return w.Take();
}

json Canyon() {
  Look look{Rgb(240, 140, 100), Rgb(150, 85, 70),  Rgb(230, 130, 95), 0.02f,           Rgb(255, 170, 100), 1.1f,
            {18, -100, 0},      Rgb(200, 105, 65), Rgb(170, 85, 55),  Rgb(105, 65, 45)};
  SceneWriter w("Environment_09");
  Common(w, look);
  Color red = Rgb(175, 75, 50);
  w.Shape("WallWest", EShape::Cube, {-22.0f, -1.0f, 48.0f}, {12.0f, 18.0f, 50.0f}, red, false);
  w.Shape("WallEast", EShape::Cube, {8.0f, -1.0f, 48.0f}, {10.0f, 15.0f, 50.0f}, red * 0.9f, false);
  // The west wall's face is at x -16, and this ledge reaches to -15.8. The east one likewise
  // stands out from its wall's face at x 3, by 0.3.
  w.Shape("WallLedgeWest", EShape::Cube, {-16.3f, 5.0f, 48.0f}, {1.0f, 1.0f, 50.0f}, Rgb(200, 110, 70), false);
  w.Shape("WallLedgeEast", EShape::Cube, {3.2f, 8.0f, 48.0f}, {1.0f, 1.0f, 50.0f}, Rgb(200, 110, 70), false);
  w.Shape("Hoodoo1", EShape::Cylinder, {-10.0f, 0, 44.0f}, {1.4f, 4.5f, 1.4f}, Rgb(190, 95, 60), true);
  // Starts 0.2 below the column's top at 4.5, so the rounded stone sits on it without a gap.
  w.Shape("Hoodoo1Cap", EShape::Sphere, {-10.0f, 4.3f, 44.0f}, {1.9f, 0.8f, 1.9f}, Rgb(150, 70, 45), false);
  w.Shape("Hoodoo2", EShape::Cylinder, {-3.5f, 0, 39.0f}, {1.2f, 3.5f, 1.2f}, Rgb(185, 90, 58), true);
  w.Shape("Hoodoo2Cap", EShape::Sphere, {-3.5f, 3.3f, 39.0f}, {1.6f, 0.7f, 1.6f}, Rgb(150, 70, 45), false);
  Rock(w, "Boulder1", -6.5f, 49.0f, {2.6f, 1.8f, 2.2f}, Rgb(160, 80, 55), true, 15);
  Rock(w, "Boulder2", -12.0f, 37.5f, {1.5f, 1.0f, 1.4f}, Rgb(155, 78, 52), true);
  w.Glow("SunDisc", EShape::Sphere, {CENTER_X, 8.0f, 140.0f}, {18.0f, 18.0f, 4.0f}, Rgb(255, 200, 120));
  w.Shape("FarButte", EShape::Cube, {CENTER_X, -1.0f, 85.0f}, {24.0f, 10.0f, 10.0f}, Rgb(140, 60, 50), false);
  return w.Take();
}

}  // namespace

// Pads to two digits, so index 3 gives "Environment_03". The arena functions write the same names
// by hand, and the two must agree. The buffer has room for any int.
std::string EnvironmentGenerator::SceneName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "Environment_%02d", index);
  return name;
}

// Derived from the scene's name, so a document and its model share one numbering.
std::string EnvironmentGenerator::ModelPath(int index) { return "props/" + SceneName(index) + ".glb"; }

// Builds the arena's document first and then collects its props into the model, so changes an
// arena makes at its end, such as the split floor, are in both.
std::pair<nlohmann::ordered_json, ModelWriter> EnvironmentGenerator::BuildWithModel(int index) {
  using Maker = json (*)();
  // The position in this table is the arena's index and must match the number in the name that the
  // function gives its scene. The table has COUNT places, and a place without a function would
  // hold a null pointer that the call below would follow.
  static const Maker makers[COUNT] = {MainStreet,    DesertMesa, Ranch,     TrainStation, GoldMine,
                                      RiverCrossing, Cemetery,   GhostTown, SnowyPass,    Canyon};
  ModelWriter model(ModelPath(index));
  // An index out of range gives a null document and a model to which nothing was added, so callers
  // can test the document before using it.
  if (index < 0 || index >= COUNT) return {json(), std::move(model)};
  json doc = makers[index]();
  // The arena's props: every shape a node of the arena's model, by its object's name.
  for (json& o : doc["objects"])
    if (o.contains("components"))
      for (const json& c : o["components"])
        if (c.value("type", std::string()) == "MeshFilter") {
          // Each object is added at most once, and the loop over its components ends right after.
          // Parts go by object name, so a new prop needs a name of its own within its arena.
          model.Add(o);
          break;
        }
  return {std::move(doc), std::move(model)};
}

// Does the full work of BuildWithModel and drops the model; a caller that needs both should call
// that one instead of building twice.
nlohmann::ordered_json EnvironmentGenerator::Build(int index) { return BuildWithModel(index).first; }

}  // namespace assetgen
