#pragma once
// One logging category per subsystem. Whole server replies are only ever
// logged at debug level; errors and the fixed console lines at info/warning.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcAccounts)
Q_DECLARE_LOGGING_CATEGORY(lcHome)
Q_DECLARE_LOGGING_CATEGORY(lcShop)
Q_DECLARE_LOGGING_CATEGORY(lcMissions)
Q_DECLARE_LOGGING_CATEGORY(lcWallet)
