// The toolkit headers that every source of the windowless libraries (the model and the floors
// below it) includes, precompiled once: text, files, streams, XML, drawing, pictures and rich
// text. None of them declares a frame, a dialog, a message box or the application object, so
// the compiler refuses those there (WxPch.h is the prefix of the libraries with windows).
#pragma once

#include <wx/defs.h>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/pen.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/stream.h>
#include <wx/string.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>
