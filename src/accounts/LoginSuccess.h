#pragma once
// The three steps that end every successful login, whichever screen did it
// (password and captcha, or SMS code), in this order:
//  1. showFrame: a new tab frame becomes the root of the delegate's window,
//     which ends the hierarchy that held the login screen;
//  2. markLoggedIn: "sta" = "yes" in Documents/data2.plist, other keys kept;
//  3. reportDevice: the device UUID goes to /NetworkInfoController/uploadInfo
//     as "appid"; its reply and failure are only logged.
namespace LoginSuccess {

void showFrame();
void markLoggedIn();
void reportDevice();

} // namespace LoginSuccess
