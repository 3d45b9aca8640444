// The product's name and identity: the application shows them, project files name the product
// as their creator, and the maker's web services and the settings know it by them.
#pragma once

namespace slx {

inline constexpr const char* kProductName = "Tormelin Vantrel 2009";
inline constexpr const char* kProductVersion = "1.0";
/// The product's number and edition at the maker's web services.
inline constexpr const char* kServiceProductNumber = "1720";
inline constexpr const char* kServiceEdition = "standard";
/// The key of the program's settings, as the maker's services name it.
inline constexpr const char* kSettingsKey = "Software\\Tormelin\\Tormelin Vantrel 2009";

} // namespace slx
