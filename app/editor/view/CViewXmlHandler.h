// Resource handler of the canvas view class "CView".
#pragma once

#include "app/editor/view/TCanvasXmlHandler.h"
#include "app/editor/view/CView.h"

namespace slx {

class CViewXmlHandler : public TCanvasXmlHandler<CView>
{
public:
    CViewXmlHandler() : TCanvasXmlHandler<CView>("CView") {}
};

} // namespace slx
