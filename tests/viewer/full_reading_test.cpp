#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/viewer/viewer_screen.h"

// The viewer with the shipped Reading=FULL, through the real program on the
// headless driver: a drawing as programs write it today (LF line ends,
// handles and subclass groups, a block) is drawn in its window exactly as
// dxfshot draws it in the full reading; the strict reading refuses it.
namespace viewer_test {
namespace {

const std::string Quit = "key Alt+D\nkey B\nkey Enter\n";

std::string TodaysDrawing() {
  std::string out = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n"
                    "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\nRAD\n70\n0\n"
                    "10\n0\n20\n0\n0\nCIRCLE\n5\n21\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n0\n20\n0\n40\n5\n"
                    "0\nENDBLK\n5\n22\n100\nAcDbEntity\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  out += "0\nLWPOLYLINE\n5\n30\n100\nAcDbEntity\n8\n0\n62\n3\n100\nAcDbPolyline\n90\n4\n70\n1\n"
         "10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n60\n10\n0\n20\n60\n";
  for (int x : {20, 50, 80})
    out += "0\nINSERT\n5\n4" + std::to_string(x) + "\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbBlockReference\n2\nRAD\n10\n" +
           std::to_string(x) + "\n20\n30\n";
  out += "0\nTEXT\n5\n50\n100\nAcDbEntity\n8\n0\n62\n14\n100\nAcDbText\n10\n10\n20\n45\n30\n0\n40\n6\n1\nGr\xF6\xDF" "e\n"
         "0\nENDSEC\n0\nEOF\n";
  return out;
}

TEST(FullReadingViewer, ATodaysDrawingIsDrawnInItsWindow) {
  for (const char* reading : {"FULL", "STRICT"}) {
    SCOPED_TRACE(reading);
    const ViewerDir viewer;
    std::ifstream in(viewer.Path("ORBANEX.INI"), std::ios::binary);
    std::ostringstream ini;
    ini << in.rdbuf();
    in.close();
    std::ofstream(viewer.Path("ORBANEX.INI"), std::ios::binary | std::ios::trunc)
        << WithLine(ini.str(), "Reading", std::string("Reading=") + reading);
    std::ofstream(viewer.Path("DXF/HEUTE.DXF"), std::ios::binary) << TodaysDrawing();
    const ProgramResult run = viewer.Run(TypeInLoadDialog("HEUTE.DXF") + "key Enter\nwait 1\nmove 600 400\nshot @DIR@/today.png\n" +
                                         (std::string(reading) == "STRICT" ? "key Enter\n" : "") + Quit);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    const Picture shot = viewer.Shot("today");
    const Area client = Outer[0].Inside();
    // dxfshot's picture of the same file at the client area's size, in the full reading.
    const std::string png = viewer.Path("reference.png");
    const std::string command = std::string(PROGRAM_DIR "/dxfshot --reading=FULL ") + viewer.Path("DXF/HEUTE.DXF") + " " +
                                png + " " + std::to_string(client.Width()) + " " + std::to_string(client.Height()) +
                                " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Picture reference;
    ASSERT_TRUE(ReadPng(png, reference));
    if (std::string(reading) == "FULL") {
      EXPECT_EQ(DifferentPixels(shot, client, reference), 0);
      EXPECT_GT(PixelsNotOf(shot, client, 0), 200);  // frame, circles and text in ink
    } else {
      EXPECT_NE(DifferentPixels(shot, client, reference), 0);  // the message box stands instead
    }
  }
}

}  // namespace
}  // namespace viewer_test
