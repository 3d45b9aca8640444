// Fuzz target: reads any input as a rich-text document, lays it out and draws it, saves it
// and reads it again; what was read must save to the same bytes the second time.
#include "tests/app/document/fuzz/FuzzToolkit.h"

#include "app/document/CRichTextXMLHandler.h"

#include "framework/core/CException.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string save(wxRichTextBuffer& buffer)
{
    wxMemoryOutputStream out;
    if (!slx::CRichTextXMLHandler().DoSaveFile(&buffer, out))
        std::abort();
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

/// The basic style and layout every buffer of the program has before it is saved: the
/// saved form carries the basic style.
void prepare(wxRichTextBuffer& buffer)
{
    wxBitmap bitmap(200, 100);
    wxMemoryDC dc(bitmap);
    wxRichTextDrawingContext context(&buffer);
    wxRichTextAttr basic;
    basic.SetFont(*wxNORMAL_FONT);
    buffer.SetBasicStyle(basic);
    buffer.Layout(dc, context, wxRect(0, 0, 200, 100), wxRect(0, 0, 200, 100),
                  wxRICHTEXT_FIXED_WIDTH);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    slx::fuzzing::StartToolkit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxRichTextBuffer buffer;
    try {
        if (!slx::CRichTextXMLHandler().LoadDocument(
                &buffer, std::string(reinterpret_cast<const char*>(data), size), "'fuzz'"))
            return 0;
    } catch (const tovu::CException&) {
        return 0;
    }
    prepare(buffer);
    const std::string once = save(buffer);
    wxRichTextBuffer again;
    if (!slx::CRichTextXMLHandler().LoadDocument(&again, once, "'again'"))
        std::abort();
    prepare(again);
    if (save(again) != once)
        std::abort();
    return 0;
}
