/*
 * Flattens the object tree under a canvas into a list of elements in tree order, then merges their
 * meshes into one vertex and index buffer cut into runs by texture. UpdateBatch collects the tree
 * when the structure version has moved, compares group opacity, clip rectangles, poses and tints
 * with the last values, and rebuilds the batch if something differs. Elements name their clip and
 * group by index, so the three lists must be refilled together. AddTo reads the finished runs,
 * while Raycast walks the element list backwards and needs Refresh after a structure change.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/ScreenBatch.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

Color32 Tinted(Color32 c, Color tint) {
  auto mul = [](std::uint8_t v, float t) {
    // Adding 0.5 makes the cast round to nearest: 255 at tint 0.5 gives 128. A full 255 at tint 1
    // becomes 255.5, hence the cap below.
    float r = static_cast<float>(v) * Mathf::Clamp01(t) + 0.5f;
    return static_cast<std::uint8_t>(r > 255.0f ? 255.0f : r);
  };
  return {mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), mul(c.a, tint.a)};
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
  float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  // Rectangles that do not meet give an empty one instead of a negative size: x ranges 0..10 and
  // 20..30 become 20..20.
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
  Vertex v = a;
  v.position = a.position + (b.position - a.position) * t;
  v.uv = Vector2::LerpUnclamped(a.uv, b.uv, t);
  auto ch = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t +
                                     0.5f);
  };
  v.color = {ch(a.color.r, b.color.r), ch(a.color.g, b.color.g), ch(a.color.b, b.color.b), ch(a.color.a, b.color.a)};
  return v;
}

// Sutherland-Hodgman against one edge of an axis-aligned rectangle: keeps sign * (p[axis] - bound) >= 0.
int ClipEdge(const Vertex* in, int n, Vertex* out, int axis, float bound, float sign) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Vertex& a = in[i];
    const Vertex& b = in[(i + 1) % n];
    float da = sign * ((axis == 0 ? a.position.x : a.position.y) - bound);
    float db = sign * ((axis == 0 ? b.position.x : b.position.y) - bound);
    if (da >= 0) out[m++] = a;
    // The edge crosses the bound, so da and db differ and the division is defined: da = 3 and db =
    // -1 put the new corner at t = 0.75.
    if ((da >= 0) != (db >= 0)) out[m++] = Lerp(a, b, da / (da - db));
  }
  return m;
}

}  // namespace

void Canvas::SetSortOrder(int order) {
  if (order == _sortOrder) return;
  _sortOrder = order;
  // A disabled canvas just keeps the number, as OnDisable has taken it off the UiSystem's list.
  if (IsActiveAndEnabled()) UiSystem::SortCanvases();
}

void Canvas::OnEnable() {
  UiSystem::Install();
  // UpdateRoot does nothing without a RectTransform, so the root gets one here.
  if (!GetComponent<RectTransform>()) GetSceneObject().AddComponent<RectTransform>();
  UiSystem::AddCanvas(this);
  UiSystem::MarkStructureChanged();
}

void Canvas::OnDisable() {
  UiSystem::RemoveCanvas(this);
  UiSystem::MarkStructureChanged();
}

void Canvas::UpdateRoot() {
  Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  auto* scaler = GetComponent<CanvasScaler>();
  float scale = scaler ? scaler->ScaleFor(screen) : 1.0f;
  auto* rt = GetComponent<RectTransform>();
  // The size is compared as well, so a root resized by other code is put back. At scale 2, a 1080
  // x 2400 screen gives a root of 540 x 1200 units centred on pixel (540, 1200).
  if (!rt || (screen == _screen && scale == _scale && rt->GetSizeDelta() == screen / scale)) return;
  _screen = screen;
  _scale = scale;
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(screen / scale);
  Transform& t = GetTransform();
  t.SetLocalPosition({screen.x / 2, screen.y / 2, 0});
  t.SetLocalRotation(Quaternion::Identity());
  t.SetLocalScale({scale, scale, 1});
}

// `clip` and `group` are passed by value: what an object adds reaches its own graphics and its
// children, but not its siblings. Parents enter the lists before their children, which
// UpdateGroups and UpdateClips rely on.
void Canvas::CollectFrom(const SceneObject& object, int clip, int group) {
  if (!object.ActiveInHierarchy()) return;
  if (&object != &GetSceneObject() && object.GetComponent<Canvas>()) return;  // drawn by itself
  // Groups and masks are gathered before the graphics, so they apply to graphics on the same
  // object whatever the component order.
  for (const auto& c : object.Components()) {
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->IsActiveAndEnabled()) {
      _groups.push_back({g, group, 1.0f});
      group = static_cast<int>(_groups.size()) - 1;
    } else if (auto* m = dynamic_cast<RectMask*>(c.get());
               m && m->IsActiveAndEnabled() && m->GetComponent<RectTransform>()) {
      _clips.push_back({m, clip, {}});
      clip = static_cast<int>(_clips.size()) - 1;
    }
  }
  for (const auto& c : object.Components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled())
      _elements.push_back({g, clip, group, 0, Color::Clear(), {}});
  for (const auto& child : object.Children()) CollectFrom(*child, clip, group);
}

void Canvas::Collect() {
  _elements.clear();
  _clips.clear();
  _groups.clear();
  CollectFrom(GetSceneObject(), -1, -1);
  // The lists hold raw component pointers; a version other than this one is the sign to refill
  // them.
  _structureVersion = UiSystem::StructureVersion();
}

bool Canvas::UpdateGroups() {
  bool changed = false;
  // One pass is enough because a parent's alpha is already final when its child reads it. Alpha
  // 0.4 under 0.5 gives 0.2, or stays 0.4 when the group ignores its parents.
  for (Group& g : _groups) {
    float parent =
        g.parent >= 0 && !g.group->GetIgnoreParentGroups() ? _groups[static_cast<std::size_t>(g.parent)].alpha : 1.0f;
    float alpha = parent * g.group->GetAlpha();
    if (alpha != g.alpha) {
      g.alpha = alpha;
      changed = true;
    }
  }
  return changed;
}

bool Canvas::UpdateClips() {
  bool changed = false;
  for (Clip& c : _clips) {
    Rect r = c.mask->GetComponent<RectTransform>()->GetScreenRect();
    // The parent's rectangle is already cut by its own parents, so this one ends up as the overlap
    // of the whole chain.
    if (c.parent >= 0) r = Intersect(r, _clips[static_cast<std::size_t>(c.parent)].rect);
    if (r != c.rect) {
      c.rect = r;
      changed = true;
    }
  }
  return changed;
}

void Canvas::Refresh() {
  UpdateRoot();
  if (_structureVersion != UiSystem::StructureVersion()) {
    Collect();
    // Collect has taken over the new version, so UpdateBatch will not see it differ. A pose of 0
    // means not looked at yet and makes these elements count as changed there.
    for (Element& e : _elements) e.pose = 0;
  }
}

void Canvas::UpdateBatch() {
  UpdateRoot();
  bool dirty = false;
  if (_structureVersion != UiSystem::StructureVersion()) {
    Collect();
    dirty = true;
  }
  for (int pass = 0; pass < 2; ++pass) {
    // The call stands before `|| dirty` so that it runs even when dirty is already set; the other
    // way round it would be skipped and leave old values behind.
    dirty = UpdateGroups() || dirty;
    dirty = UpdateClips() || dirty;
    bool moved = false;
    for (Element& e : _elements) {
      if (e.graphic->Rebuild()) dirty = true;
      std::uint64_t pose = e.graphic->GetTransform().ChangeVersion();
      if (pose != e.pose) {
        // A freshly collected element has pose 0 and does not count as moved, which would
        // otherwise force a second collection each time.
        moved = moved || e.pose != 0;
        e.pose = pose;
        dirty = true;
      }
      Color tint = e.graphic->GetTint();
      if (e.group >= 0) tint.a *= _groups[static_cast<std::size_t>(e.group)].alpha;
      if (tint != e.tint) {
        e.tint = tint;
        dirty = true;
      }
    }
    // A moved element may have moved elsewhere in the tree: collect once more and look again.
    if (!moved || pass == 1) break;
    Collect();
  }
  if (dirty) RebuildBatch();
}

// Works in three steps: puts each element's transformed and clipped triangles into the staging
// mesh, gives the elements a depth and sorts them, then copies them in that order into the batch
// and its runs.
void Canvas::RebuildBatch() {
  UiSystem::Stats().batchRebuilds++;
  _staging.Clear();
  auto& sv = _staging.Vertices();
  auto& si = _staging.Indices();
  for (Element& e : _elements) {
    const UiMesh& mesh = e.graphic->Mesh();
    e.vertexStart = static_cast<int>(sv.size());
    e.indexStart = static_cast<int>(si.size());
    e.texture = nullptr;
    const Matrix4x4& m = e.graphic->GetTransform().LocalToWorldMatrix();
    auto base = static_cast<std::uint32_t>(sv.size());
    // A fully transparent element adds no geometry; its index count of 0 keeps it out of the
    // ordering below.
    if (e.tint.a > 0.0f) {
      for (const Vertex& v : mesh.Vertices()) {
        Vertex w = v;
        Vector3 p = m.MultiplyPoint3x4(v.position);
        w.position = {p.x, p.y, 0};
        w.color = Tinted(v.color, e.tint);
        sv.push_back(w);
      }
      if (e.clip < 0) {
        for (std::uint32_t i : mesh.Indices()) si.push_back(base + i);
      } else {
        // Clip triangle by triangle; what is left of each is a convex polygon of up to 7 corners.
        const Rect& r = _clips[static_cast<std::size_t>(e.clip)].rect;
        const auto& idx = mesh.Indices();
        // The clipped corners are written where the element's vertices stand now, so those move to
        // scratch first. Scratch begins at the element's first vertex, so mesh indices fit it
        // without `base`.
        _clipScratch.assign(sv.begin() + e.vertexStart, sv.end());
        sv.resize(static_cast<std::size_t>(e.vertexStart));
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
          Vertex a[8], b[8];
          a[0] = _clipScratch[idx[t]];
          a[1] = _clipScratch[idx[t + 1]];
          a[2] = _clipScratch[idx[t + 2]];
          // Each cut can add one corner, from 3 up to 7, within the 8 slots. The arrays swap roles
          // each time, and after four cuts the result is back in `a`.
          int n = ClipEdge(a, 3, b, 0, r.XMin(), 1);
          n = ClipEdge(b, n, a, 0, r.XMax(), -1);
          n = ClipEdge(a, n, b, 1, r.YMin(), 1);
          n = ClipEdge(b, n, a, 1, r.YMax(), -1);
          if (n < 3) continue;
          auto first = static_cast<std::uint32_t>(sv.size());
          for (int k = 0; k < n; ++k) sv.push_back(a[k]);
          // Splits the polygon into a fan around its first corner: 5 corners give the triangles
          // 0-1-2, 0-2-3 and 0-3-4.
          for (int k = 1; k + 1 < n; ++k) {
            si.push_back(first);
            si.push_back(first + static_cast<std::uint32_t>(k));
            si.push_back(first + static_cast<std::uint32_t>(k + 1));
          }
        }
      }
    }
    e.vertexCount = static_cast<int>(sv.size()) - e.vertexStart;
    e.indexCount = static_cast<int>(si.size()) - e.indexStart;
    if (e.indexCount > 0) {
      e.texture = e.graphic->MainTexture().get();
      // The bounds come from the clipped vertices, so parts cut away cause no overlap and do not
      // split draw calls.
      float x0 = sv[static_cast<std::size_t>(e.vertexStart)].position.x, x1 = x0;
      float y0 = sv[static_cast<std::size_t>(e.vertexStart)].position.y, y1 = y0;
      for (int k = e.vertexStart; k < e.vertexStart + e.vertexCount; ++k) {
        const Vector3& p = sv[static_cast<std::size_t>(k)].position;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      }
      e.bounds = Rect::MinMaxRect(x0, y0, x1, y1);
    }
  }

  // Depth: above every earlier element it overlaps, one step higher over another texture. Equal
  // depths never overlap across textures, so drawing by depth, then texture, keeps the picture.
  _order.clear();
  // Example: A has texture 1 and depth 0; B with texture 2 over A gets 1; C with texture 1 over B
  // gets 2. Were C clear of both, it would get 0 and share A's run. Each element is compared with
  // all visible ones before it, so the cost grows with the square of their number.
  for (std::size_t i = 0; i < _elements.size(); ++i) {
    Element& e = _elements[i];
    if (e.indexCount == 0) continue;
    int depth = 0;
    for (int j : _order) {
      const Element& o = _elements[static_cast<std::size_t>(j)];
      if (o.bounds.Overlaps(e.bounds)) depth = std::max(depth, o.depth + (o.texture == e.texture ? 0 : 1));
    }
    e.depth = depth;
    _order.push_back(static_cast<int>(i));
  }
  std::sort(_order.begin(), _order.end(), [this](int a, int b) {
    const Element& x = _elements[static_cast<std::size_t>(a)];
    const Element& y = _elements[static_cast<std::size_t>(b)];
    if (x.depth != y.depth) return x.depth < y.depth;
    // std::less gives unrelated pointers a consistent order, which the built-in < does not
    // promise.
    if (x.texture != y.texture) return std::less<const Texture*>()(x.texture, y.texture);
    // std::sort is not stable; the index keeps overlapping elements of one texture and depth in
    // tree order.
    return a < b;
  });

  _batch.Clear();
  _runs.clear();
  auto& bv = _batch.Vertices();
  auto& bi = _batch.Indices();
  for (int k : _order) {
    const Element& e = _elements[static_cast<std::size_t>(k)];
    // A run goes on across depths while the texture stays the same. It holds a shared pointer, so
    // the texture lives at least until the next rebuild.
    if (_runs.empty() || _runs.back().texture.get() != e.texture)
      _runs.push_back({e.graphic->MainTexture(), static_cast<int>(bv.size()), 0, static_cast<int>(bi.size()), 0});
    Run& run = _runs.back();
    // Turns staging indices into ones counted from the run's first vertex, and must be read before
    // the vertices are added. With 60 vertices in the batch, a run from 40 and an element staged
    // at 100, the offset is -80: index 102 becomes 22. The unsigned wrap cancels out in the
    // addition.
    auto offset = static_cast<std::uint32_t>(static_cast<int>(bv.size()) - run.vertexStart - e.vertexStart);
    bv.insert(bv.end(), sv.begin() + e.vertexStart, sv.begin() + e.vertexStart + e.vertexCount);
    for (int i = e.indexStart; i < e.indexStart + e.indexCount; ++i)
      bi.push_back(si[static_cast<std::size_t>(i)] + offset);
    run.vertexCount += e.vertexCount;
    run.indexCount += e.indexCount;
  }
}

void Canvas::AddTo(ScreenBatch& batch) const {
  std::span<const Vertex> v = _batch.Vertices();
  std::span<const std::uint32_t> i = _batch.Indices();
  for (const Run& r : _runs)
    batch.AddGeometry(v.subspan(static_cast<std::size_t>(r.vertexStart), static_cast<std::size_t>(r.vertexCount)),
                      i.subspan(static_cast<std::size_t>(r.indexStart), static_cast<std::size_t>(r.indexCount)),
                      r.texture);
}

bool Canvas::InsideClips(int clip, Vector2 point) const {
  for (int c = clip; c >= 0; c = _clips[static_cast<std::size_t>(c)].parent) {
    const auto* rt = _clips[static_cast<std::size_t>(c)].mask->GetComponent<RectTransform>();
    // Asks the mask for its rectangle now, since Refresh does not update the stored clip
    // rectangles.
    Rect r = rt->GetScreenRect();
    if (point.x < r.XMin() || point.x > r.XMax() || point.y < r.YMin() || point.y > r.YMax()) return false;
  }
  return true;
}

void Canvas::Raycast(Vector2 point, std::vector<Graphic*>& hits) const {
  // Later elements in the tree draw over earlier ones where they overlap, so going backwards gives
  // the topmost first. Hits are appended; the caller's list is not cleared.
  for (std::size_t k = _elements.size(); k-- > 0;) {
    const Element& e = _elements[k];
    Graphic* g = e.graphic;
    if (!g->IsActiveAndEnabled() || !g->GetRaycastTarget()) continue;
    RectTransform* rt = g->GetRectTransform();
    if (!rt || !InsideClips(e.clip, point) || !CanvasGroup::AllowsRaycasts(g->GetSceneObject())) continue;
    if (!rt->ContainsWorldPoint(point) || !g->IsRaycastLocationValid(point)) continue;
    hits.push_back(g);
  }
}

void Canvas::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_sortOrder", _sortOrder);
}

}  // namespace engine
