// The interface of the test plug-in library: what the library's module sees of the shared memory
// manager and its reports.
#pragma once

#include "tools/common/CQvString.h"
#include "tools/common/GuidText.h"

#include <unknwn.h>

#include <cstddef>

struct ITestPlugin : IUnknown
{
    static constexpr char kGuidString[] = "{2B7E1A40-93C5-4F0E-8D61-5A4C9E3B7F12}";
    static constexpr GUID kIid = qv::guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"qvtestplugin.dll";
    static constexpr const wchar_t* kFailureName = L"qvtestplugin.dll::TestPlugin";

    /// A new string allocated by the library.
    virtual qv::CQvString STDMETHODCALLTYPE MakeString(const wchar_t* text) noexcept = 0;
    /// The blocks of the memory manager the library uses.
    virtual size_t STDMETHODCALLTYPE AllocatedBlocks() noexcept = 0;
    /// The manager the library uses.
    virtual const void* STDMETHODCALLTYPE Manager() noexcept = 0;
    /// Whether the library registered the class of the shared memory manager.
    virtual bool STDMETHODCALLTYPE RegisteredClass() noexcept = 0;
    /// A report of the library's diagnostics.
    virtual void STDMETHODCALLTYPE Report(const wchar_t* message) noexcept = 0;
};

/// Exported by the test plug-in: how often its GetInstance was called.
using GetInstanceCallsFunction = int(WINAPI*)();
