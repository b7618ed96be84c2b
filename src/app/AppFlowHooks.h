#pragma once
// Installs the application's AppFlow hooks: the tab frame, the login screen
// and the window of the AppDelegate. Called at launch and by the test host.
namespace AppFlowHooks {

void install();

} // namespace AppFlowHooks
