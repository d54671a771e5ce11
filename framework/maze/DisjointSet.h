#pragma once
#include <vector>

namespace framework {

// Union-find over the elements 0..n-1, with union by rank and path compression.
// Element indices are the caller's business: an index outside 0..n-1 is not checked.
class DisjointSet {
 public:
  explicit DisjointSet(int length = 0);

  int GetLength() const { return static_cast<int>(_parent.size()); }

  // Makes x a set of its own again: parent x, rank 0.
  void MakeSet(int x);
  // Joins the sets of x and y. With equal ranks the root of y becomes the new root.
  void Union(int x, int y);
  // The root of x's set; the path from x is compressed on the way.
  int FindSet(int x);
  int FindImmidiateParent(int x) const { return _parent[static_cast<std::size_t>(x)]; }
  int FindRank(int x) const { return _rank[static_cast<std::size_t>(x)]; }

 private:
  std::vector<int> _parent;
  std::vector<int> _rank;
};

}  // namespace framework
