#pragma once
// The engine's two-dimensional matrix of doubles, row-major. The elements sit behind a shared
// pointer: an owned array is released by its last holder; a caller's buffer is only borrowed, and
// the caller keeps it alive as long as any matrix uses it. Header only and never exported: the game
// program has a matrix class of the same name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

// Releases an owned element array.
struct CArrayDeleter {
    void operator()(double* elements) const { delete[] elements; }
};

// Leaves a borrowed buffer alone.
struct null_deleter {
    void operator()(double*) const {}
};

class CMatrix {
public:
    CMatrix() = default;
    // Allocates rows x columns doubles, not cleared, or borrows the buffer when one is given.
    CMatrix(int32_t rows, int32_t columns, double* buffer = nullptr) { Setup(rows, columns, buffer); }
    CMatrix(const CMatrix&) = default;
    CMatrix& operator=(const CMatrix&) = default;

    // Same as the constructor on an existing matrix; out of memory throws and leaves it as it was.
    void Setup(int32_t rows, int32_t columns, double* buffer = nullptr)
    {
        std::shared_ptr<double> elements;
        if (buffer != nullptr) {
            elements = std::shared_ptr<double>(buffer, null_deleter());
        } else {
            const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(columns);
            // Should the control block fail to allocate, shared_ptr hands the array to the deleter first.
            elements = std::shared_ptr<double>(new double[count], CArrayDeleter());
        }
        m_elements = std::move(elements);
        m_rows = rows;
        m_columns = columns;
        m_rowStride = columns;
        m_columnStride = 1;
    }

    int32_t Rows() const { return m_rows; }
    int32_t Columns() const { return m_columns; }
    int32_t RowStride() const { return m_rowStride; }
    int32_t ColumnStride() const { return m_columnStride; }

    double* Data() { return m_elements.get(); }
    const double* Data() const { return m_elements.get(); }
    double* Row(int32_t row) { return m_elements.get() + Offset(row, 0); }
    const double* Row(int32_t row) const { return m_elements.get() + Offset(row, 0); }
    double& operator()(int32_t row, int32_t column) { return m_elements.get()[Offset(row, column)]; }
    double operator()(int32_t row, int32_t column) const { return m_elements.get()[Offset(row, column)]; }

private:
    size_t Offset(int32_t row, int32_t column) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(m_rowStride) +
               static_cast<size_t>(column) * static_cast<size_t>(m_columnStride);
    }

    int32_t m_rows = 0;
    int32_t m_columns = 0;
    std::shared_ptr<double> m_elements;
    int32_t m_rowStride = 0;
    int32_t m_columnStride = 1;
};
