// Resource handler of the print page's canvas class "CPrintPreview".
#pragma once

#include "app/editor/view/TCanvasXmlHandler.h"
#include "app/printing/CPrintPreview.h"

namespace slx {

class CPrintPreviewXmlHandler : public TCanvasXmlHandler<CPrintPreview>
{
public:
    CPrintPreviewXmlHandler() : TCanvasXmlHandler<CPrintPreview>("CPrintPreview") {}

protected:
    void InitWindow(CPrintPreview& preview) override { preview.Init(); }
};

} // namespace slx
