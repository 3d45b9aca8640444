/*
 * Holds the element list that derived operations walk in the order of adding, and sums the
 * pictures of a list for their GetPictureChange.
 */
#include "app/editor/operations/COperation.h"

#include <cassert>

namespace slx {

COperation::COperation(const tovu::P<CGraphicDocument>& document, const wxString& name)
    : m_name(name), m_document(document)
{}

COperation::~COperation() = default;

void COperation::AddElement(const tovu::P<CGraphicElement>& element)
{
    m_elements.push_back(element);
}

int COperation::GetElementCount() const
{
    return static_cast<int>(m_elements.size());
}

tovu::P<CGraphicElement> COperation::GetElement(int index) const
{
    // The caller must keep the index in range: the assert is compiled out when NDEBUG is defined.
    assert(index >= 0 && index < GetElementCount());
    return m_elements[static_cast<size_t>(index)];
}

CPictureTally COperation::PicturesOf(const std::vector<tovu::P<CGraphicElement>>& elements)
{
    CPictureTally pictures;
    for (const auto& element : elements)
        element->TallyPictures(pictures);
    return pictures;
}

} // namespace slx
