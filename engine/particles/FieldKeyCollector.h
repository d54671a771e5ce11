#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

// Reads out the names a component declares: its fields and, for fields that are records (the
// particle modules), the names inside them. Arrays are not entered. Used to tell a file's unknown
// modules and keys from the known ones.
class FieldKeyCollector final : public FieldVisitor {
 public:
  bool IsReading() const override { return false; }

  // Top-level field names in declaration order.
  const std::vector<std::string>& Fields() const { return _fields; }
  // The names inside a record field; empty for a plain field.
  const std::vector<std::string>& Keys(const std::string& field) const;

 protected:
  void Visit(const char* name, bool&) override { Add(name); }
  void Visit(const char* name, std::int64_t&) override { Add(name); }
  void Visit(const char* name, float&) override { Add(name); }
  void Visit(const char* name, double&) override { Add(name); }
  void Visit(const char* name, std::string&) override { Add(name); }
  void Visit(const char* name, Vector2&) override { Add(name); }
  void Visit(const char* name, Vector3&) override { Add(name); }
  void Visit(const char* name, Vector4&) override { Add(name); }
  void Visit(const char* name, Vector2Int&) override { Add(name); }
  void Visit(const char* name, Vector3Int&) override { Add(name); }
  void Visit(const char* name, Quaternion&) override { Add(name); }
  void Visit(const char* name, Color&) override { Add(name); }
  void Visit(const char* name, Rect&) override { Add(name); }
  void Visit(const char* name, Bounds&) override { Add(name); }
  void VisitRef(const char* name, ObjectHandle&, const TypeInfo&) override { Add(name); }
  bool BeginArray(const char* name, std::size_t&) override {
    Add(name);
    return false;
  }
  void EndArray() override {}
  bool BeginObject(const char* name) override {
    Add(name);
    _path.push_back(name ? name : "");
    return true;
  }
  void EndObject() override { _path.pop_back(); }

 private:
  void Add(const char* name);

  std::vector<std::string> _fields;
  std::map<std::string, std::vector<std::string>> _keys;
  std::vector<std::string> _path;
};

}  // namespace engine
