#pragma once
// The cells of the free-trial screens, each laid out by the form of its
// own name: the trial card of the grid, the facts row of a trial, the row
// of an application, and a proof-image slot.
#include <QPointer>
#include <QWidget>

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
class NewSkCollectionViewCell : public QWidget
{
    Q_OBJECT
public:
    static NewSkCollectionViewCell *fromNib(QWidget *parent = nullptr);
    ~NewSkCollectionViewCell() override;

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
    Ui::NewSkCollectionViewCell *m_ui = nullptr;
};

// The facts row of a trial (390 points high).
class SKJYCell : public QWidget
{
    Q_OBJECT
public:
    static SKJYCell *fromNib(QWidget *parent = nullptr);
    ~SKJYCell() override;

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
    Ui::SKJYCell *m_ui = nullptr;
};

// An application in "我的参与" (76 points high).
class NewSKCell : public QWidget
{
    Q_OBJECT
public:
    static NewSKCell *fromNib(QWidget *parent = nullptr);
    ~NewSKCell() override;

    QPointer<ImageView> image;
    QPointer<Label> Task_id;
    QPointer<Label> next;
    QPointer<Label> statusStr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit NewSKCell(QWidget *parent);
    Ui::NewSKCell *m_ui = nullptr;
};

// A proof-image slot: the picture over its name.
class SkCollectionViewCell : public QWidget
{
    Q_OBJECT
public:
    static SkCollectionViewCell *fromNib(QWidget *parent = nullptr);
    ~SkCollectionViewCell() override;

    QPointer<ImageView> image;
    QPointer<Label> name;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit SkCollectionViewCell(QWidget *parent);
    Ui::SkCollectionViewCell *m_ui = nullptr;
};
