#pragma once
// After a login: the device UUID goes to /NetworkInfoController/uploadInfo
// as "appid"; its reply and failure are only logged.
namespace DeviceReport {

void send();

} // namespace DeviceReport
