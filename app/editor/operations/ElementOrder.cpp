/*
 * Records where elements stand in a container and later puts them back there. The two lists are
 * matched by position, so they must be passed in the same order both times.
 */
#include "app/editor/operations/ElementOrder.h"

#include <algorithm>
#include <utility>

namespace slx {

std::vector<int> SaveIndices(const CGraphicContainer& container,
                             const std::vector<tovu::P<CGraphicElement>>& elements)
{
    std::vector<int> indices;
    indices.reserve(elements.size());
    for (const auto& element : elements)
        indices.push_back(container.IndexOf(element.get()));
    return indices;
}

void RestoreIndices(CGraphicContainer& container,
                    const std::vector<tovu::P<CGraphicElement>>& elements,
                    const std::vector<int>& savedIndices)
{
    // Holds plain pointers; the caller's element list keeps the elements alive meanwhile.
    std::vector<std::pair<int, CGraphicElement*>> order;
    for (size_t i = 0; i < elements.size() && i < savedIndices.size(); ++i) {
        if (savedIndices[i] >= 0)
            order.emplace_back(savedIndices[i], elements[i].get());
    }
    // With saved positions 3 and 1, the element for 1 goes in first, so that 3 counts it again.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, element] : order) {
        container.AddElement(tovu::P<CGraphicBase>(element));
        container.MoveElement(element, index);
    }
}

} // namespace slx
