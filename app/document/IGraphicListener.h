// Observer of graphic objects, told after each change of their geometry.
#pragma once

#include "framework/core/IBase.h"

namespace slx {

class CGraphicBase;

/// Graphic objects hold their listeners without a reference: a listener removes itself
/// (CGraphicBase::RemoveListener) before it goes.
class IGraphicListener : public virtual tovu::IBase
{
public:
    virtual void OnGraphicChanged(CGraphicBase* graphic) = 0;
};

} // namespace slx
