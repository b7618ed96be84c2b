#pragma once
// Every server path the client calls, in one table. A request's URL is
// Url::sharedManager().main_url() followed by the path; endpointUrl() joins
// them. Names are the controller and the action, as the server spells them
// (the server's paths differ in case: "/login/doLogin" but "/Login/smsLogin").
#include <QString>

enum class Endpoint {
    // Login, registration and session
    Captcha,                        // "/captcha" (a GET of the picture, not a form POST)
    login_doLogin,
    login_doRegister,
    login_getRegisterSmsCode,
    Login_smsLogin,
    Login_getLoginSmsCode,
    Login_getResetPwdSmsCode,
    Login_resetPwd,
    Login_doLogout,
    VersionController_checkUpdate,
    NetworkInfoController_uploadInfo,

    // Home, profile, money
    DailyActivityController_checkIn,
    UserProfileController_getProfile,
    UserProfileController_listPhotos,
    UserProfileController_updateUserPhotos,
    FinanceController_queryUserBalance,
    FinanceController_userMoneyEditLog,
    FinanceController_withdrawal,
    FinanceController_getSmsCode,
    FinanceController_setPassword,

    // Shop accounts and uploads
    TbAccountController_getDefault,
    TbAccountController_allAccount,
    TbAccountController_bindAccount,
    TbAccountController_setDefault,
    CommonController_saveFileSignature, // "?fileType=Img" included
    CommonController_qqGroup,

    // Netflow missions
    NetflowMissionController_countMissions,
    NetflowMissionController_availableMissions,
    NetflowMissionController_takeMission,
    NetflowMissionController_viewTakenMission,
    NetflowMissionController_cancelAccept,
    NetflowMissionController_submitMission,
    NetflowMissionController_myMissions,

    // Buyer-show missions
    BuyerShowMissionController_availableMissions,
    BuyerShowMissionController_getAccept,
    BuyerShowMissionController_joinMission,
    BuyerShowMissionController_searchAccepts,
    BuyerShowMissionController_finishMission,
    BuyerShowMissionController_buyerCancelMission,
    BuyerShowMissionController_buyerComplain,

    // Free-trial missions
    FreeTrialController_availableTrials,
    FreeTrialController_showClientTrial,
    FreeTrialController_applyTrial,
    FreeTrialController_queryUserApplyOrders,
    FreeTrialController_showApplyOrderDetail,
    FreeTrialController_uploadViewImgs,
    FreeTrialController_uploadPrizeImgs,

    // Member centre
    NoticeController_listNotice,
    NoticeController_deleteOne,
    ContactController_listQQ,
    ContactController_saveContactQQ,
    FeedbackController_feed,
};

// The path under the base URL, with its leading slash ("/Login/doLogout").
QString endpointPath(Endpoint endpoint);

// main_url() + path.
QString endpointUrl(Endpoint endpoint);
