// The shapes: point rules, hit tests, copies, the pen given to a whole container, and their
// stored form, which is the element part only.
#include "app/document/CGraphicArrow.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/CGraphicCircle.h"
#include "app/document/CGraphicDimension.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicLine.h"
#include "app/document/CGraphicPaper.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"

#include "tests/app/document/TestElements.h"

#include "app/paint/CPaintInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace slx {
namespace {

using testing_support::XmlText;

// The comparison allows for the last few bits of a double. Both checks are non-fatal, so a wrong x
// doesn't hide a wrong y, and failures are reported at these lines; the caller's trace tells which
// case was running.
void expectShapePoint(const ttm::CPoint& p, double x, double y)
{
    EXPECT_DOUBLE_EQ(x, p.x);
    EXPECT_DOUBLE_EQ(y, p.y);
}

// Any type other than Line and Arrow gives a dimension, so a new point shape needs its own branch
// here. The caller's check of GetType would catch a type that falls through.
tovu::P<CGraphicPointShape> pointShape(int type)
{
    if (type == GraphicType::Line)
        return CGraphicLine::Create();
    if (type == GraphicType::Arrow)
        return CGraphicArrow::Create();
    return CGraphicDimension::Create();
}

// The centre is the mean of the two points and the size is second minus first, sign included, so a
// shape drawn backwards has a negative size.
TEST(ShapesTest, PointsSetCentreAndSignedSize)
{
    struct Case
    {
        int type;
        double x1, y1, x2, y2;
        double cx, cy, width, height;
    };
    // From (10,10) to (0,0) a line has the size 0 - 10 = -10 both ways. A dimension has one more
    // in each direction: -10 + 1 = -9, and from (2,4) to (12,4) it is 10 + 1 = 11 wide and 0 + 1 =
    // 1 high.
    const Case cases[] = {
        {GraphicType::Line, 10, 10, 0, 0, 5, 5, -10, -10},
        {GraphicType::Arrow, 10, 10, 0, 0, 5, 5, -10, -10},
        {GraphicType::Dimension, 10, 10, 0, 0, 5, 5, -9, -9},
        {GraphicType::Line, 2, 4, 12, 5, 7, 4.5, 10, 1},
        {GraphicType::Dimension, 2, 4, 12, 4, 7, 4, 11, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.x1 << "," << c.y1);
        tovu::P<CGraphicPointShape> shape = pointShape(c.type);
        EXPECT_EQ(c.type, shape->GetType());
        shape->SetPoints(c.x1, c.y1, c.x2, c.y2);
        expectShapePoint(shape->GetCenter(), c.cx, c.cy);
        expectShapePoint(shape->GetSize(), c.width, c.height);
        // The points must come back in the order given, also where the size is negative or has the
        // dimension's extra 1.
        expectShapePoint(shape->GetFirstPoint(), c.x1, c.y1);
        expectShapePoint(shape->GetSecondPoint(), c.x2, c.y2);
    }
}

TEST(ShapesTest, TransformMapsEndPointsWithoutSwappingThem)
{
    // The matrix is given row by row and maps x to 100 - x and y to 2y, so (10,1) goes to (90,2)
    // and (30,6) to (70,12).
    const ttm::CMatrix mirror(-1, 0, 100, 0, 2, 0, 0, 0, 1);
    for (int type : {GraphicType::Line, GraphicType::Arrow, GraphicType::Dimension}) {
        SCOPED_TRACE(type);
        tovu::P<CGraphicPointShape> shape = pointShape(type);
        shape->SetPoints(10, 1, 30, 6);
        // The expected points are those of the matrix alone: the rotation doesn't enter into them,
        // and it must still be 90 after the mirroring.
        shape->SetRotation(90);
        shape->Transform(mirror);
        expectShapePoint(shape->GetFirstPoint(), 90, 2);
        expectShapePoint(shape->GetSecondPoint(), 70, 12);
        // The mapped points give 70 - 90 = -20 and 12 - 2 = 10. A dimension's extra 1 is added
        // after the mapping and isn't scaled or mirrored, which makes -19 and 11.
        const double allowance = type == GraphicType::Dimension ? 1 : 0;
        expectShapePoint(shape->GetSize(), -20 + allowance, 10 + allowance);
        EXPECT_DOUBLE_EQ(90, shape->GetRotation());
    }
}

TEST(ShapesTest, ConstructorsPlaceTheShapes)
{
    tovu::P<CGraphicRectangle> rectangle =
        CGraphicRectangle::Create(*wxRED_PEN, *wxGREEN_BRUSH, 10, 20, 30, 40);
    // A rectangle is created from its top left corner and size, so the centre is 10 + 30 / 2 = 25
    // and 20 + 40 / 2 = 40.
    expectShapePoint(rectangle->GetCenter(), 25, 40);
    expectShapePoint(rectangle->GetSize(), 30, 40);
    EXPECT_EQ(*wxRED, rectangle->GetPen().GetColour());
    EXPECT_EQ(*wxGREEN, rectangle->GetBrush().GetColour());

    tovu::P<CGraphicCircle> circle =
        CGraphicCircle::Create(*wxRED_PEN, *wxGREEN_BRUSH, 5, 6, 8, 0.3);
    // A circle is created from its centre and diameter instead; the 8 becomes both width and
    // height, and the last argument is the line width.
    expectShapePoint(circle->GetCenter(), 5, 6);
    expectShapePoint(circle->GetSize(), 8, 8);
    EXPECT_DOUBLE_EQ(0.3, circle->GetLineWidth());

    tovu::P<CGraphicLine> line = CGraphicLine::Create(*wxRED_PEN, 0, 0, 4, 2, 0.5);
    expectShapePoint(line->GetSize(), 4, 2);
    EXPECT_DOUBLE_EQ(0.5, line->GetLineWidth());
    EXPECT_EQ(*wxRED, line->GetPen().GetColour());

    tovu::P<CGraphicArrow> arrow = CGraphicArrow::Create(*wxRED_PEN, *wxGREEN_BRUSH, 0, 0, 4, 2);
    expectShapePoint(arrow->GetSecondPoint(), 4, 2);
    EXPECT_EQ(*wxGREEN, arrow->GetBrush().GetColour());

    // Defaults: black pen, black solid brush, no line width.
    tovu::P<CGraphicCircle> plain = CGraphicCircle::Create();
    EXPECT_EQ(*wxBLACK, plain->GetPen().GetColour());
    EXPECT_EQ(1, plain->GetPen().GetWidth());
    EXPECT_EQ(*wxBLACK, plain->GetBrush().GetColour());
    EXPECT_EQ(wxBRUSHSTYLE_SOLID, plain->GetBrush().GetStyle());
    EXPECT_DOUBLE_EQ(0, plain->GetLineWidth());
}

TEST(ShapesTest, HitTests)
{
    tovu::P<CGraphicCircle> circle =
        CGraphicCircle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 20, 20, 10);
    tovu::P<CGraphicCircle> tiny = CGraphicCircle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 0, 0, 2);
    tovu::P<CGraphicCircle> flat = CGraphicCircle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 20, 20, 10);
    // The height shrinks to 2 while the width stays 10. The point (20,23) lies 3 below the centre,
    // outside the flattened box but inside the radius of 5, and must still hit.
    flat->SetSize(10, 2);
    tovu::P<CGraphicRectangle> rectangle =
        CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 0, 0, 10, 5);
    tovu::P<CGraphicLine> backwards = CGraphicLine::Create(*wxBLACK_PEN, 10, 10, 0, 0);
    tovu::P<CGraphicArrow> arrow = CGraphicArrow::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 0, 0, 10, 4);
    tovu::P<CGraphicDimension> dimension = CGraphicDimension::Create();
    dimension->SetPoints(0, 0, 10, 0);

    struct Case
    {
        const char* what;
        // The pointers are borrowed; the handles above keep the shapes alive until the test ends.
        CGraphicElement* shape;
        int x, y;
        bool hit;
    };
    // At radius 5 a distance of 4 hits, while a distance of 5 misses, both straight at (25,20) and
    // diagonally at (24,23), where the offsets are 4 and 3. Boxes include their left and top edges
    // and exclude the right and bottom ones, whichever way a line was drawn. The dimension from
    // (0,0) to (10,0) is 11 x 1, which is why x = 10 still hits and y = 1 doesn't.
    const Case cases[] = {
        {"circle centre", circle.get(), 20, 20, true},
        {"circle inside", circle.get(), 24, 20, true},
        {"circle on the radius", circle.get(), 25, 20, false},
        {"circle diagonal", circle.get(), 24, 23, false},
        {"centre of a circle of width 2", tiny.get(), 0, 0, false},
        {"the width sets the radius", flat.get(), 20, 23, true},
        {"rectangle corner", rectangle.get(), 0, 0, true},
        {"rectangle inside", rectangle.get(), 9, 4, true},
        {"rectangle right edge", rectangle.get(), 10, 0, false},
        {"rectangle left of it", rectangle.get(), -1, 0, false},
        {"backwards line", backwards.get(), 5, 5, true},
        {"backwards line end", backwards.get(), 10, 10, false},
        {"arrow box", arrow.get(), 9, 3, true},
        {"below the arrow", arrow.get(), 9, 4, false},
        {"dimension start", dimension.get(), 0, 0, true},
        {"dimension end", dimension.get(), 10, 0, true},
        {"below the dimension", dimension.get(), 5, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.hit, c.shape->HitTest(c.x, c.y));
    }
}

TEST(ShapesTest, ViewsNeverPickAShape)
{
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    const tovu::P<CGraphicElement> shapes[] = {
        CGraphicPaper::Create(),
        CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 0, 0, 10, 10),
        CGraphicLine::Create(*wxBLACK_PEN, 0, 0, 10, 10),
        CGraphicCircle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 5, 5, 10),
        CGraphicArrow::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 0, 0, 10, 10),
        CGraphicDimension::Create(),
    };
    for (const tovu::P<CGraphicElement>& shape : shapes) {
        // Each shape gets the same 10 x 10 box around (5,5), whatever its constructor set, so the
        // point tested below is the centre of all of them.
        shape->SetSize(10, 10);
        shape->SetCenter(5, 5);
        EXPECT_EQ(0, shape->GetEditFlags()) << shape->GetType();
        document->AddElement(shape);
    }
    CPaintInfo info;
    EXPECT_EQ(nullptr, document->HitTest(5, 5, info, 0x11).get());
    // Making one shape hit-testable shows that the miss above came from the flags and not from the
    // place. The shapes added after the rectangle cover the same point and must be passed over.
    // The flag is set after adding, so this also relies on the document holding the same object
    // rather than a copy.
    shapes[1]->SetEditFlags(CGraphicBase::kHitTestable);
    EXPECT_EQ(shapes[1].get(), document->HitTest(5, 5, info, 0x11).get());
}

TEST(ShapesTest, CopiesTakeTheirOwnClassesFields)
{
    tovu::P<CGraphicRectangle> rectangle =
        CGraphicRectangle::Create(*wxRED_PEN, *wxGREEN_BRUSH, 0, 0, 4, 4);
    tovu::P<CGraphicLine> line = CGraphicLine::Create(*wxRED_PEN, 1, 2, 3, 5, 0.4);
    tovu::P<CGraphicCircle> circle =
        CGraphicCircle::Create(*wxRED_PEN, *wxGREEN_BRUSH, 5, 6, 8, 0.3);
    tovu::P<CGraphicArrow> arrow = CGraphicArrow::Create(*wxRED_PEN, *wxGREEN_BRUSH, 1, 2, 3, 5);

    tovu::P<CGraphicRectangle> rectangleCopy = CGraphicRectangle::Create();
    rectangleCopy->Assign(*rectangle);
    EXPECT_EQ(*wxRED, rectangleCopy->GetPen().GetColour());
    EXPECT_EQ(*wxGREEN, rectangleCopy->GetBrush().GetColour());
    // The rectangle spans 0 to 4 both ways, so its centre is (2,2); the copy started without these
    // values.
    expectShapePoint(rectangleCopy->GetCenter(), 2, 2);

    tovu::P<CGraphicLine> lineCopy = CGraphicLine::Create();
    lineCopy->Assign(*line);
    expectShapePoint(lineCopy->GetFirstPoint(), 1, 2);
    expectShapePoint(lineCopy->GetSecondPoint(), 3, 5);
    EXPECT_DOUBLE_EQ(0.4, lineCopy->GetLineWidth());
    EXPECT_EQ(*wxRED, lineCopy->GetPen().GetColour());

    tovu::P<CGraphicCircle> circleCopy = CGraphicCircle::Create();
    circleCopy->Assign(*circle);
    EXPECT_EQ(*wxGREEN, circleCopy->GetBrush().GetColour());
    EXPECT_DOUBLE_EQ(0.3, circleCopy->GetLineWidth());

    // An arrow copies the element part only: the geometry, not the points or colours.
    tovu::P<CGraphicArrow> arrowCopy = CGraphicArrow::Create();
    arrowCopy->Assign(*arrow);
    // The centre is (1 + 3) / 2 = 2 and (2 + 5) / 2 = 3.5 while the second point stays at the
    // origin, so after Assign an arrow's centre and end points need not agree.
    expectShapePoint(arrowCopy->GetCenter(), 2, 3.5);
    expectShapePoint(arrowCopy->GetSecondPoint(), 0, 0);
    EXPECT_EQ(*wxBLACK, arrowCopy->GetBrush().GetColour());

    // A line assigned from a rectangle takes its geometry and keeps its own fields.
    tovu::P<CGraphicLine> fromRectangle = CGraphicLine::Create(*wxBLUE_PEN, 0, 0, 1, 1, 0.2);
    fromRectangle->Assign(*rectangle);
    expectShapePoint(fromRectangle->GetSize(), 4, 4);
    EXPECT_EQ(*wxBLUE, fromRectangle->GetPen().GetColour());
    EXPECT_DOUBLE_EQ(0.2, fromRectangle->GetLineWidth());
}

TEST(ShapesTest, ShapePenGoesToLinesCirclesRectanglesAndDimensions)
{
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    const tovu::P<CGraphicShape> takers[] = {
        CGraphicLine::Create(),
        CGraphicCircle::Create(),
        CGraphicRectangle::Create(),
        CGraphicDimension::Create(),
    };
    tovu::P<CGraphicArrow> arrow = CGraphicArrow::Create();
    tovu::P<CGraphicPaper> paper = CGraphicPaper::Create();
    for (const tovu::P<CGraphicShape>& shape : takers)
        document->AddElement(shape);
    document->AddElement(arrow);
    document->AddElement(paper);
    // This element is made with the line's type number. Nothing is asserted about it, but
    // SetShapePen has to get past it.
    document->AddElement(testing_support::TestElement::create(GraphicType::Line));

    // The pen differs from the default black pen in colour, width and style, so a pen that was
    // only partly taken over would show.
    const wxPen dashed(*wxRED, 3, wxPENSTYLE_SHORT_DASH);
    document->SetShapePen(dashed);
    for (const tovu::P<CGraphicShape>& shape : takers) {
        SCOPED_TRACE(shape->GetType());
        EXPECT_EQ(dashed, shape->GetPen());
    }
    // Arrow and paper have a pen too, but it must stay the default one.
    EXPECT_EQ(*wxBLACK_PEN, arrow->GetPen());
    EXPECT_EQ(*wxBLACK_PEN, paper->GetPen());
}

TEST(ShapesTest, StoredFormIsTheElementPartUnderTheShapesName)
{
    RegisterGraphicElements();
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    document->AddElement(CGraphicPaper::Create());
    document->AddElement(CGraphicLine::Create(*wxRED_PEN, 0, 0, 10, 4, 0.5));
    document->AddElement(CGraphicCircle::Create(*wxRED_PEN, *wxRED_BRUSH, 5, 5, 4));
    document->AddElement(CGraphicRectangle::Create(*wxRED_PEN, *wxRED_BRUSH, 0, 0, 3, 3));
    document->AddElement(CGraphicArrow::Create(*wxRED_PEN, *wxRED_BRUSH, 0, 0, 10, 4));
    tovu::P<CGraphicDimension> dimension = CGraphicDimension::Create();
    dimension->SetPoints(0, 0, 10, 0);
    document->AddElement(dimension);

    CXmlDocument nodeXml;
    CXmlNode* node = nodeXml.SetRoot("graphic-document");
    document->WriteXml(node, nullptr);
    std::vector<std::string> names;
    // Siblings are visited in document order, so the names also check that the elements are
    // written in the order they were added, after the bounding box.
    for (CXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext())
        names.push_back(child->GetName().utf8_string());
    const std::vector<std::string> expected = {"bounding-box", "paper", "line",     "circle",
                                               "rectangle",    "arrow", "dimension"};
    EXPECT_EQ(expected, names);
    const std::string written = XmlText(node);
    // This searches the whole text, so any element or attribute name that merely contains "pen"
    // would fail it as well.
    EXPECT_EQ(std::string::npos, written.find("pen")) << written;

    tovu::P<CGraphicDocument> read = CGraphicDocument::Create();
    read->ReadXml(node, nullptr);
    // The bounding box is not an element, so the seven nodes give six. The check is fatal because
    // the loop and the access to index 1 below depend on the count.
    ASSERT_EQ(6, read->GetCount());
    for (int i = 0; i < read->GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(document->GetElement(i)->GetType(), read->GetElement(i)->GetType());
        // The right type number is not enough: the elements read back must also be objects of a
        // shape class.
        EXPECT_NE(nullptr, dynamic_cast<CGraphicShape*>(read->GetElement(i).get()));
        expectShapePoint(read->GetElement(i)->GetCenter(), document->GetElement(i)->GetCenter().x,
                         document->GetElement(i)->GetCenter().y);
    }
    // The end points are not stored: a line read back has both at the origin.
    auto* line = dynamic_cast<CGraphicLine*>(read->GetElement(1).get());
    // Index 0 is the paper and index 1 the line. The check is fatal since the pointer is used
    // next.
    ASSERT_NE(nullptr, line);
    expectShapePoint(line->GetSecondPoint(), 0, 0);
    CXmlDocument againXml;
    CXmlNode* again = againXml.SetRoot("graphic-document");
    read->WriteXml(again, nullptr);
    // The second writing matches the first although the end points were lost in between, because
    // they were never part of the stored form.
    EXPECT_EQ(written, XmlText(again));
}

} // namespace
} // namespace slx
