#pragma once
// SMS codes as the server hands them out, for every purpose alike: at most
// one code per purpose and number a minute, good for ten minutes and one
// successful use, and void after a few wrong tries so that a code cannot be
// guessed. Keys name the purpose and the number ("login:138...").
#include <QHash>
#include <QString>

namespace testserver {

class SmsCodes
{
public:
    static constexpr qint64 kResendAfterMs = 60 * 1000;
    static constexpr qint64 kLifetimeMs = 10 * 60 * 1000;
    static constexpr int kWrongTries = 3;

    // A new six-digit code for `key`, or empty text when the last one was
    // sent less than a minute ago.
    QString send(const QString &key);
    // True when `typed` is the live code of `key` (which is then spent); a
    // wrong guess counts, and the code is void after kWrongTries of them.
    bool take(const QString &key, const QString &typed);
    // The live code of `key` (empty when none).
    QString code(const QString &key) const;
    void clear() { m_codes.clear(); }

private:
    struct Sent {
        QString code;
        qint64 sentMs = 0;
        int wrong = 0;
    };
    QHash<QString, Sent> m_codes;
};

} // namespace testserver
