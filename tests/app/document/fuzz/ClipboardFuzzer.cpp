// Fuzz target: reads any input as the program's clipboard data (a graphic-document zip),
// and writes what it read back into clipboard data, which must read again.
#include "tests/app/document/fuzz/FuzzToolkit.h"

#include "app/document/CGraphicDocument.h"
#include "app/editor/clipboard/CDataObjectGraphicDocument.h"

#include "framework/core/CException.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    slx::fuzzing::StartToolkit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    slx::CDataObjectGraphicDocument input;
    if (!input.SetData(size, data))
        return 0;
    const tovu::P<slx::CGraphicDocument> document = slx::CGraphicDocument::Create();
    try {
        if (!slx::ReadGraphicDocumentZip(input, *document))
            return 0;
        slx::CDataObjectGraphicDocument output;
        slx::WriteGraphicDocumentZip(output, *document);
        const tovu::P<slx::CGraphicDocument> again = slx::CGraphicDocument::Create();
        if (!slx::ReadGraphicDocumentZip(output, *again)
            || again->GetCount() != document->GetCount())
            std::abort();
    } catch (const tovu::CException&) {
    }
    return 0;
}
