// Positions of operation elements in their document, saved and restored.
#pragma once

#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicElement.h"

#include "framework/core/P.h"

#include <vector>

namespace slx {

/// Each element's position in the container, -1 for one that is not in it.
std::vector<int> SaveIndices(const CGraphicContainer& container,
                             const std::vector<tovu::P<CGraphicElement>>& elements);

/// Puts elements that are out of the container back at their saved positions: appended and
/// moved there in ascending order of position, so that every earlier position is already
/// filled. Elements saved at -1 stay out.
void RestoreIndices(CGraphicContainer& container,
                    const std::vector<tovu::P<CGraphicElement>>& elements,
                    const std::vector<int>& savedIndices);

} // namespace slx
