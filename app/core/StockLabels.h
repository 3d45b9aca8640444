// The standard buttons' labels (OK, Cancel, Yes, No, Save, ...), which the toolkit takes
// from the platform's own stock items, translated like every other toolkit text.
#pragma once

#include <wx/string.h>

namespace wxutil {

/// From now on the platform asks the toolkit's translations (the language file's "id:"
/// texts) for the label of each stock item, in the toolkit's mnemonic form such as
/// "&Cancel"; a label they do not translate keeps the platform's own translation. Message
/// boxes then draw their standard buttons from these labels too. Calling it again changes
/// nothing.
void RouteStockLabelsThroughTranslations();

/// "_Save _As" becomes "&Save &As" and "a__b" becomes "a_b"; "&" doubles.
wxString StockLabelToToolkit(const wxString& label);
/// The reverse of StockLabelToToolkit.
wxString ToolkitLabelToStock(const wxString& label);

} // namespace wxutil
