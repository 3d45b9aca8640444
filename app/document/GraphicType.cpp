/*
 * Translates between type codes, the names used in XML and the names shown to users, all from one
 * table indexed by code. Both lookups by XML name share one search; they differ in that one
 * reports a miss as false and the other throws.
 */
#include "app/document/GraphicType.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"

#include "framework/core/String.h"

#include <iterator>

namespace slx {
namespace {

struct TypeName
{
    const char* xml;
    /// Null where the type has no display name of its own.
    const char* key;
    const char* display;
};

// The position of a row is its type code, so rows must keep the order of GraphicType::Value:
// "line" is row 7, as Line is 7. A row inserted in the middle would shift the names of all later
// codes.
const TypeName kTypeNames[] = {
    {"base", nullptr, nullptr},
    {"paper", "slx.GraphicElementType.Paper", "Paper"},
    {"image", "slx.GraphicElementType.Image", "Image"},
    {"text", "slx.GraphicElementType.Text", "Text"},
    {"text-circle", "slx.GraphicElementType.TextCircle", "Circular Text"},
    {"table", "slx.GraphicElementType.Table", "Table"},
    {"table-content", "slx.GraphicElementType.TableContent", "Table of Contents"},
    {"line", "slx.GraphicElementType.Line", "Line"},
    {"circle", "slx.GraphicElementType.Circle", "Circle"},
    {"handle", nullptr, nullptr},
    {"rectangle", nullptr, nullptr},
    {"arrow", nullptr, nullptr},
    {"dimension", "slx.GraphicElementType.Dimension", "Dimension"},
};

constexpr int kTypeCount = static_cast<int>(std::size(kTypeNames));

/// The first code whose XML name equals `name` ignoring case, -1 when none.
int findXmlName(const wxString& name)
{
    for (int code = 0; code < kTypeCount; ++code) {
        if (name.IsSameAs(kTypeNames[code].xml, false))
            return code;
    }
    return -1;
}

} // namespace

wxString GraphicTypeToXml(int code)
{
    if (code < 0 || code >= kTypeCount)
        throw wxutil::CWXError("GraphicTypeToXml. Unknwown type");
    return kTypeNames[code].xml;
}

bool IsGraphicTypeXml(const wxString& name)
{
    // "base" and "handle" count as names here too, although no design element has those types.
    return findXmlName(name) >= 0;
}

int GraphicTypeFromXml(const wxString& name)
{
    const int code = findXmlName(name);
    if (code < 0)
        throw wxutil::CWXError("GraphicTypeFromXml. Unknwown type:" + name);
    return code;
}

wxString GraphicTypeToStr(int code)
{
    // The range is tested first, so the table is never read outside its rows. Rectangle (10) is in
    // range but has a null key, and so gives "Unknown" instead of throwing.
    if (code < 0 || code >= kTypeCount || kTypeNames[code].key == nullptr)
        return "Unknown";
    return LocalText(kTypeNames[code].key, kTypeNames[code].display);
}

} // namespace slx
