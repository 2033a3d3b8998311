// Counts the entities dxflib reports, drawing nothing: the reference of the
// DXF benchmarks.
#pragma once

#include <dl_creationadapter.h>

class EntityCounter : public DL_CreationAdapter {
 public:
  long Count = 0;
  void addLine(const DL_LineData&) override { ++Count; }
  void addArc(const DL_ArcData&) override { ++Count; }
  void addCircle(const DL_CircleData&) override { ++Count; }
  void addPoint(const DL_PointData&) override { ++Count; }
  void addText(const DL_TextData&) override { ++Count; }
  void addPolyline(const DL_PolylineData&) override { ++Count; }
  void addVertex(const DL_VertexData&) override { ++Count; }
  void addSolid(const DL_SolidData&) override { ++Count; }
};
