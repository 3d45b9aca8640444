// Resource handler of the editor class "CEditor".
#pragma once

#include "app/editor/view/TCanvasXmlHandler.h"
#include "app/editor/CEditor.h"

namespace slx {

class CEditorXmlHandler : public TCanvasXmlHandler<CEditor>
{
public:
    CEditorXmlHandler() : TCanvasXmlHandler<CEditor>("CEditor") {}

protected:
    void InitWindow(CEditor& editor) override { editor.Init(); }
};

} // namespace slx
