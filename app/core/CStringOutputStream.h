// A toolkit output stream that appends to a string, for writers that only know streams.
#pragma once

#include <wx/stream.h>

#include <string>

namespace slx {

class CStringOutputStream : public wxOutputStream
{
public:
    /// The string is borrowed and must outlive the stream; writes append to it.
    explicit CStringOutputStream(std::string& target) : m_target(target) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;
    wxFileOffset OnSysTell() const override { return static_cast<wxFileOffset>(m_target.size()); }

private:
    std::string& m_target;
};

} // namespace slx
