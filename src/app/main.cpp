// Entry point: runs the application main loop with AppDelegate as the
// application delegate.
#include "app/AppDelegate.h"
#include "platform/Application.h"

int main(int argc, char *argv[])
{
    Application::registerDelegateClass(QStringLiteral("AppDelegate"),
                                       [] { return std::make_shared<AppDelegate>(); });
    return Application::main(argc, argv, QStringLiteral("AppDelegate"));
}
