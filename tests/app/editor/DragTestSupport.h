// Helpers of the drag tests: modifier keys without a keyboard, documents of plain test
// elements, and geometry as text.
#pragma once

#include "app/editor/drag/CDragInfos.h"
#include "app/editor/drag/IDragKeyState.h"

#include "tests/app/document/TestElements.h"

#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CRect.h"
#include "app/document/GraphicType.h"

#include "framework/core/P.h"

#include <wx/string.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace slx::testing_support {

/// Modifier keys as a string of the letters C (Ctrl), S (Shift) and A (Alt).
class FakeKeys : public IDragKeyState
{
public:
    explicit FakeKeys(const std::string& held = {}) : held(held) {}
    bool IsKeyDown(wxKeyCode key) const override
    {
        const char letter = key == WXK_CONTROL ? 'C' : key == WXK_SHIFT ? 'S' : 'A';
        return held.find(letter) != std::string::npos;
    }
    std::string held;
};

/// A rectangle element whose SetCenter throws while `failing` is set.
class DragElement : public TestElement
{
public:
    static tovu::P<DragElement> create(double x, double y, double width, double height)
    {
        tovu::P<DragElement> element = tovu::adopt(new DragElement());
        element->SetSize(width, height);
        element->SetTopLeft(x, y);
        return element;
    }
    void SetCenter(double x, double y) override
    {
        if (failing)
            throw std::runtime_error("SetCenter refused");
        TestElement::SetCenter(x, y);
    }
    bool failing = false;

protected:
    DragElement() : TestElement(GraphicType::Rectangle) {}
};

/// Counts the update brackets opened and closed.
class CountingDocument : public CGraphicDocument
{
public:
    static tovu::P<CountingDocument> create() { return tovu::adopt(new CountingDocument()); }
    void BeginUpdate() override
    {
        ++begun;
        CGraphicDocument::BeginUpdate();
    }
    void EndUpdate() override
    {
        ++ended;
        CGraphicDocument::EndUpdate();
    }
    int begun = 0;
    int ended = 0;
};

/// Marks the element selected, as the editor does with every dragged element.
template <class Element>
tovu::P<Element> Selected(tovu::P<Element> element)
{
    element->SetEditFlags(element->GetEditFlags() | CGraphicBase::kSelected);
    return element;
}

/// A document, region controls and the drag infos over them, with keys to hold.
struct DragScene
{
    tovu::P<CountingDocument> document = CountingDocument::create();
    tovu::P<CGraphicControls> regions = CGraphicControls::Create();
    tovu::P<CDragInfos> infos;
    FakeKeys keys;
};

/// "x,y,width,height" with up to three decimals.
inline std::string RectText(const ttm::CRect& rect)
{
    auto number = [](double value) {
        return wxString::FromCDouble(std::round(value * 1000) / 1000).utf8_string();
    };
    return number(rect.x) + "," + number(rect.y) + "," + number(rect.width) + ","
        + number(rect.height);
}

} // namespace slx::testing_support
