#include "app/core/XmlParsing.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/XmlConversion.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

namespace slx {

namespace {

struct DepthCount
{
    XML_Parser parser;
    int depth = 0;
    bool tooDeep = false;
};

void XMLCALL startElement(void* data, const XML_Char*, const XML_Char**)
{
    auto* count = static_cast<DepthCount*>(data);
    if (++count->depth > kMaxXmlDepth) {
        count->tooDeep = true;
        XML_StopParser(count->parser, XML_FALSE);
    }
}

void XMLCALL endElement(void* data, const XML_Char*)
{
    --static_cast<DepthCount*>(data)->depth;
}

enum class Shape { kWellFormed, kMalformed, kTooDeep };

/// One pass of the parser that builds nothing and stops at the first element too deep.
Shape checkShape(const void* data, size_t size)
{
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate("UTF-8"), &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    DepthCount count{parser.get()};
    XML_SetUserData(parser.get(), &count);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    const char* bytes = static_cast<const char*>(data);
    bool parsed = true;
    while (parsed && size > 0 && !count.tooDeep) {
        const size_t part = std::min<size_t>(size, INT_MAX);
        parsed = XML_Parse(parser.get(), bytes, static_cast<int>(part), XML_FALSE) == XML_STATUS_OK;
        bytes += part;
        size -= part;
    }
    if (count.tooDeep)
        return Shape::kTooDeep;
    if (!parsed || XML_Parse(parser.get(), bytes, 0, XML_TRUE) != XML_STATUS_OK)
        return Shape::kMalformed;
    return Shape::kWellFormed;
}

wxutil::CWXError tooDeep(const wxString& name)
{
    return wxutil::CWXError(FormatPlaceholders(
        LocalText("slx.Xml.TooDeep",
                  "The XML document %NAME% nests its elements deeper than %DEPTH% levels."),
        "DEPTH", wxString::Format("%d", kMaxXmlDepth), "NAME", name));
}

} // namespace

void CheckXmlDepth(const void* data, size_t size, const wxString& name)
{
    if (checkShape(data, size) == Shape::kTooDeep)
        throw tooDeep(name);
}

bool ParseXmlDocument(wxXmlDocument& document, const void* data, size_t size, const wxString& name)
{
    switch (checkShape(data, size)) {
    case Shape::kTooDeep:
        throw tooDeep(name);
    case Shape::kMalformed:
        return false;
    case Shape::kWellFormed:
        break;
    }
    wxMemoryInputStream in(data, size);
    const wxLogNull quiet;
    return document.Load(in, "UTF-8") && document.GetRoot();
}

wxString QuoteEntryInFile(const wxString& entry, const wxString& file)
{
    if (entry.empty())
        return "'" + file + "'";
    return FormatPlaceholders(LocalText("slx.Xml.EntryInFile", "'%ENTRY%' in '%FILE%'"), "ENTRY",
                              entry, "FILE", file);
}

} // namespace slx
