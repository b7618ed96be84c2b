#pragma once
// The widgets of the client's login screen as plain data (kind, frame,
// text, picture, font), so that the launch benches can build the same window from
// bare Qt widgets.
#include "accounts/View_login.h"
#include "platform/Controls.h"

#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <vector>

struct LoginItem
{
    enum Kind : qint32 { Text = 0, Field = 1, Push = 2, Picture = 3 };
    Kind kind;
    QRect frame;
    QString text;
    QImage image;
    QFont font;
};

inline std::vector<LoginItem> loginItems()
{
    std::vector<LoginItem> items;
    auto login = std::make_shared<View_login>();
    for (QWidget *w : login->view()->findChildren<QWidget *>()) {
        if (auto *l = qobject_cast<QLabel *>(w))
            items.push_back({LoginItem::Text, w->geometry(), l->text(), {}, w->font()});
        else if (auto *f = qobject_cast<QLineEdit *>(w))
            items.push_back({LoginItem::Field, w->geometry(), f->placeholderText(), {}, w->font()});
        else if (auto *b = qobject_cast<Button *>(w))
            items.push_back({LoginItem::Push, w->geometry(), b->text(), b->image(), w->font()});
        else if (auto *iv = qobject_cast<ImageView *>(w))
            items.push_back({LoginItem::Picture, w->geometry(), {}, iv->image(), w->font()});
    }
    return items;
}

// The file bare_window reads: window size, count, then each item.
inline bool writeLoginItems(const QString &path, const QSize &windowSize, const std::vector<LoginItem> &items)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&file);
    out << windowSize << qint32(items.size());
    for (const LoginItem &it : items)
        out << qint32(it.kind) << it.frame << it.text << it.image << it.font;
    return out.status() == QDataStream::Ok;
}
