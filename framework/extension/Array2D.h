#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace framework {

// A fixed-size two-dimensional array stored row-major: the element (row, column) sits at flat
// index row * Columns() + column of Data().
template <typename T>
class Array2D {
 public:
  Array2D() = default;
  // `rows` x `columns` elements, each a copy of `value`; a negative size counts as 0.
  Array2D(int rows, int columns, const T& value = T())
      : _rows(rows > 0 && columns > 0 ? rows : 0),
        _columns(rows > 0 && columns > 0 ? columns : 0),
        _data(static_cast<std::size_t>(_rows) * static_cast<std::size_t>(_columns), value) {}

  int Rows() const { return _rows; }
  int Columns() const { return _columns; }
  std::size_t Size() const { return _data.size(); }

  T& operator()(int row, int column) { return _data[Index(row, column)]; }
  const T& operator()(int row, int column) const { return _data[Index(row, column)]; }

  // The elements in row-major order.
  std::vector<T>& Data() { return _data; }
  const std::vector<T>& Data() const { return _data; }

  bool operator==(const Array2D&) const = default;

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns) + static_cast<std::size_t>(column);
  }

  int _rows = 0;
  int _columns = 0;
  std::vector<T> _data;
};

}  // namespace framework
