// Square matrices up to 25 x 25: clear, scale, multiply and the Crout inversion.
// The inversion does not pivot; its callers pass symmetric positive definite matrices.
#include "transient/square_matrix.h"

#include <algorithm>

namespace {

// Clears, scales, multiplies and inverts the leading block of fixed-size matrices. Every routine
// first limits the size here, so loops stay inside the arrays and size 0 does nothing. Products
// and inverses are built in local matrices and copied out last, which lets the output be an input
// too.
int ClampSize(int size) {
    return std::clamp(size, 0, MaxMatrixSize);
}

} // namespace

void ClearMatrix(SquareMatrix& m, int size) {
    const int n = ClampSize(size);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            m.a[i][j] = 0.0;
        }
    }
}

void ScaleMatrix(SquareMatrix& m, int size, Real factor) {
    const int n = ClampSize(size);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            m.a[i][j] *= factor;
        }
    }
}

void MultiplyMatrices(const SquareMatrix& left, const SquareMatrix& right, SquareMatrix& product,
                      int size) {
    const int n = ClampSize(size);
    SquareMatrix result{};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            Real sum = 0.0;
            for (int k = 0; k < n; ++k) {
                sum += left.a[i][k] * right.a[k][j];
            }
            result.a[i][j] = sum;
        }
    }
    // Only the n x n block is copied; elements of product outside it keep their values.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            product.a[i][j] = result.a[i][j];
        }
    }
}

void InvertMatrix(const SquareMatrix& m, SquareMatrix& inverse, int size) {
    const int n = ClampSize(size);
    SquareMatrix lower{};
    SquareMatrix upper{};
    // Crout: column j of the lower triangle, then row j of the unit upper triangle.
    for (int j = 0; j < n; ++j) {
        // Column j of lower comes first because its diagonal element divides row j of upper below.
        // For rows (4, 2) and (2, 3): lower gets 4 and 2, upper 2 / 4 = 0.5, then the last pivot
        // is 3 - 2 * 0.5 = 2.
        for (int i = j; i < n; ++i) {
            Real sum = m.a[i][j];
            for (int k = 0; k < j; ++k) {
                sum -= lower.a[i][k] * upper.a[k][j];
            }
            lower.a[i][j] = sum;
        }
        upper.a[j][j] = 1.0;
        for (int i = j + 1; i < n; ++i) {
            Real sum = m.a[j][i];
            for (int k = 0; k < j; ++k) {
                sum -= lower.a[j][k] * upper.a[k][i];
            }
            // A zero pivot is not caught: the division yields infinities or NaNs that spread into
            // the inverse.
            upper.a[j][i] = sum / lower.a[j][j];
        }
    }
    SquareMatrix result{};
    for (int column = 0; column < n; ++column) {
        Real y[MaxMatrixSize] = {};
        for (int i = 0; i < n; ++i) {
            Real sum = i == column ? 1.0 : 0.0;
            for (int k = 0; k < i; ++k) {
                sum -= lower.a[i][k] * y[k];
            }
            y[i] = sum / lower.a[i][i];
        }
        // Runs upwards because each row needs the results below it; no division, as upper has a
        // unit diagonal. In the example column 0 has y = (0.25, -0.25), giving -0.25, then 0.25 +
        // 0.5 * 0.25 = 0.375.
        for (int i = n - 1; i >= 0; --i) {
            Real sum = y[i];
            for (int k = i + 1; k < n; ++k) {
                sum -= upper.a[i][k] * result.a[k][column];
            }
            result.a[i][column] = sum;
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            inverse.a[i][j] = result.a[i][j];
        }
    }
}
