// Fuzz target: parses any input into the program's XML tree and the toolkit's; the depth
// check must agree with the parse, the element count must not fall short of it, and what was
// read must write, read again and write the same bytes.
#include "app/core/CWXError.h"
#include "app/core/XmlParsing.h"
#include "app/core/XmlTree.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

/// Parses into `document`; false when it is no document, and records a refused depth.
bool parse(slx::CXmlDocument& document, const std::string& text, bool& tooDeep)
{
    try {
        return slx::ParseXmlDocument(document, text.data(), text.size(), "'fuzz'");
    } catch (const wxutil::CWXError&) {
        tooDeep = true;
        return false;
    }
}

/// The elements below `node`.
uint64_t elements(const slx::CXmlNode* node)
{
    uint64_t count = 0;
    for (const slx::CXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        count += (child->IsElement() ? 1 : 0) + elements(child);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxInitialize();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_FatalError);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    slx::CXmlDocument document;
    bool tooDeep = false;
    const bool parsed = parse(document, text, tooDeep);
    if (tooDeep != slx::NestsTooDeep(text.data(), text.size()))
        std::abort();
    // The toolkit's tree refuses and accepts alike.
    wxXmlDocument toolkit;
    bool toolkitTooDeep = false;
    bool toolkitParsed = false;
    try {
        toolkitParsed = slx::ParseXmlDocument(toolkit, text.data(), text.size(), "'fuzz'");
    } catch (const wxutil::CWXError&) {
        toolkitTooDeep = true;
    }
    if (toolkitParsed != parsed || toolkitTooDeep != tooDeep)
        std::abort();
    if (!parsed)
        return 0;
    // The count that bounds a read never finds fewer elements than the parse read.
    if (slx::CountXmlElements(text.data(), text.size()) < elements(document.GetDocumentNode()))
        std::abort();

    std::string once;
    // A character UTF-8 cannot carry makes a document unwritable.
    if (!document.Write(1, once))
        return 0;
    slx::CXmlDocument again;
    bool againTooDeep = false;
    std::string twice;
    if (!parse(again, once, againTooDeep) || !again.Write(1, twice) || twice != once)
        std::abort();
    return 0;
}
