#pragma once
// A row of the member's netflow missions: the item picture, the step text,
// the commission, a status note, a title and the mission id, laid out by
// the form "Integral_task_detail_cell". The screen that uses it fills
// every text and picture; the cell rounds the picture and the status note
// and lets the step text wrap over as many lines as it needs.
#include <QPointer>

#include "common/views/FormCell.h"

class ImageView;
class Label;

namespace Ui {
class Integral_task_detail_cell;
}

class Integral_task_detail_cell : public FormCell<Ui::Integral_task_detail_cell>
{
    Q_OBJECT
public:
    static constexpr double kImageCornerRadius = 10;
    static constexpr double kDetaileCornerRadius = 7;

    // A new cell built from its form.
    static Integral_task_detail_cell *fromNib(QWidget *parent = nullptr);

    // Outlets.
    QPointer<ImageView> image; // the item picture
    QPointer<Label> step;      // the mission's step text
    QPointer<Label> number;    // the commission
    QPointer<Label> detaile;   // a status note
    QPointer<Label> tit;       // a title
    QPointer<Label> Task_id;   // the mission id

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Integral_task_detail_cell(QWidget *parent);
    // The set-up that every drawing of the cell renews: the rounded status
    // note and the wrapping step text. Changes nothing when both hold.
    void applyDrawingSetup();

};
