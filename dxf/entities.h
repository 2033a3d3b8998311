// The ENTITIES section: strict readers for ten keywords and the drawers of
// lines, arcs, points, circles and texts, mapped by the drawing limits and
// coloured by their layer.
#pragma once

#include <cstdint>
#include <string>

// -1: no polyline open; 0: a POLYLINE read, no vertex yet; 1: vertices read.
struct PolylineState {
  std::int16_t PolyState = -1;
  std::string PolyLayer;
  double PrevX = 0;  // the last vertex; also the running corner of SOLID
  double PrevY = 0;
};

extern PolylineState Polyline;

void ResetPolyline();
void ReadEntitiesSection();

// Drawing coordinates; Layer is cut to 15 characters. Angles in degrees,
// counter-clockwise from the positive x axis.
void DrawDxfLine(double x1, double y1, double x2, double y2, const std::string& layer);
void DrawDxfArc(double x, double y, double startAngle, double endAngle, double radius,
                const std::string& layer);
void DrawDxfPoint(double x, double y, const std::string& layer);
void DrawDxfCircle(double x, double y, double radius, const std::string& layer);
void DrawDxfText(double x, double y, double height, const std::string& text, const std::string& layer);
