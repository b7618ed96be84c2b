#pragma once
// System sounds: a sound id is created once from a sound file's address and
// played by id. The desktop build has one sound of its own, the new-mission
// chime, which every known phone sound address stands for; it rings the
// desktop's bell. Every play is recorded for tests. Id 0 is "no sound":
// playing it does nothing.
#include <QList>
#include <QString>

namespace SystemSound {

using SoundId = quint32;

// The id of the sound at a file address; 0 when there is no such sound.
SoundId create(const QString &fileAddress);
void play(SoundId id);

// Tests: what was created and played (ids 0 are recorded too).
int createdCount();
const QList<SoundId> &played();
void reset();

} // namespace SystemSound
