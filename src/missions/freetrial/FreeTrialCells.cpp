/*
 * Each free-trial cell is built by its fromNib: it loads the form, copies the form's widgets into
 * the cell's guarded pointers and sets fonts and colours once. Layout then happens in resizeEvent,
 * which places those widgets from the cell's current width. A cell reused at another width
 * therefore lays itself out again. The two colours are shared between the cells.
 */
#include "missions/freetrial/FreeTrialCells.h"

#include "platform/Controls.h"
#include "platform/ProgressView.h"

#include "ui_NewSKCell.h"
#include "ui_NewSkCollectionViewCell.h"
#include "ui_SKJYCell.h"
#include "ui_SkCollectionViewCell.h"

namespace {
const QColor kGrey = ui::rgb(0.52, 0.52, 0.52);
const QColor kBlue = ui::rgb(0, 0.48, 1.0);
} // namespace

// ---- NewSkCollectionViewCell

NewSkCollectionViewCell::NewSkCollectionViewCell(QWidget *parent)
    : FormCell(parent)
{
}

NewSkCollectionViewCell *NewSkCollectionViewCell::fromNib(QWidget *parent)
{
    auto *cell = new NewSkCollectionViewCell(parent);
    Ui::NewSkCollectionViewCell &form = cell->loadForm();
    cell->main_img = form.main_img;
    cell->name = form.name;
    cell->price = form.price;
    cell->num = form.num;
    cell->valid = form.valid;
    cell->JL = form.JL;
    ui::setBackgroundColor(cell, Qt::white);
    cell->name->setFont(ui::systemFont(13));
    for (Label *l : {cell->price.data(), cell->num.data(), cell->valid.data(), cell->JL.data()})
        l->setFont(ui::systemFont(11));
    cell->price->setTextColor(kGrey);
    return cell;
}

void NewSkCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture is square across the card; the texts fill the 51 points below.
    const int w = width();
    const int half = w / 2;
    ui::setFrame(main_img, 0, 0, w, w);
    ui::setFrame(name, 5, w, w - 10, 18);
    ui::setFrame(price, 5, w + 18, half - 10, 16);
    ui::setFrame(num, half - 5, w + 18, w - half, 16);
    ui::setFrame(valid, 5, w + 34, half - 5, 16);
    ui::setFrame(JL, half, w + 34, w - half - 5, 16);
}

// ---- SKJYCell

SKJYCell::SKJYCell(QWidget *parent) : FormCell(parent) {}

SKJYCell *SKJYCell::fromNib(QWidget *parent)
{
    auto *cell = new SKJYCell(parent);
    Ui::SKJYCell &form = cell->loadForm();
    cell->title = form.title;
    cell->money = form.money;
    cell->HavaPeo = form.HavaPeo;
    cell->progressLab = form.progressLab;
    cell->progress = form.progress;
    cell->prize = form.prize;
    ui::setBackgroundColor(cell, Qt::white);
    cell->title->setFont(ui::boldSystemFont(16));
    cell->money->setFont(ui::systemFont(18));
    cell->money->setTextColor(kGrey);
    cell->HavaPeo->setFont(ui::systemFont(14));
    cell->HavaPeo->setTextColor(kBlue);
    cell->progressLab->setFont(ui::systemFont(12));
    cell->progressLab->setTextColor(kGrey);
    cell->progress->setTintColor(kBlue);
    cell->prize->setFont(ui::systemFont(15));
    return cell;
}

void SKJYCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // The form gives these four their x and height. Only their width follows the cell, reaching 10
    // points short of its right edge, and it is clamped at zero when the form's x is already past
    // that point.
    for (QWidget *v : {static_cast<QWidget *>(title), static_cast<QWidget *>(progress),
                       static_cast<QWidget *>(progressLab), static_cast<QWidget *>(prize)}) {
        QRect r = v->geometry();
        r.setWidth(qMax(0, w - r.x() - 10));
        v->setGeometry(r);
    }
    // The HavaPeo label keeps its form width and moves so that its right edge stays 10 points in
    // from the cell's right.
    QRect r = HavaPeo->geometry();
    r.moveLeft(w - 10 - r.width());
    HavaPeo->setGeometry(r);
}

// ---- NewSKCell

NewSKCell::NewSKCell(QWidget *parent) : FormCell(parent) {}

NewSKCell *NewSKCell::fromNib(QWidget *parent)
{
    auto *cell = new NewSKCell(parent);
    Ui::NewSKCell &form = cell->loadForm();
    cell->image = form.image;
    cell->Task_id = form.Task_id;
    cell->next = form.next;
    cell->statusStr = form.statusStr;
    ui::setBackgroundColor(cell, Qt::white);
    cell->Task_id->setFont(ui::systemFont(14));
    cell->statusStr->setFont(ui::systemFont(12));
    cell->statusStr->setTextColor(kGrey);
    cell->next->setFont(ui::systemFont(12));
    cell->next->setTextColor(Qt::white);
    cell->next->setBackgroundColor(kBlue);
    // When loaded: rounded picture and action label.
    cell->image->setCornerRadius(8);
    ui::setCornerRadius(cell->next, 3);
    return cell;
}

void NewSKCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // The action label is pinned 10 points from the right. The task id runs from x 80 to 10 points
    // before it (80 + w − 170 = w − 90), and the status text runs to 10 points from the right.
    ui::setFrame(next, w - 80, 10, 70, 24);
    ui::setFrame(Task_id, 80, 8, qMax(0, w - 170), 22);
    ui::setFrame(statusStr, 80, 34, qMax(0, w - 90), 36);
}

// ---- SkCollectionViewCell

SkCollectionViewCell::SkCollectionViewCell(QWidget *parent) : FormCell(parent) {}

SkCollectionViewCell *SkCollectionViewCell::fromNib(QWidget *parent)
{
    auto *cell = new SkCollectionViewCell(parent);
    Ui::SkCollectionViewCell &form = cell->loadForm();
    cell->image = form.image;
    cell->name = form.name;
    cell->name->setFont(ui::systemFont(11));
    cell->name->setTextColor(kGrey);
    return cell;
}

void SkCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // The picture is the largest square that leaves 4 points at each side and 34 below it. A 100 ×
    // 130 cell gives min(92, 96) = 92 at x 4, and the name fills y 98 to the bottom, 32 points.
    const int side = qMax(0, qMin(w - 8, height() - 34));
    ui::setFrame(image, (w - side) / 2, 4, side, side);
    ui::setFrame(name, 0, side + 6, w, qMax(0, height() - side - 6));
}
