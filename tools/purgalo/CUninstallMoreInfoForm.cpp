#include "tools/purgalo/CUninstallMoreInfoForm.h"

#include "tools/purgalo/CTextLabel.h"
#include "tools/common/CButton.h"
#include "tools/common/CImage.h"
#include "tools/common/CLinkLabel.h"
#include "tools/common/SafeShellOpen.h"

namespace purgalo {

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr int CaptionX = 24;
constexpr int ValueX = 140;
constexpr int ValueWidth = 346;
constexpr int RowHeight = 16;

qv::SFormDesign moreInfoDesign()
{
    qv::SFormDesign design;
    design.name = L"frmUninstallMoreInfo";
    design.caption = L"Details: ";
    design.clientWidth = 498;
    design.clientHeight = 243;
    design.border = qv::EBorderStyle::Single;
    design.minimizeBox = false;
    design.maximizeBox = false;
    design.background = White;
    return design;
}

bool isOpenableDocument(std::wstring_view value)
{
    return qv::isWebLink(value) || qv::isDocumentFile(qv::unquotedPath(value));
}

bool openDocumentOrLink(std::wstring_view value)
{
    return qv::isWebLink(value) ? qv::openWebLink(value) : qv::openDocument(value);
}

} // namespace

CUninstallMoreInfoForm::CUninstallMoreInfoForm(SProgramDetails details, HICON icon)
    : CBaseLocalizedForm(moreInfoDesign())
    , m_details(std::move(details))
    , m_icon(icon)
{
}

std::wstring CUninstallMoreInfoForm::shownValue(const std::wstring& value)
{
    return value.empty() ? L"Unknown" : value;
}

void CUninstallMoreInfoForm::addValue(const wchar_t* name, const std::wstring& value, const qv::SBounds& bounds,
    bool bold, bool openable, bool (*open)(std::wstring_view))
{
    qv::CControl* control = nullptr;
    if (openable && !value.empty()) {
        // The value passed the checks of its opener: it holds no markup.
        auto& link = add<qv::CLinkLabel>(name, L"<a>" + value + L"</a>", bounds);
        link.onLinkClick = [open, value](const std::wstring&) { open(value); };
        link.setCursor(LoadCursorW(nullptr, IDC_HAND));
        control = &link;
    } else {
        control = &add<CTextLabel>(name, shownValue(value), bounds, qv::EAlignment::Left, false);
    }
    control->setColors(CLR_INVALID, White);
    if (bold)
        control->setFont({{}, 0, true});
}

void CUninstallMoreInfoForm::createControls()
{
    add<qv::CImage>(L"prgIcon", qv::SBounds{12, 12, 32, 32}).setColors(CLR_INVALID, White);

    const std::wstring program = m_details.urlInfoAbout.empty() ? m_details.displayName : m_details.urlInfoAbout;
    addValue(L"hotProgram", program, {56, 12, 430, RowHeight + 2}, true, qv::isWebLink(program), &qv::openWebLink);

    // A caption before its value, or a bold heading of a group of values.
    const auto caption = [this](const wchar_t* name, const wchar_t* text, int x, int y, bool heading = false) {
        const int width = heading ? 300 : ValueX - x - 4;
        auto& label = add<qv::CLabel>(name, text, qv::SBounds{x, y, width, RowHeight}, qv::EAlignment::Left, false);
        label.setColors(CLR_INVALID, White);
        if (heading)
            label.setFont({{}, 0, true});
    };
    caption(L"lblVersionCaption", L"Version:", 56, 34);
    addValue(L"lblVersion", m_details.displayVersion, {ValueX, 34, ValueWidth, RowHeight + 2}, false, false, nullptr);
    caption(L"lblPublisherCaption", L"Publisher:", 56, 52);
    const std::wstring publisher = m_details.urlInfoUpdate.empty() ? m_details.publisher : m_details.urlInfoUpdate;
    addValue(L"hotPublisher", publisher, {ValueX, 52, ValueWidth, RowHeight + 2}, false, qv::isWebLink(publisher),
        &qv::openWebLink);

    caption(L"lblSupportHeading", L"Support Information", 12, 78, true);
    caption(L"lblContactCaption", L"Support:", CaptionX, 96);
    addValue(L"lblContact", m_details.contact, {ValueX, 96, ValueWidth, RowHeight + 2}, false, false, nullptr);
    caption(L"lblPhoneCaption", L"Telephone:", CaptionX, 114);
    addValue(L"lblPhone", m_details.helpTelephone, {ValueX, 114, ValueWidth, RowHeight + 2}, false, false, nullptr);
    caption(L"lblHelpLinkCaption", L"Help Link:", CaptionX, 132);
    addValue(L"HotSupport", m_details.helpLink, {ValueX, 132, ValueWidth, RowHeight + 2}, false,
        qv::isWebLink(m_details.helpLink), &qv::openWebLink);

    caption(L"lblTechnicalHeading", L"Technical Information", 12, 156, true);
    caption(L"lblReadmeCaption", L"Readme File:", CaptionX, 174);
    addValue(L"hotReadme", m_details.readme, {ValueX, 174, ValueWidth, RowHeight + 2}, false,
        isOpenableDocument(m_details.readme), &openDocumentOrLink);
    caption(L"lblLocationCaption", L"Location:", CaptionX, 192);
    addValue(L"lblLocation", m_details.installLocation, {ValueX, 192, 256, RowHeight + 2}, false, false, nullptr);
    caption(L"lblProductIdCaption", L"ProductID:", CaptionX, 210);
    addValue(L"lblProductID", m_details.productId, {ValueX, 210, 256, RowHeight + 2}, false, false, nullptr);

    auto& close = add<qv::CButton>(L"Button1", L"Close", qv::SBounds{406, 207, 80, 26});
    close.onClick = [this] { this->close(); };
    setCancelButton(&close);
    setDefaultButton(&close);
}

void CUninstallMoreInfoForm::afterCreate()
{
    CBaseLocalizedForm::afterCreate();
    setText(L"Program Info: " + m_details.displayName);
    if (m_icon != nullptr)
        static_cast<qv::CImage*>(controlByName(L"prgIcon"))->setIcon(m_icon);
}

} // namespace purgalo
