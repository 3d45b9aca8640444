/*
 * Creates the attachment counter, owned from the start by a tovu::P.
 */
#include "app/document/CIdGenerator.h"

namespace slx {

tovu::P<CIdGenerator> CIdGenerator::Create()
{
    return tovu::adopt(new CIdGenerator());
}

} // namespace slx
