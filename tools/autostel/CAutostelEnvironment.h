// What the autorun window uses outside itself: the entries' library, the settings, its texts,
// message boxes, the shell and the product's other services. The system's by default; a test
// puts in its own.
#pragma once

#include "tools/common/CSharedGlobals.h"
#include "tools/common/IAutoruns.h"
#include "tools/common/IOptions.h"

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

namespace autostel {

/// The tool's built-in English texts.
std::span<const qv::DefaultText> defaultTexts() noexcept;

enum class ProductSite {
    Company,
    Program,
    ContactSupport,
};

class CAutostelEnvironment
{
public:
    virtual ~CAutostelEnvironment() = default;

    /// The library's list of entries; a missing library ends the process with a message.
    virtual qv::IAutoruns* autoruns();
    /// The shared settings, with the tool's names registered.
    virtual qv::IOptions* options();
    /// The localised text of `key`, or the built-in English one when no language file has it.
    std::wstring text(const wchar_t* key);
    /// The program file that `command` starts.
    virtual std::wstring commandFileName(std::wstring_view command);

    /// The tools' message box; the button pressed.
    virtual int showMessage(std::wstring_view text, UINT flags);
    /// The shell's properties dialog of an existing file. Throws.
    virtual void showFileProperties(HWND owner, const std::wstring& file);
    /// Opens an existing folder in the shell. Throws.
    virtual void openFolder(HWND owner, const std::wstring& folder);
    /// Starts an existing program file, without arguments. Throws.
    virtual void runProgram(const std::wstring& file);
    /// Opens an https address in the browser; the address is the one argument. Throws.
    virtual void openWebAddress(const std::wstring& address);

    /// The contents of the product's help. Throws.
    virtual void showHelp(HWND owner);
    virtual void openProductSite(ProductSite site);
    virtual void showAbout();
    virtual void runLiveUpdate();

    /// The built-in English text of one of the tool's keys; the key itself for any other.
    static std::wstring defaultText(std::wstring_view key);

protected:
    /// The localiser's text of `key` (the key itself when it has none).
    virtual std::wstring localizedText(const wchar_t* key);
};

} // namespace autostel
