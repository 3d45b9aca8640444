// IAutoruns of bootvane.dll: the programs started with Windows from the startup folders, the
// registry's Run keys, win.ini and autoexec.bat, active and inactive.
#pragma once

#include "tools/bootvane/CAutorunSource.h"
#include "tools/common/IAutoruns.h"
#include "tools/common/TQvInterfaced.h"

#include <memory>
#include <vector>

namespace bootvane {

class CAutoruns : public qv::TQvInterfaced<qv::IAutoruns>
{
public:
    CAutoruns();
    /// The sources to read instead of the system's (for tests of other places).
    explicit CAutoruns(std::vector<std::unique_ptr<CAutorunSource>> sources);

    int STDMETHODCALLTYPE GetCount() noexcept override;
    const qv::AutorunRecord* STDMETHODCALLTYPE GetItem(int index) noexcept override;
    HRESULT STDMETHODCALLTYPE Refresh(bool full) noexcept override;
    HRESULT STDMETHODCALLTYPE Remove(const qv::AutorunRecord* entry) noexcept override;
    HRESULT STDMETHODCALLTYPE ToggleEnabled(const qv::AutorunRecord* entry) noexcept override;

private:
    /// The entry of a record of the current list; null for any other pointer.
    AutorunEntries::iterator find(const qv::AutorunRecord* record) noexcept;

    std::vector<std::unique_ptr<CAutorunSource>> m_sources;
    AutorunEntries m_entries;
};

} // namespace bootvane
