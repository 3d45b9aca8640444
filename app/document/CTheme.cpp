#include "app/document/CTheme.h"

namespace slx {

tovu::P<CTheme> CTheme::Create()
{
    return tovu::adopt(new CTheme());
}

} // namespace slx
