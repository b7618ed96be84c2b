/*
 * Maps sound-file addresses to ids: every accepted address gets the same nonzero id, and anything
 * else gets 0. Playing records the id, then rings the application bell for nonzero ids. A
 * process-wide state counts creations and plays for tests until reset().
 */
#include "platform/SystemSound.h"

#include "platform/Log.h"

#include <QApplication>

namespace SystemSound {

namespace {

struct State {
    int created = 0;
    QList<SoundId> played;
};

State &state()
{
    static State s;
    return s;
}

// The phone addresses of the message sounds the client asks for.
bool isKnownSound(const QString &address)
{
    return address.startsWith(QLatin1String("/System/Library/Audio/UISounds/")) && address.endsWith(QLatin1String(".caf"));
}

constexpr SoundId kChime = 1001;

} // namespace

SoundId create(const QString &fileAddress)
{
    // Counted before the check, so rejected addresses are counted too.
    ++state().created;
    if (!isKnownSound(fileAddress)) {
        qCInfo(lcPlatform) << "no system sound at" << fileAddress;
        return 0;
    }
    return kChime;
}

void play(SoundId id)
{
    state().played.append(id);
    if (id == 0)
        return;
    qCInfo(lcPlatform) << "system sound" << id;
    // The bell rings only under a widget application; a core application still records and logs
    // the play.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

int createdCount()
{
    return state().created;
}

const QList<SoundId> &played()
{
    return state().played;
}

void reset()
{
    state() = State();
}

} // namespace SystemSound
