#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Graphic;

// The colours a control's target graphic takes in each state, multiplied by `colorMultiplier`,
// reached over `fadeDuration` seconds of real time.
struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;

  void Fields(FieldVisitor& v);
};

// The base of the controls: interactable or not (also through the canvas groups above), and a
// colour-tint transition of its target graphic for normal, highlighted, pressed and disabled.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  HN_TYPE(Selectable, Component)

  enum class ETransition { None = 0, ColorTint = 1 };
  enum class EState { Normal, Highlighted, Pressed, Disabled };

  bool GetInteractable() const { return _interactable; }
  void SetInteractable(bool on);
  // Interactable itself and allowed by every canvas group above.
  bool IsInteractable() const;
  ETransition GetTransition() const { return _transition; }
  void SetTransition(ETransition t) { _transition = t; }
  const ColorBlock& GetColors() const { return _colors; }
  void SetColors(const ColorBlock& c) { _colors = c; }
  Graphic* GetTargetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  EState CurrentState() const;
  bool IsPressed() const { return _pressed && _inside; }

  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  void Fields(FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  // Applies the state's colour; `instant` skips the fade.
  void ApplyState(bool instant);

 private:
  bool _interactable = true;
  ETransition _transition = ETransition::ColorTint;
  ColorBlock _colors;
  Ref<Graphic> _targetGraphic;

  bool _pressed = false;
  bool _inside = false;
  EState _shown = EState::Normal;
  Color _fadeFrom = Color::White();
  Color _fadeTo = Color::White();
  float _fadeTime = 0.0f;
  bool _fading = false;
};

}  // namespace engine
