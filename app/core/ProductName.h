// The product's name: the application shows it and project files name it as their creator.
#pragma once

namespace slx {

inline constexpr const char* kProductName = "Tormelin Vantrel 2009";

} // namespace slx
