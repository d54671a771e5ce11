#pragma once
#include <cstddef>
#include <vector>

namespace framework {

// A rows x columns grid of values stored row by row. The searches read their grids through it.
template <typename T>
class Matrix {
 public:
  Matrix() = default;
  Matrix(int rows, int columns, const T& fill = T{}) { Resize(rows, columns, fill); }

  // Every cell becomes `fill`; a negative length counts as 0.
  void Resize(int rows, int columns, const T& fill = T{}) {
    _rows = rows > 0 ? rows : 0;
    _columns = columns > 0 ? columns : 0;
    _cells.assign(static_cast<std::size_t>(_rows) * static_cast<std::size_t>(_columns), fill);
  }

  int GetRows() const { return _rows; }
  int GetColumns() const { return _columns; }
  bool Contains(int row, int column) const { return row >= 0 && row < _rows && column >= 0 && column < _columns; }

  T& operator()(int row, int column) { return _cells[IndexOf(row, column)]; }
  const T& operator()(int row, int column) const { return _cells[IndexOf(row, column)]; }
  // The cells row by row: (row, column) is at row * GetColumns() + column.
  std::vector<T>& Cells() { return _cells; }
  const std::vector<T>& Cells() const { return _cells; }

 private:
  std::size_t IndexOf(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns) + static_cast<std::size_t>(column);
  }

  int _rows = 0;
  int _columns = 0;
  std::vector<T> _cells;
};

}  // namespace framework
