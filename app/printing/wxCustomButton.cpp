/*
 * Draws a native push button with a label, a bitmap or both, and turns mouse input into button or
 * toggle events. Setters and size changes go through calculateLayout, which places the two parts
 * for drawButton. The lowest bit of m_pressCount is the pressed look, and presses, releases and
 * the pointer's crossings of the edge change it. A push button clicks at once on release; the
 * other clickable modes start a timer that tells single from double clicks, and onTimer then
 * settles the count and sends the event.
 */
#include "app/printing/wxCustomButton.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/tglbtn.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(wxCustomButton, wxControl);

namespace {

constexpr int kPositionBits = wxCustomButton::kLabelLeft | wxCustomButton::kLabelRight
    | wxCustomButton::kLabelAbove | wxCustomButton::kLabelBelow;
constexpr int kModeBits = wxCustomButton::kDisplayOnly | wxCustomButton::kPush
    | wxCustomButton::kToggle | wxCustomButton::kToggleOnDoubleClick | wxCustomButton::kToggleAlike;
// How long a release waits for a second one before it counts as a single click.
constexpr int kSingleClickMs = 200;
constexpr int kRightClickMs = 250;

// Clearing the lowest set bit leaves zero when there was one bit or none: 4 & 3 is 0, but 6 & 5 is
// 4. Zero passes, so a style may leave out its position or its mode.
bool atMostOneBit(int bits)
{
    return (bits & (bits - 1)) == 0;
}

// Adds 20 and stops at 255 instead of wrapping round: 234 becomes 254, 235 becomes 255.
unsigned char lighter(unsigned char channel)
{
    return channel < 235 ? static_cast<unsigned char>(channel + 20) : 255;
}

} // namespace

wxCustomButton::wxCustomButton(wxWindow* parent, wxWindowID id, const wxString& label,
                               const wxBitmap& bitmap, const wxPoint& position, const wxSize& size,
                               long style, const wxString& name)
{
    create(parent, id, label, bitmap, position, size, style, wxDefaultValidator, name);
}

// wxWidgets does not allow a window to be destroyed while it holds the mouse capture. Deleting the
// timer stops a pending click from being reported to a button that is gone.
wxCustomButton::~wxCustomButton()
{
    if (HasCapture())
        ReleaseMouse();
    delete m_timer;
}

bool wxCustomButton::create(wxWindow* parent, wxWindowID id, const wxString& label,
                            const wxBitmap& bitmap, const wxPoint& position, const wxSize& size,
                            long style, const wxValidator& validator, const wxString& name)
{
    m_label = label;
    if (bitmap.IsOk())
        m_bitmap = bitmap;
    if (!wxControl::Create(parent, id, position, size, wxBORDER_NONE | wxCLIP_CHILDREN, validator,
                           name))
        return false;
    // The parent's colours and font are copied once, at creation; this code does not follow later
    // changes of the parent.
    SetBackgroundColour(parent->GetBackgroundColour());
    SetForegroundColour(parent->GetForegroundColour());
    SetFont(parent->GetFont());

    Bind(wxEVT_LEFT_DOWN, &wxCustomButton::onMouseEvents, this);
    Bind(wxEVT_LEFT_UP, &wxCustomButton::onMouseEvents, this);
    Bind(wxEVT_LEFT_DCLICK, &wxCustomButton::onMouseEvents, this);
    Bind(wxEVT_RIGHT_DOWN, &wxCustomButton::onMouseEvents, this);
    Bind(wxEVT_RIGHT_UP, &wxCustomButton::onMouseEvents, this);
    Bind(wxEVT_RIGHT_DCLICK, &wxCustomButton::onMouseEvents, this);
    Bind(wxEVT_ENTER_WINDOW, &wxCustomButton::onMouseEvents, this);
    Bind(wxEVT_LEAVE_WINDOW, &wxCustomButton::onMouseEvents, this);
    Bind(wxEVT_PAINT, &wxCustomButton::onPaint, this);
    Bind(wxEVT_TIMER, &wxCustomButton::onTimer, this);
    Bind(wxEVT_SIZE, &wxCustomButton::onSize, this);

    const bool accepted = setButtonStyle(static_cast<int>(style));
    // The label's extent needs the window: the best size fills in after creation.
    const wxSize best = DoGetBestSize();
    // A negative coordinate, as in wxDefaultSize, asks for the best size in that direction only.
    SetSize(size.x < 0 ? best.x : size.x, size.y < 0 ? best.y : size.y);
    // Makes the size just set the minimum size too, so a sizer does not squeeze the button below
    // it.
    SetInitialSize(GetSize());
    // A refused style is reported only here, when the window already exists and has its size.
    if (!accepted)
        return false;
    calculateLayout(true);
    return true;
}

// Refuses a style with two positions or two modes before anything is changed, so the old style
// stays in force.
bool wxCustomButton::setButtonStyle(int style)
{
    if (!atMostOneBit(style & kPositionBits) || !atMostOneBit(style & kModeBits))
        return false;
    m_buttonStyle = style;
    // A push button has no lasting pressed state; an odd count left from a toggle mode would keep
    // it drawn as pressed.
    if (style & kPush)
        m_pressCount = 0;
    calculateLayout(true);
    return true;
}

void wxCustomButton::SetLabel(const wxString& label)
{
    m_label = label;
    // Only drops the cached best size; the button keeps its present size until someone lays it out
    // again.
    InvalidateBestSize();
    calculateLayout(true);
}

void wxCustomButton::setBitmapLabel(const wxBitmap& bitmap)
{
    m_bitmap = bitmap;
    // The greyed copy belongs to the old bitmap; drawButton makes a new one when it is next
    // needed.
    m_bitmapDisabled = wxBitmap();
    InvalidateBestSize();
    calculateLayout(true);
}

void wxCustomButton::setMargins(const wxSize& margins, bool fit)
{
    m_labelMargin = margins;
    m_bitmapMargin = margins;
    if (fit)
        SetSize(DoGetBestSize());
    calculateLayout(true);
}

// Adds the two parts with their margins and takes off the smaller of the two margins that meet, so
// that the larger one remains as the gap, as in calculateLayout. With a label of 60 x 16 and
// margin 4 beside a bitmap of 32 x 32 and margin 2, the parts are 68 x 24 and 36 x 36, and the
// result is 68 + 36 - 2 = 102 by 36.
wxSize wxCustomButton::DoGetBestSize() const
{
    wxSize labelPart;
    if (!m_label.empty()) {
        labelPart = GetTextExtent(m_label);
        labelPart += wxSize(2 * m_labelMargin.x, 2 * m_labelMargin.y);
    }
    wxSize bitmapPart;
    if (m_bitmap.IsOk())
        bitmapPart = m_bitmap.GetSize() + wxSize(2 * m_bitmapMargin.x, 2 * m_bitmapMargin.y);
    const bool both = !m_label.empty() && m_bitmap.IsOk();
    if (m_buttonStyle & (kLabelLeft | kLabelRight)) {
        const int overlap = both ? std::min(m_labelMargin.x, m_bitmapMargin.x) : 0;
        return wxSize(bitmapPart.x + labelPart.x - overlap, std::max(bitmapPart.y, labelPart.y));
    }
    const int overlap = both ? std::min(m_labelMargin.y, m_bitmapMargin.y) : 0;
    return wxSize(std::max(bitmapPart.x, labelPart.x), bitmapPart.y + labelPart.y - overlap);
}

// Centres the bitmap and the label as one group, with the larger of their margins between them. If
// the window is too small, the spare room is negative and the group runs over both edges evenly.
void wxCustomButton::calculateLayout(bool refresh)
{
    const wxSize client = GetClientSize();
    const int w = client.x;
    const int h = client.y;
    const wxSize bitmap = m_bitmap.IsOk() ? m_bitmap.GetSize() : wxSize();
    // Text can be measured only once the native window exists; before that the label counts as
    // empty.
    const wxSize label = m_label.empty() || !GetHandle() ? wxSize() : GetTextExtent(m_label);
    const int lx = m_labelMargin.x;
    const int ly = m_labelMargin.y;
    const int bx = m_bitmapMargin.x;
    const int by = m_bitmapMargin.y;
    const int mx = std::max(lx, bx);
    const int my = std::max(ly, by);

    if (!m_bitmap.IsOk()) {
        m_bitmapPosition = wxPoint(0, 0);
        m_labelPosition = wxPoint((w - label.x) / 2, (h - label.y) / 2);
    } else if (m_label.empty()) {
        m_bitmapPosition = wxPoint((w - bitmap.x) / 2, (h - bitmap.y) / 2);
        m_labelPosition = wxPoint(0, 0);
    } else if (m_buttonStyle & kLabelLeft) {
        // With w = 122, label 60 wide and margin 4, bitmap 32 wide and margin 2, the spare room is
        // 122 - 2 - 4 - 4 - 60 - 32 = 20, so the label starts at 14 and the bitmap at 78.
        m_labelPosition.x = lx + (w - bx - lx - mx - label.x - bitmap.x) / 2;
        m_labelPosition.y = (h - label.y) / 2;
        m_bitmapPosition = wxPoint(m_labelPosition.x + mx + label.x, (h - bitmap.y) / 2);
    } else if (m_buttonStyle & kLabelRight) {
        m_bitmapPosition.x = bx + (w - bx - lx - mx - label.x - bitmap.x) / 2;
        m_bitmapPosition.y = (h - bitmap.y) / 2;
        m_labelPosition = wxPoint(m_bitmapPosition.x + bitmap.x + mx, (h - label.y) / 2);
    } else if (m_buttonStyle & kLabelAbove) {
        m_labelPosition.y = ly + (h - by - ly - my - label.y - bitmap.y) / 2;
        m_labelPosition.x = (w - label.x) / 2;
        m_bitmapPosition = wxPoint((w - bitmap.x) / 2, m_labelPosition.y + my + label.y);
    } else {
        // Serves kLabelBelow and also a style without a position bit.
        m_bitmapPosition.y = by + (h - by - ly - my - label.y - bitmap.y) / 2;
        m_bitmapPosition.x = (w - bitmap.x) / 2;
        m_labelPosition = wxPoint((w - label.x) / 2, m_bitmapPosition.y + bitmap.y + my);
    }
    // No background erase is asked for, because drawButton clears the whole area itself.
    if (refresh && GetHandle())
        Refresh(false);
}

void wxCustomButton::createBitmapDisabled()
{
    wxImage image = m_bitmap.ConvertToImage();
    const wxColour background = GetBackgroundColour();
    for (int y = 0; y < image.GetHeight(); ++y) {
        // Starting at y % 2 shifts every other row by one pixel, so a chequerboard of half the
        // pixels takes the background colour and the bitmap looks faded.
        for (int x = y % 2; x < image.GetWidth(); x += 2)
            image.SetRGB(x, y, background.Red(), background.Green(), background.Blue());
    }
    m_bitmapDisabled = wxBitmap(image);
}

void wxCustomButton::drawButton(wxDC& dc)
{
    wxColour background = GetBackgroundColour();
    if (m_hover)
        background = wxColour(lighter(background.Red()), lighter(background.Green()),
                              lighter(background.Blue()));
    wxColour text = GetForegroundColour();
    const wxBitmap* bitmap = &m_bitmap;
    if (!IsEnabled()) {
        if (m_bitmap.IsOk() && !m_bitmapDisabled.IsOk())
            createBitmapDisabled();
        // Without a bitmap this one is invalid as well, and the IsOk test below skips the drawing.
        bitmap = &m_bitmapDisabled;
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    }

    int flags = 0;
    if (m_pressCount & 1)
        flags |= wxCONTROL_PRESSED;
    if (m_hover)
        flags |= wxCONTROL_CURRENT;
    if (!IsEnabled())
        flags |= wxCONTROL_DISABLED;
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    wxRendererNative::Get().DrawPushButton(this, dc, wxRect(GetClientSize()), flags);

    if (bitmap->IsOk())
        dc.DrawBitmap(*bitmap, m_bitmapPosition, true);
    if (!m_label.empty()) {
        dc.SetFont(GetFont());
        dc.SetTextBackground(background);
        dc.SetTextForeground(text);
        dc.DrawText(m_label, m_labelPosition);
    }
    // Detaches the font, brush and pen from the DC.
    dc.SetFont(wxNullFont);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

int wxCustomButton::mode() const
{
    const int mode = m_buttonStyle & kModeBits;
    // A button without a mode acts as a push button.
    return mode == 0 ? kPush : mode;
}

// Tells whether the recorded event changes the toggle state in the current mode. Anything else,
// such as a right click on a toggle button, is sent as a plain button event.
bool wxCustomButton::isToggleEvent() const
{
    const int current = mode();
    return ((current == kToggle || current == kToggleAlike) && m_eventType == wxEVT_LEFT_UP)
        || (current == kToggleOnDoubleClick && m_eventType == wxEVT_LEFT_DCLICK);
}

void wxCustomButton::sendClickEvent()
{
    const bool toggle = isToggleEvent();
    wxCommandEvent event(toggle ? wxEVT_TOGGLEBUTTON : wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    // Carries the new state of a toggle, 1 for pressed, so the press count must be settled before
    // this is called. The extra long tells handlers which mouse event caused the click.
    event.SetInt(toggle ? (m_pressCount & 1) : 0);
    event.SetExtraLong(m_eventType);
    GetEventHandler()->ProcessEvent(event);
}

void wxCustomButton::redraw()
{
    wxClientDC dc(this);
    drawButton(dc);
}

// The id carries a press count whose parity onTimer reads. Call it only while m_timer is null: a
// non-null m_timer also means that a first click is waiting for a second.
void wxCustomButton::startTimer(int id, int milliseconds)
{
    m_timer = new wxTimer(this, id);
    m_timer->StartOnce(milliseconds);
}

void wxCustomButton::onMouseEvents(wxMouseEvent& event)
{
    if (mode() == kDisplayOnly)
        return;
    const wxEventType type = event.GetEventType();
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    const bool buttonHeld = event.LeftIsDown() || event.RightIsDown();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) {
        // The capture brings the release here even if the pointer has left the button; the test
        // covers a second mouse button pressed during the first press.
        if (!HasCapture())
            CaptureMouse();
        ++m_pressCount;
    } else if (type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK) {
        ++m_pressCount;
    } else if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP) {
        const bool left = type == wxEVT_LEFT_UP;
        if (HasCapture())
            ReleaseMouse();
        m_eventType = type;
        if (inside) {
            if (mode() == kPush && m_pressCount > 0) {
                // The button is drawn as released before the handler runs, which may take long,
                // and nothing of the button is touched after it.
                m_pressCount = 0;
                redraw();
                sendClickEvent();
                return;
            }
            // The extra step gives a right click an even number of changes, so it leaves the
            // toggle state as it was.
            if (!left)
                ++m_pressCount;
            // A running timer means that this is the second release, so the pending click becomes
            // a double click; the timer is not restarted.
            if (m_timer)
                m_eventType = left ? wxEVT_LEFT_DCLICK : wxEVT_RIGHT_DCLICK;
            else if (left)
                startTimer(m_pressCount + 1, kSingleClickMs);
            else
                startTimer(m_pressCount, kRightClickMs);
        }
    } else if (type == wxEVT_ENTER_WINDOW) {
        m_hover = true;
        // With the capture held, the press began on this button: leaving takes the pressed look
        // back and returning restores it. A release outside then sends no click.
        if (buttonHeld && HasCapture())
            ++m_pressCount;
    } else if (type == wxEVT_LEAVE_WINDOW) {
        m_hover = false;
        if (buttonHeld && HasCapture())
            --m_pressCount;
    } else {
        return;
    }
    redraw();
}

void wxCustomButton::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    drawButton(dc);
}

void wxCustomButton::onTimer(wxTimerEvent& event)
{
    const bool even = event.GetId() % 2 == 0;
    delete m_timer;
    m_timer = nullptr;
    switch (mode()) {
    case kPush:
        m_pressCount = 0;
        break;
    case kToggle:
    case kToggleAlike: {
        const bool leftUp = m_eventType == wxEVT_LEFT_UP;
        // The parity of the id stands for the state before the click. A first left click goes from
        // 0 to 1 and starts the timer with id 2: even, so the button becomes pressed. The next one
        // reaches 2 and uses id 3, which gives 0. Right and double clicks take the other half of
        // the test and keep the old state.
        m_pressCount = (leftUp && even) || (!leftUp && !even) ? 1 : 0;
        break;
    }
    case kToggleOnDoubleClick: {
        const bool doubleClick = m_eventType == wxEVT_LEFT_DCLICK;
        // The same rule with the roles changed: a left double click flips the state, a single or
        // right click restores it.
        m_pressCount = (doubleClick && even) || (!doubleClick && !even) ? 1 : 0;
        break;
    }
    default:
        break;
    }
    Refresh(false);
    sendClickEvent();
}

void wxCustomButton::onSize(wxSizeEvent& event)
{
    calculateLayout(true);
    // Lets other handlers of the size event run as well.
    event.Skip();
}
