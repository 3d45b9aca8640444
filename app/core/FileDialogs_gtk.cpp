// A file dialog's run on GTK: its choice read as the user accepted it, and the keys typed at it
// from then on handed to the window that has the keyboard next.
#include "app/core/FileDialogs.h"

#include "app/core/CStatusWindows.h"
#include "app/core/EventPump.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <gtk/gtk.h>

#include <vector>

namespace slx {

namespace {

bool isAcceptKey(const GdkEventKey& key)
{
    constexpr auto kModifiers = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK;
    return key.type == GDK_KEY_PRESS && !(key.state & kModifiers)
        && (key.keyval == GDK_KEY_Return || key.keyval == GDK_KEY_KP_Enter
            || key.keyval == GDK_KEY_ISO_Enter);
}

/// While one lives, the chooser `dialog` runs. GTK takes a choice in steps: Return shows the
/// Open button pressed for a moment before it clicks, and a typed path is checked
/// asynchronously (whether it names a file or a folder) before the chooser closes. Keys typed
/// meanwhile would still edit the path or move the selection, and the chooser would close with
/// what they made of it. So from Return (or a click on Open) on, the keys aimed at the chooser
/// are held, and its path is read as it was accepted. Where the chooser took no choice (Return
/// picked a completion or opened a folder) they go to it after all; else they go nowhere: they
/// were typed at the chooser, and the window under it, which has the keyboard next, never was
/// their aim (a Space there would tick or untick whatever had the keyboard). GTK itself hands no
/// key to the chooser once it is off the screen. A question or message of the chooser (whether to
/// replace the file, that the path is wrong) takes the keyboard, and the keys held go nowhere;
/// when the user agrees to the choice there, the chooser, back with the keyboard, shows its button
/// pressed for a moment again before it closes: from the agreement on, keys are held again and
/// the path is the one agreed to. Answered otherwise, the user is back at the chooser, and what
/// they type goes to it.
class CChooserRun
{
public:
    explicit CChooserRun(wxFileDialog& dialog)
        : m_dialog(dialog),
          m_widget(dialog.GetHandle()),
          m_responseSignal(g_signal_lookup("response", GTK_TYPE_DIALOG)),
          m_requestSignal(g_signal_lookup("response-requested", GTK_TYPE_FILE_CHOOSER_WIDGET))
    {
        m_responseHook =
            g_signal_add_emission_hook(m_responseSignal, 0, &onResponse, this, nullptr);
        if (m_requestSignal)
            m_requestHook =
                g_signal_add_emission_hook(m_requestSignal, 0, &onRequest, this, nullptr);
        m_focusHandler =
            g_signal_connect(m_widget, "focus-out-event", G_CALLBACK(onFocusOut), this);
        m_mapHandler = g_signal_connect(m_widget, "map", G_CALLBACK(onMap), this);
        // A snooper sees a key before any handler of the window that has the keyboard, the
        // toolkit's own included; GTK keeps them, deprecated, for what no handler can do.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        m_snooper = gtk_key_snooper_install(&onKey, this);
#pragma GCC diagnostic pop
    }
    ~CChooserRun()
    {
        stopWatching();
        dropHeld();
    }
    CChooserRun(const CChooserRun&) = delete;
    CChooserRun& operator=(const CChooserRun&) = delete;

    /// Whether the chooser came on the screen (a dialog hook may answer it unseen).
    bool Shown() const
    {
        return m_shown;
    }

    /// The path the user accepted, as it was then; the dialog's path now when no acceptance
    /// was seen.
    wxString Chosen() const
    {
        return m_accepted ? m_chosen : m_dialog.GetPath();
    }

private:
    /// Whether `widget` lies in the chooser or in a pop-up of it (its path's completions).
    bool inChooser(GtkWidget* widget) const
    {
        GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
        if (top && GTK_IS_WINDOW(top) && top != m_widget) {
            GtkWidget* owner = gtk_window_get_attached_to(GTK_WINDOW(top));
            top = owner ? gtk_widget_get_toplevel(owner) : nullptr;
        }
        return top == m_widget;
    }
    /// `to` is the widget that gets the key: the one it was sent to, or the chooser that holds
    /// the keyboard while it runs modally.
    static gint onKey(GtkWidget* to, GdkEventKey* key, gpointer data)
    {
        auto& self = *static_cast<CChooserRun*>(data);
        const GdkEvent& event = *reinterpret_cast<GdkEvent*>(key);
        if (self.m_releasing || !self.inChooser(to))
            return FALSE;
        if (self.m_holding) {
            // The release of the key that accepted clicks the button it pressed.
            if (key->type == GDK_KEY_RELEASE && key->hardware_keycode == self.m_acceptKey)
                return FALSE;
            self.m_held.push_back(gdk_event_copy(&event));
            return TRUE;
        }
        if (isAcceptKey(*key)) {
            self.m_holding = true;
            self.m_acceptKey = key->hardware_keycode;
            self.m_seenResponse = false;
            self.scheduleCheck();
        }
        return FALSE;
    }

    /// An acceptance starts GTK's check of the path: what it names now is what the user chose.
    /// Keys are held from now on, unless it names a folder, which the chooser opens and stays.
    static gboolean onResponse(GSignalInvocationHint*, guint count, const GValue* values,
                               gpointer data)
    {
        auto& self = *static_cast<CChooserRun*>(data);
        if (count < 2 || g_value_get_object(&values[0]) != G_OBJECT(self.m_widget)
            || g_value_get_int(&values[1]) != GTK_RESPONSE_ACCEPT)
            return TRUE;
        self.m_accepted = true;
        self.m_seenResponse = true;
        if (!self.m_agreed)
            self.m_chosen = self.m_dialog.GetPath();
        self.m_holding = !self.m_chosen.empty() && !wxFileName::DirExists(self.m_chosen);
        if (!self.m_holding)
            self.scheduleCheck();
        return TRUE;
    }

    /// The chooser's path passed its checks and, where it asked, the user agreed to it: the
    /// chooser now presses its button, and closes once it clicked. What it names now is what
    /// the user chose; keys are held from now on.
    static gboolean onRequest(GSignalInvocationHint*, guint count, const GValue* values,
                              gpointer data)
    {
        auto& self = *static_cast<CChooserRun*>(data);
        if (count < 1 || !self.inChooser(GTK_WIDGET(g_value_get_object(&values[0]))))
            return TRUE;
        self.m_accepted = true;
        self.m_agreed = true;
        self.m_chosen = self.m_dialog.GetPath();
        self.m_holding = true;
        self.m_seenResponse = false;
        self.scheduleCheck();
        return TRUE;
    }

    /// Run once the events before it were handled: where GTK took no choice from Return (its
    /// button is not pressed, no answer came), the keys held go to the chooser after all.
    void scheduleCheck()
    {
        if (m_check)
            return;
        m_check = g_idle_add_full(
            G_PRIORITY_HIGH,
            [](gpointer data) {
                auto& self = *static_cast<CChooserRun*>(data);
                self.m_check = 0;
                GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(self.m_widget),
                                                                       GTK_RESPONSE_ACCEPT);
                const bool pressed =
                    accept && (gtk_widget_get_state_flags(accept) & GTK_STATE_FLAG_ACTIVE);
                const bool stays = gtk_widget_get_visible(self.m_widget);
                if (stays && ((!self.m_seenResponse && !pressed) || !self.m_holding))
                    self.releaseHeld();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
    }

    /// Hands the keys held to the chooser, in their order, before the events still waiting.
    void releaseHeld()
    {
        m_holding = false;
        m_agreed = false;
        std::vector<GdkEvent*> held;
        held.swap(m_held);
        m_releasing = true;
        for (GdkEvent* event : held) {
            gtk_main_do_event(event);
            gdk_event_free(event);
        }
        m_releasing = false;
    }
    void dropHeld()
    {
        for (GdkEvent* event : m_held)
            gdk_event_free(event);
        m_held.clear();
    }

    /// Another window took the keyboard from the chooser (its question whether to replace a
    /// file, a message that the path is wrong, or the window under it as it closed): the keys
    /// held go nowhere.
    static gboolean onFocusOut(GtkWidget*, GdkEvent*, gpointer data)
    {
        auto& self = *static_cast<CChooserRun*>(data);
        self.m_holding = false;
        self.dropHeld();
        return FALSE;
    }

    static void onMap(GtkWidget*, gpointer data)
    {
        static_cast<CChooserRun*>(data)->m_shown = true;
    }

    void stopWatching()
    {
        if (m_responseHook)
            g_signal_remove_emission_hook(m_responseSignal, m_responseHook);
        m_responseHook = 0;
        if (m_requestHook)
            g_signal_remove_emission_hook(m_requestSignal, m_requestHook);
        m_requestHook = 0;
        if (m_snooper) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            gtk_key_snooper_remove(m_snooper);
#pragma GCC diagnostic pop
        }
        m_snooper = 0;
        if (m_check)
            g_source_remove(m_check);
        m_check = 0;
        for (gulong* handler : {&m_focusHandler, &m_mapHandler}) {
            if (*handler)
                g_signal_handler_disconnect(m_widget, *handler);
            *handler = 0;
        }
    }

    wxFileDialog& m_dialog;
    GtkWidget* m_widget;
    guint m_responseSignal;
    gulong m_responseHook = 0;
    guint m_requestSignal;
    gulong m_requestHook = 0;
    gulong m_focusHandler = 0;
    gulong m_mapHandler = 0;
    bool m_shown = false;
    guint m_snooper = 0;
    guint m_check = 0;
    /// An acceptance was seen, and the path it chose; the user agreed to it, where the chooser
    /// asked, and it is kept.
    bool m_accepted = false;
    bool m_agreed = false;
    wxString m_chosen;
    /// Keys aimed at the chooser are held (in m_held, copies to free), from the key
    /// m_acceptKey on; an answer of the chooser was seen since.
    bool m_holding = false;
    guint16 m_acceptKey = 0;
    bool m_seenResponse = false;
    std::vector<GdkEvent*> m_held;
    /// The keys held go to the chooser now.
    bool m_releasing = false;
};

} // namespace

int RunFileDialog(wxFileDialog& dialog, wxString& path)
{
    int answer = wxID_CANCEL;
    bool shown = false;
    {
        CChooserRun run(dialog);
        answer = dialog.ShowModal();
        path = answer == wxID_OK ? run.Chosen() : wxString();
        shown = run.Shown();
    }
    // Answered unseen, it covered nothing; the chooser's own work, which a hidden chooser
    // would go on with (a question whether to replace the file), is no longer asked for.
    if (!shown)
        return answer;
    // What is typed from now on goes to the window under the chooser, once the work the choice
    // starts lets it.
    const CHeldInput held(&CStatusWindows::PumpHeldInput);
    PumpEvents();
    return answer;
}

} // namespace slx
