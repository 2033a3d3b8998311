// dxflib_parse FILE
//   The reference for the whole-process figures: Debian's dxflib parses the
//   file and counts its entities, drawing nothing. Prints the count.
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cstdio>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dxflib_parse FILE\n");
    return 2;
  }
  EntityCounter counter;
  DL_Dxf dxf;
  if (!dxf.in(argv[1], &counter)) {
    std::fprintf(stderr, "dxflib_parse: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%ld entities\n", counter.Count);
  return 0;
}
