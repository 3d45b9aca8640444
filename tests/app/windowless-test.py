#!/usr/bin/env python3
"""The check that the model and the editor's commands stay windowless
(scripts/check-windowless.py), on a small toolkit and program of its own."""
import importlib.util
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-windowless.py")
spec = importlib.util.spec_from_file_location("check_windowless", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

TOOLKIT = {
    "wx/window.h": """
        #define wxWindowGTK wxWindow
        class WXDLLIMPEXP_CORE wxWindowBase : public wxEvtHandler { };
        class WXDLLIMPEXP_CORE wxWindowGTK : public wxWindowBase { };
        class WXDLLIMPEXP_CORE wxPanel : public wxWindow { };
        class WXDLLIMPEXP_CORE wxPopupTransientWindow : public wxPanel { };
        class WXDLLIMPEXP_CORE wxBitmap : public wxObject { };
        struct WXDLLIMPEXP_CORE wxVisualAttributes { wxFont font; };
        extern WXDLLIMPEXP_CORE wxWindow* wxGetActiveWindow();
        """,
    "wx/scrolwin.h": """
        template <class T>
        class wxScrolled : public T,
                           public wxScrollHelper { };
        class WXDLLIMPEXP_CORE wxScrolledWindow : public wxScrolled<wxPanel> { };
        typedef wxScrolled<wxWindow> wxScrolledCanvas;
        """,
    "wx/textctrl.h": """
        class WXDLLIMPEXP_CORE wxTextCtrl : public wxPanel { };
        """,
    "wx/msgdlg.h": """
        class WXDLLIMPEXP_CORE wxMessageDialog : public wxPanel { };
        int wxMessageBox(const wxString& message, const wxString& caption = wxMessageBoxCaptionStr,
                         long style = wxOK | wxCENTRE, wxWindow *parent = NULL,
                         int x = wxDefaultCoord, int y = wxDefaultCoord);
        """,
    # Declared in the precompiled <wx/wx.h>: usable without an include.
    "wx/printdlg.h": """
        class WXDLLIMPEXP_CORE wxPrintDialogBase : public wxMessageDialog { };
        class WXDLLIMPEXP_CORE wxPrintDialog : public wxObject
        {
        public:
            wxPrintDialog(wxWindow *parent, wxPrintDialogData* data = NULL);
        private:
            wxPrintDialogBase* m_pimpl;
            wxDECLARE_DYNAMIC_CLASS(wxPrintDialog)
        };
        class WXDLLIMPEXP_CORE wxPageSetupDialog : public wxObject
        {
        public:
            wxPageSetupDialog(wxWindow *parent, wxPageSetupDialogData *data = NULL);
        };
        """,
    # A header that gives its port's header the declarations.
    "wx/busyinfo.h": """
        #include "wx/generic/busyinfo.h"
        class wxBusyInfoFlags { wxWindow* m_parent; };
        """,
    "wx/generic/busyinfo.h": """
        class WXDLLIMPEXP_CORE wxBusyInfo : public wxObject
        {
        public:
            wxBusyInfo(const wxString& message, wxWindow *parent = NULL);
            wxFrame *m_InfoFrame;
        };
        """,
    "wx/tipwin.h": """
        class WXDLLIMPEXP_CORE wxTipWindow : public wxPopupTransientWindow
        {
        public:
            wxTipWindow(wxWindow *parent, const wxString& text);
        };
        """,
    # A tool tip takes no parent, but its header is about windows alone.
    "wx/tooltip.h": """
        #include "wx/gtk/tooltip.h"
        """,
    "wx/gtk/tooltip.h": """
        class WXDLLIMPEXP_CORE wxToolTip : public wxObject
        {
        public:
            wxToolTip(const wxString& tip);
            static void Enable(bool flag);
        private:
            wxWindow *m_window;
        };
        """,
    # Drawing keeps the window it draws on when made for one: no maker, and a header that
    # declares more than windows is none.
    "wx/graphics.h": """
        class WXDLLIMPEXP_CORE wxGraphicsContext : public wxGraphicsObject
        {
        public:
            wxGraphicsContext(wxGraphicsRenderer* renderer, wxWindow* window = NULL);
            static wxGraphicsContext* Create(wxWindow* window);
        private:
            wxWindow* const m_window;
        };
        class WXDLLIMPEXP_CORE wxGraphicsPath : public wxGraphicsObject { };
        """,
    "wx/utils.h": """
        WXDLLIMPEXP_CORE wxWindow* wxFindWindowByLabel(const wxString& title,
                                                        wxWindow *parent = NULL);
        wxDEPRECATED( void wxOldBox(const wxString& text, wxWindow* parent) );
        WXDLLIMPEXP_BASE bool wxGetEnv(const wxString& var, wxString *value);
        """,
}
PROGRAM = {
    "app/core/ErrorReporting.h": """
        namespace slx {
        void LogException(const tovu::String& operation, const tovu::CException& exception);
        void ReportError(const tovu::String& operation, const wxString& text,
                         wxWindow* parent = nullptr);
        void ShowInformation(const wxString& text, wxWindow* parent = nullptr);
        }
        """,
    "app/core/ErrorReporting.cpp": """
        #include "app/core/ErrorReporting.h"
        namespace slx {
        namespace {
        int Show(const wxString& text, wxWindow* window) { return wxMessageBox(text); }
        }
        void ShowInformation(const wxString& text, wxWindow* parent) { Show(text, parent); }
        }
        """,
    # A helper that shows a box behind a plain name, and one of the same name in another
    # source that shows none.
    "app/core/Hints.h": """
        namespace slx { void ShowHint(const wxString& text); }
        """,
    "app/core/Hints.cpp": """
        #include "app/core/Hints.h"
        #include "app/core/ErrorReporting.h"
        namespace slx {
        void ShowHint(const wxString& text) { slx::ShowInformation(text); }
        }
        """,
    "app/core/Log.h": """
        namespace slx {
        class CLog
        {
        public:
            static void Line(const wxString& text);
            void Tell(const wxString& text);
        };
        }
        """,
    "app/core/Log.cpp": """
        #include "app/core/Log.h"
        namespace slx {
        namespace {
        void Show(const wxString& text) { wxLogMessage(text); }
        }
        void CLog::Line(const wxString& text) { Show(text); }
        void CLog::Tell(const wxString& text) { m_user.ShowInformation(text); }
        }
        """,
    # A window of the program, and classes that make or keep one.
    "app/core/CStatusFrame.h": """
        class CStatusFrame : public wxPanel { };
        class CStatusGuard
        {
        public:
            explicit CStatusGuard(const wxString& text);
        private:
            std::unique_ptr<CStatusFrame> m_frame;
        };
        class COpenProgress { CStatusGuard& m_status; };
        """,
    "app/core/CDecodeStatus.h": """
        class CDecodeStatus
        {
        public:
            explicit CDecodeStatus(wxWindow* parent, const wxString& text = wxString());
        };
        """,
    # Reached through a windowless-looking header.
    "app/core/Progress.h": """
        #include "app/core/Log.h"
        #include "app/core/CStatusFrame.h"
        """,
    "app/core/NumberText.h": """
        void SetNumber(wxTextCtrl* control, double value);
        double Number(const wxString& text);
        """,
    "app/editor/view/CView.h": """
        class CView : public wxScrolledWindow { };
        template <class T> class TCanvasXmlHandler : public wxXmlResourceHandler { };
        class CViewXmlHandler : public TCanvasXmlHandler<CView> { };
        """,
    "app/document/CModel.h": """
        #include "app/core/Log.h"
        #include "app/core/NumberText.h"
        class CModel { };
        """,
    "app/document/CModel.cpp": """
        #include "app/document/CModel.h"
        #include "app/core/ErrorReporting.h"
        #include "app/core/Hints.h"
        #include "app/core/Progress.h"
        #include "app/core/CDecodeStatus.h"
        #include "app/editor/view/CView.h"
        #include <wx/busyinfo.h>
        #include <wx/tipwin.h>
        #include <wx/tooltip.h>
        #include <wx/graphics.h>
        #include <wx/utils.h>
        // A wxPanel named in a comment, and "wxFrame" in a text, are no use.
        void Model(wxGraphicsContext* context, wxBitmap& picture)
        {
            wxPrintDialog print(nullptr);
            wxPageSetupDialog setup(nullptr);
            wxBusyInfo busy("Reading");
            new wxTipWindow(wxGetActiveWindow(), "tip");
            wxToolTip::Enable(false);
            slx::ShowInformation("Told");
            slx::ReportError(tovu::String(), "Failed");
            slx::CLog::Line(wxMessageBox("Shown"));
            wxString home;
            wxGetEnv("HOME", &home);
            wxScrolledCanvas* canvas;
        }
        """,
    "app/editor/commands/CCommands.h": """
        class wxWindow;
        """,
    "app/editor/CEditorWindow.cpp": """
        #include "app/core/ErrorReporting.h"
        wxPanel outsideTheWindowlessFolders;
        """,
}


def write(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as file:
            file.write(text)


class Windowless(unittest.TestCase):
    def setUp(self):
        self.toolkit_dir = tempfile.TemporaryDirectory()
        self.root_dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.toolkit_dir.cleanup)
        self.addCleanup(self.root_dir.cleanup)
        write(self.toolkit_dir.name, TOOLKIT)
        write(self.root_dir.name, PROGRAM)

    def findings(self):
        toolkit = check.Toolkit([self.toolkit_dir.name])
        program = check.Program(self.root_dir.name, toolkit)
        return sorted(check.findings(self.root_dir.name, toolkit, program))

    def test_reports_what_the_windowless_folders_reach(self):
        self.assertEqual(self.findings(), [
            ("app/core/NumberText.h", 2, "wxTextCtrl (reached from app/document/CModel.h)"),
            ("app/core/Progress.h", 3, "app/core/CStatusFrame.h declares COpenProgress, "
             "CStatusFrame, CStatusGuard (reached from app/document/CModel.cpp)"),
            ("app/document/CModel.cpp", 3,
             "app/core/ErrorReporting.h declares ReportError, ShowInformation"),
            ("app/document/CModel.cpp", 4, "app/core/Hints.h declares ShowHint"),
            ("app/document/CModel.cpp", 6, "app/core/CDecodeStatus.h declares CDecodeStatus"),
            ("app/document/CModel.cpp", 7, "app/editor/view/CView.h declares CView"),
            ("app/document/CModel.cpp", 8, "<wx/busyinfo.h> declares wxBusyInfo, wxBusyInfoFlags"),
            ("app/document/CModel.cpp", 9, "<wx/tipwin.h> declares wxTipWindow"),
            ("app/document/CModel.cpp", 10, "<wx/tooltip.h> declares wxToolTip"),
            ("app/document/CModel.cpp", 16, "wxPrintDialog"),
            ("app/document/CModel.cpp", 17, "wxPageSetupDialog"),
            ("app/document/CModel.cpp", 18, "wxBusyInfo"),
            ("app/document/CModel.cpp", 19, "wxGetActiveWindow"),
            ("app/document/CModel.cpp", 19, "wxTipWindow"),
            ("app/document/CModel.cpp", 23, "wxMessageBox"),
            ("app/document/CModel.cpp", 26, "wxScrolledCanvas"),
            ("app/editor/commands/CCommands.h", 2, "wxWindow"),
        ])

    def test_reads_the_makers_from_the_sources(self):
        toolkit = check.Toolkit([self.toolkit_dir.name])
        self.assertEqual(
            {"wxPrintDialog", "wxPageSetupDialog", "wxBusyInfo", "wxMessageBox",
             "wxGetActiveWindow", "wxFindWindowByLabel", "wxOldBox"} - toolkit.making, set())
        self.assertEqual({"wxGraphicsContext", "wxGraphicsPath", "wxToolTip", "wxGetEnv",
                          "wxBitmap", "wxVisualAttributes"} & toolkit.making, set())
        self.assertEqual(toolkit.header_names("wx/utils.h"), set())
        program = check.Program(self.root_dir.name, toolkit)
        self.assertEqual(sorted(program.headers), [
            "app/core/CDecodeStatus.h", "app/core/CStatusFrame.h", "app/core/ErrorReporting.h",
            "app/core/Hints.h", "app/editor/view/CView.h"])
        self.assertEqual(program.headers["app/core/ErrorReporting.h"],
                         {"ReportError", "ShowInformation"})

    def test_exits_with_1_and_prints_each_finding(self):
        output = io.StringIO()
        with redirect_stdout(output), redirect_stderr(io.StringIO()):
            result = check.main(["check-windowless.py", self.root_dir.name,
                                 self.toolkit_dir.name])
        # Too few window classes for the real toolkit: the fixture's are counted as enough.
        self.assertEqual(result, 2)
        check.MIN_TOOLKIT_WINDOWS, minimum = 1, check.MIN_TOOLKIT_WINDOWS
        try:
            with redirect_stdout(output):
                result = check.main(["check-windowless.py", self.root_dir.name,
                                     self.toolkit_dir.name])
        finally:
            check.MIN_TOOLKIT_WINDOWS = minimum
        self.assertEqual(result, 1)
        self.assertIn("app/document/CModel.cpp:16: wxPrintDialog\n", output.getvalue())

    def test_a_windowless_tree_passes(self):
        os.remove(os.path.join(self.root_dir.name, "app/document/CModel.cpp"))
        os.remove(os.path.join(self.root_dir.name, "app/document/CModel.h"))
        os.remove(os.path.join(self.root_dir.name, "app/editor/commands/CCommands.h"))
        write(self.root_dir.name, {"app/document/CModel.cpp": """
            #include "app/core/Log.h"
            #include <wx/graphics.h>
            void Model(wxGraphicsContext* context, wxBitmap& picture) { slx::CLog::Line("x"); }
            """})
        self.assertEqual(self.findings(), [])


if __name__ == "__main__":
    unittest.main()
