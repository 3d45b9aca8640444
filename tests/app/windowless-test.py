#!/usr/bin/env python3
"""The check that the model and the editor's commands stay windowless
(scripts/check-windowless.py), on a small toolkit and program of its own."""
import importlib.util
import os
import sys
import tempfile
import unittest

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
        class WXDLLIMPEXP_CORE wxBitmap : public wxObject { };
        """,
    "wx/scrolwin.h": """
        template <class T>
        class wxScrolled : public T,
                           public wxScrollHelper { };
        class WXDLLIMPEXP_CORE wxScrolledWindow : public wxScrolled<wxPanel> { };
        typedef wxScrolled<wxWindow> wxScrolledCanvas;
        """,
}
PROGRAM = {
    "app/editor/view/CView.h": """
        class CView : public wxScrolledWindow { };
        template <class T> class TCanvasXmlHandler : public wxXmlResourceHandler { };
        class CViewXmlHandler : public TCanvasXmlHandler<CView> { };
        """,
    "app/document/CModel.cpp": """
        // A wxPanel named in a comment, and "wxFrame" in a text, are no use.
        wxBitmap picture;
        CViewXmlHandler handler;
        using Local = ns::CView;
        void show(CView* view) { wxMessageBox("shown"); }
        wxScrolledCanvas* canvas;
        """,
    "app/editor/commands/CCommands.h": """
        class wxWindow;
        """,
    "app/editor/CEditorWindow.cpp": """
        wxPanel outsideTheWindowlessFolders;
        """,
}


def write(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as file:
            file.write(text)


class Windowless(unittest.TestCase):
    def test_reports_each_window_the_windowless_folders_use(self):
        with tempfile.TemporaryDirectory() as toolkit, tempfile.TemporaryDirectory() as root:
            write(toolkit, TOOLKIT)
            write(root, PROGRAM)
            _, windows = check.window_classes(root, [toolkit])
            self.assertEqual(sorted(check.uses(root, windows)), [
                ("app/document/CModel.cpp", 5, "CView"),
                ("app/document/CModel.cpp", 6, "CView"),
                ("app/document/CModel.cpp", 6, "wxMessageBox"),
                ("app/document/CModel.cpp", 7, "wxScrolledCanvas"),
                ("app/editor/commands/CCommands.h", 2, "wxWindow"),
            ])

    def test_toolkit_headers_with_too_few_windows_fail_the_check(self):
        with tempfile.TemporaryDirectory() as toolkit, tempfile.TemporaryDirectory() as root:
            write(toolkit, TOOLKIT)
            write(root, PROGRAM)
            self.assertEqual(check.main(["check-windowless.py", root, toolkit]), 2)


if __name__ == "__main__":
    unittest.main()
