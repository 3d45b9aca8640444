// The canvas controls a view lays over its document and hit-tests before it.
#pragma once

#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicControl.h"

#include "framework/core/P.h"

namespace slx {

class CGraphicControls : public CGraphicContainer
{
public:
    static tovu::P<CGraphicControls> Create();

    /// Adds every control, in order, to `target`.
    void AddControlsTo(CGraphicContainer& target) const;
    /// Throws tovu::CCastError when the object there is no control and
    /// tovu::CInvalidArgError for an index outside the list.
    tovu::P<CGraphicControl> GetControl(int index) const;
    /// The topmost control whose edit flags share a bit with `mask` and which is hit at the
    /// device point (x, y); null when none. Objects that are no controls are passed over.
    tovu::P<CGraphicControl> HitTest(int x, int y, CPaintInfo& info, int mask) const;

protected:
    CGraphicControls() = default;
    ~CGraphicControls() override = default;
};

} // namespace slx
