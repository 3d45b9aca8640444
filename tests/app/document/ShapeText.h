// The shapes and regions of a container as short texts, to compare kinds, places, pens and
// brushes of many elements at once.
#pragma once

#include "app/document/CGraphicCircle.h"
#include "app/document/CGraphicContainer.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicLine.h"
#include "app/document/CGraphicPaper.h"
#include "app/document/CGraphicRectangle.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <string>
#include <vector>

namespace slx::testing_support {

// The format keeps six significant digits and drops trailing zeros: 45.0 becomes "45" and 0.1 +
// 0.2 becomes "0.3". Small rounding noise therefore stays out of the compared texts, but so does a
// real difference beyond the sixth digit.
inline std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/// "x,y,w,h" of the unrotated box.
inline std::string BoxText(const CGraphicBase& object)
{
    const ttm::CPoint topLeft = object.GetTopLeft();
    const ttm::CPoint size = object.GetSize();
    return Number(topLeft.x) + "," + Number(topLeft.y) + "," + Number(size.x) + ","
        + Number(size.y);
}

/// "pen=RRGGBB" (upper-case hex), with ":dot" for a dotted pen, or "pen=none".
inline std::string PenText(const wxPen& pen)
{
    // Validity is tested first, because the style of an invalid pen can't be asked for. A
    // transparent pen may still carry a colour, which is left out of the text.
    if (!pen.IsOk() || pen.GetStyle() == wxPENSTYLE_TRANSPARENT)
        return "pen=none";
    // The HTML form is "#RRGGBB", and Mid(1) drops the leading "#".
    std::string text = "pen=" + pen.GetColour().GetAsString(wxC2S_HTML_SYNTAX).Mid(1).ToStdString();
    // Only the dotted style is marked: a dashed pen reads like a solid one, and the pen's own
    // width isn't shown at all.
    if (pen.GetStyle() == wxPENSTYLE_DOT)
        text += ":dot";
    return text;
}

/// "fill=RRGGBB" or "fill=none".
inline std::string BrushText(const wxBrush& brush)
{
    if (!brush.IsOk() || brush.GetStyle() == wxBRUSHSTYLE_TRANSPARENT)
        return "fill=none";
    return "fill=" + brush.GetColour().GetAsString(wxC2S_HTML_SYNTAX).Mid(1).ToStdString();
}

/// "rect x,y,w,h pen fill", "line x1,y1 x2,y2 pen [wN]", "circle cx,cy dD pen fill [wN]",
/// "paper x,y,w,h", "image x,y,w,h" or "other".
inline std::string ShapeText(const CGraphicBase& object)
{
    // A width of 0 adds nothing and 0.2 adds " w0.2", so for a line or circle a text without the
    // suffix means that the width is 0.
    const auto width = [](double lineWidth) {
        return lineWidth == 0 ? std::string() : " w" + Number(lineWidth);
    };
    // The first cast that succeeds decides, so a class derived from another one tested here has to
    // come before it.
    if (const auto* paper = dynamic_cast<const CGraphicPaper*>(&object))
        return "paper " + BoxText(*paper);
    if (const auto* rect = dynamic_cast<const CGraphicRectangle*>(&object))
        return "rect " + BoxText(*rect) + " " + PenText(rect->GetPen()) + " "
            + BrushText(rect->GetBrush());
    if (const auto* line = dynamic_cast<const CGraphicLine*>(&object)) {
        const ttm::CPoint a = line->GetFirstPoint();
        const ttm::CPoint b = line->GetSecondPoint();
        return "line " + Number(a.x) + "," + Number(a.y) + " " + Number(b.x) + "," + Number(b.y)
            + " " + PenText(line->GetPen()) + width(line->GetLineWidth());
    }
    // The diameter is the width alone; a circle with a different height gives the same text.
    if (const auto* circle = dynamic_cast<const CGraphicCircle*>(&object)) {
        const ttm::CPoint c = circle->GetCenter();
        return "circle " + Number(c.x) + "," + Number(c.y) + " d" + Number(circle->GetSize().x)
            + " " + PenText(circle->GetPen()) + " " + BrushText(circle->GetBrush())
            + width(circle->GetLineWidth());
    }
    if (dynamic_cast<const CGraphicImage*>(&object))
        return "image " + BoxText(object);
    // Other classes still yield an entry, so the list keeps one text per element.
    return "other";
}

// The texts follow the container's index order, so comparing two lists also checks the number and
// the order of the elements. An empty container gives an empty list.
inline std::vector<std::string> ShapesOf(const CGraphicContainer& container)
{
    std::vector<std::string> texts;
    for (int i = 0; i < container.GetCount(); ++i)
        texts.push_back(ShapeText(*container.GetElement(i)));
    return texts;
}

/// "name[tags] x,y,w,h label" per control.
inline std::vector<std::string> RegionsOf(const CGraphicControls& controls)
{
    std::vector<std::string> texts;
    for (int i = 0; i < controls.GetCount(); ++i) {
        const auto control = controls.GetControl(i);
        texts.push_back(control->GetName().ToStdString() + "["
                        + control->GetTagsText().ToStdString() + "] " + BoxText(*control) + " "
                        + control->GetLabel().ToStdString());
    }
    return texts;
}

} // namespace slx::testing_support
