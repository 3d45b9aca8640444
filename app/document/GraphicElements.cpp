/*
 * Connects type codes to the classes that implement them. One template supplies a creating
 * function per class, and the registration hands each to the element factory under its code, so
 * code that reads a design needs only the code to make an element.
 */
#include "app/document/GraphicElements.h"

#include "app/document/CGraphicArrow.h"
#include "app/document/CGraphicCircle.h"
#include "app/document/CGraphicDimension.h"
#include "app/document/CGraphicElement.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicLine.h"
#include "app/document/CGraphicPaper.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/GraphicType.h"

namespace slx {
namespace {

/// The factory of an element class with a default Create.
template <class T>
tovu::P<CGraphicElement> createDefault()
{
    // The return converts the class's own pointer to the base one, which gives the functions of
    // all classes the same signature.
    return T::Create();
}

} // namespace

// Base and Handle get no factory, since neither is an element of a design. A new element class
// needs a line here besides its code and its row in the type name table.
void RegisterGraphicElements()
{
    // One line per element class, in type-code order.
    SetGraphicElementFactory(GraphicType::Paper, createDefault<CGraphicPaper>);
    SetGraphicElementFactory(GraphicType::Image, createDefault<CGraphicImage>);
    SetGraphicElementFactory(GraphicType::Text, createDefault<CGraphicText>);
    SetGraphicElementFactory(GraphicType::TextCircle, createDefault<CGraphicTextCircle>);
    SetGraphicElementFactory(GraphicType::Table, createDefault<CGraphicTable>);
    SetGraphicElementFactory(GraphicType::TableContent, createDefault<CGraphicTableContent>);
    SetGraphicElementFactory(GraphicType::Line, createDefault<CGraphicLine>);
    SetGraphicElementFactory(GraphicType::Circle, createDefault<CGraphicCircle>);
    SetGraphicElementFactory(GraphicType::Rectangle, createDefault<CGraphicRectangle>);
    SetGraphicElementFactory(GraphicType::Arrow, createDefault<CGraphicArrow>);
    SetGraphicElementFactory(GraphicType::Dimension, createDefault<CGraphicDimension>);
}

} // namespace slx
