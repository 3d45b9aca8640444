// The details window of one installed program: names, support and technical information. Values
// that are web links (or, for the readme, an existing document) can be opened; all others are
// plain text.
#pragma once

#include "tools/common/CBaseLocalizedForm.h"

#include <string>
#include <utility>
#include <vector>

namespace purgalo {

struct ProgramDetails
{
    std::wstring displayName;
    std::wstring displayVersion;
    std::wstring publisher;
    std::wstring urlInfoAbout;
    std::wstring urlInfoUpdate;
    std::wstring contact;
    std::wstring helpTelephone;
    std::wstring helpLink;
    std::wstring readme;
    std::wstring installLocation;
    std::wstring productId;
};

class CUninstallMoreInfoForm : public qv::CBaseLocalizedForm
{
public:
    /// `icon` stays the caller's and must outlive the window.
    CUninstallMoreInfoForm(ProgramDetails details, HICON icon);

    /// The text of a value for the window: "Unknown" when empty.
    static std::wstring shownValue(const std::wstring& value);

protected:
    void createControls() override;
    void afterCreate() override;

private:
    /// Shows `text` (`value` when empty): a link when `openable` (`open` runs on `value` on a
    /// click), else plain text.
    void addValue(const wchar_t* name, const std::wstring& value, const qv::Bounds& bounds,
                  bool bold, bool openable, bool (*open)(std::wstring_view),
                  const std::wstring& text = {});

    ProgramDetails m_details;
    HICON m_icon;
    /// The value controls and their texts, set once the window is translated.
    std::vector<std::pair<qv::CControl*, std::wstring>> m_values;
};

} // namespace purgalo
