/*
 * Shows the modal report of an update run: an icon, a summary and a scrolling text as high as its
 * content needs and the screen allows. The height must be known before the base form is built, so
 * one constructor measures the text and hands the result to the other, which sizes the window and
 * the text control from that same number. The measure is an estimate from the average character
 * width; what does not fit is reached by scrolling. Texts and icon are filled in after the
 * controls exist.
 */
#include "tools/renovo/CReportForm.h"

#include "tools/common/CButton.h"
#include "tools/common/CImage.h"
#include "tools/common/CLabel.h"
#include "tools/common/MainFunctions.h"

#include <algorithm>

namespace renovo {

namespace {

constexpr int kReportWidth = 480;
constexpr int kReportMargin = 12;
constexpr int kIconSize = 32;
constexpr int kSummaryLeft = kReportMargin + kIconSize + kReportMargin;
constexpr int kSummaryHeight = 34;
// The summary is higher than the icon, so it decides: 12 + 34 + 12 puts the details at 58.
constexpr int kDetailsTop = kReportMargin + std::max(kIconSize, kSummaryHeight) + kReportMargin;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
/// The details' border and inner margins, in design pixels.
constexpr int kDetailsFrame = 10;
constexpr int kMinDetailsLines = 3;

/// A read-only text of many lines with a vertical scroll bar, wrapping long lines.
class CScrollingText : public qv::CControl
{
public:
    CScrollingText(std::wstring name, const qv::Bounds& bounds) : CControl(std::move(name), bounds)
    {}

protected:
    const wchar_t* windowClass() const override { return L"EDIT"; }
    DWORD style() const override
    {
        // Without ES_AUTOHSCROLL a multiline edit control wraps at its width, which is what
        // wrappedLines counts on.
        return WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    }
    DWORD extendedStyle() const override { return WS_EX_CLIENTEDGE; }
};

struct TextMetrics
{
    /// Design pixels.
    int lineHeight = 16;
    int averageWidth = 7;
};

int screenDpi(HDC screen)
{
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    // The value is used as a divisor, so it must not be zero; 96 means a scale of one to one.
    return dpi > 0 ? dpi : 96;
}

/// The system's message font, which the form's texts are drawn in.
TextMetrics messageFontMetrics()
{
    // If a call below fails, the defaults of 16 and 7 stay in force, so the report still gets a
    // usable height.
    TextMetrics result;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return result;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        if (const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont)) {
            const HGDIOBJ previous = SelectObject(screen, font);
            TEXTMETRICW text{};
            if (GetTextMetricsW(screen, &text)) {
                const int dpi = screenDpi(screen);
                result.lineHeight =
                    std::max(1, MulDiv(text.tmHeight + text.tmExternalLeading, 96, dpi));
                result.averageWidth = std::max(1, MulDiv(text.tmAveCharWidth, 96, dpi));
            }
            // A font must not be deleted while it is selected into a device context, so the
            // previous one goes back first.
            SelectObject(screen, previous);
            DeleteObject(font);
        }
    }
    ReleaseDC(nullptr, screen);
    return result;
}

/// The lines `text` takes in a width of `width` design pixels, long lines wrapped.
int wrappedLines(const std::wstring& text, int width, const TextMetrics& metrics)
{
    const size_t perLine = static_cast<size_t>(std::max(1, width / metrics.averageWidth));
    int lines = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        // Rounds up, and an empty line still counts as one. At 61 characters per line, 130
        // characters take (130 + 60) / 61 = 3 lines. After the last line start lies beyond the
        // size, which ends the loop.
        lines += static_cast<int>(std::max<size_t>(1, (end - start + perLine - 1) / perLine));
        start = end + 2;
    }
    return lines;
}

/// The height of the work area of the screen `owner` lies on, in design pixels, less the
/// window's frame.
int availableClientHeight(HWND owner)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
    // A client area of 100 by 100 is enlarged by the frame; what exceeds 100 in height is the
    // frame's share.
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE,
                       WS_EX_DLGMODALFRAME);
    const int frameHeight = (frame.bottom - frame.top) - 100;
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? screenDpi(screen) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    // Screen pixels become design pixels here: 1000 left at 120 dpi are 800.
    return MulDiv(monitor.rcWork.bottom - monitor.rcWork.top - frameHeight, 96, dpi);
}

int detailsHeight(const std::wstring& details, HWND owner)
{
    const TextMetrics metrics = messageFontMetrics();
    // Less the scroll bar, which is about two characters wide.
    const int width = kReportWidth - 2 * kReportMargin - kDetailsFrame - 2 * metrics.averageWidth;
    const int lines = std::max(kMinDetailsLines, wrappedLines(details, width, metrics));
    const int wanted = lines * metrics.lineHeight + kDetailsFrame;
    // A margin above and below, so that the window does not touch the screen's edges.
    const int fits = availableClientHeight(owner) - kDetailsTop - 4 * kReportMargin - kButtonHeight;
    // The minimum is applied last and wins over the screen's limit. With a line height of 16, ten
    // lines want 170; if just 40 fit, the result is still 3 * 16 + 10 = 58.
    return std::max(kMinDetailsLines * metrics.lineHeight + kDetailsFrame, std::min(wanted, fits));
}

qv::FormDesign reportDesign(int details)
{
    qv::FormDesign design;
    design.name = L"frmRenovoReport";
    design.caption = qv::appMessageCaption();
    design.clientWidth = kReportWidth;
    design.clientHeight = kDetailsTop + details + 2 * kReportMargin + kButtonHeight;
    design.border = qv::BorderStyle::Dialog;
    design.minimizeBox = false;
    design.maximizeBox = false;
    return design;
}

} // namespace

// details is copied and not moved, because detailsHeight reads it in the same argument list, whose
// order of evaluation is not fixed.
CReportForm::CReportForm(std::wstring summary, std::wstring details, bool warning, HWND owner)
    : CReportForm(std::move(summary), details, warning, detailsHeight(details, owner))
{}

CReportForm::CReportForm(std::wstring summary, std::wstring details, bool warning,
                         int detailsHeight)
    : CBaseLocalizedForm(reportDesign(detailsHeight)),
      m_summary(std::move(summary)),
      m_details(std::move(details)),
      m_warning(warning),
      m_detailsHeight(detailsHeight)
{}

void CReportForm::createControls()
{
    add<qv::CImage>(L"imgReport", qv::Bounds{kReportMargin, kReportMargin, kIconSize, kIconSize});
    add<qv::CLabel>(L"lblSummary", L"",
                    qv::Bounds{kSummaryLeft, kReportMargin,
                               kReportWidth - kSummaryLeft - kReportMargin, kSummaryHeight});
    add<CScrollingText>(
        L"txtDetails",
        qv::Bounds{kReportMargin, kDetailsTop, kReportWidth - 2 * kReportMargin, m_detailsHeight});
    auto& ok = add<qv::CButton>(L"btnOK", L"OK",
                                qv::Bounds{kReportWidth - kReportMargin - kButtonWidth,
                                           kDetailsTop + m_detailsHeight + kReportMargin,
                                           kButtonWidth, kButtonHeight});
    ok.onClick = [this] { endModal(IDOK); };
    // The one button serves as both default and cancel button, so either key closes the report.
    setDefaultButton(&ok);
    setCancelButton(&ok);
}

void CReportForm::afterCreate()
{
    CBaseLocalizedForm::afterCreate();
    // Filled after the translation, which would replace them with texts for the controls' names.
    controlByName(L"lblSummary")->setText(m_summary);
    controlByName(L"txtDetails")->setText(m_details);
    // The cast relies on createControls having made the control of this name as a CImage.
    static_cast<qv::CImage*>(controlByName(L"imgReport"))
        ->setIcon(LoadIconW(nullptr, m_warning ? IDI_WARNING : IDI_INFORMATION));
    controlByName(L"btnOK")->focus();
}

} // namespace renovo
