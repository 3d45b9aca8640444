/*
 * Gives the program one shared place to install its services and fetch them again, both through
 * the same holder.
 */
#include "app/core/IProgramServices.h"

#include "app/core/TInstalledValue.h"

namespace slx {

namespace {

using InstalledServices = TInstalledPointer<IProgramServices>;

} // namespace

IProgramServices* CurrentProgramServices()
{
    return InstalledServices::Get();
}

void SetProgramServices(IProgramServices* services)
{
    InstalledServices::Set(services);
}

} // namespace slx
