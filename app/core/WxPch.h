// The toolkit headers that every toolkit source of the program includes, precompiled once.
#pragma once

#include <wx/wx.h>

#include <wx/apptrait.h>
#include <wx/cmdline.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/modalhook.h>
#include <wx/paper.h>
#include <wx/stdpaths.h>
#include <wx/xrc/xmlres.h>
