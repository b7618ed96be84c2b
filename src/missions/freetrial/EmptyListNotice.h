#pragma once
// The empty-list notice of the free-trial lists: the picture "空页" with
// "列表为空" under it, in the middle of the screen, for a while. One notice
// at a time: a new one replaces the one still shown.
#include <QPointer>

class ImageView;
class QWidget;

class EmptyListNotice
{
public:
    void show(QWidget *view, qint64 ms);
    bool isShown() const;
    ImageView *notice() const { return m_notice; }

private:
    QPointer<ImageView> m_notice;
};
