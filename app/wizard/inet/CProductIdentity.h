// What the internet services are told about the program, and where their settings live.
#pragma once

#include "framework/core/String.h"

class wxWindow;

namespace tinet {

struct CProductIdentity
{
    tovu::String product;
    tovu::String edition;
    tovu::String version;
    tovu::String language;
    /// The folder the services work in.
    tovu::String baseFolder;
    /// "\"-separated key paths of the settings below the machine and the user root.
    tovu::String machineKey;
    tovu::String userKey;
    /// The window the services' dialogs belong to; may be null.
    wxWindow* parent = nullptr;
};

} // namespace tinet
