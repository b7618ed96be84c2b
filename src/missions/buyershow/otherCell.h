#pragma once
// The text row of the buyer-show mission detail (form "otherCell"): the
// search hint, the send-back rule, the price, and a heading with four
// fixed step lines.
#include <QPointer>
#include <QWidget>

class Label;

namespace Ui {
class otherCell;
}

class otherCell : public QWidget
{
    Q_OBJECT
public:
    static otherCell *fromNib(QWidget *parent = nullptr);
    ~otherCell() override;

    QPointer<Label> HeadTitle;
    QPointer<Label> title;
    QPointer<Label> step1;
    QPointer<Label> step2;
    QPointer<Label> step3;
    QPointer<Label> step4;
    QPointer<Label> shop_price;
    QPointer<Label> sendBack;

private:
    explicit otherCell(QWidget *parent);
    Ui::otherCell *m_ui = nullptr;
};
