// The base of the program's toolkit application class: marks it, adds nothing.
#pragma once

namespace wxutil {

class CAppBase
{
protected:
    CAppBase() = default;
    ~CAppBase() = default;
};

} // namespace wxutil
