/*
 * Follows each touching finger from frame to frame and turns what it does into calls on UI handler
 * components. Process is the per-frame step: it drops fingers that are gone, refreshes the
 * canvases, raycasts each touch and hands the result to UpdateEnter, Press, Move or Release
 * according to the touch's phase. Those four share the finger's PointerEventData: Press records
 * who took the press and who would take a drag, Move may turn the press into a drag, and Release
 * ends both and clears them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Calls `f` on every live component of `object` that implements H; true when there was one.
template <typename H, typename F>
bool Execute(SceneObject* object, F f) {
  if (!object) return false;
  bool any = false;
  // Handlers may change the object's components: walk by index and re-check the size.
  for (std::size_t i = 0; i < object->Components().size(); ++i) {
    Component* c = object->Components()[i].get();
    auto* h = dynamic_cast<H*>(c);
    // Tested at each step, so a component that an earlier handler disabled is passed over in the
    // same event.
    if (!h || !c->IsActiveAndEnabled()) continue;
    any = true;
    f(*h);
  }
  return any;
}

// The first object from `start` up its parents with a live component implementing H.
template <typename H>
SceneObject* HandlerObject(SceneObject* start) {
  for (SceneObject* o = start; o; o = o->GetParent())
    for (const auto& c : o->Components())
      if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return o;
  return nullptr;
}

bool IsAncestorOrSelf(const SceneObject* ancestor, const SceneObject* o) {
  for (; o; o = o->GetParent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

EventSystem* EventSystem::Current() {
  auto& all = UiSystem::EventSystems();
  return all.empty() ? nullptr : all.front();
}

bool EventSystem::IsPointerOverUI(int fingerId) {
  EventSystem* es = Current();
  if (!es) return false;
  // `seen` keeps a lifted finger's leftover entry from answering with its old `overUi`.
  for (const Finger& f : es->_fingers)
    if (f.data.pointerId == fingerId && f.seen) return f.overUi;
  return false;
}

float EventSystem::DragThresholdPixels() const {
  float dpi = Screen::Dpi();
  // At 320 dpi the default of 10 becomes 20 pixels; a density of zero or less leaves it unscaled.
  return static_cast<float>(_pixelDragThreshold) * (dpi > 0 ? dpi / 160.0f : 1.0f);
}

void EventSystem::RaycastAll(Vector2 point, std::vector<Graphic*>& hits) {
  hits.clear();
  const auto& canvases = UiSystem::Canvases();
  for (std::size_t i = canvases.size(); i-- > 0;) canvases[i]->Raycast(point, hits);
}

void EventSystem::ProcessCurrent() {
  if (EventSystem* es = Current()) es->Process();
}

EventSystem::Finger& EventSystem::FingerFor(int id) {
  for (Finger& f : _fingers)
    if (f.data.pointerId == id) return f;
  _fingers.push_back({});
  _fingers.back().data.pointerId = id;
  return _fingers.back();
}

const PointerEventData* EventSystem::Pointer(int fingerId) const {
  for (const Finger& f : _fingers)
    if (f.data.pointerId == fingerId) return &f.data;
  return nullptr;
}

// Sends exits from the old object upwards, then enters from the new one upwards, both stopping
// short of the nearest common ancestor, which the finger never left. Sliding from button A to
// button B in one panel exits A and enters B, and the panel hears nothing. With a null `hit` the
// whole old chain gets its exit.
void EventSystem::UpdateEnter(PointerEventData& data, SceneObject* hit) {
  SceneObject* old = data.pointerEnter.Get();
  if (old == hit) return;
  SceneObject* common = nullptr;
  for (SceneObject* o = old; o && !common; o = o->GetParent())
    if (IsAncestorOrSelf(o, hit)) common = o;
  for (SceneObject* o = old; o && o != common; o = o->GetParent())
    Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  data.pointerEnter = Ref<SceneObject>(hit);
  for (SceneObject* o = hit; o && o != common; o = o->GetParent())
    Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::Press(PointerEventData& data, SceneObject* hit) {
  data.eligibleForClick = true;
  data.dragging = false;
  // Reset before the potential-drag call below, because its handler may turn it off for this
  // press.
  data.useDragThreshold = true;
  data.delta = {};
  data.pressPosition = data.position;
  data.pointerPressRaycast = Ref<SceneObject>(hit);
  SceneObject* press = HandlerObject<IPointerDownHandler>(hit);
  if (press) Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  if (!press) press = HandlerObject<IPointerClickHandler>(hit);
  data.pointerPress = Ref<SceneObject>(press);
  data.rawPointerPress = Ref<SceneObject>(hit);
  SceneObject* drag = HandlerObject<IDragHandler>(hit);
  data.pointerDrag = Ref<SceneObject>(drag);
  if (drag)
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Move(PointerEventData& data, SceneObject* hit) {
  (void)hit;
  SceneObject* drag = data.pointerDrag.Get();
  if (!drag) return;
  if (!data.dragging) {
    float threshold = DragThresholdPixels();
    if (!data.useDragThreshold || (data.position - data.pressPosition).SqrMagnitude() >= threshold * threshold) {
      Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // The drag takes over: what was pressed is released without a click.
  SceneObject* press = data.pointerPress.Get();
  // An object that owns both press and drag keeps its press and can still be clicked on the lift.
  // Otherwise clearing `pointerPress` makes this branch run once per drag, so the up event isn't
  // repeated.
  if (press && press != drag) {
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, SceneObject* hit, bool cancelled) {
  SceneObject* press = data.pointerPress.Get();
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // The nearest click handler under the lift must be the object that took the press. Sliding off a
  // button and lifting elsewhere fails here, and so does a press that Move already gave up to a
  // drag.
  if (!cancelled && press && data.eligibleForClick && HandlerObject<IPointerClickHandler>(hit) == press) {
    ++data.clickCount;
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  SceneObject* drag = data.pointerDrag.Get();
  // A drag that never passed the threshold had no begin event, so it gets no end event.
  if (drag && data.dragging) Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.eligibleForClick = false;
  data.dragging = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
}

void EventSystem::Process() {
  // Fingers that lifted last frame are gone now; one that vanished without lifting is cancelled.
  for (std::size_t i = _fingers.size(); i-- > 0;) {
    // `seen` gives an entry one frame of grace: a finger last touched in frame 5 is unmarked in
    // frame 6 and erased in frame 7. Walking backwards keeps the indices still to visit valid
    // after an erase.
    Finger& f = _fingers[i];
    if (f.seen) {
      f.seen = false;
      continue;
    }
    if (f.data.pointerPress || f.data.pointerDrag) Release(f.data, nullptr, true);
    UpdateEnter(f.data, nullptr);
    _fingers.erase(_fingers.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (Canvas* c : UiSystem::Canvases()) c->Refresh();
  for (const Touch& t : Input::Touches()) {
    Finger& f = FingerFor(t.fingerId);
    f.seen = true;
    PointerEventData& data = f.data;
    data.position = t.position;
    data.delta = t.deltaPosition;
    RaycastAll(t.position, _hits);
    SceneObject* hit = _hits.empty() ? nullptr : &_hits.front()->GetSceneObject();
    data.pointerCurrentRaycast = Ref<SceneObject>(hit);
    f.overUi = hit != nullptr;
    switch (t.phase) {
      case ETouchPhase::Began:
        UpdateEnter(data, hit);
        Press(data, hit);
        break;
      case ETouchPhase::Moved:
      case ETouchPhase::Stationary:
        UpdateEnter(data, hit);
        Move(data, hit);
        break;
      case ETouchPhase::Ended:
        // The last movement counts first: if it crosses the threshold the drag begins here, and a
        // press held by another object loses its click.
        Move(data, hit);
        Release(data, hit, false);
        UpdateEnter(data, nullptr);
        break;
      case ETouchPhase::Cancelled:
        Release(data, hit, true);
        UpdateEnter(data, nullptr);
        break;
    }
  }
}

void EventSystem::OnEnable() {
  UiSystem::Install();
  auto& all = UiSystem::EventSystems();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void EventSystem::OnDisable() {
  if (World::Current().IsTearingDown()) return;
  for (Finger& f : _fingers) {
    // A cancelled release gives handlers their up and end-drag events without a click, before the
    // finger state is thrown away.
    if (f.data.pointerPress || f.data.pointerDrag) Release(f.data, nullptr, true);
  }
  _fingers.clear();
  std::erase(UiSystem::EventSystems(), this);
}

void EventSystem::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_pixelDragThreshold", _pixelDragThreshold);
}

}  // namespace engine
