#pragma once
// What the three source files of the execution screen share: D0_task_View.cpp
// (load, build, rows, memory), D0_task_ViewSlots.cpp (slots, upload,
// submission) and D0_task_ViewBars.cpp (top bar, tips, the Taobao hand-off,
// cancelling, leaving, the alert handler).
#include "common/road/ReplyEnvelope.h"
#include "platform/Controls.h"

#include <QFont>
#include <QJsonObject>
#include <QString>
#include <initializer_list>

namespace d0task {

// The text form of a field of the mission record; empty when missing.
inline QString text(const QJsonObject &o, const char *key)
{
    return Json::text(o.value(QLatin1String(key)));
}

inline QFont boldFont(const QString &family, double size)
{
    QFont f = ui::font(family, size);
    f.setBold(true);
    return f;
}

inline bool isOneOf(const QString &type, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (type == QLatin1String(c))
            return true;
    return false;
}

} // namespace d0task
