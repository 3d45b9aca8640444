// Printing a printout into a file of the print dialog's "Print to File" printer (PDF,
// PostScript or SVG) without the dialog, through the same printer context a print job uses;
// and the file formats' surfaces as that printer makes them.
#pragma once

#include <cairo.h>
#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/string.h>

namespace slx {

/// The file formats of the print dialog's "Print to File" printer, in the order of its format
/// buttons.
enum class PrintFileFormat { Pdf, PostScript, Svg };

/// Whether the print dialog's file printer lays the pages of `format` upright, the paper's
/// width across, and turns a landscape sheet a quarter on them (PostScript, SVG); a PDF page
/// lies as the sheet does.
bool PrintFileTurnsPages(PrintFileFormat format);

/// Page pixels an inch where a page of the print dialog's file printer shows pixels (what
/// cairo paints in place of what the format cannot carry): twice the screen frequency of
/// `data`'s print settings, 300 for the settings' own 150 lines an inch.
double PrintFileFallbackResolution(const wxPrintData& data);

/// A surface of `format`, `widthPoints` x `heightPoints`, writing through `write` with
/// `closure`, as the print dialog's file printer makes it: SVG of the latest version cairo
/// writes, pixels at `fallbackResolution` (PrintFileFallbackResolution). The caller destroys
/// it; cairo's error surface when it cannot be made.
cairo_surface_t* MakePrintFileSurface(PrintFileFormat format, cairo_write_func_t write,
                                      void* closure, double widthPoints, double heightPoints,
                                      double fallbackResolution);

/// Prints every page of `printout` with the paper, orientation and resolution of `data` into
/// the file `path` of `format` as the print dialog's file printer prints it: on the format's
/// surface as that printer makes it (MakePrintFileSurface), the pages laid as it lays them
/// (PrintFileTurnsPages; a PostScript page says its size and how it lies), of the paper's
/// exact size (a print job's own PDF surface clips them to whole points); replaces the file
/// once it is whole. Throws wxutil::CWXError when the printout cannot be printed,
/// tovu::CFileError or wxutil::CWXError when the file cannot be written; an existing file
/// then stays as it was.
void ExportPrintFile(wxPrintout& printout, const wxPrintData& data, const wxString& path,
                     PrintFileFormat format);

} // namespace slx
