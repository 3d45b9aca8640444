/*
 * Builds a fixed-size window with the details of one program and makes web addresses and documents
 * among them clickable. Controls are created first, each value's control empty, while its final
 * text waits in m_values beside the control's pointer. Once the base class has finished its own
 * step after creation, those texts are written in, followed by the title and the icon. Whether a
 * value becomes a link is decided while the controls are built, and a click then opens the value
 * stored with that link.
 */
#include "tools/purgalo/CUninstallMoreInfoForm.h"

#include "tools/purgalo/CTextLabel.h"
#include "tools/purgalo/CTextLinkLabel.h"
#include "tools/common/CButton.h"
#include "tools/common/CImage.h"
#include "tools/common/SafeShellOpen.h"

namespace purgalo {

namespace {

constexpr COLORREF kMoreInfoWhite = RGB(255, 255, 255);
constexpr int kCaptionX = 24;
constexpr int kValueX = 140;
// Ends the values at 140 + 346 = 486, which leaves a margin of 12 in the client width of 498.
constexpr int kValueWidth = 346;
// Values are 2 higher than this, 18 in all, which is also the step between rows: one at 34 ends at
// 52, where the next begins.
constexpr int kRowHeight = 16;

qv::FormDesign moreInfoDesign()
{
    qv::FormDesign design;
    design.name = L"frmUninstallMoreInfo";
    design.caption = L"Details: ";
    design.clientWidth = 498;
    design.clientHeight = 243;
    design.border = qv::BorderStyle::Single;
    design.minimizeBox = false;
    design.maximizeBox = false;
    design.background = kMoreInfoWhite;
    return design;
}

// Quotes around a path are removed only for the file test; a web link is accepted before that.
bool isOpenableDocument(std::wstring_view value)
{
    return qv::isWebLink(value) || qv::isDocumentFile(qv::unquotedPath(value));
}

// Repeats the link test of isOpenableDocument, so a value is opened as the kind it was accepted
// as.
bool openDocumentOrLink(std::wstring_view value)
{
    return qv::isWebLink(value) ? qv::openWebLink(value) : qv::openDocument(value);
}

} // namespace

// A null icon is allowed: afterCreate then leaves the image without one.
CUninstallMoreInfoForm::CUninstallMoreInfoForm(ProgramDetails details, HICON icon)
    : CBaseLocalizedForm(moreInfoDesign()), m_details(std::move(details)), m_icon(icon)
{}

std::wstring CUninstallMoreInfoForm::shownValue(const std::wstring& value)
{
    return value.empty() ? L"Unknown" : value;
}

// `value` is what a click opens and `text`, when not empty, is what is shown instead of it. `open`
// may be null only when `openable` is false, because the click handler calls it unchecked.
void CUninstallMoreInfoForm::addValue(const wchar_t* name, const std::wstring& value,
                                      const qv::Bounds& bounds, bool bold, bool openable,
                                      bool (*open)(std::wstring_view), const std::wstring& text)
{
    const std::wstring& shown = text.empty() ? value : text;
    // Created empty and filled after the translation, which would otherwise replace the value with
    // a language file's text for the control's name.
    qv::CControl* control = nullptr;
    if (openable && !value.empty()) {
        auto& link = add<CTextLinkLabel>(name, L"", bounds);
        // Captures a copy of the value, since the reference may be to a caller's local string that
        // is gone by the time of a click.
        link.onLinkClick = [open, value](const std::wstring&) { open(value); };
        link.setCursor(LoadCursorW(nullptr, IDC_HAND));
        control = &link;
        // Only the outer tags remain markup: a name such as "A<b>" cannot open a tag of its own
        // inside the link.
        m_values.push_back({control, L"<a>" + CTextLinkLabel::plainMarkup(shown) + L"</a>"});
    } else {
        control = &add<CTextLabel>(name, L"", bounds, qv::Alignment::Left, false);
        m_values.push_back({control, shownValue(shown)});
    }
    control->setColors(CLR_INVALID, kMoreInfoWhite);
    if (bold)
        control->setFont({{}, 0, true});
}

void CUninstallMoreInfoForm::createControls()
{
    add<qv::CImage>(L"prgIcon", qv::Bounds{12, 12, 32, 32}).setColors(CLR_INVALID, kMoreInfoWhite);

    // The program's name, which leads to its web page when it has one.
    const bool programPage = qv::isWebLink(m_details.urlInfoAbout);
    // With a web page the address is the value and the name is its text; without one the name is
    // both, so an empty name shows as "Unknown".
    addValue(L"hotProgram", programPage ? m_details.urlInfoAbout : m_details.displayName,
             {56, 12, 430, kRowHeight + 2}, true, programPage, &qv::openWebLink,
             m_details.displayName);

    // A caption before its value, or a bold heading of a group of values.
    const auto caption = [this](const wchar_t* name, const wchar_t* text, int x, int y,
                                bool heading = false) {
        // A caption stops 4 before the value column: from x = 56 it is 80 wide, from x = 24 it is
        // 112.
        const int width = heading ? 300 : kValueX - x - 4;
        auto& label = add<qv::CLabel>(name, text, qv::Bounds{x, y, width, kRowHeight},
                                      qv::Alignment::Left, false);
        label.setColors(CLR_INVALID, kMoreInfoWhite);
        if (heading)
            label.setFont({{}, 0, true});
    };
    caption(L"lblVersionCaption", L"Version:", 56, 34);
    addValue(L"lblVersion", m_details.displayVersion, {kValueX, 34, kValueWidth, kRowHeight + 2},
             false, false, nullptr);
    caption(L"lblPublisherCaption", L"Publisher:", 56, 52);
    const std::wstring publisher =
        m_details.urlInfoUpdate.empty() ? m_details.publisher : m_details.urlInfoUpdate;
    addValue(L"hotPublisher", publisher, {kValueX, 52, kValueWidth, kRowHeight + 2}, false,
             qv::isWebLink(publisher), &qv::openWebLink);

    caption(L"lblSupportHeading", L"Support Information", 12, 78, true);
    caption(L"lblContactCaption", L"Support:", kCaptionX, 96);
    addValue(L"lblContact", m_details.contact, {kValueX, 96, kValueWidth, kRowHeight + 2}, false,
             false, nullptr);
    caption(L"lblPhoneCaption", L"Telephone:", kCaptionX, 114);
    addValue(L"lblPhone", m_details.helpTelephone, {kValueX, 114, kValueWidth, kRowHeight + 2},
             false, false, nullptr);
    caption(L"lblHelpLinkCaption", L"Help Link:", kCaptionX, 132);
    addValue(L"HotSupport", m_details.helpLink, {kValueX, 132, kValueWidth, kRowHeight + 2}, false,
             qv::isWebLink(m_details.helpLink), &qv::openWebLink);

    caption(L"lblTechnicalHeading", L"Technical Information", 12, 156, true);
    caption(L"lblReadmeCaption", L"Readme File:", kCaptionX, 174);
    addValue(L"hotReadme", m_details.readme, {kValueX, 174, kValueWidth, kRowHeight + 2}, false,
             isOpenableDocument(m_details.readme), &openDocumentOrLink);
    caption(L"lblLocationCaption", L"Location:", kCaptionX, 192);
    // Narrower than the other values, to end at 396, before the Close button that begins at 406.
    addValue(L"lblLocation", m_details.installLocation, {kValueX, 192, 256, kRowHeight + 2}, false,
             false, nullptr);
    caption(L"lblProductIdCaption", L"ProductID:", kCaptionX, 210);
    addValue(L"lblProductID", m_details.productId, {kValueX, 210, 256, kRowHeight + 2}, false,
             false, nullptr);

    auto& close = add<qv::CButton>(L"Button1", L"Close", qv::Bounds{406, 207, 80, 26});
    close.onClick = [this] { this->close(); };
    setCancelButton(&close);
    setDefaultButton(&close);
}

void CUninstallMoreInfoForm::afterCreate()
{
    // Must run before the texts are set, so that the values and the title below are written last.
    CBaseLocalizedForm::afterCreate();
    for (const auto& [control, text] : m_values)
        control->setText(text);
    setText(L"Program Info: " + m_details.displayName);
    // The unchecked cast relies on createControls having added this name as a CImage; change both
    // together.
    if (m_icon != nullptr)
        static_cast<qv::CImage*>(controlByName(L"prgIcon"))->setIcon(m_icon);
}

} // namespace purgalo
