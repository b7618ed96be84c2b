#pragma once
// The item header row of the netflow execution screen: picture, title,
// second title, price and shop, each with its caption, laid out by the form
// "Task_Detail_Cell". The screen fills the values and hides what its
// mission type does not show.
#include <QPointer>

#include "common/views/FormCell.h"

class ImageView;
class Label;

namespace Ui {
class Task_Detail_Cell;
}

class Task_Detail_Cell : public FormCell<Ui::Task_Detail_Cell>
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "Task_Detail_Cell";
    static constexpr double kImageCornerRadius = 10;

    static Task_Detail_Cell *fromNib(QWidget *parent = nullptr);

    // Outlets: values.
    QPointer<ImageView> image_View;
    QPointer<Label> itemTitle;
    QPointer<Label> itemPrice;
    QPointer<Label> shop_name; // the second title
    QPointer<Label> Two_title; // the shop
    // Outlets: captions.
    QPointer<Label> FuTitleLable;
    QPointer<Label> Shop_Lable;
    QPointer<Label> Pro_name;
    QPointer<Label> Price_lab;
    QPointer<Label> price_2_lab;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit Task_Detail_Cell(QWidget *parent);
};
