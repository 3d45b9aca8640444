// The process entry of Vantrel2009.
#include "app/core/start/StartApplication.h"
#include "app/wizard/CServiceFactory.h"

int main(int argc, char** argv)
{
    return slx::StartApplication(slx::CServiceFactory::Install(), argc, argv);
}
