#pragma once
// The cells of the free-trial screens, each laid out by the form of its
// own name: the trial card of the grid, the facts row of a trial, the row
// of an application, and a proof-image slot.
#include <QPointer>

#include "common/views/FormCell.h"

class ImageView;
class Label;
class ProgressView;

namespace Ui {
class NewSkCollectionViewCell;
class SKJYCell;
class NewSKCell;
class SkCollectionViewCell;
} // namespace Ui

// A trial in the grid: picture, title, struck price, award, units, applicants.
class NewSkCollectionViewCell : public FormCell<Ui::NewSkCollectionViewCell>
{
    Q_OBJECT
public:
    static NewSkCollectionViewCell *fromNib(QWidget *parent = nullptr);

    QPointer<ImageView> main_img;
    QPointer<Label> name;
    QPointer<Label> price;
    QPointer<Label> num;
    QPointer<Label> valid;
    QPointer<Label> JL;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit NewSkCollectionViewCell(QWidget *parent);
};

// The facts row of a trial (390 points high).
class SKJYCell : public FormCell<Ui::SKJYCell>
{
    Q_OBJECT
public:
    static SKJYCell *fromNib(QWidget *parent = nullptr);

    QPointer<Label> title;
    QPointer<Label> money;
    QPointer<Label> HavaPeo;
    QPointer<Label> progressLab;
    QPointer<ProgressView> progress;
    QPointer<Label> prize;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit SKJYCell(QWidget *parent);
};

// An application in "我的参与" (76 points high).
class NewSKCell : public FormCell<Ui::NewSKCell>
{
    Q_OBJECT
public:
    static NewSKCell *fromNib(QWidget *parent = nullptr);

    QPointer<ImageView> image;
    QPointer<Label> Task_id;
    QPointer<Label> next;
    QPointer<Label> statusStr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit NewSKCell(QWidget *parent);
};

// A proof-image slot: the picture over its name.
class SkCollectionViewCell : public FormCell<Ui::SkCollectionViewCell>
{
    Q_OBJECT
public:
    static SkCollectionViewCell *fromNib(QWidget *parent = nullptr);

    QPointer<ImageView> image;
    QPointer<Label> name;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit SkCollectionViewCell(QWidget *parent);
};
