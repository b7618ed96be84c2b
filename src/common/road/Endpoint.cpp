/*
 * Turns each Endpoint into its server path with one switch that has a case for every enumerator
 * and no default case. Full URLs are built by putting Url's current base address in front of the
 * path. Each enumerator's name is its path with the slash between controller and action written as
 * '_'. The exceptions are Captcha, whose path is lower-case, and saveFileSignature, whose path
 * also carries a query.
 */
#include "common/road/Endpoint.h"

#include "common/road/Url.h"

QString endpointPath(Endpoint endpoint)
{
    // Every case returns, so control leaves the switch only for a value that matches no case. A
    // new enumerator added to the enum without a case here gets the empty path below.
    switch (endpoint) {
    case Endpoint::Captcha: return QStringLiteral("/captcha");
    // Login, registration and the register SMS code sit under lower-case "/login". The other login
    // actions below use "/Login", and each spelling must be copied exactly.
    case Endpoint::login_doLogin: return QStringLiteral("/login/doLogin");
    case Endpoint::login_doRegister: return QStringLiteral("/login/doRegister");
    case Endpoint::login_getRegisterSmsCode: return QStringLiteral("/login/getRegisterSmsCode");
    case Endpoint::Login_smsLogin: return QStringLiteral("/Login/smsLogin");
    case Endpoint::Login_getLoginSmsCode: return QStringLiteral("/Login/getLoginSmsCode");
    case Endpoint::Login_getResetPwdSmsCode: return QStringLiteral("/Login/getResetPwdSmsCode");
    case Endpoint::Login_resetPwd: return QStringLiteral("/Login/resetPwd");
    case Endpoint::Login_doLogout: return QStringLiteral("/Login/doLogout");
    case Endpoint::VersionController_checkUpdate: return QStringLiteral("/VersionController/checkUpdate");
    // DeviceReport::send uses this endpoint to post the device UUID as "appid".
    case Endpoint::NetworkInfoController_uploadInfo: return QStringLiteral("/NetworkInfoController/uploadInfo");

    case Endpoint::DailyActivityController_checkIn: return QStringLiteral("/DailyActivityController/checkIn");
    case Endpoint::UserProfileController_getProfile: return QStringLiteral("/UserProfileController/getProfile");
    case Endpoint::UserProfileController_listPhotos: return QStringLiteral("/UserProfileController/listPhotos");
    case Endpoint::UserProfileController_updateUserPhotos:
        return QStringLiteral("/UserProfileController/updateUserPhotos");
    case Endpoint::FinanceController_queryUserBalance: return QStringLiteral("/FinanceController/queryUserBalance");
    case Endpoint::FinanceController_userMoneyEditLog: return QStringLiteral("/FinanceController/userMoneyEditLog");
    case Endpoint::FinanceController_withdrawal: return QStringLiteral("/FinanceController/withdrawal");
    case Endpoint::FinanceController_getSmsCode: return QStringLiteral("/FinanceController/getSmsCode");
    case Endpoint::FinanceController_setPassword: return QStringLiteral("/FinanceController/setPassword");

    case Endpoint::TbAccountController_getDefault: return QStringLiteral("/TbAccountController/getDefault");
    case Endpoint::TbAccountController_allAccount: return QStringLiteral("/TbAccountController/allAccount");
    case Endpoint::TbAccountController_bindAccount: return QStringLiteral("/TbAccountController/bindAccount");
    case Endpoint::TbAccountController_setDefault: return QStringLiteral("/TbAccountController/setDefault");
    case Endpoint::CommonController_saveFileSignature:
        // This is the only path with a query string, so any further parameter added to this URL
        // must be joined with '&' because '?' is already taken.
        return QStringLiteral("/CommonController/saveFileSignature?fileType=Img");
    case Endpoint::CommonController_qqGroup: return QStringLiteral("/CommonController/qqGroup");

    case Endpoint::NetflowMissionController_countMissions:
        return QStringLiteral("/NetflowMissionController/countMissions");
    case Endpoint::NetflowMissionController_availableMissions:
        return QStringLiteral("/NetflowMissionController/availableMissions");
    case Endpoint::NetflowMissionController_takeMission: return QStringLiteral("/NetflowMissionController/takeMission");
    case Endpoint::NetflowMissionController_viewTakenMission:
        return QStringLiteral("/NetflowMissionController/viewTakenMission");
    case Endpoint::NetflowMissionController_cancelAccept: return QStringLiteral("/NetflowMissionController/cancelAccept");
    case Endpoint::NetflowMissionController_submitMission:
        return QStringLiteral("/NetflowMissionController/submitMission");
    case Endpoint::NetflowMissionController_myMissions: return QStringLiteral("/NetflowMissionController/myMissions");

    case Endpoint::BuyerShowMissionController_availableMissions:
        return QStringLiteral("/BuyerShowMissionController/availableMissions");
    case Endpoint::BuyerShowMissionController_getAccept: return QStringLiteral("/BuyerShowMissionController/getAccept");
    case Endpoint::BuyerShowMissionController_joinMission:
        return QStringLiteral("/BuyerShowMissionController/joinMission");
    case Endpoint::BuyerShowMissionController_searchAccepts:
        return QStringLiteral("/BuyerShowMissionController/searchAccepts");
    case Endpoint::BuyerShowMissionController_finishMission:
        return QStringLiteral("/BuyerShowMissionController/finishMission");
    case Endpoint::BuyerShowMissionController_buyerCancelMission:
        return QStringLiteral("/BuyerShowMissionController/buyerCancelMission");
    case Endpoint::BuyerShowMissionController_buyerComplain:
        return QStringLiteral("/BuyerShowMissionController/buyerComplain");

    case Endpoint::FreeTrialController_availableTrials: return QStringLiteral("/FreeTrialController/availableTrials");
    case Endpoint::FreeTrialController_showClientTrial: return QStringLiteral("/FreeTrialController/showClientTrial");
    case Endpoint::FreeTrialController_applyTrial: return QStringLiteral("/FreeTrialController/applyTrial");
    case Endpoint::FreeTrialController_queryUserApplyOrders:
        return QStringLiteral("/FreeTrialController/queryUserApplyOrders");
    case Endpoint::FreeTrialController_showApplyOrderDetail:
        return QStringLiteral("/FreeTrialController/showApplyOrderDetail");
    case Endpoint::FreeTrialController_uploadViewImgs: return QStringLiteral("/FreeTrialController/uploadViewImgs");
    case Endpoint::FreeTrialController_uploadPrizeImgs: return QStringLiteral("/FreeTrialController/uploadPrizeImgs");

    case Endpoint::NoticeController_listNotice: return QStringLiteral("/NoticeController/listNotice");
    case Endpoint::NoticeController_deleteOne: return QStringLiteral("/NoticeController/deleteOne");
    case Endpoint::ContactController_listQQ: return QStringLiteral("/ContactController/listQQ");
    case Endpoint::ContactController_saveContactQQ: return QStringLiteral("/ContactController/saveContactQQ");
    case Endpoint::FeedbackController_feed: return QStringLiteral("/FeedbackController/feed");
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    // endpointUrl then answers the bare base address.
    return QString();
}

QString endpointUrl(Endpoint endpoint)
{
    // main_url() is read on every call, so a changed base address applies to the next URL built.
    // Every path starts with '/', so a base ending in '/' would give "//". For example, a base B
    // with Login_doLogout gives B + "/Login/doLogout".
    return Url::sharedManager().main_url() + endpointPath(endpoint);
}
