#pragma once
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// Live resources (meshes, materials, textures) by instance id, for the "#<id>" text that component
// copies write, so that a copy shares its original's resources. Entries are weak: a resource that
// is gone no longer resolves.
template <typename T>
class ResourceRegistry {
 public:
  static std::string Publish(const std::shared_ptr<T>& resource) {
    if (!resource) return {};
    Map()[resource->InstanceId()] = resource;
    return "#" + std::to_string(resource->InstanceId());
  }
  static std::shared_ptr<T> Resolve(std::string_view text) {
    if (text.size() < 2 || text[0] != '#') return nullptr;
    std::uint64_t id = 0;
    auto r = std::from_chars(text.data() + 1, text.data() + text.size(), id);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return nullptr;
    auto it = Map().find(id);
    return it == Map().end() ? nullptr : it->second.lock();
  }
  static void Forget(std::uint64_t id) { Map().erase(id); }

 private:
  // Left to the end of the program on purpose: resources in static caches are destroyed late.
  static std::unordered_map<std::uint64_t, std::weak_ptr<T>>& Map() {
    static auto* map = new std::unordered_map<std::uint64_t, std::weak_ptr<T>>();
    return *map;
  }
};

}  // namespace engine
