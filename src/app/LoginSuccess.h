#pragma once
// The frame that ends every successful login, whichever screen did it
// (password and captcha, or SMS code): a new tab frame becomes the root of
// the delegate's window, which ends the hierarchy that held the login
// screen. The login screens reach it through AppFlow::showFrame(); the login
// marker (LoginMarker::set) and the device report (DeviceReport::send)
// follow it there.
namespace LoginSuccess {

void showFrame();

} // namespace LoginSuccess
