#include "tests/app/editor/DialogTestSupport.h"

#include "app/core/CSkinManager.h"
#include "app/core/CStandardPaths.h"
#include "app/document/CRichTextXMLHandler.h"
#include "app/editor/dialogs/CRichTextCtrl.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/combo.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdint>
#include <filesystem>

namespace slx::dialogtest {

namespace {

/// The program folder with the shipped skin, set before the skin manager is first made.
class ShippedSkin : public testing::Environment
{
public:
    void SetUp() override
    {
        const std::filesystem::path skin =
            std::filesystem::path(m_base.path()) / "skins" / "vantrel2009";
        std::filesystem::create_directories(skin);
        std::filesystem::copy(SKIN_DIR, skin, std::filesystem::copy_options::recursive);
        wxSetEnv(wxutil::CStandardPaths::kBaseFolderVariable, m_base.path());
        wxInitAllImageHandlers();
    }

private:
    ScratchFolder m_base;
};
const testing::Environment* const shippedSkin =
    testing::AddGlobalTestEnvironment(new ShippedSkin());

} // namespace

std::unique_ptr<wxRichTextBuffer> MakeBuffer(std::initializer_list<wxString> paragraphs)
{
    std::unique_ptr<wxRichTextBuffer> buffer(CSkinManager::GetInstance()->CreateRichTextBuffer());
    buffer->Clear();
    for (const wxString& text : paragraphs)
        buffer->AddParagraph(text);
    buffer->Invalidate(wxRICHTEXT_ALL);
    return buffer;
}

wxRichTextAttr StyleAt(wxRichTextParagraphLayoutBox& box, long position)
{
    wxRichTextAttr attr;
    box.GetStyle(position, attr);
    return attr;
}

wxRichTextAttr ParagraphStyle(wxRichTextParagraphLayoutBox& box, int index)
{
    wxRichTextParagraph* paragraph = box.GetParagraphAtLine(index);
    return paragraph ? paragraph->GetAttributes() : wxRichTextAttr();
}

std::string ToXml(wxRichTextBuffer& buffer)
{
    CRichTextXMLHandler handler;
    wxMemoryOutputStream out;
    handler.SaveFile(&buffer, out);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

void Settle(int milliseconds)
{
    testsupport::RunEventLoop(milliseconds);
}

void SaveScreenshot(wxWindow& window, const wxString& name)
{
    wxString folder;
    if (!wxGetEnv("SCREENSHOT_DIR", &folder) || folder.empty())
        return;
    window.Update();
    Settle(300);
    // Reading the screen through the toolkit gives stale pixels where a window of another
    // depth lies (GTK's frames are 32 bits deep): the X server's own picture is taken.
    const wxRect rect = window.GetScreenRect();
    const wxString file = wxFileName(folder, name + ".png").GetFullPath();
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage %s",
                                              rect.width, rect.height, rect.x, rect.y, file);
    EXPECT_EQ(0, wxExecute(command, wxEXEC_SYNC)) << command;
}

CEditTextDialog* ShownEditor()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* editor = dynamic_cast<CEditTextDialog*>(window); editor && editor->IsModal())
            return editor;
    return nullptr;
}

CRichTextCtrl* FindText(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (auto* text = dynamic_cast<CRichTextCtrl*>(child))
            return text;
        if (CRichTextCtrl* text = FindText(*child))
            return text;
    }
    return nullptr;
}

EditorAnswers::EditorAnswers(std::function<void(CEditTextDialog&)> answer)
    : m_answer(std::move(answer))
{
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        CEditTextDialog* editor = ShownEditor();
        // An editor stays shown from the end of its run until its owner destroys it. The timer
        // also fires inside the toolkit's yields, where an answer waiting for keys would wait
        // for ever: the next tick comes in the run itself.
        if (!editor || m_busy || editor == m_answered.get() || testsupport::InputHeldByToolkit())
            return;
        m_busy = true;
        m_answered = editor;
        ++opened;
        m_answer(*editor);
        m_busy = false;
    });
    m_timer.Start(50);
}

OpenMenus::OpenMenus(wxFrame& frame) : m_frame(frame)
{
    m_frame.Bind(wxEVT_MENU_OPEN, &OpenMenus::OnOpen, this);
    m_frame.Bind(wxEVT_MENU_CLOSE, &OpenMenus::OnClose, this);
}

OpenMenus::~OpenMenus()
{
    m_frame.Unbind(wxEVT_MENU_OPEN, &OpenMenus::OnOpen, this);
    m_frame.Unbind(wxEVT_MENU_CLOSE, &OpenMenus::OnClose, this);
}

void OpenMenus::OnOpen(wxMenuEvent& event)
{
    ++m_count;
    event.Skip();
}

void OpenMenus::OnClose(wxMenuEvent& event)
{
    --m_count;
    event.Skip();
}

bool ClickMenuTitle(wxFrame& frame, size_t index, const OpenMenus& menus)
{
    // The titles are GTK's menu items in the menu bar, which the toolkit may wrap in a box.
    GtkWidget* bar = frame.GetMenuBar()->GetHandle();
    if (GTK_IS_BIN(bar) && !GTK_IS_MENU_BAR(bar))
        bar = gtk_bin_get_child(GTK_BIN(bar));
    if (!GTK_IS_MENU_BAR(bar)) {
        ADD_FAILURE() << "the menu bar is a " << G_OBJECT_TYPE_NAME(bar);
        return false;
    }
    GList* titles = gtk_container_get_children(GTK_CONTAINER(bar));
    auto* title = static_cast<GtkWidget*>(g_list_nth_data(titles, static_cast<guint>(index)));
    g_list_free(titles);
    if (!title) {
        ADD_FAILURE() << "no menu " << index;
        return false;
    }
    GtkAllocation area;
    gtk_widget_get_allocation(title, &area);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(title), &x, &y);
    wxUIActionSimulator mouse;
    mouse.MouseMove(x + area.x + area.width / 2, y + area.y + area.height / 2);
    mouse.MouseClick();
    const testing::AssertionResult opened =
        testsupport::WaitFor("the menu to open", [&] { return menus.Count() > 0; });
    EXPECT_TRUE(opened);
    return opened;
}

bool DrawsAccelerator(wxMenuItem& item)
{
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item.GetMenuItem()));
    if (!GTK_IS_ACCEL_LABEL(label)) {
        ADD_FAILURE() << "the entry's label is a " << G_OBJECT_TYPE_NAME(label);
        return false;
    }
    // Drawn as the open menu shows it, at the size the menu gave it, on a clear ground.
    GtkAllocation area;
    gtk_widget_get_allocation(label, &area);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height);
    cairo_t* context = cairo_create(surface);
    gtk_widget_draw(label, context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    // The words start at the label's left edge and the key stands at its right end.
    PangoRectangle words;
    pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), nullptr, &words);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    bool ink = false;
    for (int y = 0; y < area.height; ++y)
        for (int x = words.x + words.width + 4; x < area.width; ++x)
            // Native-endian ARGB: the alpha is the word's highest byte.
            ink = ink || (reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] >> 24) != 0;
    cairo_surface_destroy(surface);
    return ink;
}

bool ClickComboButton(wxComboCtrl& combo)
{
    const wxRect area = combo.GetScreenRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(area.GetRight() - combo.GetButtonSize().x / 2, area.y + area.height / 2);
    mouse.MouseClick();
    const testing::AssertionResult opened =
        testsupport::WaitFor("the list to open", [&] { return combo.IsPopupShown(); });
    EXPECT_TRUE(opened);
    return opened;
}

ButtonClicks::ButtonClicks(wxWindow& frame, int id) : m_frame(frame), m_id(id)
{
    m_frame.Bind(wxEVT_BUTTON, &ButtonClicks::OnClick, this, m_id);
}

ButtonClicks::~ButtonClicks()
{
    m_frame.Unbind(wxEVT_BUTTON, &ButtonClicks::OnClick, this, m_id);
}

void ButtonClicks::OnClick(wxCommandEvent& event)
{
    ++m_count;
    event.Skip();
}

bool RunInside(wxTopLevelWindow& window, std::function<void()> script,
               const std::function<bool()>& execute)
{
    window.CallAfter([&window, script = std::move(script)] {
        window.Raise();
        EXPECT_TRUE(
            testsupport::WaitFor("the window to be active", [&] { return window.IsActive(); }));
        script();
    });
    // Longer than the waits of the script, so that they say what they waited for first.
    wxTimer stuck;
    stuck.Bind(wxEVT_TIMER, [&window](wxTimerEvent&) {
        ADD_FAILURE() << "the run did not end";
        window.Hide();
    });
    stuck.StartOnce(3 * testsupport::kPatience / 2);
    return execute();
}

} // namespace slx::dialogtest
