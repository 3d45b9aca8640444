// Element classes of the model tests: any type code, settable emptiness and transparency.
#pragma once

#include "app/document/CGraphicElement.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/GraphicType.h"

#include "framework/core/P.h"

#include <wx/sstream.h>

#include <string>

namespace slx::testing_support {

class TestElement : public CGraphicElement
{
public:
    static tovu::P<TestElement> create(int type) { return tovu::adopt(new TestElement(type)); }
    static tovu::P<CGraphicElement> createText() { return create(GraphicType::Text); }

    int GetType() const override { return m_type; }
    bool IsEmpty() const override { return empty; }
    bool IsTransparentAt(int, int, CPaintInfo&) const override { return transparent; }
    void setName(const wxString& name) { m_name = name; }

    bool empty = false;
    bool transparent = false;

protected:
    explicit TestElement(int type) : m_type(type) {}

private:
    int m_type;
};

/// A graphic that is no element, as canvas controls are.
class PlainGraphic : public CGraphicBase
{
public:
    static tovu::P<PlainGraphic> create() { return tovu::adopt(new PlainGraphic()); }
};

/// The node as compact XML text without the declaration.
inline std::string XmlText(const CXmlNode* node)
{
    std::string text;
    WriteXmlNode(*node, -1, text);
    return text;
}

} // namespace slx::testing_support
