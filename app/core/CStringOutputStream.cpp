/*
 * Appends the written bytes to the borrowed string, reporting all as written.
 */
#include "app/core/CStringOutputStream.h"

namespace slx {

size_t CStringOutputStream::OnSysWrite(const void* buffer, size_t size)
{
    m_target.append(static_cast<const char*>(buffer), size);
    return size;
}

} // namespace slx
