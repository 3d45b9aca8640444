/*
 * Turns a toolkit file name into the framework's file URI and reads files through it, so a read
 * refuses the same names as the URI does.
 */
#include "app/core/LocalFiles.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"

#include "framework/platform/CURI.h"
#include "framework/platform/LocalFile.h"

#include <cstring>

namespace slx {

tovu::P<tovu::IURI> LocalFileURI(const wxFileName& file)
{
    // MakeAbsolute changes its object in place, hence the copy.
    wxFileName absolute(file);
    absolute.MakeAbsolute();
    const wxString path = absolute.GetFullPath();
    // The toolkit keeps the bytes of a name that is no UTF-8 as private-use characters; only
    // its own file-name conversion gives them back.
    const wxCharBuffer system = path.fn_str();
    const wxScopedCharBuffer utf8 = path.utf8_str();
    // The URI carries the UTF-8 form, so both forms must agree byte for byte. Comparing the
    // lengths first keeps memcmp within both buffers.
    if (!system.data() || std::strlen(system.data()) != utf8.length()
        || std::memcmp(system.data(), utf8.data(), utf8.length()) != 0)
        throw wxutil::CWXError(FormatPlaceholder(
            LocalText("slx.LocalFiles.NameNotUTF8",
                      "The name of the file '%FILE%' is no valid UTF-8. Rename the file to "
                      "open or save it."),
            "FILE", path));
    return tovu::adopt<tovu::IURI>(
        new tovu::CURI(tovu::latin1Literal("file"), wxutil::ToString(path), tovu::emptyString(),
                       tovu::String(), tovu::String(), tovu::String(), tovu::String()));
}

std::string ReadLocalFile(const wxFileName& file, size_t maxSize)
{
    // The temporary URI lives until the whole expression ends, so the pointer stays valid during
    // the read.
    return tovu::readLocalFile(LocalFileURI(file).get(), maxSize);
}

} // namespace slx
