#pragma once
// The standard user defaults: a small key/value store kept as a property
// list in Library/Preferences, written on synchronize().
#include <QVariant>

class UserDefaults
{
public:
    static UserDefaults &standard();
    QVariant value(const QString &key);
    QString string(const QString &key);
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Writes the values out; skips the write when the file already holds
    // exactly what is in memory (the launch records the same state each time).
    bool synchronize();
    // Tests: forget what is in memory (the next read loads the file again).
    void reset();

private:
    void load();
    QString path() const;
    bool m_loaded = false;
    QVariantMap m_values;
    QVariantMap m_onDisk;   // what the file held when last read or written
    QString m_onDiskPath;   // that file; empty when it was missing or unreadable
    mutable QString m_madeDir;
};
