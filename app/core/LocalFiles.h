// Local files as the framework names them, and reading them whole.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/P.h"

#include <wx/filename.h>

#include <cstddef>
#include <string>

namespace slx {

/// The file URI of `file`, made absolute. Throws wxutil::CWXError naming the file when its
/// name is no valid UTF-8: the framework's paths are UTF-8, and any other form of the name
/// would lead to another file.
tovu::P<tovu::IURI> LocalFileURI(const wxFileName& file);

/// The content of the regular file `file` (tovu::readLocalFile): a FIFO, a device or a
/// file of more than `maxSize` bytes is refused with an error that names it.
std::string ReadLocalFile(const wxFileName& file, size_t maxSize);

} // namespace slx
