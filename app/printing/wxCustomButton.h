// The program's own button: a bitmap and a label on a native push-button face, acting as a
// push or a toggle button, telling single from double clicks with a short timer.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

class wxCustomButton : public wxControl
{
public:
    // Button styles: at most one label position and one mode.
    static constexpr int kLabelLeft = 0x0001;
    static constexpr int kLabelRight = 0x0002;
    static constexpr int kLabelAbove = 0x0004;
    /// Also the layout when no position is given.
    static constexpr int kLabelBelow = 0x0008;
    /// Shows, never reacts to the mouse.
    static constexpr int kDisplayOnly = 0x0100;
    /// A click sends a button event at once.
    static constexpr int kPush = 0x0200;
    /// A single left click toggles.
    static constexpr int kToggle = 0x0400;
    /// A left double click toggles; a single click is a button click.
    static constexpr int kToggleOnDoubleClick = 0x0800;
    /// Acts as kToggle.
    static constexpr int kToggleAlike = 0x1000;

    static constexpr int kDefaultStyle = kToggle | kLabelBelow;

    wxCustomButton() = default;
    wxCustomButton(wxWindow* parent, wxWindowID id, const wxString& label,
                   const wxBitmap& bitmap = wxNullBitmap,
                   const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = kDefaultStyle, const wxString& name = "wxCustomButton");
    ~wxCustomButton() override;

    /// A size part below 0 takes the best size's. The window exists even when the style is
    /// refused, which gives false.
    bool create(wxWindow* parent, wxWindowID id, const wxString& label,
                const wxBitmap& bitmap = wxNullBitmap, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = kDefaultStyle,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "wxCustomButton");

    /// False, keeping the style, for two label positions or two modes.
    bool setButtonStyle(int style);
    int getButtonStyle() const { return m_buttonStyle; }
    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_label; }
    void setBitmapLabel(const wxBitmap& bitmap);
    /// Label and bitmap margins both become `margins`; `fit` resizes to the best size.
    void setMargins(const wxSize& margins, bool fit);

    /// Odd: pressed (push button) or on (toggle button).
    int getPressCount() const { return m_pressCount; }
    wxPoint getBitmapPosition() const { return m_bitmapPosition; }
    wxPoint getLabelPosition() const { return m_labelPosition; }

protected:
    wxSize DoGetBestSize() const override;

    virtual void drawButton(wxDC& dc);
    /// A toggle event (integer 1 when on) or a button event (integer 0), carrying the type of
    /// the last mouse event as extra long.
    virtual void sendClickEvent();
    virtual void calculateLayout(bool refresh);

private:
    int mode() const;
    bool isToggleEvent() const;
    void redraw();
    void startTimer(int id, int milliseconds);
    void createBitmapDisabled();

    void onMouseEvents(wxMouseEvent& event);
    void onPaint(wxPaintEvent& event);
    void onTimer(wxTimerEvent& event);
    void onSize(wxSizeEvent& event);

    wxString m_label;
    wxBitmap m_bitmap;
    wxBitmap m_bitmapDisabled;
    int m_buttonStyle = kDefaultStyle;
    wxSize m_labelMargin{4, 4};
    wxSize m_bitmapMargin{2, 2};
    wxPoint m_bitmapPosition;
    wxPoint m_labelPosition;
    int m_pressCount = 0;
    bool m_hover = false;
    wxTimer* m_timer = nullptr;
    wxEventType m_eventType = wxEVT_NULL;

    wxDECLARE_DYNAMIC_CLASS(wxCustomButton);
};
