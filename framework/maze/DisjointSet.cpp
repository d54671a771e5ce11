#include "framework/maze/DisjointSet.h"

namespace framework {

DisjointSet::DisjointSet(int length)
    : _parent(static_cast<std::size_t>(length > 0 ? length : 0)), _rank(_parent.size(), 0) {
  for (std::size_t i = 0; i < _parent.size(); ++i) _parent[i] = static_cast<int>(i);
}

void DisjointSet::MakeSet(int x) {
  _parent[static_cast<std::size_t>(x)] = x;
  _rank[static_cast<std::size_t>(x)] = 0;
}

int DisjointSet::FindSet(int x) {
  // Two passes instead of recursion: find the root, then point every element of the path at it.
  int root = x;
  while (_parent[static_cast<std::size_t>(root)] != root) root = _parent[static_cast<std::size_t>(root)];
  while (x != root) {
    int next = _parent[static_cast<std::size_t>(x)];
    _parent[static_cast<std::size_t>(x)] = root;
    x = next;
  }
  return root;
}

void DisjointSet::Union(int x, int y) {
  int rx = FindSet(x);
  int ry = FindSet(y);
  auto& rankX = _rank[static_cast<std::size_t>(rx)];
  auto& rankY = _rank[static_cast<std::size_t>(ry)];
  if (rankX == rankY) {
    // Joining a set with itself changes nothing; growing the rank here would only weaken the bound.
    if (rx == ry) return;
    _parent[static_cast<std::size_t>(rx)] = ry;
    ++rankY;
  } else if (rankX > rankY) {
    _parent[static_cast<std::size_t>(ry)] = rx;
  } else {
    _parent[static_cast<std::size_t>(rx)] = ry;
  }
}

}  // namespace framework
