/*
 * Builds new rectangles by plain arithmetic on origin and size, leaving the inputs unchanged, so
 * that calls can be nested. Where a placement takes both s and t, s supplies the size and t the
 * reference edges. The scaling overloads all end in the one that takes a factor for each axis and
 * a pivot. Sizes are not checked, so large paddings or negative factors can give a negative width
 * or height.
 */
#pragma once
#include <span>

#include "engine/core/Rect.h"

namespace framework {

// Helpers for plain rectangles (x, y, width, height). "Top" is the smaller y and "below" the
// larger, as screen layouts with y growing downwards read them; the formulas hold either way.
class RectExtension {
 public:
  static engine::Vector2 TopLeft(const engine::Rect& s) { return {s.x, s.y}; }
  static engine::Rect ScaleSizeBy(const engine::Rect& s, float k) { return ScaleSizeBy(s, k, s.Center()); }
  static engine::Rect ScaleSizeBy(const engine::Rect& s, float k, engine::Vector2 pivot) {
    return ScaleSizeBy(s, {k, k}, pivot);
  }
  static engine::Rect ScaleSizeBy(const engine::Rect& s, engine::Vector2 k) { return ScaleSizeBy(s, k, s.Center()); }
  // The pivot is the point that stays in place. Scaling {10, 10, 20, 20} by 2 about its centre
  // (20, 20) gives {0, 0, 40, 40}, whose centre is still (20, 20).
  static engine::Rect ScaleSizeBy(const engine::Rect& s, engine::Vector2 k, engine::Vector2 pivot) {
    return {pivot.x + (s.x - pivot.x) * k.x, pivot.y + (s.y - pivot.y) * k.y, s.width * k.x, s.height * k.y};
  }
  // Only y moves: the top edge of s meets the bottom edge of t, and x is not aligned.
  static engine::Rect Below(const engine::Rect& s, const engine::Rect& t) {
    return {s.x, t.y + t.height, s.width, s.height};
  }
  // Subtracts the height of s, not of t, so that the bottom edge of s rests on the top of t.
  static engine::Rect Above(const engine::Rect& s, const engine::Rect& t) {
    return {s.x, t.y - s.height, s.width, s.height};
  }
  // Stacks rectangles of equal height upwards from t: i = 1 equals Above, i = 2 lies one height
  // further up, and i = 0 starts at t's own top edge.
  static engine::Rect AboveAll(const engine::Rect& s, const engine::Rect& t, int i) {
    return {s.x, t.y - s.height * static_cast<float>(i), s.width, s.height};
  }
  static engine::Rect RightOf(const engine::Rect& s, const engine::Rect& t) {
    return {t.x + t.width, s.y, s.width, s.height};
  }
  // Subtracts the width of s itself, so that its right edge touches t's left edge.
  static engine::Rect LeftOf(const engine::Rect& s, const engine::Rect& t) {
    return {t.x - s.width, s.y, s.width, s.height};
  }
  static engine::Rect WithSize(const engine::Rect& s, float w, float h) { return {s.x, s.y, w, h}; }
  static engine::Rect WithWidth(const engine::Rect& s, float w) { return {s.x, s.y, w, s.height}; }
  static engine::Rect WithHeight(const engine::Rect& s, float h) { return {s.x, s.y, s.width, h}; }
  static engine::Rect WithOrigin(const engine::Rect& s, float x, float y) { return {x, y, s.width, s.height}; }
  static engine::Rect Translate(const engine::Rect& s, float x, float y) {
    return {s.x + x, s.y + y, s.width, s.height};
  }
  // The width loses only `right` and the height only `bottom`.
  static engine::Rect Pad(const engine::Rect& s, float left, float top, float right, float bottom) {
    // A width of 100 with left 5 and right 5 becomes 95 and starts 5 later, so the right edge
    // stays where it was. To inset both sides by 5, pass right = 10; the same holds for top and
    // bottom.
    return {s.x + left, s.y + top, s.width - right, s.height - bottom};
  }
  // Unlike Pad, the size loses p for both sides, so the centre stays; a p above half the size
  // makes that size negative.
  static engine::Rect PadSides(const engine::Rect& s, float p) {
    return {s.x + p, s.y + p, s.width - 2 * p, s.height - 2 * p};
  }
  static engine::Rect Align(const engine::Rect& s, const engine::Rect& t) { return {t.x, t.y, s.width, s.height}; }
  // Takes t's size as well as its origin, so s has no influence on the result.
  static engine::Rect AlignAndScale(const engine::Rect&, const engine::Rect& t) { return t; }
  // Puts s in one row with t: the y is shared and x stays.
  static engine::Rect AlignHorizontally(const engine::Rect& s, const engine::Rect& t) {
    return {s.x, t.y, s.width, s.height};
  }
  // Puts s in one column with t: the x is shared and y stays.
  static engine::Rect AlignVertically(const engine::Rect& s, const engine::Rect& t) {
    return {t.x, s.y, s.width, s.height};
  }
  // With t at y = 0 and height 100, an s of height 20 lands at y = 40. A taller s sticks out
  // equally at both ends.
  static engine::Rect AlignHorizontallyByCenter(const engine::Rect& s, const engine::Rect& t) {
    return {s.x, t.y + (t.height - s.height) / 2, s.width, s.height};
  }
  static engine::Rect AlignVerticallyByCenter(const engine::Rect& s, const engine::Rect& t) {
    return {t.x + (t.width - s.width) / 2, s.y, s.width, s.height};
  }
  // Makes the right and top edges coincide, with the same result as InnerAlignWithUpperRight.
  static engine::Rect AlignTopRight(const engine::Rect& s, const engine::Rect& t) {
    return {t.x + t.width - s.width, t.y, s.width, s.height};
  }
  static engine::Rect CenterInsideOf(const engine::Rect& s, const engine::Rect& t) {
    return {t.x + (t.width - s.width) / 2, t.y + (t.height - s.height) / 2, s.width, s.height};
  }
  static engine::Rect InnerAlignWithUpperRight(const engine::Rect& s, const engine::Rect& t) {
    return {t.x + t.width - s.width, t.y, s.width, s.height};
  }
  static engine::Rect InnerAlignWithCenterRight(const engine::Rect& s, const engine::Rect& t) {
    return {t.x + t.width - s.width, t.y + (t.height - s.height) / 2, s.width, s.height};
  }
  static engine::Rect InnerAlignWithCenterLeft(const engine::Rect& s, const engine::Rect& t) {
    return {t.x, t.y + (t.height - s.height) / 2, s.width, s.height};
  }
  // The far edges coincide on both axes; an s larger than t therefore reaches out past t's left
  // and top.
  static engine::Rect InnerAlignWithBottomRight(const engine::Rect& s, const engine::Rect& t) {
    return {t.x + t.width - s.width, t.y + t.height - s.height, s.width, s.height};
  }
  static engine::Rect InnerAlignWithBottomLeft(const engine::Rect& s, const engine::Rect& t) {
    return {t.x, t.y + t.height - s.height, s.width, s.height};
  }
  static engine::Rect InnerAlignWithBottomCenter(const engine::Rect& s, const engine::Rect& t) {
    return {t.x + (t.width - s.width) / 2, t.y + t.height - s.height, s.width, s.height};
  }
  static engine::Rect LeftHalf(const engine::Rect& s) { return {s.x, s.y, s.width / 2, s.height}; }
  // Starts exactly where LeftHalf ends, so the two cover s without gap or overlap.
  static engine::Rect RightHalf(const engine::Rect& s) { return {s.x + s.width / 2, s.y, s.width / 2, s.height}; }
  static engine::Rect TopHalf(const engine::Rect& s) { return {s.x, s.y, s.width, s.height / 2}; }
  static engine::Rect BottomHalf(const engine::Rect& s) { return {s.x, s.y + s.height / 2, s.width, s.height / 2}; }
  // Keeps the top of s and moves its bottom to that of t: from y = 10 with t ending at 60, the
  // height becomes 50. The height turns negative when s starts beyond t's end.
  static engine::Rect StretchedVerticallyAlong(const engine::Rect& s, const engine::Rect& t) {
    return {s.x, s.y, s.width, t.y + t.height - s.y};
  }
  // The left edge stays, so the change shows at the right; a negative amount narrows.
  static engine::Rect AddWidth(const engine::Rect& s, int width) {
    return {s.x, s.y, s.width + static_cast<float>(width), s.height};
  }
  static engine::Rect AddHeight(const engine::Rect& s, int height) {
    return {s.x, s.y, s.width, s.height + static_cast<float>(height)};
  }
  // The bounding box of `targets` (at least one); `s` itself is not used.
  static engine::Rect Cover(const engine::Rect& s, std::span<const engine::Rect> targets);
  // The origin clamped into `t`; a size that would run past t's far edge is cut to it. When the
  // origin lay outside t on an axis, the size on that axis stays.
  static engine::Rect Clip(const engine::Rect& s, const engine::Rect& t);
};

}  // namespace framework
