#!/usr/bin/env python3
"""Checks that the program's windowless libraries make and find no window: the model
(app/document and its pictures), what the editor's commands do to it (app/editor/commands,
operations, clipboard) and the floors below them (app/core, app/paint, framework/). A headless
program links them without a frame, so nothing they reach may make or find one.

    check-windowless.py --windowed FILE --ninja PROGRAM --build FOLDER --link PROGRAM...
                        --toolkit LIBRARY... --commands FILE --root FOLDER [--cache FILE]
                        [--list] [--windowless LIBRARY_OR_OBJECT...]

It reads every object and static library the programs' links read, wherever it comes from and
whichever word of the link names it (scripts/linkinputs.py: the link commands as ninja runs
them): those the build lists as having windows (--windowed: the libraries with windows and the
programs' own objects) for what they define, every other as windowless, with the libraries and
objects given with --windowless. The toolkit's files (--toolkit) and the system's libraries on
the links are named with what holds for them (TOOLKIT, SYSTEM_LIBRARIES); any other input it
cannot read (a shared library of the project, one of the system not listed, a library the
linker would not find, a word of the link it does not know, a linker other than ld.bfd) is
refused, and so is a file the linker read that it did not find on the link's words
(scripts/linktrace.py: the linker's own account), and a link whose account it cannot read in
full.

The compiler refuses the common windows already: these libraries are compiled with a prefix
header that offers none of the toolkit's frames, dialogs, message boxes or its application
object (app/core/WindowlessPch.h), and see the headers of no library with windows
(cmake/ProjectHeaders.cmake). What a source includes for itself, or declares by hand, is read
from the libraries' objects instead (their ELF symbols and relocations), however the source
spelt it. What they may reach is listed, so that whatever nobody thought of is a finding: the
toolkit's scopes and functions of ALLOWED_TOOLKIT (text, files, streams, pictures, drawing,
XML, the rich-text buffer, events, logs, the console application object) and the GTK and GDK
functions of ALLOWED_WINDOW_SYSTEM, each with its reason. A windowless object breaches when it
references or defines
- a member, constructor, vtable or typeinfo of a window class of the toolkit (one that derives
  from wxWindowBase, read from the type information of the toolkit's libraries) or of its GUI
  application class (wxAppBase: the top window), a toolkit function that takes or hands out a
  window (a window class among its parameters), or one that finds a window (FINDERS), even in
  a listed scope;
- any other symbol of the toolkit outside the listed scopes, or a function of GTK, GDK or
  another window system (X11, XCB, Wayland) outside the listed ones;
- a symbol that only a library with windows defines (a box, a question, a status window of
  the program, a member of a window class of the program).
An object it cannot read (no symbol table, the intermediate code of link-time optimisation,
an unknown format) breaches as well. A window the toolkit hands out inline and used through
virtual calls alone leaves no symbol: the getters that do so (GETTERS) are found by their names
in the code each object was compiled from, its sources preprocessed again by its compile
command (compile_commands.json), so that a name a macro pastes is read as the compiler read
it. A window reached by a plain static_cast of what an inline getter hands out as another class
(an event's object, wxEvent::GetEventObject) and used through virtual calls alone leaves
neither a symbol nor a getter's name: it passes. A checked cast names the window class and is
found: wxDynamicCast its class info (wxWindow::ms_classInfo), dynamic_cast its type
information. The one exception is named below with what holds for it.

Prints each finding as "where: what" and exits with 1 when there is one; exits with 2 when the
toolkit's libraries yield too few window classes to trust the check."""
import argparse
import fnmatch
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import linkinputs  # noqa: E402
import linktrace  # noqa: E402
import objectsymbols  # noqa: E402

# The toolkit has some 280 window classes; far fewer means its libraries were not read.
MIN_TOOLKIT_WINDOWS = 100
# Toolkit functions that find a window but name no window class in their symbol.
FINDERS = {"wxGetActiveWindow", "wxFindWindowAtPoint", "wxFindWindowAtPointer",
           "wxGenericFindWindowAtPoint", "wxTopLevelWindows", "wxFindSuitableParent"}

# The toolkit's scopes (a class or namespace, with all its members) and functions and variables
# at namespace scope that the windowless libraries may reference, as the outermost name of a
# symbol; "*" stands for any text. A member that takes, hands out or finds a window is refused
# even here. The list holds for every build the project makes: Release, Debug, and
# RelWithDebInfo with the sanitizers (scripts/check-sanitizers.sh).
ALLOWED_TOOLKIT = {
    # Text: strings, their formatting, conversions and character sets.
    "wxString": "text",
    "wxUniChar": "a character of a text",
    "wxFormatString": "the format of a text built with printf's rules",
    "wxArgNormalizer*": "an argument of a text built with printf's rules",
    "wxScopedCharTypeBuffer": "the bytes or characters a text hands out",
    "wxPrivate": "the toolkit's own helpers its inline text and event code calls",
    "operator+": "texts joined",
    "wxEmptyString": "the empty text",
    "wxArrayString": "a list of texts",
    "wxSplit": "a text split at a character",
    "wxStringTokenize": "a text split into words",
    "wxMBConv": "a conversion of text to and from bytes",
    "wxMBConvUTF8": "the conversion of text to and from UTF-8",
    "wxConvUTF8Ptr": "the conversion of text to and from UTF-8",
    "wxGet_wxConvUTF8Ptr": "the conversion of text to and from UTF-8",
    "wxConvLibcPtr": "the conversion of text to and from the C library's bytes",
    "wxGet_wxConvLibcPtr": "the conversion of text to and from the C library's bytes",
    "wxConvFileName": "the conversion of file names to and from bytes",
    # Languages and translations.
    "wxLocale": "the language the toolkit's own texts follow",
    "wxLanguageInfo": "a language's name and conventions",
    "wxSetlocale": "the C library's locale",
    "wxTranslations": "the catalogues of translated texts",
    "wxTranslationsLoader": "a loader of translation catalogues",
    "wxFileTranslationsLoader": "the loader of translation catalogues from files",
    "wxMsgCatalog": "a catalogue of translated texts",
    "wxIsStockID": "whether an id is a standard button's, for its label",
    # Files, folders, settings and the system.
    "wxFile": "a file",
    "wxFileName": "a file's name and path",
    "wxDir": "a folder's files",
    "wxRenameFile": "a file renamed",
    "wxStandardPaths": "the user's and the program's folders",
    "wxStandardPathsBase": "the user's and the program's folders",
    "wxConfigBase": "the program's settings",
    "wxDateTime": "a date and time",
    "wxGetUTCTimeMillis": "the time",
    "wxGetUserId": "the user's name",
    "wxGetEnv": "the environment",
    "wxSetEnv": "the environment",
    "wxUnsetEnv": "the environment",
    "wxSysErrorCode": "the last error of the system",
    "wxSysErrorMsgStr": "the text of an error of the system",
    # Streams and archives.
    "wxStreamBase": "a stream",
    "wxInputStream": "a stream read",
    "wxOutputStream": "a stream written",
    "wxMemoryInputStream": "a stream read from memory",
    "wxZipEntry": "an entry of a zip archive",
    "wxZipInputStream": "a zip archive read",
    # Objects, containers and the toolkit's run-time types.
    "wxObject": "the toolkit's base object, counted and typed",
    "wxClassInfo": "the toolkit's run-time type of a class",
    "wxTrackerNode": "a weak reference's link to its object",
    "wxList": "a list",
    "wxListBase": "a list",
    "wxNodeBase": "a list's node",
    "wxObjectList": "a list of objects",
    "wxObjectListNode": "a list of objects' node",
    "wxBaseObjectArray": "an array of values",
    "wxObjectArrayTraitsFor*": "an array of values, how its values are copied",
    "_wxHashTableBase2": "a hash map",
    "wx*HashMap_wxImplementation_HashTable": "a hash map",
    "wxMutex": "a lock the toolkit's logs and texts take",
    "wxThread": "the thread that runs, for the toolkit's locks",
    "wxThreadHelperThread": "the thread that runs, for the toolkit's locks",
    # Assertions and logs.
    "wxOnAssert": "a failed assertion of the toolkit",
    "wxTheAssertHandler": "a failed assertion of the toolkit",
    "wxTrapInAssert": "a failed assertion of the toolkit",
    "wxLog": "the log",
    "wxLogger": "a log record made",
    "wxLogRecordInfo": "a log record's origin",
    "wxLogFormatter": "a log record's text",
    "wxLOG_COMPONENT": "the component a log record comes from",
    # Events and the console application object.
    "wxEvent": "an event",
    "wxEvtHandler": "a handler of events",
    "wxEventFunctor": "an event bound to a function",
    "wxEventFunctorMethod": "an event bound to a member function",
    "wxObjectEventFunctor": "an event bound to a member function",
    "wxNewEventType": "a type of event of the program",
    "wxEVT_*": "a type of event",
    "wxEventLoopBase": "the event loop the event pump runs while long work goes on",
    "wxGUIEventLoop": "the event loop the event pump runs while long work goes on",
    "wxAppConsoleBase": "the console application object: its queue of events and of objects "
                        "to delete, no window",
    "wxEntryStart": "the toolkit started without the application object (a headless program)",
    "wxClipboardBase": "the clipboard",
    "wxClipboardEvent": "the clipboard's content changed",
    "wxDataFormat": "a form of data on the clipboard",
    "wxDataObject": "data on the clipboard",
    "wxDataObjectSimple": "data on the clipboard in one form",
    "wxDataObjectComposite": "data on the clipboard in several forms",
    "wxTextDataObject": "text on the clipboard",
    "wxBitmapDataObject": "a picture on the clipboard",
    "wxCustomDataObject": "data of the program's own form on the clipboard",
    # Pictures.
    "wxImage": "a picture's pixels",
    "wxImageHandler": "a picture's form, registered for the door to replace",
    "wxANIHandler": "a picture's form, registered for the door to replace",
    "wxBMPHandler": "a picture's form, registered for the door to replace",
    "wxCURHandler": "a picture's form, registered for the door to replace",
    "wxGIFHandler": "a picture's form, registered for the door to replace",
    "wxICOHandler": "a picture's form, registered for the door to replace",
    "wxIFFHandler": "a picture's form, registered for the door to replace",
    "wxJPEGHandler": "a picture's form, registered for the door to replace",
    "wxPCXHandler": "a picture's form, registered for the door to replace",
    "wxPNGHandler": "a picture's form, registered for the door to replace",
    "wxPNMHandler": "a picture's form, registered for the door to replace",
    "wxTGAHandler": "a picture's form, registered for the door to replace",
    "wxTIFFHandler": "a picture's form, registered for the door to replace",
    "wxXPMHandler": "a picture's form, registered for the door to replace",
    "wxBitmap": "a picture to draw",
    "wxBitmapBase": "a picture to draw",
    "wxPixelDataOut": "a picture's pixels reached in its bitmap, a band at a time",
    "wxNullBitmap": "the empty picture",
    "wxMask": "a picture's mask",
    "wxPalette": "a picture's colours",
    "wxIcon": "the skin's icon",
    "wxCursor": "the skin's cursors",
    "wxImageList": "a list of pictures of one size",
    "wxGenericImageList": "a list of pictures of one size",
    # Drawing.
    "wxDC": "a drawing context",
    "wxDCImpl": "a drawing context",
    "wxMemoryDC": "a drawing context on a picture",
    "wxGCDC": "a drawing context through a graphics context",
    "wxPrinterDC": "the drawing context of a printed page, told apart by its type",
    "wxWindowDC": "the drawing context of a window, told apart by its type; its maker takes "
                  "a window, which is refused",
    "wxScreenDC": "a drawing context to measure text in without a window",
    "wxAffineMatrix2D": "a drawing's transformation",
    "wxRect": "a rectangle",
    "wxDefaultSize": "the default size",
    "wxColour": "a colour",
    "wxNullColour": "no colour",
    "wxColourDatabase": "colours by name",
    "wxTheColourDatabase": "colours by name",
    "wxBrush": "a brush",
    "wxPen": "a pen",
    "wxFont": "a font",
    "wxFontBase": "a font",
    "wxGDIObject": "a pen's, brush's, font's or picture's shared data",
    "wxGDIRefData": "a pen's, brush's, font's or picture's shared data",
    "wxStockGDI": "the standard pens, brushes and fonts",
    "wxSystemSettingsNative": "the system's colours and fonts",
    "wxGetDisplayPPI": "the screen's resolution, as text is laid out for the screen",
    "wxPrintPaperDatabase": "the paper sizes",
    # XML and rich text.
    "wxXmlDocument": "an XML document",
    "wxXmlNode": "an XML element",
    "wxXmlDoctype": "an XML document's type",
    "wxTextAttr": "a text's style",
    "wxTextAttrShadow": "a text's shadow",
    "wxTextBoxAttr": "a text box's style",
    "wxRichTextAttr": "a rich text's style",
    "wxRichTextObject": "a rich text's part",
    "wxRichTextCompositeObject": "a rich text's part holding others",
    "wxRichTextParagraphLayoutBox": "a rich text's paragraphs",
    "wxRichTextParagraph": "a rich text's paragraph",
    "wxRichTextPlainText": "a rich text's run of text",
    "wxRichTextImage": "a rich text's picture object",
    "wxRichTextImageBlock": "a rich text's picture bytes",
    "wxRichTextBuffer": "a rich text",
    "wxRichTextProperties": "a rich text's properties",
    "wxRichTextFontTable": "a rich text's fonts",
    "wxRichTextDrawingContext": "a rich text drawn",
    "wxRichTextFileHandler": "a rich text's file form",
    "wxRichTextStyleSheet": "a rich text's styles",
    "wxRichTextStyleDefinition": "a rich text's style",
    "wxRichTextCharacterStyleDefinition": "a rich text's style of characters",
    "wxRichTextParagraphStyleDefinition": "a rich text's style of paragraphs",
    "wxRichTextListStyleDefinition": "a rich text's style of lists",
    # What the toolkit's headers define inline and a build without optimisation (Debug), or
    # with the sanitizers (whose checks name a called object's type), leaves out of line or
    # names: parts of the scopes above.
    "wxStringOperationsWchar": "text: a string's characters walked",
    "wxUniCharRef": "text: a character of a string changed",
    "wxFormatStringArgument": "text: an argument of a text built with printf's rules",
    "wxFormatStringArgumentFinder": "text: an argument of a text built with printf's rules",
    "wxCharBuffer": "text: bytes of a converted text",
    "wxWCharBuffer": "text: characters of a converted text",
    "wxCharTypeBuffer": "text: a converted text",
    "wxStrlen": "text: a length",
    "wxTolower": "text: a letter's lower case",
    "wxGetTranslation": "text: a translated text",
    "wxMBConvStrictUTF8": "text: UTF-8 read and written",
    "wxGet_wxConvLibc": "text: the C library's character set",
    "wxGet_wxConvUTF8": "text: UTF-8 read and written",
    "wxVector": "a vector",
    "wxArrayInt": "an array of numbers",
    "wxArrayPtrVoid": "an array of pointers",
    "wxBaseArray": "an array",
    "wxStringTo*HashMap*": "a hash map of texts",
    "wxLongLongNative": "a 64-bit number",
    "wxScopeGuardImpl*": "a guard run at a scope's end",
    "wxMakeGuard": "a guard run at a scope's end",
    "wxTypeIdentifier": "the type of a bound event's handler",
    "wxTrackable": "a weak reference's object",
    "wxRefCounter": "the counted shared data of pictures, pens, brushes and texts",
    "wxDELETE": "an object deleted",
    "wxUnusedVar": "a value left unused",
    "wxCriticalSection": "a lock the toolkit's logs and texts take",
    "wxCriticalSectionLocker": "a lock the toolkit's logs and texts take",
    "wxThreadHelper": "the thread that runs, for the toolkit's locks",
    "wxLogNull": "the log held back",
    "wxEventTypeTag": "a type of event",
    "wxEventFunctionCast": "an event bound to a member function",
    "wxMakeEventFunctor": "an event bound to a function",
    "wxNewEventFunctor": "an event bound to a function",
    "wxEventLoopActivator": "the event loop the event pump runs while long work goes on",
    "wxActivateEvent": "an event: a window activated, which the clipboard's owner watches",
    "wxClipboard": "the clipboard",
    "wxPoint": "a point",
    "wxRealPoint": "a point",
    "wxPoint2DDouble": "a point",
    "wxRect2DDouble": "a rectangle",
    "wxSize": "a size",
    "wxDefaultPosition": "the default point",
    "wxAffineMatrix2DBase": "a drawing's transformation",
    "wxColourBase": "a colour",
    "wxBrushBase": "a brush",
    "wxPenBase": "a pen",
    "wxCursorBase": "the skin's cursors",
    "wxFontInfo": "a font",
    "wxPixelData": "a picture's pixels reached in its bitmap",
    "wxPixelDataBase": "a picture's pixels reached in its bitmap",
    "wxGraphicsContext": "a graphics context",
    "wxRichTextObjectList": "a rich text's parts",
    "wxwxRichTextObjectListNode": "a rich text's parts",
    "wxRichTextRange": "a rich text's range",
    "wxRichTextRangeArray": "a rich text's ranges",
    "wxRichTextSelection": "a rich text's selection",
    "wxRichTextVariantArray": "a rich text's values",
    "wxTextAttrBorder": "a text box's border",
    "wxTextAttrBorders": "a text box's borders",
    "wxTextAttrDimension": "a text box's size",
    "wxTextAttrDimensions": "a text box's sizes",
    "wxTextAttrSize": "a text box's size",
}
# GTK's and GDK's functions the windowless libraries may call. Any other, and any of another
# window system, is refused.
ALLOWED_WINDOW_SYSTEM = {
    "gtk_clipboard_get": "the clipboard (editor/clipboard)",
    "gdk_display_get_default": "the display whose clipboard the clipboard reads",
    "gdk_pixbuf_get_width": "a picture's pixels read, already decoded (paint)",
    "gdk_pixbuf_get_height": "a picture's pixels read, already decoded (paint)",
    "gdk_pixbuf_get_rowstride": "a picture's pixels read, already decoded (paint)",
    "gdk_pixbuf_get_n_channels": "a picture's pixels read, already decoded (paint)",
    "gdk_pixbuf_get_has_alpha": "a picture's pixels read, already decoded (paint)",
    "gdk_pixbuf_read_pixels": "a picture's pixels read, already decoded (paint)",
    "gdk_pixbuf_scale_simple": "a picture's pixels scaled, already decoded (paint)",
    "gtk_stock_lookup": "the standard buttons' labels (core/StockLabels_gtk.cpp)",
    "gtk_stock_set_translate_func": "the standard buttons' labels translated",
}
# The toolkit's files (--toolkit), wherever a link finds them: what holds for them.
TOOLKIT = "the toolkit: what the windowless libraries may use of it is listed above, its window " \
          "classes read from its libraries"
# The system's libraries the programs link, by name (linkinputs.LinkInput.name, "*" for any
# text), in the compiler's own folders: what holds for each. The check reads none of them; what
# the windowless libraries reach of them is read above.
SYSTEM_LIBRARIES = {
    ("libgtk-3", "libgdk-3", "libgdk_pixbuf-2.0"): "GTK, GDK and gdk-pixbuf: the functions the "
                                                  "windowless libraries may call are listed "
                                                  "above (ALLOWED_WINDOW_SYSTEM)",
    ("libcairo", "libcairo-gobject", "libpango-1.0", "libpangocairo-1.0", "libharfbuzz",
     "libatk-1.0"): "drawing, text laid out and accessibility interfaces: no window",
    ("libgio-2.0", "libgobject-2.0", "libglib-2.0"): "GLib's objects, files and main loop: no "
                                                     "window",
    ("libz", "libdeflate", "libexpat", "libicuuc", "libicudata", "libcares", "libcdio",
     "libiso9660", "libmpg123", "libpng", "libjpeg", "libtiff", "libgif"):
        "compression, XML, Unicode, names looked up, discs, MP3 sound and pictures decoded: no "
        "window",
    ("libm", "libmvec", "libpthread"): "the C library's mathematics and threads",
    ("libX11",): "the X window system's client: a status window hands the keyboard on as it "
                 "goes (core/CStatusFrame_gtk.cpp), which the windowless libraries cannot reach",
}
# The C names of GTK, GDK and the window systems below them (X11, XCB, Wayland).
WINDOW_SYSTEM = re.compile(r"_?(?:gtk|gdk|xcb|wl)_\w+|X[A-Z][a-z]\w*")

# Library file, object file: (pattern of what it may refer to, what holds). The object is of one
# source (SKIP_UNITY_BUILD_INCLUSION), so that no other source shares the exception.
EXCEPTIONS = {
    ("libapp_core.a", "StockLabels_gtk.cpp.o"): (
        re.compile(r"typeinfo(?: name)? for wx(?:Dialog|MessageDialog(?:Base)?|ModalDialogHook)$"
                   r"|vtable for wxModalDialogHook$"
                   r"|wxMessageDialogBase::(?:Set\w*Labels?\(|ButtonLabel::|GetMessageDialogStyle\("
                   r"|HasCustomLabels\()|wxModalDialogHook::"),
        "the hook that gives message boxes their translated standard labels: the toolkit hands "
        "it each box a window library shows, and it tells message boxes apart from the other "
        "dialogs; it makes and finds none"),
}
# Inline getters of classes the model uses (a drawing context, a graphics context, a rich text
# buffer, the application object) that hand out a window without leaving a symbol.
GETTERS = re.compile(r"\b(?:GetWindow|GetTopWindow|GetRichTextCtrl)\b")


def allowed(outer):
    """The reason the toolkit's scope or function `outer` is allowed, or None."""
    if outer in ALLOWED_TOOLKIT:
        return ALLOWED_TOOLKIT[outer]
    return next((why for name, why in ALLOWED_TOOLKIT.items()
                 if "*" in name and fnmatch.fnmatchcase(outer, name)), None)


class Toolkit:
    """The toolkit's window classes, GUI application classes and the outermost names of what it
    exports, read from its libraries (kept in `cache`: objectsymbols.toolkit_classes)."""

    def __init__(self, toolkit_libraries, cache=None):
        self.exported, derived = objectsymbols.toolkit_classes(
            toolkit_libraries, ["wxWindowBase", "wxAppBase"], cache)
        self.classes = derived["wxWindowBase"]
        self.applications = derived["wxAppBase"]
        # The outermost names of what it exports, but the standard library's and the linker's.
        self.outer = {outer for outer in map(objectsymbols.outer_name, self.exported)
                      if outer not in ("", "std") and not re.match(r"_(?!wx)", outer)}

    def window(self, demangled):
        """Why the symbol is a window's, or None."""
        names = objectsymbols.names_in(demangled)
        if not (names & self.classes or names & self.applications or names & FINDERS):
            return None
        scope, name, parameters = objectsymbols.split_qualified(demangled)
        scope_names = objectsymbols.names_in(scope)
        if scope_names & self.classes:
            return "a window of the toolkit"
        if scope_names & self.applications:
            return "the toolkit's application object, which finds the windows"
        if objectsymbols.names_in(parameters) & self.classes:
            return "takes or hands out a window"
        if not scope and name in FINDERS:
            return "finds a window"
        return None

    def unlisted(self, mangled, referenced, own):
        """Why the symbol is one of the toolkit or of a window system that the windowless
        libraries may not use, or None. `referenced`: the object refers to it (another defines
        it). The toolkit's are those in a scope or of a name it exports, and those in a scope
        of its name ("wx...") defined inline in its headers: all but the program's own scopes
        (`own`)."""
        outer = objectsymbols.outer_name(mangled)
        if mangled.startswith("_Z") or not WINDOW_SYSTEM.fullmatch(mangled):
            toolkit = (outer in self.outer
                       or (outer.startswith(("wx", "_wx", "WX")) and outer not in own)
                       or (referenced and mangled in self.exported and outer != "std"))
            if toolkit and not allowed(outer):
                return f"{outer} is not among the toolkit's scopes a windowless library may use"
            return None
        if mangled not in ALLOWED_WINDOW_SYSTEM:
            return "not among the GTK and GDK functions a windowless library may call"
        return None


def symbol_findings(objects, others, toolkit, exceptions=None):
    """(where, what) of each window a windowless object of `objects` references or defines, and
    of each symbol outside what they may use, beyond its exception; `others` are the objects
    of the libraries with windows."""
    exceptions = EXCEPTIONS if exceptions is None else exceptions
    found = []
    own = {objectsymbols.outer_name(symbol) for obj in objects + others for symbol in obj.strong}
    inside = set().union(*(o.defined for o in objects))
    above = {}
    for other in others:
        for symbol in other.strong:
            above.setdefault(symbol, other.library or other.path)
    names = objectsymbols.demangle(set().union(*(o.called | o.defined for o in objects)))
    for obj in objects:
        allowed_here = exceptions.get((obj.library or "", obj.name), (None, ""))[0]
        sources = ", ".join(os.path.basename(s) for s in obj.sources())
        where = f"{obj}" + (f" [{sources}]" if sources else "")
        for symbol in sorted(obj.called | obj.defined, key=names.get):
            what = toolkit.window(names[symbol])
            if what and symbol in obj.defined:
                what = "defines code of a window: " + what
            elif not what:
                what = toolkit.unlisted(symbol, symbol in obj.called, own)
            if not what and symbol in obj.called and symbol in above and symbol not in inside:
                what = f"reaches {above[symbol]}, a library with windows"
            if what and not (allowed_here and allowed_here.search(names[symbol])):
                found.append((where, f"{names[symbol]}: {what}"))
    return found


def spelling_findings(objects, code):
    """(where, what) of each inline window getter named in the code `objects` were compiled
    from (`code`, a CompiledCode), and of each object whose code cannot be read."""
    named, refused = code.find(objects, GETTERS)
    found = [(str(obj), f"its code cannot be read: {why}") for obj, why in refused]
    for file, line, name in sorted({use for uses in named.values() for use in uses}):
        found.append((f"{file}:{line}", f"{name}: a window the toolkit hands out inline"))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--windowed", required=True, metavar="FILE",
                        help="the file that lists the objects and static libraries with windows, "
                             "one a line")
    parser.add_argument("--windowless", nargs="+", action="extend", default=[],
                        metavar="LIBRARY", help="libraries and objects read as windowless beside "
                                                "the links'")
    parser.add_argument("--toolkit", nargs="+", required=True, metavar="LIBRARY",
                        help="the toolkit's shared libraries")
    linkinputs.add_arguments(parser)
    objectsymbols.CompiledCode.add_arguments(parser)
    arguments = parser.parse_args(argv[1:])
    links = linkinputs.from_arguments(arguments)
    if refusal := linkinputs.linker_refusal(links):
        print(refusal)
        return 1
    inputs = linkinputs.inputs_of(links)
    read, allowed, refused = linkinputs.sort(inputs, (arguments.toolkit, TOOLKIT),
                                             SYSTEM_LIBRARIES)
    with open(arguments.windowed, encoding="utf-8") as file:
        listed = {os.path.realpath(line) for line in file.read().split("\n") if line}
    windowed = [item.path for item in read if os.path.realpath(item.path) in listed]
    windowless = [item.path for item in read if os.path.realpath(item.path) not in listed]
    if arguments.list:
        for line in linkinputs.listing(read, allowed, refused, lambda item: (
                "read: with windows" if item.path in windowed else "read: windowless")):
            print(line)
        return 0
    try:
        toolkit = Toolkit(arguments.toolkit, objectsymbols.toolkit_classes_cache(arguments))
    except (OSError, ValueError) as error:
        print(f"the toolkit's libraries: cannot be read: {error}")
        return 1
    if len(toolkit.classes) < MIN_TOOLKIT_WINDOWS:
        print(f"only {len(toolkit.classes)} window classes found in {' '.join(arguments.toolkit)}",
              file=sys.stderr)
        return 2
    trace = linktrace.Trace(links)
    objects = objectsymbols.read_objects(windowless + arguments.windowless)
    others = objectsymbols.read_objects(windowed, references=False)
    found = linkinputs.refusals(refused) + objectsymbols.refusals(objects + others)
    found += symbol_findings(objects, others, toolkit)
    code = objectsymbols.CompiledCode.from_arguments(arguments)
    found += spelling_findings(objects, code)
    found += trace.findings(inputs)
    for where, what in found:
        print(f"{where}: {what}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
