// The paint context of every paint and hit-test call of the graphic model.
#pragma once

#include "app/document/CMatrix.h"
#include "app/document/CRect.h"

#include <cstdint>

class wxDC;

namespace slx {

/// Paint modes: the kind of window an element paints for.
enum PaintMode : std::int32_t {
    PaintModeView = 0,
    PaintModeEditor = 1,
    PaintModeEditorAlternate = 2,
    PaintModePrintPreview = 3,
    PaintModePrintedPage = 4,
    PaintModeTableControl = 5,
};

/// A plain record copied by value; it owns neither `dc` nor `owner`. Fields the painting
/// window does not set stay zero, false or null.
class CPaintInfo
{
public:
    CPaintInfo() = default;
    CPaintInfo(const CPaintInfo& other) = default;
    CPaintInfo& operator=(const CPaintInfo& other) = default;
    /// The same picture painted into another context on behalf of another owner.
    CPaintInfo(wxDC* targetDc, const CPaintInfo& from, void* newOwner);

    wxDC* dc = nullptr;
    /// World (millimetres) to device pixels; its inverse maps mouse points back.
    ttm::CMatrix matrix;
    ttm::CRect deviceRect;
    ttm::CRect drawingArea;
    ttm::CRect paintedBounds;
    /// Set only for the printed page.
    bool printing = false;
    std::int32_t paintMode = PaintModeView;
    void* owner = nullptr;
};

} // namespace slx
