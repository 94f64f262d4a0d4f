// Square matrices of up to 25 x 25 Reals, stored row by row: clearing, scaling, products and
// the inverse by a Crout decomposition without pivoting (for symmetric positive definite
// matrices such as an inductance matrix). Pure arithmetic; no state.
#pragma once

#include "platform/types.h"

inline constexpr int MaxMatrixSize = 25;

struct SquareMatrix {
    Real a[MaxMatrixSize][MaxMatrixSize] = {};
};

// Every routine works on the leading size x size block; a size outside 0..25 is taken as the
// nearest of those limits.
void ClearMatrix(SquareMatrix& m, int size);
// m := factor * m.
void ScaleMatrix(SquareMatrix& m, int size, Real factor);
// product := left * right (product may be either operand).
void MultiplyMatrices(const SquareMatrix& left, const SquareMatrix& right, SquareMatrix& product,
                      int size);
// inverse := m^-1 (inverse may be m). m = Lo * Up with Lo lower triangular (its diagonal
// included) and Up unit upper triangular; then Lo * Up * column = unit column, solved forwards
// and backwards once for every column of the identity.
void InvertMatrix(const SquareMatrix& m, SquareMatrix& inverse, int size);
