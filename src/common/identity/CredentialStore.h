#pragma once
// The remembered login password, kept in the keychain rather than in
// Documents/data.plist (which keeps only "USERNAME"). There is one
// remembered login at a time, so the item has a fixed account: the item is
// service "com.taskapp.login.password", account "remembered-login".
// Called on the main thread; every method waits for its keychain job.
#include <QString>

class CredentialStore
{
public:
    CredentialStore() = delete;

    static const QString &serviceName();
    static const QString &accountName();

    // Replaces the remembered password; an empty text forgets it. Answers
    // whether the keychain took it.
    static bool savePassword(const QString &password);
    // The remembered password, or an empty text when there is none or the
    // keychain cannot be read.
    static QString loadPassword();
    static void clearPassword();

    // Moves a clear-text "PASSWORD" left in data.plist by earlier versions
    // into the keychain and writes the file back without it, keeping every
    // other key ("USERNAME"). The file is rewritten only after the keychain
    // has taken the password, so a failing keychain loses nothing. Answers
    // true when the file no longer holds a password.
    static bool migrateFromPlist(const QString &dataPlistPath);
};
