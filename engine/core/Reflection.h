#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2Int.h"
#include "engine/core/Vector3Int.h"
#include "engine/core/Vector4.h"

namespace engine {

// The values a file may give an integer field: declared next to the counts and sizes a component
// allocates by (points, copies, cells), so that a file cannot ask for more than the limit:
//
//   v("_trailResolution", _trailResolution, {.max = MAX_TRAIL_RESOLUTION});
struct FieldBounds {
  std::int64_t min = std::numeric_limits<std::int64_t>::min();
  std::int64_t max = std::numeric_limits<std::int64_t>::max();
};

// Walks the per-scene fields a component declares once:
//
//   void Fields(FieldVisitor& v) override { Base::Fields(v); v("_delay", _delay); v("_target", _target); }
//
// The same declaration serves scene and template files, copies, and state dumps. Supported: bool,
// integers, enumerations (by name when they declare HN_ENUM_NAMES, else as integers), float, double,
// text, the math types, Ref<T>, AssetRef<T>, std::vector of any of these (not of bool), and structs
// that have a Fields(FieldVisitor&) member (and may have a FileForm(), see below). A value read that does not fit the
// field's type (an integer out of its range) or lies outside the bounds declared with it is refused with an error
// naming the field, and the field keeps its value.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  // Reading fills the fields (loading, copying in); otherwise they are read out.
  virtual bool IsReading() const = 0;
  // Copies (Instantiate, CopyFields) carry the live assets of AssetRef fields, also those made in
  // code that no file holds; files carry paths only. A type whose file form is a description of an
  // asset (a material) visits the live asset instead when this is true.
  virtual bool CarriesLiveAssets() const { return false; }
  // The field as errors name it: the component and the field's path where the visitor knows them.
  virtual std::string Describe(const char* name) const {
    return name ? "field \"" + std::string(name) + "\"" : "field";
  }

  template <typename T>
  void operator()(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                  std::is_same_v<T, Vector4> || std::is_same_v<T, Vector2Int> || std::is_same_v<T, Vector3Int> ||
                  std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> || std::is_same_v<T, Rect> ||
                  std::is_same_v<T, Bounds>) {
      Visit(name, value);
    } else if constexpr (std::is_enum_v<T>) {
      auto i = static_cast<std::int64_t>(value);
      if constexpr (requires { HnEnumNames(value); })
        VisitEnum(name, i, HnEnumNames(value));
      else
        Visit(name, i);
      if (IsReading())
        value = static_cast<T>(Fit<std::underlying_type_t<T>>(name, i, static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_integral_v<T>) {
      auto i = static_cast<std::int64_t>(value);
      Visit(name, i);
      if (IsReading()) value = Fit<T>(name, i, value);
    } else if constexpr (IsAssetRef<T>::value) {
      std::string path = value.Path();
      // A reference set in code to an asset the cache knows is written with the cache's path.
      if (path.empty() && value && !IsReading() && !CarriesLiveAssets())
        path = AssetCache::PathOf<typename T::AssetType>(value.Get());
      std::shared_ptr<void> live = value.Shared();
      VisitAssetRef(name, path, live, AssetCache::KindOf<typename T::AssetType>());
      if (!IsReading()) return;
      if (CarriesLiveAssets())  // a copy: the original's asset, or its empty reference with the path kept
        value = T(std::move(path), std::static_pointer_cast<typename T::AssetType>(std::move(live)));
      else if (path != value.Path() || (!value && !path.empty()))
        value = path.empty() ? T() : T::Load(path, Describe(name));
    } else if constexpr (IsRef<T>::value) {
      ObjectHandle h = value.Handle();
      VisitRef(name, h, T::Type::StaticType());
      if (IsReading()) value = T::FromHandle(h);
    } else if constexpr (IsVector<T>::value) {
      static_assert(!std::is_same_v<typename T::value_type, bool>, "use std::vector<int> for flags");
      std::size_t n = value.size();
      if (BeginArray(name, n)) {
        if (IsReading()) value.resize(n);
        for (std::size_t i = 0; i < n; ++i) (*this)(nullptr, value[i]);
        EndArray();
      }
    } else {
      // A struct that may be written as the path of a file holding it instead (a material) gives
      // that reference by FileForm(); a path is read or written where it has one.
      if constexpr (requires { value.FileForm(); }) {
        if (IsReading() ? ReadsText(name) : !value.FileForm().Path().empty()) {
          (*this)(name, value.FileForm());
          return;
        }
      }
      if (BeginObject(name)) {
        value.Fields(*this);
        EndObject();
      }
    }
  }

  // An integer field with bounds (a count or size that allocates); see FieldBounds.
  template <typename T>
  void operator()(const char* name, T& value, FieldBounds bounds) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= sizeof(std::int32_t),
                  "bounds are for integer counts and sizes of up to 32 bits");
    const T kept = value;
    (*this)(name, value);
    if (IsReading() && (value < bounds.min || value > bounds.max)) {
      Refuse(name, OutOfBounds(value, bounds));
      value = kept;
    }
  }

 protected:
  // A name of nullptr means the next element of the current array.
  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, std::int64_t& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, double& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, Vector2& v) = 0;
  virtual void Visit(const char* name, Vector3& v) = 0;
  virtual void Visit(const char* name, Vector4& v) = 0;
  virtual void Visit(const char* name, Vector2Int& v) = 0;
  virtual void Visit(const char* name, Vector3Int& v) = 0;
  virtual void Visit(const char* name, Quaternion& v) = 0;
  virtual void Visit(const char* name, Color& v) = 0;
  virtual void Visit(const char* name, Rect& v) = 0;
  virtual void Visit(const char* name, Bounds& v) = 0;
  // `type` is the class the field holds; a reader keeps the handle only for a live object of it.
  virtual void VisitRef(const char* name, ObjectHandle& handle, const TypeInfo& type) = 0;
  // An enumeration with names; by default as its number.
  virtual void VisitEnum(const char* name, std::int64_t& v, const EnumTable& names) {
    (void)names;
    Visit(name, v);
  }
  // The path of an AssetRef; by default as text.
  virtual void VisitAsset(const char* name, std::string& path) { Visit(name, path); }
  // An AssetRef with its live asset; `kind` tells the asset types apart. By default the path alone:
  // a reader then loads the asset by its path. Copies keep `live` (of the same kind) as it is.
  virtual void VisitAssetRef(const char* name, std::string& path, std::shared_ptr<void>& live, const void* kind) {
    (void)kind;
    VisitAsset(name, path);
    if (IsReading()) live.reset();
  }
  // True when a reader's value for `name` is text (without taking it: the field is visited next).
  virtual bool ReadsText(const char* name) {
    (void)name;
    return false;
  }
  // Logs that a value read for `name` was refused.
  virtual void Refuse(const char* name, const std::string& why);
  virtual bool BeginArray(const char* name, std::size_t& size) = 0;
  virtual void EndArray() = 0;
  virtual bool BeginObject(const char* name) = 0;
  virtual void EndObject() = 0;

 private:
  template <typename T>
  T Fit(const char* name, std::int64_t read, T kept) {
    if constexpr (std::is_same_v<T, std::int64_t>) {
      return read;
    } else if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
      if (read >= 0) return static_cast<T>(read);
    } else {
      if (read >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
          read <= static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return static_cast<T>(read);
    }
    Refuse(name, OutOfRange(read, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                            std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)
                                ? std::numeric_limits<std::int64_t>::max()
                                : static_cast<std::int64_t>(std::numeric_limits<T>::max())));
    return kept;
  }
  static std::string OutOfRange(std::int64_t value, std::int64_t min, std::int64_t max);
  static std::string OutOfBounds(std::int64_t value, FieldBounds bounds);

  template <typename T>
  struct IsAssetRef : std::false_type {};
  template <typename U>
  struct IsAssetRef<AssetRef<U>> : std::true_type {};
  template <typename T>
  struct IsRef : std::false_type {};
  template <typename U>
  struct IsRef<Ref<U>> : std::true_type {};
  template <typename T>
  struct IsVector : std::false_type {};
  template <typename U, typename A>
  struct IsVector<std::vector<U, A>> : std::true_type {};
};

}  // namespace engine
