/*
 * Builds the about box in stages: a design and controls whose texts are partly formats, then
 * afterCreate, which translates them and fills in company, program, version and web site from the
 * globals. The control names given in createControls are the link between the stages.
 */
#include "tools/formkit/CAboutForm.h"

#include "tools/formkit/KitLocalizer.h"
#include "tools/common/CButton.h"
#include "tools/common/CImage.h"
#include "tools/common/CLabel.h"
#include "tools/common/CLinkLabel.h"
#include "tools/common/CPanel.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/SafeShellOpen.h"
#include "tools/common/TextFormat.h"

namespace formkit {

namespace {

qv::FormDesign aboutDesign()
{
    qv::FormDesign design;
    design.name = L"frmAbout";
    design.caption = L"About %s";
    design.clientWidth = 380;
    design.clientHeight = 176;
    design.border = qv::BorderStyle::Dialog;
    design.background = RGB(255, 255, 255);
    return design;
}

} // namespace

CAboutForm::CAboutForm() : CForm(aboutDesign()) {}

void CAboutForm::createControls()
{
    auto& icon = add<qv::CImage>(L"imgIcon", qv::Bounds{16, 16, 32, 32});
    // Icon 1 of the running program, not of this library; without it the system's application icon
    // steps in.
    HICON programIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    icon.setIcon(programIcon != nullptr ? programIcon : LoadIconW(nullptr, IDI_APPLICATION));

    add<qv::CLabel>(L"lblProgram", L"%s %s", qv::Bounds{64, 16, 300, 20}).setFont({L"", 10, true});
    add<qv::CLabel>(L"lblVersion", L"Version %s", qv::Bounds{64, 40, 300, 18});
    add<qv::CLabel>(L"lblCopyright", L"Copyright (C) %s. All rights reserved.",
                    qv::Bounds{64, 60, 300, 18});
    auto& link = add<qv::CLinkLabel>(L"lnkWebSite", L"", qv::Bounds{64, 84, 300, 18});
    link.onLinkClick = [](const std::wstring& address) {
        qv::getHelper()->OpenURL(address.c_str());
    };
    // 124 + 52 = 176, the client height of the design, so the panel forms the bottom strip that
    // holds the button.
    add<qv::CPanel>(L"bvlBottom", qv::Bounds{0, 124, 380, 52})
        .setColors(CLR_INVALID, GetSysColor(COLOR_BTNFACE));
    auto& ok = add<qv::CButton>(L"btnOK", L"OK", qv::Bounds{288, 136, 80, 26});
    ok.onClick = [this] { endModal(IDOK); };
    setDefaultButton(&ok);
    setCancelButton(&ok);
}

void CAboutForm::afterCreate()
{
    // Has to come before the filling below: translation replaces whole texts, so a later run could
    // put a raw "Version %s" back on the form.
    translateForm(handle());
    // The design and translated texts are formats for the product's data.
    qv::IGlobals* globals = qv::getGlobals();
    // Both strings stay in locals because format arguments hold only views of them.
    const qv::CQvString company = globals->GetCompanyName();
    const qv::CQvString program = globals->GetProgramName();
    setText(qv::formatText(text(), {program}));
    // The lookups are dereferenced at once, so these names must match the ones in createControls.
    controlByName(L"lblProgram")
        ->setText(qv::formatText(controlByName(L"lblProgram")->text(), {company, program}));
    controlByName(L"lblVersion")
        ->setText(
            qv::formatText(controlByName(L"lblVersion")->text(), {globals->GetProgramVersion()}));
    controlByName(L"lblCopyright")
        ->setText(qv::formatText(controlByName(L"lblCopyright")->text(), {company}));
    // A placeholder address is shown as text, never as a link; anything else that is no web link
    // (and might carry markup) not at all.
    const std::wstring site = globals->GetProgramWebSite().str();
    if (!qv::isPlaceholderAddress(site))
        controlByName(L"lnkWebSite")->setText(L"<a>" + site + L"</a>");
    else
        controlByName(L"lnkWebSite")->setText(qv::isWebLink(site) ? site : std::wstring());
}

} // namespace formkit
