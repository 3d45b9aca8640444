// The process entry of Vantrel2009.
#include "app/core/StartApplication.h"
#include "app/wizard/CServiceFactory.h"

int main(int argc, char** argv)
{
    slx::CServiceFactory::Install();
    return slx::StartApplication(argc, argv);
}
