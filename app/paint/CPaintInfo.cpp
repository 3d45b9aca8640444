/*
 * Copies a paint context while replacing its drawing context and owner, so the matrix, rectangles
 * and mode still describe the same picture.
 */
#include "app/paint/CPaintInfo.h"

namespace slx {

CPaintInfo::CPaintInfo(wxDC* targetDc, const CPaintInfo& from, void* newOwner)
    : dc(targetDc),
      matrix(from.matrix),
      deviceRect(from.deviceRect),
      drawingArea(from.drawingArea),
      paintedBounds(from.paintedBounds),
      printing(from.printing),
      paintMode(from.paintMode),
      owner(newOwner)
{}

} // namespace slx
