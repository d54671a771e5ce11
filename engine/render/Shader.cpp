/*
 * Keeps the process-wide list of shaders and the table that numbers property names. The first call
 * that needs the list reads the shaders folder in two rounds: each description is read on its own,
 * then the passes borrowed from other shaders are filled in, since a borrower may come before its
 * lender in name order. Parse does both steps for a single text and looks lenders up with Find;
 * Load adds what Parse gives to the same list.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/ShaderDescription.h"

namespace engine {

namespace {

// The two members mirror each other: names[ids[n]] is n. Ids count up from 0 in the order names
// are first asked for and are not removed, so an id holds for this run only and should not be
// saved.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

// Left to the end of the program on purpose: shaders and materials may outlive static destruction.
PropertyNames& Names() {
  static auto* names = new PropertyNames();
  return *names;
}

// `all` lists the shaders of `owned` in the same order. Each shader is its own allocation, so a
// growing vector does not move it and the pointers handed out stay good.
struct Library {
  std::vector<std::unique_ptr<Shader>> owned;
  std::vector<const Shader*> all;
  bool loaded = false;
};

void Add(Library& library, std::unique_ptr<Shader> shader) {
  library.all.push_back(shader.get());
  library.owned.push_back(std::move(shader));
}

// Every description of assets/shaders, in name order; one that does not read is logged and left out.
Library& Shaders() {
  static auto* library = new Library();
  if (library->loaded) return *library;
  library->loaded = true;
  // Has to be the first entry, because Error() returns all.front().
  Add(*library, ShaderDescription::MakeError());
  std::filesystem::path folder = Assets::Root() / "shaders";
  if (!std::filesystem::is_directory(folder)) folder = Assets::DefaultRoot() / "shaders";
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) Log::Error("the shaders folder {} cannot be read: {}", folder.string(), ec.message());
  // A directory iterator promises no order; sorting makes it repeatable which of two files with
  // the same shader name is kept, namely the first by path.
  std::sort(files.begin(), files.end());
  std::vector<std::unique_ptr<Shader>> read;
  std::vector<std::vector<ShaderDescription::PendingUse>> uses;
  std::vector<std::filesystem::path> from;
  for (const auto& file : files) {
    std::string error;
    std::string text = ShaderDescription::ReadText(file, error);
    std::vector<ShaderDescription::PendingUse> pending;
    std::unique_ptr<Shader> s = error.empty() ? ShaderDescription::Read(text, folder, pending, error) : nullptr;
    if (s && std::any_of(read.begin(), read.end(), [&](const auto& o) { return o->GetName() == s->GetName(); })) {
      error = "the name \"" + s->GetName() + "\" is taken";
      s.reset();
    }
    if (!s) {
      Log::Error("shader file {} is left out: {}", file.string(), error);
      continue;
    }
    read.push_back(std::move(s));
    uses.push_back(std::move(pending));
    from.push_back(file);
  }
  auto among = [&](std::string_view name) -> const Shader* {
    for (const auto& s : read)
      if (s && s->GetName() == name) return s.get();
    return nullptr;
  };
  for (std::size_t i = 0; i < read.size(); ++i) {
    std::string error;
    if (!ShaderDescription::ResolveUses(*read[i], uses[i], among, error)) {
      Log::Error("shader file {} is left out: {}", from[i].string(), error);
      // The slot is emptied, not erased, so that index i still means the same file in read, uses
      // and from; `among` and the last loop skip empty slots.
      read[i].reset();
    }
  }
  for (auto& s : read)
    if (s) Add(*library, std::move(s));
  return *library;
}

}  // namespace

std::unique_ptr<Shader> Shader::Parse(std::string_view text, const std::filesystem::path& folder, std::string& error) {
  // ReadPass takes a non-empty error after ReadText as a failure, so an old message left here
  // would reject a good description.
  error.clear();
  std::vector<ShaderDescription::PendingUse> uses;
  auto s = ShaderDescription::Read(text, folder, uses, error);
  if (!s || !ShaderDescription::ResolveUses(*s, uses, &Shader::Find, error)) return nullptr;
  return s;
}

const Shader* Shader::Load(const std::filesystem::path& description) {
  std::string error;
  std::string text = ShaderDescription::ReadText(description, error);
  std::unique_ptr<Shader> s = error.empty() ? Parse(text, description.parent_path(), error) : nullptr;
  if (s && Find(s->GetName())) {
    error = "the name \"" + s->GetName() + "\" is taken";
    s.reset();
  }
  if (!s) {
    Log::Error("shader file {} is not read: {}", description.string(), error);
    return nullptr;
  }
  // Taken before the move, which leaves s empty.
  const Shader* added = s.get();
  Add(Shaders(), std::move(s));
  return added;
}

const Shader* Shader::Find(std::string_view name) {
  for (const Shader* s : Shaders().all)
    if (s->_name == name) return s;
  return nullptr;
}

// This is the list itself, not a copy: a Load during a walk over it may move the vector's storage
// and invalidate the iterators.
const std::vector<const Shader*>& Shader::All() { return Shaders().all; }

const Shader* Shader::Error() { return Shaders().all.front(); }

int Shader::PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  std::string key(name);
  auto it = n.ids.find(key);
  if (it != n.ids.end()) return it->second;
  int id = static_cast<int>(n.names.size());
  n.names.push_back(key);
  n.ids.emplace(std::move(key), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string NONE;
  const PropertyNames& n = Names();
  return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<std::size_t>(id)] : NONE;
}

const ShaderPass* Shader::FindPass(EShaderPass kind) const {
  for (const ShaderPass& p : _passes)
    if (p.kind == kind) return &p;
  return nullptr;
}

int Shader::PropertyIndex(int id) const {
  for (std::size_t i = 0; i < _properties.size(); ++i)
    if (_properties[i].id == id) return static_cast<int>(i);
  return -1;
}

int Shader::KeywordBit(std::string_view keyword) const {
  for (std::size_t i = 0; i < _keywords.size(); ++i)
    if (_keywords[i] == keyword) return static_cast<int>(i);
  return -1;
}

std::string_view Shader::GetTag(std::string_view tag) const {
  for (const auto& [k, v] : _tags)
    if (k == tag) return v;
  return {};
}

}  // namespace engine
