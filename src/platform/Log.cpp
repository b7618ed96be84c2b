#include "platform/Log.h"

// Defines each category declared in Log.h; with QtInfoMsg, debug messages are off by default while
// info and above print.
Q_LOGGING_CATEGORY(lcPlatform, "taskapp.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "taskapp.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "taskapp.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAccounts, "taskapp.accounts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHome, "taskapp.home", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShop, "taskapp.shop", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMissions, "taskapp.missions", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWallet, "taskapp.wallet", QtInfoMsg)
