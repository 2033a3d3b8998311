// Spline curves of the full reading: NURBS from degree, knots, control
// points and weights, or a smooth run through fit points when a spline has
// no control points; drawn as short line pieces.
#pragma once

#include <vector>

#include "dxf/full/geometry.h"
#include "dxf/full/pen.h"

struct SplineData {
  int Degree = 3;
  bool Closed = false;
  std::vector<double> Knots, Weights;
  std::vector<Vec3> Controls, Fits;

  void Clear();
  void AddKnot(double k);
  void AddWeight(double w);
  // Code 10/20/30 (control) or 11/21/31 (fit): a new point at x, its y and z after it.
  void AddControl(int code, double value);
  void AddFit(int code, double value);
  // False when there is nothing to draw.
  bool Draw(Pen& pen, const Transform& toWorld);
};
