// Registers the factories of the design element classes, so that designs read from files and
// the clipboard can create their elements by type code.
#pragma once

namespace slx {

/// Registers every element class of the model with the element factory. Idempotent; the
/// program calls it at start-up, tests before they read designs.
void RegisterGraphicElements();

} // namespace slx
